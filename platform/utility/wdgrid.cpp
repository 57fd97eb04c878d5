/*
 * Keeps a table of titled columns and rows of cells, and paints it in a child window of the STATIC
 * class. AppendCol adds a cell to each existing row and AppendRow makes one cell per column, so
 * the table stays rectangular and a checked row and column can index it directly. EditCell and
 * Clear ask for a repaint through Refresh; the append methods do not.
 */
#include "platform/utility/wdgrid.h"

#include "platform/mfc/gdi.h"

BEGIN_MESSAGE_MAP(WDGrid, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

WDGrid::WDGrid(bool bRowHeader, int nRowHeight) : m_bRowHeader(bRowHeader), m_nRowHeight(nRowHeight) {}

WDGrid::~WDGrid() = default;

int WDGrid::AppendCol(const wchar_t* title, int width)
{
    const int col = GetColNum();
    // Growing the vectors can move their elements, so references from GetCol and GetCell must not
    // be kept across this call.
    m_cols.emplace_back(title, width);
    for (size_t r = 0; r < m_rows.size(); ++r)
        m_rows[r].emplace_back(static_cast<int>(r), col);
    return col;
}

WDGridCol& WDGrid::GetCol(int col)
{
    if (col < 0 || col >= GetColNum())
    {
        // A bad index gets a spare, reset each time, so what one caller writes into it does not
        // reach the next.
        m_nullCol = WDGridCol();
        return m_nullCol;
    }
    return m_cols[static_cast<size_t>(col)];
}

int WDGrid::AppendRow()
{
    const int row = GetRowNum();
    std::vector<WDGridCell> cells;
    cells.reserve(m_cols.size());
    for (int c = 0; c < GetColNum(); ++c)
        cells.emplace_back(row, c);
    m_rows.push_back(std::move(cells));
    return row;
}

WDGridCell& WDGrid::GetCell(int row, int col)
{
    if (row < 0 || row >= GetRowNum() || col < 0 || col >= GetColNum())
    {
        m_nullCell = WDGridCell();
        return m_nullCell;
    }
    return m_rows[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

void WDGrid::Clear()
{
    // The columns stay.
    m_rows.clear();
    Refresh();
}

void WDGrid::Refresh()
{
    // The grid can be filled before its window exists.
    if (m_hWnd && ::IsWindow(m_hWnd))
        Invalidate();
}

BOOL WDGrid::Create(CWnd* pParent, UINT nID, DWORD dwStyle)
{
    if (!pParent || !pParent->m_hWnd)
        return FALSE;
    CRect rect(0, 0, 0, 0);
    // A control with the same ID gives its place to the grid and is destroyed, so the ID stays
    // unique. Without one the window starts with no size.
    if (CWnd* placeholder = pParent->GetDlgItem(static_cast<int>(nID)))
    {
        placeholder->GetWindowRect(&rect);
        pParent->ScreenToClient(&rect);
        placeholder->DestroyWindow();
    }
    return CWnd::Create(L"STATIC", L"", dwStyle | WS_CHILD, rect, pParent, nID);
}

bool WDGrid::EditCell(int row, int col, const wchar_t* text)
{
    // The bounds come first, so GetCol is not asked for a bad index.
    if (row < 0 || row >= GetRowNum() || col < 0 || col >= GetColNum() || GetCol(col).IsReadOnly())
        return false;
    GetCell(row, col).SetText(text);
    Refresh();
    return true;
}

bool WDGrid::PressCellButton(int row, int col)
{
    if (row < 0 || row >= GetRowNum() || col < 0 || col >= GetColNum() || !GetCol(col).HasRightButton())
        return false;
    OnCellButton(GetCell(row, col));
    return true;
}

// PressCellButton returns true even when this does nothing.
void WDGrid::OnCellButton(WDGridCell&) {}

void WDGrid::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, RGB(255, 255, 255));
    // A height of zero or less would put all rows on top of each other, so 20 stands in.
    const int h = m_nRowHeight > 0 ? m_nRowHeight : 20;
    int x0 = m_bRowHeader ? 30 : 0;
    // Header row, then one line of cells per row.
    for (int r = -1; r < GetRowNum(); ++r)
    {
        // Row -1 is the header at y 0; with a height of 20, row 2 starts at 60. Painting stops at
        // the first row below the client.
        const int y = (r + 1) * h;
        if (y > client.bottom)
            break;
        int x = x0;
        // Numbers count from 1 on screen, and the header row gets none.
        if (m_bRowHeader && r >= 0)
        {
            CString n;
            n.Format(L"%d", r + 1);
            CRect cell(0, y, x0, y + h);
            dc.DrawText(n, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        for (int c = 0; c < GetColNum(); ++c)
        {
            const WDGridCol& col = m_cols[static_cast<size_t>(c)];
            CRect cell(x, y, x + col.GetWidth(), y + h);
            dc.Rectangle(&cell);
            CString text =
                r < 0 ? col.GetTitle() : m_rows[static_cast<size_t>(r)][static_cast<size_t>(c)].GetText();
            // Two pixels at each side keep the text off the cell's border.
            CRect inner(cell.left + 2, cell.top, cell.right - 2, cell.bottom);
            dc.DrawText(text, &inner, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
            x += col.GetWidth();
        }
    }
}
