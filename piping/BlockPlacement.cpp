/*
 * Measures blocks, segments and walls so that symbols can be placed along them. Block sizes come
 * from a temporary reference that is not added to the database, and rotations from the segment
 * alone. The pick inside an external reference repeats until a line or a wall side is hit, and
 * brings that geometry into world coordinates with the matrix of the nested pick.
 */
#include "piping/BlockPlacement.h"

#include "platform/host/ads.h"
#include "platform/host/database.h"
#include "platform/host/entities.h"
#include "platform/host/pick.h"
#include "platform/host/symtab.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/kwall.h"
#include "toolkit/PlanAngles.h"
#include "toolkit/XBlock.h"

namespace
{
// The wall side nearer the point (the second on a tie), untransformed
// sides brought into the world first so that the pick is measured where
// it was made.
bool NearerWallSide(AcDbObjectId id, const AcGeMatrix3d& xform, const TADSGePoint3d& world,
                    LUGeCurveSegment& side)
{
    TAcDbObjectPtr<AcDbObject> obj(id, AcDb::kForRead);
    const TDbWall* wall = TDbWall::cast(obj.get());
    if (!wall)
        return false;
    LUGeCurveSegment side1(1), side2(1);
    wall->GetWallData().GetSideCurve(side1, side2, 0.0, 0, true);
    side1.transformBy(xform);
    side2.transformBy(xform);
    const double d1 = world.DistanceTo(side1.ProjectToMe(world));
    const double d2 = world.DistanceTo(side2.ProjectToMe(world));
    side = d2 > d1 ? side1 : side2;
    return true;
}
} // namespace

int GetBlkRecordWidth(const wchar_t* blockName, double sx, double sy, double& a, double& b)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTable* table = nullptr;
    if (!blockName || !db || db->getBlockTable(table, AcDb::kForRead) != Acad::eOk)
        return 0;
    AcDbObjectId id;
    Acad::ErrorStatus es = table->getAt(blockName, id);
    table->close();
    if (es != Acad::eOk || id.isNull())
        return 0;
    // The reference stays outside the database, so this function owns it and deletes it before
    // looking at the status, on success and failure alike.
    auto* ref = new AcDbBlockReference(AcGePoint3d(0, 0, 0), id);
    ref->setRotation(0.0);
    ref->setScaleFactors(AcGeScale3d(sx, sy, 1.0));
    AcDbExtents extents;
    es = ref->getGeomExtents(extents);
    delete ref;
    if (es != Acad::eOk)
        return 0;
    // A block 400 wide and 200 high at these scales has the halves 200 and 100, giving a = 100 and
    // b = 200.
    const double hx = (extents.maxPoint().x - extents.minPoint().x) / 2;
    const double hy = (extents.maxPoint().y - extents.minPoint().y) / 2;
    a = hy > hx ? hx : hy;
    b = hy > hx ? hy : hx;
    return 1;
}

double GetInsRotate(TADSGePoint3d point, LUGeCurveSegment seg)
{
    switch (seg.Is())
    {
    case LUGeCurveSegment::kLine:
    {
        TADSGePoint3d s = seg.StartPoint(), e = seg.EndPoint();
        double angle = acutAngle(s.asAdsPoint(), e.asAdsPoint());
        // A line at 45 degrees has the angle π/4 or 5π/4 depending on which end it starts from;
        // the second folds back to π/4. An angle of exactly π is kept.
        return angle > kPiF ? angle - kPiF : angle;
    }
    case LUGeCurveSegment::kArc:
    case LUGeCurveSegment::kCircle:
    {
        TADSGePoint3d centre = seg.Center();
        // The direction from the point to the centre, less a quarter turn. A point right of the
        // centre gives π - π/2 = π/2; one left of it gives 0 - π/2 = -π/2, so the result can be
        // negative.
        return acutAngle(point.asAdsPoint(), centre.asAdsPoint()) - kHalfPiF;
    }
    default:
        return 0.0;
    }
}

LUGeCurveSegment GetExternalBlockSeg(TEntitySet ref, TADSGePoint3d& pickPoint)
{
    XBlock block(ref);
    if (!block.IsValid())
        return LUGeCurveSegment(1);
    for (;;)
    {
        ads_name picked = {0, 0};
        ads_point pt = {0, 0, 0};
        ads_matrix xform;
        resbuf* containers = nullptr;
        int status =
            acedNEntSelP(L"\n外部参照！请继续选择外部参照上墙线<退出>: ", picked, pt, 0, xform, &containers);
        // The container list is not used, because the matrix already covers the nesting. It is
        // released before the status test so that no way out of the loop leaks it.
        acutRelRb(containers);
        if (status != RTNORM)
            return LUGeCurveSegment(1);
        // The nested pick's matrix places the entity however deep it lies;
        // the reference's own transform is right only one level down.
        const AcGeMatrix3d toWorld(xform);
        TEntitySet ent(picked);
        if (ent.Is(L"LINE"))
        {
            pickPoint = TADSGePoint3d(pt[0], pt[1], pt[2]);
            LUGeCurveSegment line(picked, 1);
            line.transformBy(toWorld);
            return line;
        }
        if (ent.Is(L"ZOR_WALL"))
        {
            const TADSGePoint3d picked3d(pt[0], pt[1], pt[2]);
            LUGeCurveSegment side(1);
            // The sides are compared in world coordinates, so the UCS pick is converted for the
            // measurement only; the caller gets the UCS point. If no side is found, the loop asks
            // again.
            if (NearerWallSide(ent.GetId(), toWorld, picked3d.UcsToWcs(), side))
            {
                pickPoint = picked3d;
                return side;
            }
        }
    }
}
