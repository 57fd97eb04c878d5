// Chaining a path along existing curves: the stretch of polyline from a
// point on the current curve, through the curves that connect it to the
// next picked curve, to a point on that curve. Curves are LINEs, ARCs,
// walls (along one of their sides) and, for picks on one polyline, an
// LWPOLYLINE; LINEs and ARCs shown through an external reference count
// where the drawing shows them.
//
// Every polyline handed back is new, outside any database, and the
// caller's: it appends it or deletes it. Nothing here changes the drawing.
#pragma once

#include "platform/kernel/entset.h"
#include "platform/kernel/kgeom.h"
#include "platform/kernel/tpoint.h"

#include <vector>

class AcDbCurve;
class AcDbPolyline;

// A polyline vertex with the bulge of the segment that starts there.
struct TBulgeVertex
{
    TADSGePoint3d pt;
    double bulge = 0.0;
};
using TBulgeVertexList = std::vector<TBulgeVertex>;

// The stretch from `from` on the current curve to `to` on the next one, or
// null when the curves do not chain (a message at the command line when
// they are not connected at all, or lie on one closed loop).
AcDbPolyline* GetNextPloyLine(TEntitySet current, TEntitySet next, TADSGePoint3d from, TADSGePoint3d to);

// The piece of the curve between the two points as a new curve (the
// caller's), or null when the split gives no such piece.
AcDbCurve* GetCurveBy2Pt(AcDbCurve* curve, TADSGePoint3d p1, TADSGePoint3d p2);

// The three vertices of the path start -> joint along the first segment,
// then joint -> end along the second.
void GetJointVertices(const LUGeCurveSegment& first, const LUGeCurveSegment& second, TADSGePoint3d start,
                      TADSGePoint3d end, TBulgeVertex& v1, TBulgeVertex& v2, TBulgeVertex& v3,
                      TADSGePoint3d joint);
// The same for two entities, taken as the kernel builds their segments.
void GetJointVertices(TEntitySet first, TEntitySet second, TADSGePoint3d start, TADSGePoint3d end,
                      TBulgeVertex& v1, TBulgeVertex& v2, TBulgeVertex& v3, TADSGePoint3d joint);

// Vertices 0 and 1 of the polyline: a -> b along the segment (a line or an
// arc; any other segment writes nothing).
void InitPolylineFromSegment(AcDbPolyline* polyline, const LUGeCurveSegment& segment, TADSGePoint3d a,
                             TADSGePoint3d b);

// The path between two joined walls along their touching sides. p1 and p2
// come back projected onto the sides taken. 1 with the three vertices
// written (when a polyline is given), 0 when the sides do not meet.
int GetWallSidePath(AcDbPolyline* polyline, TEntitySet wall1, TEntitySet wall2, TADSGePoint3d& p1,
                    TADSGePoint3d& p2);

// Follows single curves from walkStart, an end of the current curve, until
// one touches the next curve, and writes the path from `from` to `to`.
// 1 written; 0 for a dead end, a branch, or a walk back to the start.
int WalkToNextCurve(AcDbPolyline* polyline, TEntitySet current, TEntitySet next, TADSGePoint3d from,
                    TADSGePoint3d to, TADSGePoint3d walkStart);
