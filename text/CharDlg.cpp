/*
 * Lets the user pick a special character: a combo box chooses one of six sets, a grid of 10 by 6
 * cells shows it, and the character of the cell last hit is kept in m_csChar. The grid is a static
 * control that the dialog paints itself, and HitTest turns a mouse point into a cell and its
 * character. OnInitDialog must measure the cells before painting or hit testing can work. The set
 * index is the same number in the combo box, in kSetNames and in CharSetCharacters.
 */
#include "text/CharDlg.h"

#include "platform/mfc/ddx.h"
#include "platform/mfc/dlgtemplate.h"
#include "platform/win/codepage.h"

#include <array>
#include <cstdint>
#include <utility>

// Shared by all dialogs of the run, so the next one opens on the set last confirmed.
int CCharDlg::s_nLastSet = 0;

namespace
{
constexpr int kColumns = 10;
constexpr int kRows = 6;

// Codes one by one, or a range as {first, last}.
using CodeRun = std::pair<uint16_t, uint16_t>;

// A second value of 0 marks a single code; otherwise both ends are included, so {0xA6A1, 0xA6B8}
// yields 24 characters. The high byte of a code goes first, as GBK expects.
std::vector<std::wstring> FromCodes(std::initializer_list<CodeRun> runs)
{
    std::vector<std::wstring> out;
    for (const CodeRun& r : runs)
        for (unsigned code = r.first; code <= (r.second ? r.second : r.first); ++code)
        {
            const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
            out.push_back(GbkToWide(std::string_view(bytes, 2)));
        }
    return out;
}

// The order must match the sets in CharSetCharacters, because the position in the combo box is
// used as the index there.
const std::array<const wchar_t*, 6> kSetNames = {L"希腊字母", L"数学符号", L"罗马数字",
                                                 L"数字序号", L"标点符号", L"特殊符号"};

void RegisterTemplate()
{
    using namespace zmfc::dlg;
    zmfc::DlgTemplate t;
    t.id = IDD_CHARDLG;
    t.caption = L"璇枢字符集";
    t.cx = 236;
    t.cy = 175;
    t.items.push_back(label(-1, L"请选择特殊字符类型：", 18, 8, 80, 8));
    t.items.push_back(
        comboBox(IDC_CHARDLG_SETS, 100, 6, 80, 100, CBS_DROPDOWNLIST | WS_VSCROLL,
                 {kSetNames[0], kSetNames[1], kSetNames[2], kSetNames[3], kSetNames[4], kSetNames[5]}));
    t.items.push_back(control(IDC_CHARDLG_GRID, L"STATIC", L"", SS_BLACKFRAME, 18, 24, 200, 120));
    t.items.push_back(defPushButton(IDOK, L"确定", 60, 152, 50, 14));
    t.items.push_back(pushButton(IDCANCEL, L"取消", 126, 152, 50, 14));
    zmfc::RegisterDialogTemplate(t);
}
} // namespace

// The sets are built at the first call and live until the program ends, so the reference stays
// valid. An index outside 0 to 5, such as the -1 of an empty combo selection, gives an empty list.
// The largest set has 50 + 10 = 60 characters, exactly the cells of the grid; a longer one would
// not fit.
const std::vector<std::wstring>& CharSetCharacters(int set)
{
    static const std::array<std::vector<std::wstring>, 6> sets = {
        FromCodes({{0xA6A1, 0xA6B8}, {0xA6C1, 0xA6D8}}),
        FromCodes({{0xA1D6, 0}, {0xA1D4, 0}, {0xA3BD, 0}, {0xA1DC, 0}, {0xA1DD, 0}, {0xA3BC, 0}, {0xA3BE, 0},
                   {0xA1DA, 0}, {0xA1DB, 0}, {0xA1CB, 0}, {0xA1C0, 0}, {0xA3AB, 0}, {0xA3AD, 0}, {0xA1C1, 0},
                   {0xA1C2, 0}, {0xA3AF, 0}, {0xA1D2, 0}, {0xA1D3, 0}, {0xA1D8, 0}, {0xA1DE, 0}, {0xA1C4, 0},
                   {0xA1C5, 0}, {0xA1C6, 0}, {0xA1C7, 0}, {0xA1C8, 0}, {0xA1C9, 0}, {0xA1CA, 0}, {0xA1DF, 0},
                   {0xA1E0, 0}, {0xA1CD, 0}, {0xA1CE, 0}, {0xA1CF, 0}, {0xA1D0, 0}, {0xA1D1, 0}, {0xA1D5, 0},
                   {0xA1D7, 0}, {0xA1CC, 0}}),
        FromCodes({{0xA2F1, 0xA2FC}, {0xA2A1, 0xA2AA}}),
        FromCodes({{0xA2B1, 0xA2E2}, {0xA2E5, 0xA2EE}}),
        FromCodes({{0xA1A3, 0}, {0xA3AC, 0}, {0xA1A2, 0}, {0xA3BB, 0},      {0xA3BA, 0}, {0xA3BF, 0},
                   {0xA3A1, 0}, {0xA3AE, 0}, {0xA1C3, 0}, {0xA1AD, 0},      {0xA1AA, 0}, {0xA1A4, 0},
                   {0xA1A5, 0}, {0xA1A6, 0}, {0xA1AE, 0}, {0xA1AF, 0},      {0xA1B0, 0}, {0xA1B1, 0},
                   {0xA1A9, 0}, {0xA1AB, 0}, {0xA1AC, 0}, {0xA3A2, 0},      {0xA3A7, 0}, {0xA3E0, 0},
                   {0xA3FC, 0}, {0xA1A8, 0}, {0xA1A7, 0}, {0xA1B2, 0xA1BF}, {0xA3A8, 0}, {0xA3A9, 0},
                   {0xA3DB, 0}, {0xA3DD, 0}, {0xA3FB, 0}, {0xA3FD, 0}}),
        FromCodes({{0xA1E3, 0},
                   {0xA1E4, 0},
                   {0xA1E5, 0},
                   {0xA1E7, 0},
                   {0xA1EA, 0},
                   {0xA3A4, 0},
                   {0xA1EB, 0},
                   {0xA3A5, 0},
                   {0xA1E6, 0},
                   {0xA1E8, 0},
                   {0xA1E9, 0},
                   {0xA1EC, 0xA1FE},
                   {0xA3A3, 0},
                   {0xA3A6, 0},
                   {0xA3C0, 0},
                   {0xA3DC, 0},
                   {0xA3DE, 0},
                   {0xA3DF, 0},
                   {0xA3FE, 0}}),
    };
    static const std::vector<std::wstring> none;
    return set >= 0 && set < 6 ? sets[size_t(set)] : none;
}

