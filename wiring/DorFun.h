// Wire routines of the electrical wiring, exported to the toolkit and the
// sibling modules.
#pragma once

#include "platform/kernel/entset.h"
#include "platform/kernel/tpoint.h"

// The two end points of a wire entity in its own direction: a LINE's start
// and end, an ARC's points at its start and end angle, otherwise the first
// and last vertex of the plan polyline made from the entity. An entity that
// gives no polyline leaves both points as they were.
void GetWire2Point(TEntitySet wire, TADSGePoint3d& start, TADSGePoint3d& end);

// Where the wire meets the outline of the block's extents moved inwards by
// gap / 2 along the diagonals (a negative gap moves it outwards). A LINE:
// the two crossings; with one, the crossing and the line's end inside the
// outline; with none, both points untouched. An ARC: its single crossings
// with two sides, or failing that p1 the last single crossing (untouched
// when there is none) and p2 the end inside the outline, else its end
// point. Any other wire leaves both points untouched.
void GetBlkBreakPt(TEntitySet block, TEntitySet wire, double gap, TADSGePoint3d& p1, TADSGePoint3d& p2);
