// The library preview control as a sibling module uses it: in a dialog of
// its own, over libraries made here (main, user and recent records, and the
// user's collection "CustomBlkLib.dbf"), painted, clicked, pointed at and
// paged.
#include "library/SlideStatic.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/dlgtemplate.h"
#include "platform/mfc/tooltiphit.h"
#include "platform/mfc/window.h"
#include "platform/win/gdi.h"
#include "platform/win/record.h"
#include "platform/win/sysinfo.h"
#include "tests/library/LibraryFixture.h"
#include "toolkit/DbHelpers.h"

#include <algorithm>
#include <map>

using zmfc::DialogDriver;

namespace
{
constexpr UINT IDD_PALETTE = 9901;
constexpr int IDC_GRID = 1001;
// Cells of 50 x 40 pixels: 6 x 50 + 5 gaps of 3 across, 4 x 40 + 3 gaps down.
constexpr int kWidth = 315;
constexpr int kHeight = 169;

// A sibling module's palette: the grid subclassed over a static of its
// template, and the mouse messages the grid passes on to it.
class CPaletteDlg : public CDialog
{
public:
    CPaletteDlg() : CDialog(IDD_PALETTE, nullptr)
    {
        zmfc::DlgTemplate t;
        t.id = IDD_PALETTE;
        t.caption = L"符号库";
        t.cx = 300;
        t.cy = 200;
        t.items = {zmfc::dlg::control(IDC_GRID, L"STATIC", L"", SS_NOTIFY, 5, 5, 200, 100)};
        zmfc::RegisterDialogTemplate(t);
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        m_grid.SubclassDlgItem(IDC_GRID, this);
        m_grid.MoveWindow(10, 10, kWidth, kHeight);
        return TRUE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ||
            message == WM_RBUTTONDOWN)
            passed.push_back({message, wParam, lParam});
        return CDialog::WindowProc(message, wParam, lParam);
    }
    struct Passed
    {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Passed> passed;
    CSlideStatic m_grid;
};

std::wstring Member(int i)
{
    wchar_t buf[16];
    std::swprintf(buf, 16, L"%08d", i);
    return buf;
}
} // namespace

class SlideStaticTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        std::filesystem::create_directories(root + "/C/Sys");
        oldSysPath = g_csSysPath;
        g_csSysPath = L"C:\\Sys\\";
        TImageDrawDC::Recorded().clear();
        zwin::Recorder::instance().clear();
    }
    void TearDown() override
    {
        if (dlg.GetSafeHwnd())
            dlg.DestroyWindow();
        g_csSysPath = oldSysPath;
        LibraryTest::TearDown();
    }

    // A table of `count` records of one kind, members 1 to count, with
    // wide descriptions; and its slide library.
    void writeLibrary(const std::wstring& name, int count, const wchar_t* kind = L"阀门",
                      std::map<int, std::wstring> descriptions = {})
    {
        std::vector<DbfFixtureRow> rows;
        std::vector<std::wstring> members;
        for (int i = 1; i <= count; ++i)
        {
            std::wstring d = descriptions.count(i) ? descriptions[i] : L"符号" + std::to_wstring(i);
            rows.push_back({kind, d, Member(i)});
            members.push_back(Member(i));
        }
        ASSERT_TRUE(WriteDbfTable(
            L"C:\\Lib\\" + name + L".tk",
            DbfTableRows({{L"KIND", 'C', 40}, {L"ITEM", 'C', 700}, {L"DRAWING", 'C', 12}}, std::move(rows))));
        LUGiSlideStorage slb((L"C:\\Lib\\" + name + L".slb").c_str(), 35);
        ASSERT_FALSE(!slb);
        for (const std::wstring& m : members)
        {
            const std::wstring sld = L"C:\\Work\\" + m + L".sld";
            makeSlide(sld);
            ASSERT_TRUE(slb.Append(sld.c_str()));
        }
        ASSERT_TRUE(slb.Close());
    }

    // The palette open, the grid reset to the library and kind, and painted.
    void open(const wchar_t* library, const wchar_t* kind, int count = 0, int page = 0, int cell = 0)
    {
        ASSERT_TRUE(dlg.Create(IDD_PALETTE, nullptr));
        dlg.ShowWindow(SW_SHOW);
        grid().ResetSource(library, kind, count, page, cell);
        paint();
    }
    CSlideStatic& grid() { return dlg.m_grid; }
    void paint()
    {
        TImageDrawDC::Recorded().clear();
        zwin::ClearWindowCalls(grid().m_hWnd);
        grid().Invalidate();
        grid().UpdateWindow();
    }
    void mouse(UINT message, CPoint point)
    {
        DialogDriver d(dlg.m_hWnd);
        ASSERT_TRUE(d.mouse(IDC_GRID, message, point));
    }
    std::vector<std::wstring> painted() const
    {
        std::vector<std::wstring> out;
        for (const TImageDrawDC::Paint& p : TImageDrawDC::Recorded())
            out.push_back(p.slide);
        return out;
    }
    static CRect Cell(int m)
    {
        return CRect((m % 6) * 53, (m / 6) * 43, (m % 6) * 53 + 50, (m / 6) * 43 + 40);
    }

    CPaletteDlg dlg;
    CString oldSysPath;
};

