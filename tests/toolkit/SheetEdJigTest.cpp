// The table pick jig: what it highlights under the cursor for rows,
// columns, cells and cell ranges, the series tip of a range, what it hands
// back for a point, a keyword, Enter and Esc, and a cursor over no table.
#include "toolkit/TSheetEdJig.h"

#include "platform/host/drag.h"
#include "platform/host/entities.h"
#include "platform/host/status.h"
#include "platform/host/view.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/zorexport.h"
#include "platform/mfc/afx.h"
#include "platform/win/sysinfo.h"
#include "tests/toolkit/ToolkitFixture.h"
#include "toolkit/controls/TipWnd.h"

#include <cmath>
#include <type_traits>
#include <vector>

// The jig owns its highlight and its tip window.
static_assert(!std::is_copy_constructible_v<TSheetEdJig> && !std::is_copy_assignable_v<TSheetEdJig>);

namespace
{
using Pts = std::vector<AcGePoint3d>;

// Fails the drag from inside, as a broken update would.
class ThrowingJig : public TSheetEdJig
{
public:
    // An int is thrown rather than a std::exception, so DoIt has to stop whatever comes out of
    // update; the status test expects RTCAN from it.
    bool update() override { throw 1; }
};

// Tests start with one table in the drawing and the host's view handle pointing at m_view, which
// is what lets tip() find the jig's tip among that window's children. TearDown undoes the handle
// swap.
class SheetEdJigTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        // Drawing units are paper units here: the tip's anchor is told in both.
        ASSERT_TRUE(DocSetPScale(1.0));
        // 4 rows of 10 and 3 columns of 20 from (0,100): x 0..60, y 60..100.
        auto* sheet = new TDbSheet();
        sheet->SetPScale(1.0);
        // Row r covers y 100 - 10(r + 1) to 100 - 10r and column c covers x 20c to 20(c + 1), so
        // the cursor (30,85) is in row 1, column 1. The expected rectangles and indices in the
        // tests follow from this.
        ASSERT_EQ(sheet->InitSheet(4, 3, 10.0, 20.0), Acad::eOk);
        sheet->SetLocation(AcGePoint3d(0, 100, 0));
        sheet->SetCellText(0, 1, L"WL-5");
        sheet->SetCellText(0, 0, L"A1");
        ASSERT_EQ(sheet->MergeCells(1, 0, 2, 0), Acad::eOk);
        m_sheet = sheet->AddToCSpace(1);
        ASSERT_FALSE(m_sheet.isNull());
        // The tip is a child of the host's drawing view, a framework window
        // in the host; the test host's view handle lies outside the dialog
        // layer, so a framework window of the view's size takes its place.
        RECT client{0, 0, 0, 0};
        acedGetAcadDwgView()->GetClientRect(&client);
        // A popup without a border at (0,0) makes client and screen coordinates the same, so a
        // test can compare the tip's window rectangle directly with pixels from
        // acedCoordFromWorldToPixel.
        ASSERT_TRUE(m_view.CreateEx(0, nullptr, L"drawing view", WS_POPUP | WS_VISIBLE, 0, 0, client.right,
                                    client.bottom, nullptr, nullptr));
        m_oldView = acedGetAcadDwgView()->m_hWnd;
        acedGetAcadDwgView()->m_hWnd = m_view.GetSafeHwnd();
    }
    void TearDown() override
    {
        // The old handle goes back before m_view is destroyed, so the host's view does not point
        // at a dead window during the base teardown.
        acedGetAcadDwgView()->m_hWnd = m_oldView;
        m_view.DestroyWindow();
        // Key state set by SetKeyDown does not go away with a jig; clearing it keeps a held Ctrl
        // or Shift from changing the next test's tip.
        zwin::ReleaseAllKeys();
        ToolkitTest::TearDown();
    }

    // The highlight as the last frame of the drag drew it.
    static std::vector<AcGePoint3d> lastRegion()
    {
        // Frames are counted afresh for each drag, so this reads the latest one; a drag that drew
        // nothing gives an empty list, which isRect rejects by its size.
        if (zhost::jigFrames().empty())
            return {};
        for (const zhost::GiPrimitive& p : zhost::jigFrames().back().drawing)
            if (p.kind == zhost::GiPrimitive::kPolygon)
                return p.points;
        return {};
    }
    // The rectangle corner, down, across, up.
    static bool isRect(const std::vector<AcGePoint3d>& pts, double x0, double y0, double x1, double y1)
    {
        // The order matters as well as the corners: row 1 must come as (0,90), (0,80), (60,80),
        // (60,90). The same corners from another start fail.
        const double expect[4][2] = {{x0, y1}, {x0, y0}, {x1, y0}, {x1, y1}};
        if (pts.size() != 4)
            return false;
        for (int i = 0; i < 4; ++i)
            if (std::fabs(pts[i].x - expect[i][0]) > 1e-5 || std::fabs(pts[i].y - expect[i][1]) > 1e-5)
                return false;
        return true;
    }
    // The tip window over the drawing view, or null.
    static CTipWnd* tip()
    {
        CWnd* view = CWnd::FromHandle(acedGetAcadDwgView()->GetSafeHwnd());
        // The cast picks out the tip by its run-time type, so other child windows are passed over.
        // With several tips the first in z-order is returned; a test that cares about their number
        // has to count them itself.
        for (CWnd* w = view ? view->GetWindow(GW_CHILD) : nullptr; w; w = w->GetWindow(GW_HWNDNEXT))
            if (auto* t = dynamic_cast<CTipWnd*>(w))
                return t;
        return nullptr;
    }
    static CString tipText()
    {
        CTipWnd* t = tip();
        if (!t || t->GetRecords().Length() != 1)
            return L"<no tip>";
        return t->GetRecords()[0]->m_csName + L" -> " + t->GetRecords()[0]->m_csDescription;
    }

    AcDbObjectId m_sheet;
    CWnd m_view;
    HWND m_oldView = nullptr;
};

