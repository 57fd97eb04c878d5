// Placing symbols along walls and lines: the half sizes of a block as it
// would be inserted, the rotation that lines a symbol up with a line, arc
// or circle, and the wall line picked inside an external reference. None
// of them changes the drawing.
#pragma once

#include "platform/kernel/entset.h"
#include "platform/kernel/kgeom.h"
#include "platform/kernel/tpoint.h"

// The smaller half size of the block inserted with the scales into a and
// the larger into b (equal halves: a the y half, b the x half). 1, or 0
// with the outputs untouched when the working drawing has no such block or
// the block has no extents.
int GetBlkRecordWidth(const wchar_t* blockName, double sx, double sy, double& a, double& b);
// A line's direction folded into [0, pi]; on an arc or circle the tangent
// direction at the point; 0 for anything else.
double GetInsRotate(TADSGePoint3d point, LUGeCurveSegment seg);
// Asks for a line or wall side inside the reference until one is picked:
// that line (a wall's side nearer the pick) in world coordinates, with the
// pick point (UCS, as the host gives it). The empty segment, the point left
// alone, for a reference that does not open and for Esc or a missed pick.
LUGeCurveSegment GetExternalBlockSeg(TEntitySet ref, TADSGePoint3d& pickPoint);
