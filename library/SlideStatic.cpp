/*
 * Draws a list of symbols as pages of slide cells and tracks the selected and the pointed-at
 * record. ResetSource fills m_records; OnPaint then measures the cells, counts the records and
 * paints those of the current page. The mouse and tool tip code turns a point back into a record
 * with the measurements and count of that last painting, so it depends on one having taken place.
 * Page and cell together give the index from which UpdateRecord takes the current slide and
 * description.
 */
#include "library/SlideStatic.h"

#include "frame/Globals.h"
#include "library/BlockLibrary.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/zorexport.h"
#include "platform/mfc/msgbox.h"
#include "platform/mfc/toolbar.h"
#include "platform/win/sysinfo.h"
#include "toolkit/DbHelpers.h"
#include "toolkit/DbfTable.h"
#include "toolkit/SeriesLabel.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>

namespace
{
constexpr int kGap = 3;
// The tool tip's text buffer, terminator included.
constexpr int kTipBuffer = 256;
const wchar_t kQueryFailed[] = L"查询图库管理系统时出错!";

// The description up to its further information: cut before the first "-",
// then before the first "(", where either stands after the first character.
CString TipText(const CString& description)
{
    CString tip = description;
    // "Lamp-2(A)" gives "Lamp". Testing for more than 0 keeps a text that starts with "(" from
    // being cut to nothing.
    int dash = tip.Find(L'-');
    if (dash > 0)
        tip = tip.Left(dash);
    int paren = tip.Find(L'(');
    if (paren > 0)
        tip = tip.Left(paren);
    return tip;
}
} // namespace

BEGIN_MESSAGE_MAP(CSlideStatic, CStatic)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CSlideStatic::CSlideStatic() = default;

CSlideStatic::CSlideStatic(const wchar_t* library, const wchar_t* kind)
    : m_csLibrary(library ? library : L""), m_csKind(kind ? kind : L"")
{
    SetPaths();
    if (!GetTypeAllRecord(m_csLibrary, m_csKind, m_records, 0))
        AfxMessageBox(kQueryFailed);
    else
        UpdateRecord();
}

CSlideStatic::~CSlideStatic() = default;

void CSlideStatic::SetPaths()
{
    m_csTkPath = CString(ZorGeLib::g_sDwbPath) + m_csLibrary + L".tk";
    m_csDwbPath = CString(ZorGeLib::g_sDwbPath) + m_csLibrary + L".dwb";
}

CString CSlideStatic::SlideOf(const CBlockStruct& record)
{
    const CString& path = record.m_csPath;
    // Three characters are the length of ".tk": "lib\equip.tk" with member 00000125 gives
    // "lib\equip(00000125)". The max keeps the length from going negative on a shorter path.
    return path.Left(std::max(path.GetLength() - 3, 0)) + L"(" + record.m_csName + L")";
}

int CSlideStatic::PositionAt(CPoint point) const
{
    // With cells of 100 by 80 at the origin, the point (210, 90) gives row 90 / 83 = 1 and column
    // 210 / 103 = 2, so position 8. A point in a gap counts to the cell before it, which is why
    // callers also test the cell's rectangle.
    const int row = (point.y - m_rcControl.top) / (m_rcFirstCell.Height() + kGap);
    const int column = (point.x - m_rcControl.left) / (m_rcFirstCell.Width() + kGap);
    return row * m_nColumns + column;
}

CRect CSlideStatic::CellRect(int position) const
{
    const int w = m_rcFirstCell.Width();
    const int h = m_rcFirstCell.Height();
    const int left = (position % m_nColumns) * (w + kGap) + m_rcControl.left;
    const int top = (position / m_nColumns) * (h + kGap) + m_rcControl.top;
    return CRect(left, top, left + w, top + h);
}

bool CSlideStatic::LoadCustomRecords()
{
    const CString table = g_csSysPath + L"CustomBlkLib.dbf";
    wchar_t found[1024];
    if (!ZorExport::FindFile(table, found, 1024))
        return true; // no collection yet: an empty list
    DbfHandle handle;
    handle.mode = 1;
    DbfTable* t = handle.Open(found);
    if (!t)
        return false;
    for (t->MoveFirst(1); !t->IsEOF(); t->MoveNext(1))
    {
        CString type, name;
        t->GetFieldValue(L"type", type);
        t->GetFieldValue(L"name", name);
        // An entry must be filed under the current library, and its block must still have a record
        // in its own library; otherwise the grid would list a symbol that is gone.
        if (type != m_csLibrary || !IsLuBlkExist(name))
            continue;
        CString library, member;
        SplitBlkStr(name, library, member);
        if (library.IsEmpty() || member.IsEmpty())
            continue;
        const CString path = CString(ZorGeLib::g_sDwbPath) + library + L".tk";
        m_records.AddTail(CBlockStruct(path, member, GetBlkDesName(member, path)));
    }
    handle.Close();
    return true;
}