// ---------------------------------------------------------------- rows, columns, cells

TEST_F(SheetEdJigTest, RowColumnAndCellPicksHighlightWhatLiesUnderTheCursor)
{
    struct Case
    {
        const char* what;
        TSheetEdJig::TSheetOper op;
        AcGePoint3d cursor;
        double x0, y0, x1, y1;
    } cases[] = {
        {"row 1", TSheetEdJig::kSingleRow, {30, 85, 0}, 0, 80, 60, 90},
        {"column 2", TSheetEdJig::kSingleCol, {50, 65, 0}, 40, 60, 60, 100},
        {"cell (0,1)", TSheetEdJig::kSingleCell, {30, 95, 0}, 20, 90, 40, 100},
        {"merged cell (1..2, 0)", TSheetEdJig::kSingleCell, {10, 75, 0}, 0, 70, 20, 90},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TSheetEdJig jig;
        jig.SetOperCode(c.op);
        jig.SetPrompt(L"\n选择表格:");
        // One move, then the empty answer that stands for Enter: DoIt gives RTNONE, while the
        // frame drawn for the move remains to be checked.
        zhost::queueDrag({c.cursor}, L"");
        EXPECT_EQ(jig.DoIt(nullptr), RTNONE);
        EXPECT_TRUE(isRect(lastRegion(), c.x0, c.y0, c.x1, c.y1));
    }
    EXPECT_TRUE(records(L"assert").empty());
}

TEST_F(SheetEdJigTest, ThePickedRowOrColumnIsReadAfterTheDrag)
{
    TSheetEdJig rows;
    rows.SetOperCode(TSheetEdJig::kSingleRow);
    // The move is in row 1, the final point at y 65 in row 3, since (100 - 65) / 10 = 3.5; the two
    // differ so that the result tells which was used.
    zhost::queueDrag({{30, 85, 0}}, L"30,65");
    EXPECT_EQ(rows.DoIt(nullptr), RTNORM);
    int row = -1;
    EXPECT_EQ(rows.GetHitRow(row), m_sheet);
    EXPECT_EQ(row, 3) << "the final point counts";

    TSheetEdJig cols;
    cols.SetOperCode(TSheetEdJig::kSingleCol);
    zhost::queueDrag({}, L"25,70");
    EXPECT_EQ(cols.DoIt(nullptr), RTNORM);
    int col = -1;
    EXPECT_EQ(cols.GetHitColumn(col), m_sheet);
    EXPECT_EQ(col, 1);
    EXPECT_TRUE(records(L"assert").empty());

    // Asking a row pick for its column is a programming error: stopped, no answer.
    col = -1;
    EXPECT_TRUE(rows.GetHitColumn(col).isNull());
    EXPECT_EQ(col, -1);
    EXPECT_EQ(records(L"assert").size(), 1u);
}