BEGIN_MESSAGE_MAP(CCharDlg, CDialog)
ON_CBN_SELCHANGE(IDC_CHARDLG_SETS, &CCharDlg::OnSelectSet)
ON_WM_PAINT()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CCharDlg::CCharDlg(CWnd* pParent) : CDialog(IDD_CHARDLG, pParent)
{
    RegisterTemplate();
}

void CCharDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CHARDLG_SETS, m_cmbSets);
}

BOOL CCharDlg::OnInitDialog()
{
    // The base call runs the data exchange that attaches m_cmbSets, so it must come before
    // SetCurSel.
    CDialog::OnInitDialog();
    m_nSet = 0;
    m_nCount = 48;
    CRect grid;
    GetDlgItem(IDC_CHARDLG_GRID)->GetClientRect(&grid);
    m_nGridWidth = grid.Width();
    m_nGridHeight = grid.Height();
    // Integer division: a width of 305 gives cells of 30 and leaves 5 pixels over.
    m_nCellWidth = m_nGridWidth / kColumns;
    m_nCellHeight = m_nGridHeight / kRows;
    m_cmbSets.SetCurSel(s_nLastSet);
    ShowSet(s_nLastSet);
    UpdateData(FALSE);
    return TRUE;
}

void CCharDlg::ShowSet(int set)
{
    m_nSet = set;
    m_nCount = static_cast<int>(CharSetCharacters(set).size());
    PaintGrid();
}

void CCharDlg::OnSelectSet()
{
    // The mark stays on its cell when the set changes: PaintGrid draws the frame again over the
    // new characters.
    CClientDC dc(GetDlgItem(IDC_CHARDLG_GRID));
    if (m_ptMarked.x >= 0)
        DrawFrame(dc, m_ptMarked, true);
    ShowSet(m_cmbSets.GetCurSel());
}

void CCharDlg::OnPaint()
{
    // Needed although nothing is drawn with it: CPaintDC validates the window, and without it
    // WM_PAINT would keep coming.
    CPaintDC dc(this);
    PaintGrid();
}

void CCharDlg::Line(CDC& dc, int width, COLORREF colour, const std::vector<POINT>& points)
{
    // The pen is shared by all strokes, so the old one must go before a new one is created.
    // Selecting the previous pen back below leaves m_pen free to be deleted next time.
    m_pen.DeleteObject();
    m_pen.CreatePen(PS_SOLID, width, colour);
    CPen* old = dc.SelectObject(&m_pen);
    dc.Polyline(points.data(), static_cast<int>(points.size()));
    dc.SelectObject(old);
}

