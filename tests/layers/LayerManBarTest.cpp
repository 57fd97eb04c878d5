// "tcgj": the docking layer bar, its thirteen buttons, the commands they
// send to the document, and its end at unload.
#include "layers/DefineLayerDlg.h"
#include "layers/LayerManBar.h"
#include "platform/host/view.h"
#include "platform/kernel/laynames.h"
#include "platform/win/sysinfo.h"
#include "tests/layers/LayerBarFixture.h"

#include <gtest/gtest.h>

namespace
{
// One expected button. The captions are those of a product other than 14, and the bitmaps those of
// a new bar, with both groups shown and unlocked.
struct SButtonRow
{
    int id;
    // Upper edge in client coordinates. Each button is 90 wide and 20 high, so the step from 100
    // to 140 leaves a gap from 120 to 140.
    int top;
    const wchar_t* caption;
    const wchar_t* bitmap;
};

// The rendering test takes rows by their index: 0 and 1 are the show buttons, 3 and 4 the lock
// buttons. A row put in between would shift them.
const SButtonRow kButtons[] = {
    {1128, 20, L"显示建筑层", L"ID_LIGHT_ON"},     {1129, 40, L"显示电气层", L"ID_LIGHT_ON"},
    {1130, 60, L"定义图层", L"ICON_16_PICKENT"},   {1126, 80, L"锁定建筑层", L"KUV_16_JXZC"},
    {1121, 100, L"锁定电气层", L"KUV_16_JXZC"},    {1117, 140, L"只开选择层", L"KUV_16_KXZC"},
    {1118, 160, L"关闭选择层", L"KUV_16_GXZC"},    {1119, 180, L"删除选择层", L"KUV_16_SCXC"},
    {1131, 200, L"打开关闭层", L"KUV_16_DKTC"},    {1132, 220, L"锁定选择层", L"KUV_16_SXZC"},
    {1133, 240, L"锁非选择层", L"KUV_16_SFXC"},    {1134, 260, L"解锁图层", L"KUV_16_JXZC"},
    {1120, 280, L"打开全部层", L"ID_LIGHT_ALLON"},
};

class LayerManBarTest : public LayerBarTest
{
protected:
    // Needs an open bar that has a button with this id, as neither pointer is checked.
    CString caption(int id)
    {
        CString text;
        g_pLayerManBar->GetDlgItem(id)->GetWindowText(text);
        return text;
    }
};

TEST_F(LayerManBarTest, TheFirstRunMakesTheBarDockedLeftWithItsThirteenButtons)
{
    g_nProductId = 16;
    CLayerManBar* bar = openBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(::IsWindow(bar->GetSafeHwnd()));
    EXPECT_TRUE(bar->IsKindOf(RUNTIME_CLASS(CLayerManBar)));
    EXPECT_STREQ(bar->GetRuntimeClass()->m_lpszClassName, "CLayerManBar");
    CString title;
    bar->GetWindowText(title);
    EXPECT_EQ(title, L"璇枢图层管理");
    EXPECT_EQ(bar->GetDlgCtrlID(), 1115);
    EXPECT_EQ(bar->GetParent(), acedGetAcadFrame());
    EXPECT_EQ(bar->DockBarId(), AFX_IDW_DOCKBAR_LEFT);
    EXPECT_EQ(bar->GetDockStyle(), 0x5000u);
    EXPECT_EQ(bar->GetBarStyle(), CBRS_FLYBY);
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_EQ(CAcModuleResourceOverride::depth(), 0);

    int count = 0;
    // Counts the direct children. Together with the lookup of thirteen different ids below, this
    // shows that the bar has no further child window.
    for (CWnd* child = bar->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
        ++count;
    EXPECT_EQ(count, 13);
    for (const SButtonRow& row : kButtons)
    {
        CWnd* button = bar->GetDlgItem(row.id);
        ASSERT_NE(button, nullptr) << row.id;
        CRect rc;
        button->GetWindowRect(&rc);
        // GetWindowRect answers in screen coordinates, while the table holds client coordinates.
        bar->ScreenToClient(&rc);
        EXPECT_EQ(rc, CRect(0, row.top, 90, row.top + 20)) << row.id;
        EXPECT_EQ(button->GetStyle(), 0x5000000Bu) << row.id;
        EXPECT_EQ(caption(row.id), row.caption) << row.id;
        EXPECT_EQ(bitmapColour(row.id), colourOf(row.bitmap)) << row.id;
        EXPECT_EQ(static_cast<CButtonST*>(button)->GetBitmapSize(), CSize(16, 15));
        EXPECT_EQ(static_cast<CButtonST*>(button)->GetBitmapOut(), nullptr);
    }
    // The starting flags say the same as the bitmaps just compared: shown and not locked.
    EXPECT_EQ(bar->m_bArchShown, 1);
    EXPECT_EQ(bar->m_bDisciplineShown, 1);
    EXPECT_EQ(bar->m_bArchLocked, 0);
    EXPECT_EQ(bar->m_bDisciplineLocked, 0);
}

TEST_F(LayerManBarTest, LaterRunsHideAndShowTheSameBarAndGiveTheDrawingTheFocus)
{
    CLayerManBar* bar = openBar();
    // Kept to see the frame laid out anew after the bar is hidden; without that its docked place
    // would stay empty.
    int layouts = acedGetAcadFrame()->LayoutCount();
    run(L"tcgj");
    EXPECT_EQ(g_pLayerManBar, bar);
    EXPECT_FALSE(bar->IsWindowVisible());
    EXPECT_GT(acedGetAcadFrame()->LayoutCount(), layouts);
    // Up to here no run has moved the focus; it goes to the drawing view when the hidden bar is
    // shown again.
    EXPECT_TRUE(records(L"focus").empty());
    run(L"tcgj");
    EXPECT_EQ(g_pLayerManBar, bar);
    EXPECT_TRUE(bar->IsWindowVisible());
    EXPECT_EQ(records(L"focus"), (std::vector<std::wstring>{L"drawing view"}));
}

TEST_F(LayerManBarTest, AfterTheHostDestroyedTheWindowANewBarStartsWithFreshFlags)
{
    // The presses need a readable table, or the flags would keep their starting values and the
    // test would prove nothing.
    writeUserLayers({});
    openBar();
    ASSERT_TRUE(press(IDC_BTN_SHOWARCH));
    ASSERT_TRUE(press(IDC_BTN_LOCKARCH));
    EXPECT_EQ(g_pLayerManBar->m_bArchShown, 0);
    // The window ends here without DestroyLayerManBar, as when the host closes it. The next run
    // has to notice that the window is gone and make a new bar instead of showing the old one.
    g_pLayerManBar->DestroyWindow();
    run(L"tcgj");
    ASSERT_NE(g_pLayerManBar, nullptr);
    EXPECT_TRUE(::IsWindow(g_pLayerManBar->GetSafeHwnd()));
    EXPECT_TRUE(g_pLayerManBar->IsWindowVisible());
    EXPECT_EQ(g_pLayerManBar->m_bArchShown, 1);
    EXPECT_EQ(g_pLayerManBar->m_bArchLocked, 0);
    EXPECT_EQ(bitmapColour(IDC_BTN_SHOWARCH), colourOf(L"ID_LIGHT_ON"));
}

TEST_F(LayerManBarTest, DestroyingDoesNothingWithoutABarAndEndsOne)
{
    DestroyLayerManBar();
    EXPECT_EQ(g_pLayerManBar, nullptr);
    CLayerManBar* bar = openBar();
    // Taken beforehand, so the window can still be asked about after the global pointer has been
    // reset.
    HWND hwnd = bar->GetSafeHwnd();
    DestroyLayerManBar();
    EXPECT_EQ(g_pLayerManBar, nullptr);
    EXPECT_FALSE(::IsWindow(hwnd));
    DestroyLayerManBar();
    EXPECT_EQ(g_pLayerManBar, nullptr);
}

TEST_F(LayerManBarTest, OnlyTheWaterProductNamesItsGroupButtonsAfterWater)
{
    struct SCase
    {
        int product;
        const wchar_t* show;
        const wchar_t* lock;
    } const cases[] = {{14, L"显示给排水", L"锁定给排水"},
                       {15, L"显示电气层", L"锁定电气层"},
                       {16, L"显示电气层", L"锁定电气层"},
                       {1, L"显示电气层", L"锁定电气层"}};
    for (const SCase& c : cases)
    {
        // The product is set before the bar is made, and the bar is destroyed at the end of each
        // pass. Otherwise the next pass would meet the bar with the captions of the product before
        // it.
        g_nProductId = c.product;
        openBar();
        EXPECT_EQ(caption(IDC_BTN_SHOWDISCIPLINE), c.show) << c.product;
        EXPECT_EQ(caption(IDC_BTN_LOCKDISCIPLINE), c.lock) << c.product;
        DestroyLayerManBar();
    }
}

TEST_F(LayerManBarTest, CommandButtonsSendTheirCommandLinesAndChangeNothingElse)
{
    // The blank at the end of each line works like the space bar at the command line: it ends the
    // command name and starts the command.
    const std::pair<int, const wchar_t*> cases[] = {
        {1130, L"defineLayer "},   {1117, L"OpenSelLayer "},   {1118, L"CloseSelLayer "},
        {1119, L"EraseSelLayer "}, {1131, L"OpenLayer "},      {1132, L"LOCKSELLAYER "},
        {1133, L"sfxc "},          {1134, L"UNLOCKSELLAYER "},
    };
    openBar();
    std::vector<std::wstring> expected;
    for (const auto& [id, line] : cases)
    {
        ASSERT_TRUE(press(id)) << id;
        expected.push_back(line);
    }
    // Nothing has run yet; the lines are merely sent, one for each press and in the order of the
    // presses.
    EXPECT_EQ(records(L"sendstring"), expected);
    EXPECT_EQ(g_pLayerManBar->m_bArchShown, 1);
    EXPECT_EQ(g_pLayerManBar->m_bDisciplineShown, 1);
}

TEST_F(LayerManBarTest, APressRunsTheCommandInTheDocumentWithItsPicks)
{
    AcDbObjectId a = addLine(L"A");
    AcDbObjectId b = addLine(L"B", 5);
    openBar();
    // The picks are prepared before the press, but they are used when the queued command runs.
    input().pick(a).enter();
    ASSERT_TRUE(press(IDC_BTN_CLOSESELLAYER));
    // The press has just sent the command line; the layer changes during this call.
    session().runQueued();
    EXPECT_FALSE(isOn(L"A"));
    EXPECT_TRUE(isOn(L"B"));

    input().pick(b).enter();
    ASSERT_TRUE(press(IDC_BTN_LOCKSELLAYER));
    session().runQueued();
    EXPECT_TRUE(isLocked(L"B"));

    // "defineLayer " runs "DefineLayer", whatever the case.
    bool shown = false;
    // The script must be in place before the queue runs, since the dialog opens inside the
    // command. Cancelling it lets the command end.
    zmfc::DialogScript::push(IDD_DEFINELAYER,
                             [&shown](zmfc::DialogDriver& d)
                             {
                                 shown = true;
                                 d.cancel();
                             });
    writeUserLayers({});
    ASSERT_TRUE(press(IDC_BTN_DEFINELAYER));
    session().runQueued();
    EXPECT_TRUE(shown);
}

TEST_F(LayerManBarTest, OpenAllEmptiesTheClosedListAndResetsTheShowButtons)
{
    g_nProductId = 16;
    writeUserLayers({});
    makeLayer(LAY_WALL);
    makeLayer(LAY_WIRE_ILLUME);
    openBar();
    ASSERT_TRUE(press(IDC_BTN_SHOWARCH));
    ASSERT_TRUE(press(IDC_BTN_SHOWDISCIPLINE));
    ASSERT_TRUE(press(IDC_BTN_LOCKARCH));
    // Put in by hand, so that the emptying of the list can be seen.
    g_lstClosedLayers.AppendCopy(L"X");
    ASSERT_TRUE(press(IDC_BTN_OPENALLLAYER));
    // The list and the two show buttons are reset by the press itself, before the sent command has
    // run.
    EXPECT_EQ(g_lstClosedLayers.Length(), 0);
    // The three group presses before it sent nothing: those buttons change the layers directly.
    EXPECT_EQ(records(L"sendstring"), (std::vector<std::wstring>{L"OpenAllLayer "}));
    EXPECT_EQ(bitmapColour(IDC_BTN_SHOWARCH), colourOf(L"ID_LIGHT_ON"));
    EXPECT_EQ(bitmapColour(IDC_BTN_SHOWDISCIPLINE), colourOf(L"ID_LIGHT_ON"));
    EXPECT_EQ(g_pLayerManBar->m_bArchLocked, 1) << "the lock flags stay";
    // The layers come back on when the queued command runs.
    session().runQueued();
    EXPECT_TRUE(isOn(LAY_WALL));

    // The flag was reset to "on", so the next press switches the group off.
    ASSERT_TRUE(press(IDC_BTN_SHOWARCH));
    EXPECT_FALSE(isOn(LAY_WALL));
}

// The bar as a person sees it: each button shows its state's bitmap.
TEST_F(LayerManBarTest, TheRenderedBarShowsTheStateOfEachGroupButton)
{
    writeUserLayers({});
    CLayerManBar* bar = openBar();
    // Tall enough for the last button, which ends at 280 + 20 = 300.
    bar->MoveWindow(0, 0, 90, 300);
    auto render = [bar, this](const char* file)
    {
        for (const SButtonRow& row : kButtons)
        {
            // Marks the button as dirty and paints it at once, so the picture does not depend on
            // pending paint messages.
            bar->GetDlgItem(row.id)->Invalidate();
            bar->GetDlgItem(row.id)->UpdateWindow();
        }
        EXPECT_TRUE(zmfc::SaveWindowPng(bar, root + "/" + file));
        HBITMAP shot = zwin::LoadPng(root + "/" + file);
        EXPECT_NE(shot, nullptr);
        CDC reader;
        reader.CreateCompatibleDC(nullptr);
        // The former bitmap goes back into the device context before the shot is deleted, because
        // a bitmap still selected cannot be deleted.
        HGDIOBJ old = ::SelectObject(reader, shot);
        std::vector<COLORREF> colours;
        // The point 8 from the left and 10 below the upper edge lies inside the button's picture;
        // for the first row that is (8, 30).
        for (const SButtonRow& row : kButtons)
            colours.push_back(reader.GetPixel(8, row.top + 10));
        // Added after the thirteen buttons, so back() gives the bar's own background.
        colours.push_back(reader.GetPixel(8, 130)); // the gap between the groups and the commands
        ::SelectObject(reader, old);
        ::DeleteObject(shot);
        return colours;
    };
    std::vector<COLORREF> before = render("bar-before.png");
    for (size_t i = 0; i < std::size(kButtons); ++i)
        EXPECT_EQ(before[i], colourOf(kButtons[i].bitmap)) << kButtons[i].id;
    EXPECT_EQ(before.back(), GetSysColor(COLOR_3DFACE));

    ASSERT_TRUE(press(IDC_BTN_SHOWARCH));
    ASSERT_TRUE(press(IDC_BTN_LOCKDISCIPLINE));
    std::vector<COLORREF> after = render("bar-after.png");
    EXPECT_EQ(after[0], colourOf(L"ID_LIGHT_OFF"));
    EXPECT_EQ(after[1], colourOf(L"ID_LIGHT_ON"));
    // The architecture lock button was not pressed and must keep its picture.
    EXPECT_EQ(after[3], colourOf(L"KUV_16_JXZC"));
    EXPECT_EQ(after[4], colourOf(L"KUV_16_SXZC"));
    // Compared with the first picture too, which would catch two states whose bitmaps have the
    // same colour at this point.
    EXPECT_NE(after[0], before[0]);
    EXPECT_NE(after[4], before[4]);
}
} // namespace
