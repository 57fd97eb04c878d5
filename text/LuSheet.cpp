#include "text/LuSheet.h"

#include "platform/host/status.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/kgeom.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/zorexport.h"
#include "toolkit/PickHelpers.h"

namespace
{
constexpr int kInside = 3;
}

AcDbObjectId GetHitSheet(TADSGePoint3d point)
{
    AcDbObjectId hit;
    TPickEntSet sheets;
    if (ZorExport::GetEntByDxf(L"ZOR_SHEET", sheets, 0) != RTNORM)
        return hit;
    for (int i = 0; i < sheets.Length(); ++i)
    {
        LUGePoly2D border;
        {
            TAcDbObjectPtr<TDbSheet> sheet(sheets.GetId(i), AcDb::kForRead);
            // A table that does not open or does not take part in hit tests
            // is passed over; the next one may still lie under the point.
            if (!sheet || !sheet->IsHitTestEnabled())
                continue;
            sheet->GetBorder(border);
        }
        if (IsPointInPolygon(point, border) == kInside)
        {
            hit = sheets.GetId(i);
            break;
        }
    }
    return hit;
}
