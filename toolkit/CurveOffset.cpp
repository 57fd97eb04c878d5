/*
 * Offsets a curve towards a given point, orders points along a curve, and erases lines and block
 * references that duplicate others. The duplicate search compares entities pairwise; for two lines
 * it lays an infinite line through the first and has SortPoints order the four end points on it to
 * measure their joint span. Offset curves are plain heap objects until the caller takes one, so
 * the helpers delete those not handed out.
 */
#include "toolkit/CurveOffset.h"

#include "platform/host/entities.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr double kSideTol = 0.001;
constexpr double kTol = 1e-6;

void DeleteCurves(AcDbVoidPtrArray& curves, int from)
{
    for (int i = from; i < curves.length(); ++i)
        delete static_cast<AcDbEntity*>(curves[i]);
}

// The first offset curve at dist (the others deleted), or null.
AcDbCurve* FirstOffset(const AcDbCurve* curve, double dist)
{
    AcDbVoidPtrArray curves;
    if (curve->getOffsetCurves(dist, curves) != Acad::eOk || curves.length() == 0)
    {
        // A failed call may still have left curves in the array, so they are all freed here.
        DeleteCurves(curves, 0);
        return nullptr;
    }
    DeleteCurves(curves, 1);
    AcDbEntity* first = static_cast<AcDbEntity*>(curves[0]);
    AcDbCurve* result = AcDbCurve::cast(first);
    if (!result)
        delete first;
    return result;
}

// Opens the entity, erases it and opens it for read again, so that its
// opener still closes it.
void EraseOpened(AcDbEntity* ent)
{
    if (ent->upgradeOpen() != Acad::eOk)
        return;
    ent->erase();
    ent->downgradeOpen();
}

// Which of two LINEs is a duplicate: 1 for a, 2 for b, 0 for neither.
int DuplicateLine(const AcDbLine* a, const AcDbLine* b)
{
    const AcGeVector3d da = a->endPoint() - a->startPoint();
    const AcGeVector3d db = b->endPoint() - b->startPoint();
    if (!da.isParallelTo(db))
        return 0;
    // The lines are already parallel, so one end of b lying on a's infinite carrier proves them
    // collinear.
    AcDbXline carrier;
    carrier.setBasePoint(a->endPoint());
    if (carrier.setUnitDir(da) != Acad::eOk)
        return 0;
    AcGePoint3d foot;
    carrier.getClosestPointTo(b->endPoint(), foot);
    if (!(foot.distanceTo(b->endPoint()) < kTol))
        return 0;

    const double la = da.length();
    const double lb = db.length();
    AcGePoint3dArray ends;
    ends.append(a->startPoint());
    ends.append(a->endPoint());
    ends.append(b->startPoint());
    ends.append(b->endPoint());
    SortPoints(ends, &carrier, 1);
    // Once sorted, the first and last points are the outermost ends. With a from 0 to 10 and b
    // from 2 to 5, the span is 10, the overlap 13 - 10 = 3, and b is the duplicate. With b from 5
    // to 12 the span is 12, longer than either line, so both stay. Lines that only touch end to
    // end have no overlap and stay too.
    const double span = ends[0].distanceTo(ends[ends.length() - 1]);
    // They must overlap, and the span must be that of the longer one: a line
    // that only partly covers the other is a wall of its own.
    if (!(la + lb - span > kTol))
        return 0;
    if (!(std::max(la, lb) - span > -kTol))
        return 0;
    return la - lb < kTol ? 1 : 2;
}

// Two references to one block definition at one insertion point.
bool DuplicateReference(const AcDbBlockReference* a, const AcDbBlockReference* b)
{
    return a->position().distanceTo(b->position()) < kTol && a->blockTableRecord() == b->blockTableRecord();
}
} // namespace

bool ComparePointParam(const SPointParam& a, const SPointParam& b)
{
    return a.param < b.param;
}

AcDbCurve* GetOffsetCurve(AcDbCurve* curve, double distance, TADSGePoint3d side)
{
    if (!curve)
        return nullptr;
    AcDbCurve* offset = FirstOffset(curve, distance);
    if (!offset)
        return nullptr;
    AcGePoint3d nearest;
    // Being on the right side is not enough: for a straight line and distance 100, a point 60 away
    // on the positive side is 40 from the offset, so the negative one is returned.
    if (offset->getClosestPointTo(side.asPnt3d(), nearest, false) == Acad::eOk &&
        nearest.distanceTo(side.asPnt3d()) <= kSideTol)
        return offset;
    delete offset;
    return FirstOffset(curve, -distance);
}

void SortPoints(AcGePoint3dArray& points, AcDbCurve* curve, int useProjection)
{
    if (!curve)
        return;
    std::vector<SPointParam> records;
    records.reserve(static_cast<size_t>(points.length()));
    for (int i = 0; i < points.length(); ++i)
    {
        SPointParam r;
        r.point = points[i];
        r.projection = points[i];
        r.curve = curve;
        // The projection comes first because getParamAtPoint needs a point on the curve.
        curve->getClosestPointTo(r.point, r.projection, false);
        curve->getParamAtPoint(r.projection, r.param);
        records.push_back(r);
    }
    // Points with equal parameters keep their incoming order.
    std::stable_sort(records.begin(), records.end(), ComparePointParam);
    points.removeAll();
    for (const SPointParam& r : records)
        points.append(useProjection ? r.projection : r.point);
}

void DeleteRepeateWall(AcDbObjectIdArray* ids)
{
    if (!ids)
        return;
    std::vector<AcDbObjectId> erased;
    for (int i = 0; i < ids->length(); ++i)
    {
        AcDbEntity* entI = nullptr;
        if (acdbOpenObject(entI, (*ids)[i], AcDb::kForRead) != Acad::eOk)
            continue;
        for (int j = 0; j < ids->length(); ++j)
        {
            // An entity compared with itself would count as its own duplicate and be erased.
            if ((*ids)[j] == (*ids)[i])
                continue;
            AcDbEntity* entJ = nullptr;
            // Entities erased on an earlier turn no longer open, so one of two equals survives.
            if (acdbOpenObject(entJ, (*ids)[j], AcDb::kForRead) != Acad::eOk)
                continue;
            const AcDbLine* lineI = AcDbLine::cast(entI);
            const AcDbLine* lineJ = AcDbLine::cast(entJ);
            const AcDbBlockReference* refI = AcDbBlockReference::cast(entI);
            const AcDbBlockReference* refJ = AcDbBlockReference::cast(entJ);
            if (lineI && lineJ)
            {
                const int dup = DuplicateLine(lineI, lineJ);
                if (dup == 1)
                {
                    EraseOpened(entI);
                    erased.push_back((*ids)[i]);
                }
                else if (dup == 2)
                {
                    EraseOpened(entJ);
                    erased.push_back((*ids)[j]);
                }
            }
            else if (refI && refJ && DuplicateReference(refI, refJ))
            {
                EraseOpened(entI);
                erased.push_back((*ids)[i]);
            }
            entJ->close();
        }
        entI->close();
    }
    // Removal waits until the loops end, since it would shift the indexes they run on.
    for (const AcDbObjectId& id : erased)
        ids->remove(id);
}
