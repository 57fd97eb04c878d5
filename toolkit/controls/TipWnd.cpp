/*
 * Lays out and paints a two-column tip. Create makes the font, measures every record with it,
 * takes the records over and sizes the window from the result. OnPaint repeats the same margins
 * and extents, so the layout sums in both methods must be changed together. The font, the two
 * extents and the record list are the state they share.
 */
#include "toolkit/controls/TipWnd.h"

#include "platform/kernel/kglobals.h"
#include "platform/win/sysinfo.h"

#include <algorithm>

namespace
{
constexpr int kMargin = 4;
constexpr int kMaxColumn = 200;
// The size of the metrics without the padded-border field, as the
// systems before it take the query.
constexpr UINT kMetricsSize = 500;
// From this host version on the tip runs a timer of its own.
constexpr double kTimerVersion = 16.11;
constexpr UINT_PTR kTimerId = 1;
constexpr UINT kTimerPeriod = 200;
constexpr DWORD kTipStyle = 0x50000000; // WS_CHILD | WS_VISIBLE
const wchar_t* const kNoInfo = L"无信息";
} // namespace

IMPLEMENT_DYNAMIC(CTipWnd, CWnd)

BEGIN_MESSAGE_MAP(CTipWnd, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

CTipWnd::CTipWnd() = default;

CTipWnd::~CTipWnd() = default;

int CTipWnd::Create(TDPtrList<CBlockStruct>& records, int x, int y, CWnd* pFrameWnd)
{
    NONCLIENTMETRICSW nm{};
    nm.cbSize = kMetricsSize;
    // The query must run in every build; the text is the assertion's own.
    // clang-format off
    VERIFY(SystemParametersInfoW(0x0029, nm.cbSize,&nm,0));
    // clang-format on
    if (m_font.GetSafeHandle())
        m_font.DeleteObject();
    // OnPaint draws with this same font, so the extents measured below fit the painted text.
    m_font.CreateFontIndirect(&nm.lfMenuFont);

    CWnd* mainWnd = zmfc::mainWindow();
    // Without a main window nothing can be measured: the extents stay 0, but the records are still
    // taken over.
    CDC* dc = mainWnd ? mainWnd->GetDC() : nullptr;
    CFont* oldFont = dc ? dc->SelectObject(&m_font) : nullptr;

    // The caller's list gives up the records before this one receives them, so that two lists
    // never own the same record.
    records.SetOwner(false);
    m_records.Reset();
    m_szLeft = CSize(0, 0);
    m_szRight = CSize(0, 0);
    for (int i = 0; i < records.Length(); ++i)
    {
        CBlockStruct* rec = records[i];
        if (!rec)
            continue;
        // Written into the record itself, so anyone else holding the record sees the replacement
        // text too.
        if (rec->m_csDescription.IsEmpty())
            rec->m_csDescription = kNoInfo;
        m_records.Append(rec);
        if (!dc)
            continue;
        CSize left = dc->GetTextExtent(rec->m_csName);
        CSize right = dc->GetTextExtent(rec->m_csDescription);
        m_szLeft.cx = std::max(m_szLeft.cx, left.cx);
        m_szLeft.cy = std::max(m_szLeft.cy, left.cy);
        m_szRight.cx = std::max(m_szRight.cx, right.cx);
        m_szRight.cy = std::max(m_szRight.cy, right.cy);
    }
    if (dc)
    {
        dc->SelectObject(oldFont);
        mainWnd->ReleaseDC(dc);
    }
    // Only the widths are capped. DrawText clips longer text to its column.
    m_szLeft.cx = std::min<LONG>(m_szLeft.cx, kMaxColumn);
    m_szRight.cx = std::min<LONG>(m_szRight.cx, kMaxColumn);

    // Margins stand left of the name, on both sides of the dotted line and right of the
    // description. Columns of 60 and 100 give 60 + 12 + 100 + 4 = 176.
    const int width = m_szLeft.cx + 3 * kMargin + m_szRight.cx + kMargin;
    const int rowHeight = std::max(m_szLeft.cy, m_szRight.cy);
    // Counts the list taken over, not the caller's, because null entries were skipped. Three rows
    // of 16 give 4 + 20 * 3 = 64.
    const int height = kMargin + (rowHeight + kMargin) * m_records.Length();

    ASSERT(pFrameWnd);
    // By now the records have changed hands, so a failed call must not lead the caller to delete
    // them.
    if (!pFrameWnd)
        return 0;
    CRect rect(x, y, x + width, y + height);
    CRect client;
    pFrameWnd->GetClientRect(&client);
    // With a client height of 300, a tip from 260 to 324 moves up by 24 and ends at the lower
    // edge.
    if (rect.bottom > client.bottom)
        rect.OffsetRect(0, client.bottom - rect.bottom);
    if (rect.right > client.right)
        rect.OffsetRect(client.right - rect.right, 0);

    // A second Create replaces the tip: the old window goes first.
    if (GetSafeHwnd() && ::IsWindow(GetSafeHwnd()))
        DestroyWindow();
    BOOL made = CWnd::Create(nullptr, nullptr, kTipStyle, rect, pFrameWnd, 0);
    if (made && ZorGeLib::g_nAcadVer > kTimerVersion)
        SetTimer(kTimerId, kTimerPeriod, nullptr);
    return made;
}

void CTipWnd::OnPaint()
{
    // Comes before the test for an empty list, so the update region is validated even when nothing
    // is drawn.
    CPaintDC dc(this);
    if (m_records.IsEmpty())
        return;
    CFont* oldFont = dc.SelectObject(&m_font);
    CRect client;
    GetClientRect(&client);
    {
        CBrush back(::GetSysColor(COLOR_INFOBK));
        CBrush* oldBrush = dc.SelectObject(&back);
        dc.Rectangle(&client);
        dc.SelectObject(oldBrush);
    }
    {
        CBrush black(RGB(0, 0, 0));
        dc.FrameRect(&client, &black);
    }

    const int m = kMargin;
    // The x of the dotted line: 68 for a name column of 60, with names ending at 64 and
    // descriptions starting at 72.
    const int sep = m_szLeft.cx + 2 * m;
    {
        // Width 1 is needed, as GDI draws wider pens of this kind solid.
        CPen dotted(PS_DOT, 1, RGB(0, 0, 0));
        CPen* oldPen = dc.SelectObject(&dotted);
        dc.MoveTo(sep, client.top);
        dc.LineTo(sep, client.bottom);
        dc.SelectObject(oldPen);
    }

    COLORREF oldText = dc.SetTextColor(::GetSysColor(COLOR_INFOTEXT));
    // Text is drawn with an opaque background, which has to match the fill.
    COLORREF oldBack = dc.SetBkColor(::GetSysColor(COLOR_INFOBK));
    const int h = std::max(m_szLeft.cy, m_szRight.cy);
    int y = 0;
    for (int i = 0; i < m_records.Length(); ++i)
    {
        const CBlockStruct* rec = m_records[i];
        // Margin first, then the row, as in the height sum in Create: rows of 16 start at 4, 24
        // and 44.
        y += m;
        CRect name(m, y, sep - m, y + h);
        dc.DrawText(rec->m_csName, &name, DT_RIGHT);
        CRect descr(sep + m, y, 3 * m + m_szLeft.cx + m_szRight.cx, y + h);
        dc.DrawText(rec->m_csDescription, &descr, DT_LEFT);
        y += h;
    }
    dc.SetBkColor(oldBack);
    dc.SetTextColor(oldText);
    dc.SelectObject(oldFont);
}