void CSlideStatic::ResetSource(const wchar_t* library, const wchar_t* kind, int count, int page, int cell)
{
    EnableToolTips(TRUE);
    m_csLibrary = library ? library : L"";
    m_csKind = kind ? kind : L"";
    m_nCount = count;
    m_nPage = page;
    m_nCell = cell;
    m_bLastPage = 1;
    SetPaths();
    m_records.RemoveAll();

    if (m_csKind != kCustomBlockKind)
    {
        if (!GetTypeAllRecord(m_csLibrary, m_csKind, m_records, m_nRecent))
        {
            AfxMessageBox(kQueryFailed);
            return;
        }
    }
    else if (!LoadCustomRecords())
        return;

    // The search reads the old m_csCurSlide, so it must come before UpdateRecord overwrites it.
    // Only members are compared and the first match wins: index 30 with 24 cells a page becomes
    // page 1, cell 6. Without a match the page and cell passed in stand.
    if (m_nCount == -1 && !m_csCurSlide.IsEmpty())
    {
        CString slideLibrary, member;
        ZorExport::SplitSlbName(m_csCurSlide, slideLibrary, member);
        int index = 0;
        for (POSITION pos = m_records.GetHeadPosition(); pos; ++index)
        {
            if (m_records.GetNext(pos).m_csName == member)
            {
                m_nCount = index;
                m_nPage = index / PageSize();
                m_nCell = index % PageSize();
                break;
            }
        }
    }
    UpdateRecord();
    if (GetSafeHwnd())
    {
        Invalidate();
        UpdateWindow();
    }
}

int CSlideStatic::TotalPages()
{
    if (m_records.IsEmpty())
        return 0;
    // Rounds up: with 24 cells a page, 24 records make 23 / 24 + 1 = 1 page and 25 make 2.
    return (m_records.GetCount() - 1) / PageSize() + 1;
}

void CSlideStatic::GoPage(int page)
{
    if (page < 0)
        return;
    m_nPage = page;
    m_nCell = 0;
    if (GetSafeHwnd())
        Invalidate(TRUE);
    UpdateRecord();
}

void CSlideStatic::OnPgup()
{
    if (m_nPage > 0)
        GoPage(m_nPage - 1);
}

void CSlideStatic::OnPgdown()
{
    // The flag belongs to the last painting and is brought up to date when the new page is
    // painted.
    if (m_bLastPage == 0)
        GoPage(m_nPage + 1);
}

void CSlideStatic::OnPaint()
{
    CPaintDC dc(this);
    GetWindowRect(&m_rcControl);
    ScreenToClient(&m_rcControl);
    dc.FillSolidRect(&m_rcControl, ::GetSysColor(COLOR_3DFACE));

    // The gaps come off first: a width of 615 leaves 600, so six cells of 100. Fractions are
    // dropped, which keeps the last column inside the control.
    const int w =
        static_cast<int>((m_rcControl.Width() - (m_nColumns - 1) * kGap) / static_cast<double>(m_nColumns));
    const int h =
        static_cast<int>((m_rcControl.Height() - (m_nRows - 1) * kGap) / static_cast<double>(m_nRows));
    m_rcFirstCell = CRect(m_rcControl.left, m_rcControl.top, m_rcControl.left + w, m_rcControl.top + h);
    m_nCount = 0;
    m_bLastPage = 1;

    // Records off the page pass through DisplayStatic too, since its calls are what count them;
    // leaving the loop early would falsify m_nCount and with it the hit tests.
    for (POSITION pos = m_records.GetHeadPosition(); pos;)
    {
        CString slide = SlideOf(m_records.GetNext(pos));
        DisplayStatic(&dc, slide);
    }
    if (m_nCell < PageSize() && !m_records.IsEmpty())
    {
        DrawFrame(CellRect(m_nCell));
        UpdateRecord();
    }
}

void CSlideStatic::DisplayStatic(CDC* pDC, CString& slide)
{
    // k counts from 1. On page 1 the records 25 to 48 are painted, record 25 in cell 24 % 24 = 0,
    // and record 49 clears m_bLastPage.
    const int k = ++m_nCount;
    m_bLastPage = k > (m_nPage + 1) * PageSize() ? 0 : 1;
    if (k <= m_nPage * PageSize() || k > (m_nPage + 1) * PageSize())
        return;
    m_painter.Init(pDC, CellRect((k - 1) % PageSize()), GetModelBkColor());
    m_painter.PaintSlide(slide);
    m_painter.Detach();
}