TEST_F(SlideStaticTest, TheGridPaintsOnePageOfSlidesInCellsOfTheControlsSize)
{
    writeLibrary(L"VALVE", 25);
    open(L"VALVE", L"阀门");
    EXPECT_EQ(grid().TotalPages(), 2);
    EXPECT_EQ(grid().m_rcFirstCell, CRect(0, 0, 50, 40));
    EXPECT_EQ(grid().m_nCount, 25);
    EXPECT_EQ(grid().m_bLastPage, 0) << "a record after the page";

    const auto& paints = TImageDrawDC::Recorded();
    ASSERT_EQ(paints.size(), 24u) << "one page";
    for (int m : {0, 5, 6, 17, 23})
    {
        SCOPED_TRACE(m);
        EXPECT_EQ(paints[static_cast<size_t>(m)].slide, L"C:\\Lib\\VALVE(" + Member(m + 1) + L")");
        EXPECT_EQ(CRect(paints[static_cast<size_t>(m)].rect), Cell(m));
        EXPECT_EQ(paints[static_cast<size_t>(m)].background, GetModelBkColor());
        EXPECT_TRUE(paints[static_cast<size_t>(m)].found);
    }
    EXPECT_EQ(grid().m_csCurSlide, L"C:\\Lib\\VALVE(00000001)");
    EXPECT_EQ(grid().m_csCurDescription, L"符号1");

    // The calls of the painting: the face fill of the whole control, then
    // the frame's four outlines around the selected cell.
    const std::vector<zwin::GdiCall>& calls = zwin::WindowCalls(grid().m_hWnd);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().name, "FillSolidRect");
    EXPECT_EQ(CRect(calls.front().rect), CRect(0, 0, kWidth, kHeight));
    std::vector<std::string> frame;
    for (const zwin::GdiCall& c : calls)
        if (c.name == "Draw3dRect" || c.name == "FrameRect")
            frame.push_back(c.name + " " + std::to_string(c.rect.left) + "," + std::to_string(c.rect.top) +
                            "," + std::to_string(c.rect.right) + "," + std::to_string(c.rect.bottom));
    EXPECT_EQ(frame, (std::vector<std::string>{"Draw3dRect 0,0,50,40", "Draw3dRect 1,1,49,39",
                                               "FrameRect 2,2,48,38", "FrameRect 3,3,47,37"}));

    // What a person sees: the face colour in the gaps, the model background
    // in the cells, the selection frame around the first cell.
    std::filesystem::create_directories(ZAPI_BINARY_DIR "/pictures");
    const std::string png = ZAPI_BINARY_DIR "/pictures/slide-static.png";
    ASSERT_TRUE(zmfc::SaveWindowPng(&grid(), png));
    HBITMAP shot = zwin::LoadPng(png);
    ASSERT_NE(shot, nullptr);
    int stride = 0, w = 0, h = 0;
    BYTE* px = zwin::BitmapPixels(shot, &stride, &w, &h);
    ASSERT_NE(px, nullptr);
    auto at = [&](int x, int y)
    {
        const BYTE* p = px + y * stride + x * 4;
        return RGB(p[2], p[1], p[0]);
    };
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(at(51, 20), ::GetSysColor(COLOR_3DFACE) & 0xFFFFFF) << "the gap";
    EXPECT_EQ(at(0, 20), RGB(128, 128, 128)) << "the frame's grey";
    EXPECT_EQ(at(49, 20), RGB(240, 240, 240));
    EXPECT_EQ(at(2, 20), RGB(255, 0, 0)) << "its red";
    EXPECT_EQ(at(3, 20), RGB(255, 0, 0));
    EXPECT_EQ(at(60, 30), GetModelBkColor() & 0xFFFFFF) << "an unselected cell";
    ::DeleteObject(shot);
}

