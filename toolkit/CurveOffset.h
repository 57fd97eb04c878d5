// Offset of a curve on a chosen side, points sorted along a curve, and the
// removal of duplicated wall lines and block references.
#pragma once

#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/geometry.h"
#include "platform/kernel/tpoint.h"

// A point to sort along a curve: the point, its projection onto the curve
// and the curve parameter of that projection.
struct SPointParam
{
    AcGePoint3d point;
    AcGePoint3d projection;
    const AcDbCurve* curve = nullptr;
    double param = 0.0;
};

// The order of SortPoints: a before b when its parameter is smaller. Plain
// less-than, so that the sort sees a strict weak ordering; points whose
// parameters differ by no more than 1e-6 are one place on the curve and
// may come in either order.
bool ComparePointParam(const SPointParam& a, const SPointParam& b);

// The offset of the curve by distance, on the side of side when that point
// lies on the positive offset (within 0.001), else the negative offset. A
// new curve outside any database for the caller, or null.
AcDbCurve* GetOffsetCurve(AcDbCurve* curve, double distance, TADSGePoint3d side);

// Rewrites points in their order along the curve: their projections onto
// it when useProjection is non-zero, else the points as given.
void SortPoints(AcGePoint3dArray& points, AcDbCurve* curve, int useProjection);

// Erases duplicated entities among ids and removes their ids from the
// array: of two collinear LINEs of which one lies wholly on the other the
// shorter (on equal lengths the first met), and of two references to one
// block at one insertion point the first met.
void DeleteRepeateWall(AcDbObjectIdArray* ids);