void CSlideStatic::DrawFrame(CRect rect)
{
    m_rcFrame = rect;
    if (CDC* dc = GetDC())
    {
        CRect r = rect;
        // Two grey rings and then two red ones, each a pixel further in; EraseFrame has to cover
        // the same four.
        dc->Draw3dRect(&r, RGB(128, 128, 128), RGB(240, 240, 240));
        r.DeflateRect(1, 1);
        dc->Draw3dRect(&r, RGB(128, 128, 128), RGB(240, 240, 240));
        CBrush red(RGB(255, 0, 0));
        for (int i = 0; i < 2; ++i)
        {
            r.DeflateRect(1, 1);
            dc->FrameRect(&r, &red);
        }
        ReleaseDC(dc);
    }
    UpdateRecord();
}

void CSlideStatic::EraseFrame()
{
    CDC* dc = GetDC();
    if (!dc)
        return;
    CBrush background(GetModelBkColor());
    CRect r = m_rcFrame;
    for (int i = 0; i < 4; ++i)
    {
        if (i > 0)
            r.DeflateRect(1, 1);
        dc->FrameRect(&r, &background);
    }
    ReleaseDC(dc);
}

void CSlideStatic::UpdateRecord()
{
    // An empty list leaves the current slide as it was, so a later ResetSource with -1 can still
    // look for it.
    if (m_records.IsEmpty())
        return;
    POSITION pos = m_records.FindIndex(m_nCell + m_nPage * PageSize());
    if (!pos)
    {
        // Past the end: the first record, on the same page.
        m_nCell = 0;
        pos = m_records.GetHeadPosition();
    }
    const CBlockStruct& record = m_records.GetAt(pos);
    m_csCurDescription = record.m_csDescription;
    m_csCurSlide = SlideOf(record);
}

void CSlideStatic::OnLButtonDown(UINT, CPoint point)
{
    const int n = PositionAt(point);
    // m_nCount is the full number of records, so the right side is how many stand from this page's
    // start onward: 30 records on page 1 leave 6, positions 0 to 5.
    if (n < 0 || n >= m_nCount - m_nPage * PageSize())
        return;
    m_nCell = n;
    const CRect cell = CellRect(n);
    if (cell.PtInRect(point))
    {
        // Erasing comes first because DrawFrame overwrites m_rcFrame, the only note of where the
        // old frame stands.
        EraseFrame();
        DrawFrame(cell);
    }
}

void CSlideStatic::OnMouseMove(UINT nFlags, CPoint point)
{
    const int n = PositionAt(point);
    if (n >= 0 && n < m_nCount - m_nPage * PageSize() && CellRect(n).PtInRect(point) &&
        !m_records.IsEmpty() && n < PageSize())
    {
        if (POSITION pos = m_records.FindIndex(n + m_nPage * PageSize()))
        {
            const CBlockStruct& record = m_records.GetAt(pos);
            m_csHoverDescription = record.m_csDescription;
            m_csHoverSlide = SlideOf(record);
        }
    }
    CStatic::OnMouseMove(nFlags, point);
}

BOOL CSlideStatic::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd* parent = GetParent())
    {
        // The parent gets its copy before this control handles the message, so at a button press
        // it still reads the former selection.
        switch (pMsg->message)
        {
        case WM_MOUSEMOVE:
            parent->SendMessage(pMsg->message, pMsg->wParam, pMsg->lParam);
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
            // Both halves of this lParam are 0xFFFF, the signed point (-1, -1), so the parent
            // learns of the click but not of its place.
            parent->SendMessage(pMsg->message, pMsg->wParam, static_cast<LPARAM>(0xFFFFFFFF));
            break;
        default:
            break;
        }
    }
    return CStatic::PreTranslateMessage(pMsg);
}

INT_PTR CSlideStatic::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    const int n = PositionAt(point);
    if (n < 0 || n >= m_nCount - m_nPage * PageSize())
        return -1;
    CRect rect = CellRect(n);
    // Since n comes from the unshifted grid, the shift leaves the last ten pixels at the right and
    // bottom of a cell without a tip.
    rect.OffsetRect(-10, -10);
    if (!rect.PtInRect(point) || m_records.IsEmpty() || n >= PageSize())
        return -1;
    const int index = n + m_nPage * PageSize();
    POSITION pos = m_records.FindIndex(index);
    if (!pos || !pTI)
        return -1;
    const CString tip = TipText(m_records.GetAt(pos).m_csDescription);

    pTI->hwnd = m_hWnd;
    pTI->uId = reinterpret_cast<UINT_PTR>(m_hWnd);
    pTI->rect = rect;
    pTI->uFlags |= 0xC0000001;
    // The framework frees the buffer. However long the description, the
    // text is cut to the buffer, never written past it.
    auto* text = static_cast<wchar_t*>(malloc(kTipBuffer * sizeof(wchar_t)));
    if (text)
    {
        const size_t length =
            std::min(static_cast<size_t>(tip.GetLength()), static_cast<size_t>(kTipBuffer - 1));
        std::wmemcpy(text, tip.GetString(), length);
        text[length] = L'\0';
    }
    pTI->lpszText = text;
    // The hit code differs from record to record, so the framework renews the tip when the mouse
    // enters another cell.
    return index;
}