TEST_F(SlideStaticTest, PagingShowsTheRestAndAPagePastTheEndSelectsTheFirstRecord)
{
    writeLibrary(L"VALVE", 25);
    open(L"VALVE", L"阀门");
    TImageDrawDC::Recorded().clear();
    grid().OnPgdown();
    grid().UpdateWindow();
    EXPECT_EQ(grid().m_nPage, 1);
    EXPECT_EQ(painted(), std::vector<std::wstring>{L"C:\\Lib\\VALVE(00000025)"});
    EXPECT_EQ(CRect(TImageDrawDC::Recorded()[0].rect), Cell(0));
    EXPECT_EQ(grid().m_bLastPage, 1);
    EXPECT_EQ(grid().m_csCurDescription, L"符号25");
    paint();
    grid().OnPgdown();
    EXPECT_EQ(grid().m_nPage, 1) << "nothing after the last page";
    grid().OnPgup();
    grid().OnPgup();
    EXPECT_EQ(grid().m_nPage, 0);
    grid().GoPage(-1);
    EXPECT_EQ(grid().m_nPage, 0);

    TImageDrawDC::Recorded().clear();
    grid().GoPage(5);
    grid().UpdateWindow();
    EXPECT_TRUE(painted().empty()) << "an empty grid";
    EXPECT_EQ(grid().m_nCell, 0);
    EXPECT_EQ(grid().m_csCurSlide, L"C:\\Lib\\VALVE(00000001)");
    EXPECT_EQ(grid().m_csCurDescription, L"符号1");
}

