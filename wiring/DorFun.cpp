#include "wiring/DorFun.h"

#include "platform/host/ads.h"
#include "platform/host/database.h"
#include "platform/host/symtab.h"
#include "platform/kernel/kgeom.h"

void GetWire2Point(TEntitySet wire, TADSGePoint3d& start, TADSGePoint3d& end)
{
    if (wire.Is(L"LINE"))
    {
        wire.GetData(10, start);
        wire.GetData(11, end);
        return;
    }
    if (wire.Is(L"ARC"))
    {
        TADSGePoint3d center;
        double radius = 0.0, startAngle = 0.0, endAngle = 0.0;
        wire.GetData(10, center);
        wire.GetData(40, radius);
        wire.GetData(50, startAngle);
        wire.GetData(51, endAngle);
        acutPolar(center.asAdsPoint(), startAngle, radius, start.asAdsPoint());
        acutPolar(center.asAdsPoint(), endAngle, radius, end.asAdsPoint());
        return;
    }
    LUGePoly2D poly(wire.GetName(), 1);
    // Nothing to read from an entity that is no polyline (text, block ...).
    if (poly.GetVertexCount() == 0)
        return;
    start = poly[0];
    end = poly[poly.GetVertexCount() - 1];
}

int LayerExists(const wchar_t* layerName)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbLayerTable* table = nullptr;
    if (!db || !layerName || db->getLayerTable(table, AcDb::kForRead) != Acad::eOk)
        return 0;
    bool has = table->has(layerName);
    table->close();
    return has ? 1 : 0;
}
