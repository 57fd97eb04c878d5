// The piece of an equipment symbol's drawing (a line, an arc or a circle,
// of the block or of blocks nested in it) under a point.
#pragma once

#include "platform/host/geometry.h"
#include "platform/host/objectid.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/kgeom.h"
#include "platform/kernel/tpoint.h"

#include <vector>

class AcDbBlockReference;

// The first piece within g_nEqBlkLength / 20 of the point, the block's own
// drawing before anything nested in it; the empty piece when none is.
LUGeCurveSegment GetBlkSel(TEntitySet block, TADSGePoint3d point);

// ---- inside the wire library

// An entity of a definition with the transform into the drawing.
struct SBlockLevelEntry
{
    AcDbObjectId id;
    AcGeMatrix3d toDrawing;
};
using TBlockLevels = std::vector<std::vector<SBlockLevelEntry>>;

// Level 0 the reference's definition, level k + 1 the definitions of the
// references on level k; 1 when level 0 has entries.
int CollectBlockLevels(const AcDbBlockReference* ref, TBlockLevels& levels);
// The entity's piece under the point, or the empty piece.
LUGeCurveSegment OutlineSegmentAtPoint(AcDbObjectId ent, const TADSGePoint3d& point, double scale,
                                       const AcGeMatrix3d& toDrawing);