TEST_F(SlideStaticTest, ClicksSelectTheCellUnderThemAndMoveTheFrameOnlyInsideIt)
{
    writeLibrary(L"VALVE", 25);
    open(L"VALVE", L"阀门");
    struct Case
    {
        CPoint point;
        int cell;               // the selected cell afterwards
        CRect frame;            // where the frame is
        const wchar_t* current; // the current description
    } cases[] = {
        {{120, 10}, 2, Cell(2), L"符号3"},
        {{104, 10},
         1,
         Cell(2),
         L"符号3"}, // the gap after cell 1: the cell moves, the frame and record do not
        {{60, 50}, 7, Cell(7), L"符号8"},
        {{316, 10}, 5, Cell(7), L"符号8"}, // past the last cell: its column, outside it
        {{330, 10}, 6, Cell(7), L"符号8"}, // a column further: the next row's first
        {{300, 160}, 23, Cell(23), L"符号24"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        mouse(WM_LBUTTONDOWN, c.point);
        EXPECT_EQ(grid().m_nCell, c.cell);
        EXPECT_EQ(grid().m_rcFrame, c.frame);
        EXPECT_EQ(grid().m_csCurDescription, c.current);
    }
    // A click that moves the frame paints the old one over in the model
    // background first.
    zwin::ClearWindowCalls(grid().m_hWnd);
    mouse(WM_LBUTTONDOWN, {25, 10});
    std::vector<std::string> erased;
    for (const zwin::GdiCall& c : zwin::WindowCalls(grid().m_hWnd))
        if (c.name == "FrameRect" && c.brush == (GetModelBkColor() & 0xFFFFFF))
            erased.push_back(std::to_string(c.rect.left) + "," + std::to_string(c.rect.top) + "," +
                             std::to_string(c.rect.right) + "," + std::to_string(c.rect.bottom));
    EXPECT_EQ(erased, (std::vector<std::string>{"265,129,315,169", "266,130,314,168", "267,131,313,167",
                                                "268,132,312,166"}));
    EXPECT_EQ(grid().m_rcFrame, Cell(0));

    // The frame and the record follow the cell at the next painting.
    mouse(WM_LBUTTONDOWN, {104, 10});
    EXPECT_EQ(grid().m_csCurDescription, L"符号1");
    paint();
    EXPECT_EQ(grid().m_rcFrame, Cell(1));
    EXPECT_EQ(grid().m_csCurDescription, L"符号2");

    // On the last page only the first cell holds a record.
    grid().OnPgdown();
    grid().UpdateWindow();
    mouse(WM_LBUTTONDOWN, {120, 10});
    EXPECT_EQ(grid().m_nCell, 0);
    EXPECT_EQ(grid().m_csCurDescription, L"符号25");

    // The owner hears of each click with the point left out.
    ASSERT_FALSE(dlg.passed.empty());
    EXPECT_EQ(dlg.passed.back().message, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(dlg.passed.back().lParam, static_cast<LPARAM>(0xFFFFFFFF));
}

TEST_F(SlideStaticTest, PointingAtACellTakesItsRecordAndShowsItsTip)
{
    const std::wstring longText(300, L'长');
    writeLibrary(
        L"VALVE", 6, L"阀门",
        {{1, L"闸阀-DN50"}, {2, L"-特殊(甲)"}, {3, L"止回阀(旋启式)-A"}, {4, L"-整段"}, {5, longText}});
    open(L"VALVE", L"阀门");
    struct Case
    {
        CPoint point;
        const wchar_t* hover; // hover description afterwards
        std::wstring tip;     // shown tip, empty for none
    } cases[] = {
        {{5, 5}, L"闸阀-DN50", L"闸阀"},
        {{45, 35}, L"闸阀-DN50", L""},     // in the cell, outside the tip's rectangle moved up and left
        {{58, 5}, L"-特殊(甲)", L"-特殊"}, // a leading "-" stays, the "(" further on cuts
        {{110, 5}, L"止回阀(旋启式)-A", L"止回阀"},
        {{160, 5}, L"-整段", L"-整段"},
        {{104, 5}, L"-整段", L""},                              // the gap: no record, no tip
        {{214, 5}, longText.c_str(), std::wstring(255, L'长')}, // cut to the buffer
        {{10, 60}, longText.c_str(), L""},                      // the second row holds no record
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        mouse(WM_MOUSEMOVE, c.point);
        EXPECT_EQ(grid().m_csHoverDescription, c.hover);
        EXPECT_EQ(zmfc::ShownToolTip(grid().m_hWnd), c.tip);
    }
    EXPECT_EQ(grid().m_csHoverSlide, L"C:\\Lib\\VALVE(00000005)");
    const std::vector<std::wstring> tips = zwin::Recorder::instance().entriesOf(L"tooltip");
    EXPECT_EQ(tips.front(), L"闸阀");
    EXPECT_EQ(tips.size(), 5u) << "each tool once as the cursor enters it";

    // The owner hears of each move with its own point.
    ASSERT_FALSE(dlg.passed.empty());
    EXPECT_EQ(dlg.passed.back().message, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_EQ(dlg.passed.back().lParam, MAKELPARAM(10, 60));
}

TEST_F(SlideStaticTest, TheClicksAndTipsWorkOnTheLastPainting)
{
    writeLibrary(L"VALVE", 25);
    open(L"VALVE", L"阀门");
    // A new page not painted yet: the count is still that of page 0, so
    // only the first cell of page 1 takes clicks.
    grid().GoPage(1);
    mouse(WM_LBUTTONDOWN, {220, 10});
    EXPECT_EQ(grid().m_nCell, 0);
    mouse(WM_LBUTTONDOWN, {25, 10});
    EXPECT_EQ(grid().m_csCurDescription, L"符号25");

    // A query that fails empties the list and does not repaint; the count
    // is the one given. Nothing is there to take or show.
    grid().GoPage(0);
    grid().UpdateWindow();
    grid().ResetSource(L"NOSUCH", L"阀门", 25, 0, 0);
    EXPECT_EQ(grid().m_records.GetCount(), 0);
    mouse(WM_LBUTTONDOWN, {220, 10});
    EXPECT_EQ(grid().m_nCell, 4);
    EXPECT_EQ(grid().m_rcFrame, Cell(4));
    EXPECT_EQ(grid().m_csCurDescription, L"符号1") << "no record to take";
    mouse(WM_MOUSEMOVE, {220, 10});
    EXPECT_EQ(zmfc::ShownToolTip(grid().m_hWnd), L"");
    EXPECT_EQ(grid().m_csHoverDescription, L"");
    // The next painting counts afresh.
    paint();
    EXPECT_EQ(grid().m_nCount, 0);
    mouse(WM_LBUTTONDOWN, {60, 10});
    EXPECT_EQ(grid().m_nCell, 4);
}

TEST_F(SlideStaticTest, ResettingWithMinusOneKeepsTheSymbolSelectedWhereverItMoved)
{
    writeLibrary(L"VALVE", 30);
    open(L"VALVE", L"阀门");
    grid().GoPage(1);
    grid().UpdateWindow();
    mouse(WM_LBUTTONDOWN, {170, 10}); // cell 3 of page 1: member 28
    EXPECT_EQ(grid().m_csCurSlide, L"C:\\Lib\\VALVE(00000028)");

    // The list changes: member 28 is now the fourth record.
    std::vector<DbfFixtureRow> rows;
    for (int i : {5, 6, 7, 28, 1, 2})
        rows.push_back({L"阀门", L"符号" + std::to_wstring(i), Member(i)});
    writeTable(L"C:\\Lib\\VALVE.tk", rows);
    grid().ResetSource(L"VALVE", L"阀门", -1, 0, 0);
    EXPECT_EQ(grid().m_nPage, 0);
    EXPECT_EQ(grid().m_nCell, 3);
    EXPECT_EQ(grid().m_csCurSlide, L"C:\\Lib\\VALVE(00000028)");
    EXPECT_EQ(grid().m_csCurDescription, L"符号28");
    EXPECT_EQ(grid().m_rcFrame, Cell(3)) << "repainted at once";

    // Any other count takes the page and cell given.
    grid().ResetSource(L"VALVE", L"阀门", 0, 0, 1);
    EXPECT_EQ(grid().m_csCurSlide, L"C:\\Lib\\VALVE(00000006)");
    // A member the list no longer holds leaves the page and cell given.
    writeTable(L"C:\\Lib\\VALVE.tk", {{L"阀门", L"符号1", Member(1)}, {L"阀门", L"符号2", Member(2)}});
    grid().ResetSource(L"VALVE", L"阀门", -1, 0, 1);
    EXPECT_EQ(grid().m_nCell, 1);
    EXPECT_EQ(grid().m_csCurSlide, L"C:\\Lib\\VALVE(00000002)");
}

TEST_F(SlideStaticTest, RecentUserAndMainRecordsComeInThatOrderWithTheirOwnSlides)
{
    writeLibrary(L"equip", 2);
    writeLibrary(L"equip_U", 1);
    writeLibrary(L"PUMP", 3, L"泵");
    setRegistry(L"LastInsEquip", L"The recent InsBlk1", L"$PUMP$00000003");
    open(L"equip", L"阀门");
    EXPECT_EQ(painted(),
              (std::vector<std::wstring>{L"C:\\Lib\\PUMP(00000003)", L"C:\\Lib\\equip_U(00000001)",
                                         L"C:\\Lib\\equip(00000001)", L"C:\\Lib\\equip(00000002)"}));
    EXPECT_EQ(grid().m_csCurDescription, kRecentBlockCaption);
    for (const TImageDrawDC::Paint& p : TImageDrawDC::Recorded())
        EXPECT_TRUE(p.found) << WideToUtf8(p.slide);

    // Without the recent blocks when the flag says so.
    grid().m_nRecent = 1;
    grid().ResetSource(L"equip", L"阀门", 0, 0, 0);
    EXPECT_EQ(grid().m_records.GetCount(), 3);
}

TEST_F(SlideStaticTest, TheUsersCollectionListsItsLiveLibraryBlocksOfTheGroup)
{
    writeLibrary(L"VALVE", 3);
    writeLibrary(L"PUMP", 2, L"泵");
    ASSERT_TRUE(WriteDbfTable(L"C:\\Sys\\CustomBlkLib.dbf",
                              DbfTableRows({{L"TYPE", 'C', 20}, {L"NAME", 'C', 40}},
                                           {{L"我的收藏", L"$VALVE$00000002"},
                                            {L"我的收藏", L"$VALVE$00000099"}, // no longer in its library
                                            {L"其他", L"$VALVE$00000001"},     // another group
                                            {L"我的收藏", L"$PUMP$00000001"},
                                            {L"我的收藏", L"$PUMP$00000002"}},
                                           {4})));
    open(L"我的收藏", kCustomBlockKind);
    EXPECT_EQ(painted(),
              (std::vector<std::wstring>{L"C:\\Lib\\VALVE(00000002)", L"C:\\Lib\\PUMP(00000001)"}));
    EXPECT_EQ(grid().m_csCurDescription, L"符号2");
    EXPECT_EQ(grid().TotalPages(), 1);

    // No collection: an empty grid, nothing selected.
    std::filesystem::remove(root + "/C/Sys/CustomBlkLib.dbf");
    grid().m_csCurSlide.Empty();
    grid().ResetSource(L"我的收藏", kCustomBlockKind, 0, 0, 0);
    EXPECT_EQ(grid().TotalPages(), 0);
    paint();
    EXPECT_TRUE(painted().empty());
    EXPECT_TRUE(grid().m_csCurSlide.IsEmpty());
    EXPECT_TRUE(messages().empty());
}

TEST_F(SlideStaticTest, ALibraryThatCannotBeQueriedIsSaidAndNotRepainted)
{
    writeLibrary(L"VALVE", 3);
    open(L"VALVE", L"阀门");
    TImageDrawDC::Recorded().clear();
    grid().ResetSource(L"NOSUCH", L"阀门", 0, 0, 0);
    EXPECT_EQ(messages(), std::vector<std::wstring>{L"查询图库管理系统时出错!"});
    zmfc::pumpMessages();
    EXPECT_TRUE(painted().empty());
    EXPECT_EQ(grid().TotalPages(), 0);

    // The constructors: empty, and loading at once.
    CSlideStatic empty;
    EXPECT_EQ(empty.TotalPages(), 0);
    CSlideStatic loaded(L"VALVE", L"阀门");
    EXPECT_EQ(loaded.TotalPages(), 1);
    EXPECT_EQ(loaded.m_csCurSlide, L"C:\\Lib\\VALVE(00000001)");
    EXPECT_EQ(loaded.m_csDwbPath, L"C:\\Lib\\VALVE.dwb");
    zmfc::clearMessageBoxes();
    CSlideStatic failed(L"NOSUCH", L"阀门");
    EXPECT_EQ(messages(), std::vector<std::wstring>{L"查询图库管理系统时出错!"});
}