TEST_F(SheetEdJigTest, ACursorOverNoTableLeavesTheHighlightAndIsNoError)
{
    for (TSheetEdJig::TSheetOper op :
         {TSheetEdJig::kSingleRow, TSheetEdJig::kSingleCell, TSheetEdJig::kSingleCol})
    {
        SCOPED_TRACE(static_cast<int>(op));
        TSheetEdJig jig;
        jig.SetOperCode(op);
        zhost::queueDrag({{30, 85, 0}, {500, 500, 0}}, L"500,500");
        EXPECT_EQ(jig.DoIt(nullptr), RTNORM);
        ASSERT_EQ(zhost::jigFrames().size(), 2u) << "every move over the table or off it is drawn";
        EXPECT_EQ(zhost::jigFrames()[1].drawing.size(), zhost::jigFrames()[0].drawing.size());
        EXPECT_EQ(lastRegion(),
                  []
                  {
                      std::vector<AcGePoint3d> first;
                      for (const zhost::GiPrimitive& p : zhost::jigFrames()[0].drawing)
                          if (p.kind == zhost::GiPrimitive::kPolygon)
                              first = p.points;
                      return first;
                  }())
            << "the highlight stays where it was";
    }
    TSheetEdJig rows;
    rows.SetOperCode(TSheetEdJig::kSingleRow);
    // The host accepts a point off the table, so DoIt reports RTNORM; that nothing was hit shows
    // in the null id and the untouched row.
    zhost::queueDrag({}, L"500,500");
    EXPECT_EQ(rows.DoIt(nullptr), RTNORM);
    int row = -1;
    EXPECT_TRUE(rows.GetHitRow(row).isNull());
    EXPECT_EQ(row, -1);
    EXPECT_TRUE(records(L"assert").empty());
}

// ---------------------------------------------------------------- cell ranges and the series tip

class SheetRangeTest : public SheetEdJigTest
{
protected:
    // Sets what a range pick needs before DoIt: the table, the point that fixes the start cell,
    // and whether a tip is wanted. The drag then supplies the other end of the range.
    void range(TSheetEdJig& jig, AcGePoint3d first, int needPlus = 1)
    {
        jig.SetOperCode(TSheetEdJig::kCellRange);
        jig.SetSheetId(m_sheet);
        jig.SetPoint1(TADSGePoint3d(first));
        jig.SetNeedPlus(needPlus);
    }
};

TEST_F(SheetRangeTest, ARangeInOneColumnIsHighlightedAndTheTipShowsTheSeriesEnd)
{
    TSheetEdJig jig;
    range(jig, {30, 95, 0});
    zhost::queueDrag({{30, 75, 0}}, L"30,75");
    EXPECT_EQ(jig.DoIt(nullptr), RTNORM);
    EXPECT_TRUE(isRect(lastRegion(), 20, 70, 40, 100));
    EXPECT_EQ(tipText(), CString(L"WL-5 -> WL-7"));
    // Beside the cell under the cursor, at its upper right corner.
    ads_point anchor = {40, 80, 0};
    POINT expected{0, 0};
    ASSERT_TRUE(acedCoordFromWorldToPixel(-1, anchor, expected));
    CRect at;
    tip()->GetWindowRect(&at);
    EXPECT_EQ(at.left, expected.x);
    EXPECT_EQ(at.top, expected.y);

    // Into the next column: the highlight and the tip stay, the range is
    // still told.
    HWND before = tip() ? tip()->GetSafeHwnd() : nullptr;
    // The cursor is now in row 3, column 2, another column than the start cell. The jig is the
    // same one, so it still has its highlight and tip from the first drag.
    zhost::queueDrag({{50, 65, 0}}, L"50,65");
    EXPECT_EQ(jig.DoIt(nullptr), RTNORM);
    EXPECT_TRUE(isRect(lastRegion(), 20, 70, 40, 100));
    EXPECT_EQ(tip() ? tip()->GetSafeHwnd() : nullptr, before);
    TAcDbObjectPtr<TDbSheet> sheet(m_sheet, AcDb::kForRead);
    ASSERT_TRUE(sheet);
    int r0 = -1, c0 = -1, r1 = -1, c1 = -1;
    // The return is 0 for this range over two columns, yet the cells are filled in: (0,1) to
    // (3,2). The range within one column in the next test gives 1.
    EXPECT_EQ(jig.GetHitCells(sheet, r0, c0, r1, c1), 0);
    EXPECT_EQ(r0, 0);
    EXPECT_EQ(c0, 1);
    EXPECT_EQ(r1, 3);
    EXPECT_EQ(c1, 2);
}

