/*
 * Turns a picked point into a piece of geometry and a direction, and holds two separate helpers
 * that run the host's fillet and read a layer's colour. The host exchanges points in the UCS while
 * entity geometry is in the world, so points are converted on each way in and out. The direction
 * query narrows the user's pick by entity type, then reads the line, polyline or wall itself; for
 * a block it picks again at the same point to reach the entity inside. Both routes share one
 * reader for wall sides.
 */
#include "toolkit/NestedPick.h"

#include "platform/host/ads.h"
#include "platform/host/editor.h"
#include "platform/host/entity.h"
#include "platform/host/hostcmd.h"
#include "platform/host/pick.h"
#include "platform/host/rx.h"
#include "platform/host/symtab.h"
#include "platform/host/sysvars.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/kwall.h"
#include "platform/kernel/zorexport.h"
#include "toolkit/CurveSampling.h"
#include "toolkit/DbHelpers.h"
#include "toolkit/GeomUtil.h"

namespace
{

// The two side curves of a wall entity; false when it is no wall.
bool WallSides(AcDbObjectId id, LUGeCurveSegment& side1, LUGeCurveSegment& side2)
{
    TAcDbObjectPtr<AcDbEntity> ent(id, AcDb::kForRead);
    if (!ent)
        return false;
    const TDbWall* wall = TDbWall::cast(ent.get());
    if (!wall)
        return false;
    wall->GetWallData().GetSideCurve(side1, side2, 0.0, 0, true);
    return true;
}
} // namespace

LUGeCurveSegment GetBlkPickSegment(TEntitySet /*entity*/, TADSGePoint3d point)
{
    // The nested pick takes its point in the UCS; the pieces are in the world.
    ads_point pt;
    WcsToUcs(point, 0).CopyTo(pt);
    ads_name picked = {0, 0};
    ads_matrix xform;
    resbuf* containers = nullptr;
    // The flag 1 makes the host use pt as the pick instead of asking the user.
    int status = acedNEntSelP(nullptr, picked, pt, 1, xform, &containers);
    // The list of enclosing blocks is not needed; freeing it before the status test covers both
    // ways out.
    acutRelRb(containers);
    if (status != RTNORM)
    {
        acutPrintf(L"\nFailure in ads_nentselp");
        return LUGeCurveSegment(1);
    }
    // The pick names the innermost entity, whose geometry is in its block's own coordinates; m
    // carries it to the world.
    AcGeMatrix3d m(xform);
    TEntitySet ent(picked);
    if (ent.Is(L"LINE,ARC"))
    {
        LUGeCurveSegment seg(picked, 1);
        seg.transformBy(m);
        return seg;
    }
    if (ent.Is(L"LWPOLYLINE"))
    {
        LUGePoly2D poly(picked, 1);
        poly.transformBy(m);
        double angle = 0.0;
        // The polyline is already in the world here, like point, so the two can be compared.
        return GetSegByPt(poly, point, angle);
    }
    if (ent.Is(L"ZOR_WALL"))
    {
        LUGeCurveSegment side1(1), side2(1);
        if (!WallSides(ent.GetId(), side1, side2))
            return LUGeCurveSegment(1);
        side1.transformBy(m);
        side2.transformBy(m);
        return side1;
    }
    TAcDbObjectPtr<AcDbEntity> other(ent.GetId(), AcDb::kForRead);
    if (other)
        acutPrintf(L"\n无法识别： %s", other->isA()->name());
    return LUGeCurveSegment(1);
}

int get_line_angle(double& angle)
{
    // Lines, polylines and blocks pass on any layer; walls form the second branch of the "or".
    TRBList filter(acutBuildList(-4, L"<or", -4, L"<and", RTDXF0, L"LINE,LWPOLYLINE,INSERT", 8, L"*", -4,
                                 L"and>", -4, L"<and", RTDXF0, L"ZOR_WALL", -4, L"and>", -4, L"or>", 0));
    TEntitySet ent;
    TADSGePoint3d pick;
    int status = SelectEntity1(L"\n从当前图中选取行向线<不选取>:", ent, filter, pick);
    if (status != RTNORM)
        return status;

    // The pick comes in the UCS; the pieces lie in the world.
    TADSGePoint3d at = UcsToWcs(pick, 0);
    TADSGePoint3d from, to;
    if (ent.Is(L"LINE"))
    {
        ent.GetData(10, from);
        ent.GetData(11, to);
    }
    else
    {
        LUGeCurveSegment piece(1);
        if (ent.Is(L"INSERT"))
            piece = GetBlkPickSegment(ent, at);
        else if (ent.Is(L"LWPOLYLINE"))
        {
            double dir = 0.0;
            piece = GetSegByPt(LUGePoly2D(ent.GetName(), 1), at, dir);
        }
        else
        {
            LUGeCurveSegment side1(1), side2(1);
            if (WallSides(ent.GetId(), side1, side2))
            {
                TADSGePoint3d on1 = at.ProjectTo(side1);
                TADSGePoint3d on2 = at.ProjectTo(side2);
                // The wall side nearer to the pick wins: 30 from side1 and 210 from side2 gives
                // side1, and a tie gives side2.
                piece = at.DistanceTo(on2) > at.DistanceTo(on1) ? side1 : side2;
            }
        }
        if (!piece)
            return 0;
        if (piece.Is() != LUGeCurveSegment::kLine)
            return RTCAN;
        from = piece.StartPoint();
        to = piece.EndPoint();
    }
    double dir = acutAngle(from.asAdsPoint(), to.asAdsPoint());
    // Opposite drawing directions fold together: a line drawn straight down has 3pi/2 and becomes
    // pi/2. Pi itself is not folded, so a horizontal line drawn leftwards keeps pi.
    if (dir > kPiF)
        dir -= kPiF;
    angle = dir;
    return RTNORM;
}

void FilletEntity(TEntitySet first, TEntitySet second, double radius)
{
    resbuf old{};
    // The old radius is put back only if it was read as a real.
    bool saved = acedGetVar(L"FilletRad", &old) == RTNORM && old.restype == RTREAL;
    resbuf rb{};
    rb.restype = RTREAL;
    rb.resval.rreal = radius;
    acedSetVar(L"FilletRad", &rb);

    // Both entities are read as lines for their midpoints, which go to the UCS because the command
    // takes its points there.
    TADSGePoint3d mid1 = WcsToUcs(LUGeLine(first.GetName(), 1).MidPoint(), 0);
    TADSGePoint3d mid2 = WcsToUcs(LUGeLine(second.GetName(), 1).MidPoint(), 0);
    // Each RTLB to RTLE group joins an entity name and its pick point into one selection answer.
    acedCommand(RTSTR, L"._FILLET", RTLB, RTENAME, first.GetName(), RT3DPOINT, mid1.asAdsPoint(), RTLE, RTLB,
                RTENAME, second.GetName(), RT3DPOINT, mid2.asAdsPoint(), RTLE, RTNONE);

    if (saved)
        acedSetVar(L"FilletRad", &old);
}

int GetLayerColorByDwg(const wchar_t* layer)
{
    // A null name, an unknown layer, a record that does not open and one of another class all give
    // -1.
    if (!layer)
        return -1;
    AcDbObjectId id = ZorExport::GetLayerIdFromString(layer);
    if (id.isNull())
        return -1;
    TAcDbObjectPtr<AcDbObject> obj(id, AcDb::kForRead);
    if (!obj)
        return -1;
    const AcDbLayerTableRecord* rec = AcDbLayerTableRecord::cast(obj.get());
    if (!rec)
        return -1;
    return rec->color().colorIndex();
}
