/*
 * Prepares layers for auxiliary lines and widens the view to show two points. The three layer
 * functions pass different line types to one helper. AssureInCurrentView_New compares two boxes
 * held in the UCS, the view's from GetScreenBoxWcs and the points' from GetPointsExtents, and
 * turns their union back into world coordinates for the kernel's view call.
 */
#include "toolkit/AuxLayers.h"

#include "layers/LineTypes.h"
#include "platform/host/database.h"
#include "platform/host/hostcmd.h"
#include "platform/host/symtab.h"
#include "platform/host/sysvars.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/zorexport.h"
#include "toolkit/DbHelpers.h"
#include "toolkit/PickHelpers.h"

namespace
{
AcDbObjectId InitAuxLayer(const wchar_t* layer, const wchar_t* linetype)
{
    AcDbObjectId id = ZorExport::GetLayerIdFromString(layer);
    if (!id.isNull())
        return id;
    id = InitLayer(layer, 1);
    if (id.isNull())
        return id;
    // The line type has to be loaded before the table lookup below, which yields the id the layer
    // record needs.
    AddLineType(linetype);

    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbLinetypeTable* table = nullptr;
    if (!db || db->getLinetypeTable(table, AcDb::kForRead) != Acad::eOk)
        return AcDbObjectId::kNull;
    AcDbObjectId ltype;
    Acad::ErrorStatus es = table->getAt(linetype, ltype);
    table->close();
    if (es != Acad::eOk || ltype.isNull())
        return AcDbObjectId::kNull;

    TAcDbObjectPtr<AcDbObject> obj(id, AcDb::kForWrite);
    if (AcDbLayerTableRecord* rec = obj ? AcDbLayerTableRecord::cast(obj.get()) : nullptr)
        rec->setLinetypeObjectId(ltype);
    return id;
}
} // namespace

AcDbObjectId InitDoteLayer(const wchar_t* layer)
{
    return InitAuxLayer(layer, L"CENTER2");
}

AcDbObjectId InitGridLayer(const wchar_t* layer)
{
    return InitAuxLayer(layer, L"DOT");
}

AcDbObjectId InitDashLayer(const wchar_t* layer)
{
    return InitAuxLayer(layer, L"DASH");
}

void GetScreenBoxWcs(TADSGePoint3d& min, TADSGePoint3d& max)
{
    // VIEWCTR is a UCS point and SCREENSIZE is in pixels, so the size is converted first: centre
    // (100, 50) with a view 400 by 200 gives (-100, -50) to (300, 150).
    resbuf centre{};
    resbuf size{};
    acedGetVar(L"VIEWCTR", &centre);
    acedGetVar(L"SCREENSIZE", &size);
    const ads_real* c = centre.resval.rpoint;
    double width = ZorExport::PixelToWcs(static_cast<int>(size.resval.rpoint[0]));
    double height = ZorExport::PixelToWcs(static_cast<int>(size.resval.rpoint[1]));
    min.Set(c[0] - width / 2, c[1] - height / 2, c[2]);
    max.Set(c[0] + width / 2, c[1] + height / 2, c[2]);
}

void GetPointsExtents(const TADSGePoint3d& p1, const TADSGePoint3d& p2, TADSGePoint3d& min,
                      TADSGePoint3d& max)
{
    // Under a turned UCS the two given points may not be the extremes: with the UCS turned 45
    // degrees, (0, 0) and (10, 10) share one y, and the other two corners give the box its height.
    const TADSGePoint3d corners[4] = {
        {p1.x, p2.y, p1.z},
        {p2.x, p1.y, p1.z},
        p1,
        p2,
    };
    for (int i = 0; i < 4; ++i)
    {
        TADSGePoint3d q = WcsToUcs(corners[i], 0);
        min = i == 0 ? q : MinPoint(min, q);
        max = i == 0 ? q : MaxPoint(max, q);
    }
}

Acad::ErrorStatus AssureInCurrentView_New(const TADSGePoint3d& p1, const TADSGePoint3d& p2)
{
    TADSGePoint3d viewMin, viewMax;
    GetScreenBoxWcs(viewMin, viewMax);
    TADSGePoint3d boxMin, boxMax;
    GetPointsExtents(p1, p2, boxMin, boxMax);
    // Taking the view's z makes the comparison below depend on plan alone; a point at another
    // height would otherwise count as out of view.
    boxMin.z = viewMin.z;
    boxMax.z = viewMax.z;

    TADSGePoint3d unionMin = MinPoint(boxMin, viewMin);
    TADSGePoint3d unionMax = MaxPoint(boxMax, viewMax);
    if (unionMin == viewMin && unionMax == viewMax)
        return Acad::eOk;

    TADSGePoint3d q1 = WcsToUcs(p1, 0);
    TADSGePoint3d q2 = WcsToUcs(p2, 0);
    bool ucs = q1 != p1 && q2 != p2;
    if (ZorGeLib::g_nAcadVer > 15.1 && ZorGeLib::g_nAcadVer < 16.01 && ucs)
        // Those hosts widen the view wrongly under a UCS: show the points' window instead.
        acedCommand(RTSTR, L"ZOOM", RTSTR, L"W", RT3DPOINT, q1.asAdsPoint(), RT3DPOINT, q2.asAdsPoint(),
                    RTNONE);
    else
        ZorExport::AssureInCurrentView(UcsToWcs(unionMin, 0), UcsToWcs(unionMax, 0));
    return Acad::eOk;
}