TEST_F(SheetRangeTest, AMergedStartCellReachesToTheEndOfItsBlock)
{
    TSheetEdJig jig;
    range(jig, {10, 85, 0}); // in the merged cell (1..2, 0)
    // Start and cursor are the same point in row 1, yet the highlight runs from y 90 to 70 and the
    // end row is 2, because the merged block counts whole.
    zhost::queueDrag({{10, 85, 0}}, L"10,85");
    EXPECT_EQ(jig.DoIt(nullptr), RTNORM);
    EXPECT_TRUE(isRect(lastRegion(), 0, 70, 20, 90));
    TAcDbObjectPtr<TDbSheet> sheet(m_sheet, AcDb::kForRead);
    int r0 = -1, c0 = -1, r1 = -1, c1 = -1;
    EXPECT_EQ(jig.GetHitCells(sheet, r0, c0, r1, c1), 1);
    EXPECT_EQ(r0, 1);
    EXPECT_EQ(r1, 2);

    // Outside the table: no range, the outputs untouched.
    zhost::queueDrag({}, L"500,500");
    jig.DoIt(nullptr);
    // Presetting a number that is no index shows whether an output was written. The return is 0
    // here as well as for a range over two columns, so a caller needs such presets to tell the two
    // apart.
    r0 = c0 = r1 = c1 = -7;
    EXPECT_EQ(jig.GetHitCells(sheet, r0, c0, r1, c1), 0);
    EXPECT_EQ(r0, -7);
    EXPECT_EQ(c1, -7);
}

TEST_F(SheetRangeTest, KeysAndTheLastCellDecideWhetherTheTipIsRebuilt)
{
    // One jig goes through all four drags, so their order matters: it remembers the cell of its
    // last tip from one drag to the next.
    TSheetEdJig jig;
    range(jig, {30, 95, 0});
    // Ctrl held: the series runs downwards.
    zwin::SetKeyDown(VK_CONTROL, true);
    // Row 1 is one below the start, so counting down gives 5 - 1 = 4. The key must be down before
    // DoIt, which runs the whole drag.
    zhost::queueDrag({{30, 85, 0}}, L"30,85");
    jig.DoIt(nullptr);
    zwin::SetKeyDown(VK_CONTROL, false);
    EXPECT_EQ(tipText(), CString(L"WL-5 -> WL-4"));
    HWND first = tip()->GetSafeHwnd();

    // Back on the cell of the last tip: nothing rebuilt.
    zhost::queueDrag({{31, 86, 0}}, L"31,86");
    // (31,86) is still row 1, column 1. Ctrl is up by now, so a rebuilt tip would read WL-6; the
    // old text and handle show that there was no rebuild.
    jig.DoIt(nullptr);
    EXPECT_EQ(tip()->GetSafeHwnd(), first);
    EXPECT_EQ(tipText(), CString(L"WL-5 -> WL-4"));

    // Shift held: the tip stays as it was, the highlight follows.
    zwin::SetKeyDown(VK_SHIFT, true);
    // Row 3 is a new cell, so without Shift the tip would change to WL-8.
    zhost::queueDrag({{30, 65, 0}}, L"30,65");
    jig.DoIt(nullptr);
    zwin::SetKeyDown(VK_SHIFT, false);
    EXPECT_TRUE(isRect(lastRegion(), 20, 60, 40, 100));
    EXPECT_EQ(tipText(), CString(L"WL-5 -> WL-4"));

    // Released: the same cell now gets its tip, and only one tip is shown.
    zhost::queueDrag({{30, 66, 0}}, L"30,66");
    // This is the cell of the Shift drag. That it gets a tip now shows that the Shift drag did not
    // record it as the cell of the last tip; 5 + 3 = 8.
    jig.DoIt(nullptr);
    EXPECT_EQ(tipText(), CString(L"WL-5 -> WL-8"));
    int tips = 0;
    for (CWnd* w = CWnd::FromHandle(acedGetAcadDwgView()->GetSafeHwnd())->GetWindow(GW_CHILD); w;
         w = w->GetWindow(GW_HWNDNEXT))
        tips += dynamic_cast<CTipWnd*>(w) != nullptr;
    EXPECT_EQ(tips, 1);
}

