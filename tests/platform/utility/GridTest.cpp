// The grid control: columns, rows and cells, what a person may do in them,
// and its window in a dialog.
#include "tests/platform/mfc/MfcFixture.h"

#include "platform/mfc/dlgtemplate.h"
#include "platform/utility/wdgrid.h"

#include <utility>
#include <vector>

using namespace zmfc;

namespace
{
// A grid that notes each button press as a row and column pair, so a test can see which cell was
// reported and how often.
class TButtonGrid : public WDGrid
{
public:
    TButtonGrid() : WDGrid(false, 100) {}
    std::vector<std::pair<int, int>> pressed;

protected:
    // The cell comes by reference, and the text written here lets a test check that it is the
    // stored cell and not a copy.
    void OnCellButton(WDGridCell& cell) override
    {
        pressed.emplace_back(cell.GetRow(), cell.GetCol());
        cell.SetText(L"已看");
    }
};

// Gives a grid four columns with the indexes 0 to 3, which the tests use by number.
void addColumns(WDGrid& g)
{
    g.AppendCol(L"文件名", 190);
    g.AppendCol(L"图名", 115);
    g.AppendCol(L"图号", 75);
    g.AppendCol(L"查看", 35);
}

using GridTest = MfcTest;
} // namespace

TEST_F(GridTest, RowsAndCellsFollowTheColumns)
{
    TButtonGrid g;
    addColumns(g);
    EXPECT_EQ(g.GetColNum(), 4);
    EXPECT_EQ(g.GetCol(1).GetTitle(), L"图名");
    EXPECT_EQ(g.GetCol(3).GetWidth(), 35);
    EXPECT_EQ(g.AppendRow(), 0);
    EXPECT_EQ(g.AppendRow(), 1);
    EXPECT_EQ(g.GetRowNum(), 2);
    // Cells are addressed by row first, then column. Filling (1, 0) and (0, 2) would show up any
    // mix of the two.
    g.GetCell(1, 0).SetText(L"A2.dwg");
    g.GetCell(0, 2).SetText(L"S-01");
    EXPECT_EQ(g.GetCell(1, 0).GetText(), L"A2.dwg");
    EXPECT_EQ(g.GetCell(0, 2).GetText(), L"S-01");
    EXPECT_EQ(g.GetCell(0, 0).GetText(), L"");
    EXPECT_EQ(g.GetCell(1, 2).GetRow(), 1);
    EXPECT_EQ(g.GetCell(1, 2).GetCol(), 2);

    // A column added later reaches the rows already there.
    EXPECT_EQ(g.AppendCol(L"备注", 50), 4);
    g.GetCell(1, 4).SetText(L"x");
    EXPECT_EQ(g.GetCell(1, 4).GetText(), L"x");
    EXPECT_EQ(g.GetCell(1, 0).GetText(), L"A2.dwg");

    g.Clear();
    EXPECT_EQ(g.GetRowNum(), 0);
    EXPECT_EQ(g.GetColNum(), 5) << "clearing keeps the columns";
}

TEST_F(GridTest, CellsAndColumnsOutsideTheGridChangeNothing)
{
    WDGrid g(true, 20);
    addColumns(g);
    g.AppendRow();
    // With one row and four columns, each pair is just outside on one side: row -1, row 1, column
    // -1 and column 4.
    for (auto [r, c] : std::vector<std::pair<int, int>>{{-1, 0}, {1, 0}, {0, -1}, {0, 4}})
    {
        // GetCell still returns a cell that can be written to, but the text is gone at the next
        // call, so callers need no bounds check.
        g.GetCell(r, c).SetText(L"lost");
        EXPECT_EQ(g.GetCell(r, c).GetText(), L"");
    }
    g.GetCol(9).SetReadOnly();
    EXPECT_FALSE(g.GetCol(9).IsReadOnly());
    // None of the writes above may have slipped into a real cell of the row.
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(g.GetCell(0, c).GetText(), L"");
}