void CCharDlg::PaintGrid()
{
    CWnd* gridWnd = GetDlgItem(IDC_CHARDLG_GRID);
    // A cell size of 0 would keep the loops below from ever ending.
    if (!gridWnd || m_nCellWidth <= 0 || m_nCellHeight <= 0)
        return;
    CClientDC dc(gridWnd);
    CRect client;
    gridWnd->GetClientRect(&client);
    dc.FillSolidRect(&client, RGB(255, 255, 255));
    for (int y = 0; y <= m_nGridHeight; y += m_nCellHeight)
        Line(dc, 1, RGB(0, 0, 0), {{0, y}, {m_nGridWidth, y}});
    for (int x = 0; x <= m_nGridWidth; x += m_nCellWidth)
        Line(dc, 1, RGB(0, 0, 0), {{x, 0}, {x, m_nGridHeight}});

    CFont font;
    font.CreateFont(28, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial");
    CFont* oldFont = dc.SelectObject(&font);
    // Leaves about an eleventh of the cell as margin: 30 / 1.1 is cut to 27, so dx is 3.
    const int dx = m_nCellWidth - static_cast<int>(m_nCellWidth / 1.1);
    const int dy = m_nCellHeight - static_cast<int>(m_nCellHeight / 1.1);
    const std::vector<std::wstring>& chars = CharSetCharacters(m_nSet);
    for (int i = 0; i < m_nCount && i < static_cast<int>(chars.size()); ++i)
    {
        const int x = (i % kColumns) * m_nCellWidth + dx;
        const int y = (i / kColumns) * m_nCellHeight + dy;
        dc.TextOut(x, y, chars[size_t(i)].c_str(), static_cast<int>(chars[size_t(i)].size()));
    }
    // The font must be out of the device context before its destructor deletes it.
    dc.SelectObject(oldFont);
    // A negative x means that no cell is marked.
    if (m_ptMarked.x >= 0)
        DrawFrame(dc, m_ptMarked, false);
}

// cell is the upper-left pixel of the cell in the grid, not its column and row. The outline is
// drawn last, over the inner edges; removing the frame turns it back to the black of the grid
// lines.
void CCharDlg::DrawFrame(CDC& dc, CPoint cell, bool remove)
{
    const int x = cell.x, y = cell.y, w = m_nCellWidth, h = m_nCellHeight;
    // A sunken cell: dark upper-left inner edge, light lower-right one, in
    // a blue outline; removing it paints the inner edges white again.
    Line(dc, remove ? 2 : 1, remove ? RGB(255, 255, 255) : RGB(0, 0, 0),
         {{x + w, y + 1}, {x + 1, y + 1}, {x + 1, y + h}});
    Line(dc, 2, remove ? RGB(255, 255, 255) : RGB(220, 220, 220),
         {{x + w - 1, y + 1}, {x + w - 1, y + h - 1}, {x + 1, y + h - 1}});
    Line(dc, 1, remove ? RGB(0, 0, 0) : RGB(0, 0, 255),
         {{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}, {x, y}});
}

// Also sets m_csChar when the point is in the grid. With cells of 30 by 25, a point 95 right and
// 60 down is column 3, row 2, index 23, and cell becomes (90, 50). In a set of 22 characters that
// index is empty: m_csChar becomes an empty string, yet the result is still true.
bool CCharDlg::HitTest(CPoint point, CPoint& cell)
{
    CWnd* gridWnd = GetDlgItem(IDC_CHARDLG_GRID);
    if (!gridWnd || m_nCellWidth <= 0 || m_nCellHeight <= 0)
        return false;
    CRect grid;
    gridWnd->GetWindowRect(&grid);
    // The point comes in the dialog's client coordinates, so the grid's screen rectangle is
    // brought there too.
    ScreenToClient(&grid);
    if (!grid.PtInRect(point))
        return false;
    const int column = (point.x - grid.left) / m_nCellWidth;
    const int row = (point.y - grid.top) / m_nCellHeight;
    const int index = row * kColumns + column;
    const std::vector<std::wstring>& chars = CharSetCharacters(m_nSet);
    m_csChar =
        index < m_nCount && index < static_cast<int>(chars.size()) ? chars[size_t(index)].c_str() : L"";
    cell = CPoint(column * m_nCellWidth, row * m_nCellHeight);
    return true;
}

void CCharDlg::OnLButtonUp(UINT, CPoint point)
{
    CPoint cell;
    if (!HitTest(point, cell))
        return;
    CClientDC dc(GetDlgItem(IDC_CHARDLG_GRID));
    // The old frame goes first: neighbouring cells share an edge, and removing it later would
    // paint over the new outline.
    if (m_ptMarked.x >= 0)
        DrawFrame(dc, m_ptMarked, true);
    m_ptMarked = cell;
    DrawFrame(dc, m_ptMarked, false);
    // Restores the right and bottom border, which the frame of an outer cell can cover.
    Line(dc, 1, RGB(0, 0, 0), {{m_nGridWidth, 0}, {m_nGridWidth, m_nGridHeight}, {0, m_nGridHeight}});
}

void CCharDlg::OnLButtonDblClk(UINT, CPoint point)
{
    CPoint cell;
    if (!HitTest(point, cell))
        return;
    // EndDialog does not pass through OnOK, so the set is remembered here as well.
    s_nLastSet = m_cmbSets.GetCurSel();
    EndDialog(IDOK);
}

void CCharDlg::OnOK()
{
    s_nLastSet = m_cmbSets.GetCurSel();
    CDialog::OnOK();
}

void CCharDlg::OnCancel()
{
    // Leaves no character behind from earlier clicks; the remembered set stays as it was.
    m_csChar.Empty();
    CDialog::OnCancel();
}