TEST_F(SheetRangeTest, NoTipForTheFirstCellForNeedPlusOffOrAfterTheJig)
{
    {
        TSheetEdJig jig;
        range(jig, {10, 95, 0});
        zhost::queueDrag({{10, 95, 0}}, L"10,95");
        jig.DoIt(nullptr);
        EXPECT_TRUE(isRect(lastRegion(), 0, 90, 20, 100));
        EXPECT_EQ(tip(), nullptr) << "row 0, column 0 is where the last tip starts";
    }
    {
        TSheetEdJig jig;
        range(jig, {30, 95, 0}, 0);
        zhost::queueDrag({{30, 75, 0}}, L"30,75");
        jig.DoIt(nullptr);
        EXPECT_TRUE(isRect(lastRegion(), 20, 70, 40, 100));
        EXPECT_EQ(tip(), nullptr);
    }
    {
        TSheetEdJig jig;
        range(jig, {30, 95, 0});
        zhost::queueDrag({{30, 75, 0}}, L"30,75");
        jig.DoIt(nullptr);
        // Without this check the null tip after the block would prove nothing about the jig's
        // destructor.
        ASSERT_NE(tip(), nullptr);
    }
    EXPECT_EQ(tip(), nullptr) << "the jig takes its tip with it";
    EXPECT_TRUE(records(L"assert").empty());
}

TEST_F(SheetRangeTest, ARangeWithoutItsTableIsAProgrammingError)
{
    TSheetEdJig jig;
    jig.SetOperCode(TSheetEdJig::kCellRange);
    zhost::queueDrag({{30, 75, 0}}, L"30,75");
    EXPECT_EQ(jig.DoIt(nullptr), RTNORM);
    EXPECT_FALSE(records(L"assert").empty());
    EXPECT_EQ(tip(), nullptr);
}

// ---------------------------------------------------------------- statuses

TEST_F(SheetEdJigTest, TheDragEndsWithTheHostsStatusCodes)
{
    struct Case
    {
        const wchar_t* final;
        int status;
        int index;
    } cases[] = {
        {L"30,85", RTNORM, -1}, {L"", RTNONE, -1},  {L"ESC", RTCAN, -1},
        {L"Del", RTKWORD, 1},   {L"A", RTKWORD, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.final)));
        TSheetEdJig jig;
        jig.SetOperCode(TSheetEdJig::kSingleRow);
        // The index is the keyword's place in this list: Add is 0, Del is 1, and A is enough for
        // Add.
        jig.SetKeyword(L"Add Del");
        zhost::queueDrag({{30, 85, 0}}, c.final);
        // Stays -1 unless a keyword is answered, so callers must look at the status before the
        // index.
        int index = -1;
        EXPECT_EQ(jig.DoIt(&index), c.status);
        EXPECT_EQ(index, c.index);
    }
    ThrowingJig broken;
    broken.SetOperCode(TSheetEdJig::kSingleRow);
    zhost::queueDrag({{30, 85, 0}}, L"30,85");
    EXPECT_EQ(broken.DoIt(nullptr), RTCAN) << "a failure while dragging is a cancel";

    TSheetEdJig jig;
    int index = 9;
    EXPECT_EQ(jig.GetRetCode(AcEdJig::kNoChange, &index), RTNORM);
    EXPECT_EQ(jig.GetRetCode(AcEdJig::kOther, &index), RTNORM);
    EXPECT_EQ(jig.GetRetCode(3, nullptr), RTKWORD);
    EXPECT_EQ(index, 9);
}

TEST_F(SheetEdJigTest, MovesWithinTheToleranceAndOtherCodesDrawNothingNew)
{
    TSheetEdJig jig;
    jig.SetOperCode(TSheetEdJig::kSingleRow);
    // The second sample is 0.0005 from the first and gives no frame; the third, 10 units down,
    // does, so three samples leave two frames.
    zhost::queueDrag({{30, 85, 0}, {30.0005, 85, 0}, {30, 75, 0}}, L"ESC");
    EXPECT_EQ(jig.DoIt(nullptr), RTCAN);
    EXPECT_EQ(zhost::jigFrames().size(), 2u) << "the second sample is no move";

    TSheetEdJig other;
    // No operation code is set: the move draws nothing, yet the drag still ends normally with its
    // point.
    zhost::queueDrag({{30, 85, 0}}, L"30,75");
    EXPECT_EQ(other.DoIt(nullptr), RTNORM);
    EXPECT_TRUE(zhost::jigFrames().empty()) << "update answers false for code 0";
    EXPECT_TRUE(lastRegion().empty());
}
} // namespace
