// Finding wires and the equipment they touch: the wire under a point,
// whether and where a wire ends on an equipment block's outline, the wires
// ending on a block, the blocks at a wire's two ends, a block's connection
// points, and the member of a selection nearest to a point. Nothing here
// writes to the drawing or prints.
#pragma once

#include "platform/kernel/entset.h"
#include "platform/kernel/kgeom.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/tpoint.h"

#include <vector>

class AcDbEntity;

// The thin wire (LINE, ARC on a wire layer) crossing the square of half
// side 1 around the point, which the host reads in the current UCS; empty
// when none or several do.
TEntitySet GetWireByPoint(TADSGePoint3d point);
// The thin or thick wire crossing the square of half side 30 around the
// point (world coordinates); empty when none or several do.
TEntitySet GetPWireByPoint(TADSGePoint3d point);
// 1 when the wire (LINE, ARC, or the first or last segment of an
// LWPOLYLINE) ends on the equipment's outline, with that end in touch;
// else 0 and touch as it was.
int IsWireInEnt(TEntitySet wire, TEntitySet equip, TADSGePoint3d& touch);
// The filter's entities crossing the border of the equipment's extents,
// the equipment itself left out: with mode non-zero those ending on it,
// with mode 0 the others. Always 1.
int GetAllWireInEq(TPickEntSet& wires, TEntitySet equip, int mode, TRBList& filter);
// Adds the filter's entities ending on the equipment (its extents widened
// by 5) to wires and their touch points to points, in the same order.
int GetAllWireInEq(TPickEntSet& wires, TEntitySet equip, TADSGePointList& points, TRBList& filter);
// The one equipment block on which each end of the wire ends; an end with
// none or several leaves its output as it was.
void GetAllEqByWire(TEntitySet wire, TEntitySet& startEq, TEntitySet& endEq);
// 1 with the centre of the block's largest connection circle (radius above
// 0.3, in the block's own units) as the only point; else 0 with the
// positions of its nested blocks and point entities appended.
int GetEquipPoint(TEntitySet equip, TADSGePointList& points, double& radius);
// The member whose group-10 point is nearest (3D); ties keep the earlier.
TEntitySet GetNearestEnt(TPickEntSet& set, TADSGePoint3d point);

// ---- inside the wire library

// An equipment block's outline pieces in drawing coordinates.
using TOutline = std::vector<LUGeCurveSegment>;

// The piece of a LINE, ARC or CIRCLE, in the entity's own direction (an
// arc seen from below turns clockwise); false for anything else.
bool CurvePieceOf(const AcDbEntity* ent, LUGeCurveSegment& piece);
// The lines, arcs, circles and polyline segments the entity explodes into,
// nested blocks included.
void ExplodeBlockToSegments(const AcDbEntity* ent, TOutline& outline);
// 1 when the piece's start (tried first) or end lies on the outline.
int WireEndTouchesOutline(const LUGeCurveSegment& wire, const TOutline& outline, TADSGePoint3d& touch);