TEST_F(GridTest, ReadOnlyColumnsRefuseEditsAndButtonColumnsCallTheGrid)
{
    TButtonGrid g;
    addColumns(g);
    g.GetCol(1).SetReadOnly(true);
    g.GetCol(2).SetReadOnly(true);
    g.GetCol(3).SetRightButton(true);
    g.AppendRow();
    g.AppendRow();
    g.GetCell(0, 1).SetText(L"平面图"); // the program still writes read-only cells

    // EditCell stands for typing by the user and obeys the read-only flag, while SetText is the
    // program's way in. It returns false when the edit is refused or the row does not exist.
    EXPECT_TRUE(g.EditCell(0, 0, L"new.dwg"));
    EXPECT_EQ(g.GetCell(0, 0).GetText(), L"new.dwg");
    EXPECT_FALSE(g.EditCell(0, 1, L"typed"));
    EXPECT_EQ(g.GetCell(0, 1).GetText(), L"平面图");
    EXPECT_FALSE(g.EditCell(5, 0, L"typed"));

    EXPECT_FALSE(g.PressCellButton(1, 0)) << "no button in that column";
    EXPECT_FALSE(g.PressCellButton(2, 3)) << "no such row";
    EXPECT_TRUE(g.PressCellButton(1, 3));
    // Only the accepted press reached OnCellButton; the two refused ones left no entry.
    ASSERT_EQ(g.pressed.size(), 1u);
    EXPECT_EQ(g.pressed[0], std::make_pair(1, 3));
    EXPECT_EQ(g.GetCell(1, 3).GetText(), L"已看") << "the cell given is the grid's own";
}

TEST_F(GridTest, CreatedInADialogItTakesThePlaceholdersPlace)
{
    constexpr UINT IDD_SPLIT = 9096;
    constexpr int IDC_GRID = 2037;
    // The dialog template is built in code and must be registered before a dialog can be created
    // from its id.
    DlgTemplate t;
    t.id = IDD_SPLIT;
    t.caption = L"分割图纸";
    t.style |= WS_VISIBLE;
    t.cx = 300;
    t.cy = 200;
    t.items = {dlg::listBox(IDC_GRID, 10, 10, 200, 100)};
    RegisterDialogTemplate(t);
    CDialog dlg(IDD_SPLIT);
    ASSERT_TRUE(dlg.Create(IDD_SPLIT, mainWindow()));
    CRect placeholder;
    // The rectangle is read before the grid is created, because afterwards the same control id
    // leads to the grid.
    dlg.GetDlgItem(IDC_GRID)->GetWindowRect(&placeholder);

    TButtonGrid g;
    addColumns(g);
    g.SetNoPaste();
    g.SetNoDefaultMenu();
    g.SetNoAppendButton();
    ASSERT_TRUE(g.Create(&dlg, IDC_GRID, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP));
    EXPECT_EQ(dlg.GetDlgItem(IDC_GRID), &g);
    CRect rect;
    g.GetWindowRect(&rect);
    EXPECT_EQ(rect, placeholder);
    EXPECT_TRUE(g.IsNoPaste() && g.IsNoDefaultMenu() && g.IsNoAppendButton());
    g.AppendRow();
    g.GetCell(0, 0).SetText(L"A1.dwg");
    g.Refresh();
    // Nothing is checked after this; it runs the drawing code once with a filled row.
    paintInvalid();
    // The child window goes before its dialog, and the template is withdrawn last so that it does
    // not outlive the test.
    g.DestroyWindow();
    dlg.DestroyWindow();
    UnregisterDialogTemplate(IDD_SPLIT);
}

TEST_F(GridTest, CreateNeedsAParentWindow)
{
    WDGrid g(false, 100);
    EXPECT_FALSE(g.Create(nullptr, 2037, WS_CHILD));
    // A CWnd object without a window behind it is refused just like a null pointer.
    CWnd unattached;
    EXPECT_FALSE(g.Create(&unattached, 2037, WS_CHILD));
}
