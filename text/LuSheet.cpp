#include "text/LuSheet.h"

#include "frame/Globals.h"
#include "platform/host/editor.h"
#include "platform/mfc/winmsg.h"
#include "platform/win/sysinfo.h"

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
constexpr int kRightButtonKey = 2;

int g_bSheetHookInstalled = 0;

// The host ends the waiting input on the blank, so the command can look at
// g_nKey.
bool KeepKey(int key)
{
    g_nKey = key;
    acedPostCommand(L" ");
    return true;
}
} // namespace

bool SheetKeyFilter(MSG* msg)
{
    if (!msg)
        return false;
    switch (msg->message)
    {
    case WM_KEYDOWN:
        switch (static_cast<int>(msg->wParam))
        {
        case VK_RETURN:
        case VK_ESCAPE:
        case VK_RIGHT:
        case VK_LEFT:
        case VK_UP:
        case VK_DOWN:
            return KeepKey(static_cast<int>(msg->wParam));
        default:
            return false;
        }
    case WM_RBUTTONUP:
        return KeepKey(kRightButtonKey);
    case WM_MBUTTONDOWN:
    case WM_MOUSEWHEEL:
        // Panning or zooming under the edit box would leave it over the wrong text.
        return true;
    default:
        return false;
    }
}

void InitSheetHook(int install)
{
    if (install)
    {
        if (!g_bSheetHookInstalled)
            g_bSheetHookInstalled = acedRegisterFilterWinMsg(SheetKeyFilter) ? 1 : 0;
        return;
    }
    if (!g_bSheetHookInstalled)
        return;
    acedRemoveFilterWinMsg(SheetKeyFilter);
    g_bSheetHookInstalled = 0;
    g_nKey = 0;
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
