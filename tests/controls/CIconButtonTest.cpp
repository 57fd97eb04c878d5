// The icon button: how it paints in its states, how it follows the mouse in
// flat style, and its help click.
#include "ControlFixture.h"

#include "platform/mfc/driver.h"
#include "toolkit/controls/CIconButton.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace
{
// Paints a 60 by 30 icon button into pictures and compares pixels with system colours and two
// solid icons, red for the icon in and green for the icon out. SetUp writes the icons first, so
// that SetIcon can find them by their ids. Mouse moves sent through DialogDriver take the button
// between idle and hovered; a hovered button holds the mouse capture, which is how it learns that
// the mouse has left. Clicks are judged by the notifications the panel counts and by the recorded
// help calls.
constexpr int IDC_HELP = 1001;
constexpr int IDI_IN = 6131;
constexpr int IDI_OUT = 6132;
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr int kW = 60, kH = 30;

class IconButtonTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        useResources();
        writeIcon(IDI_IN, kRed);
        writeIcon(IDI_OUT, kGreen);
        ASSERT_TRUE(button.Create(L"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(20, 20, 20 + kW, 20 + kH),
                                  &panel, IDC_HELP));
    }
    void hover()
    {
        ASSERT_TRUE(zmfc::DialogDriver(panel.m_hWnd).mouse(IDC_HELP, WM_MOUSEMOVE, CPoint(5, 5)));
    }
    void leave()
    {
        // The point is left of the button and below its 30 rows, so it is outside in both
        // directions.
        ASSERT_TRUE(zmfc::DialogDriver(panel.m_hWnd).mouse(IDC_HELP, WM_MOUSEMOVE, CPoint(-5, 40)));
    }
    static COLORREF sys(int index) { return GetSysColor(index); }

    CIconButton button;
};
} // namespace

TEST_F(IconButtonTest, SubclassingMakesAnyButtonOwnerDrawn)
{
    // SetUp asked for BS_PUSHBUTTON, so the owner-drawn type found here was set by the button
    // itself.
    EXPECT_EQ(button.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
    EXPECT_EQ(button.GetFlat(), 1);
    EXPECT_EQ(button.GetAlign(), 0);
    EXPECT_EQ(button.GetShowText(), 1);
    EXPECT_EQ(button.GetFlatFocus(), 0);
    EXPECT_EQ(button.GetInactiveBgColor(), sys(COLOR_BTNFACE));
    EXPECT_EQ(button.GetActiveFgColor(), sys(COLOR_BTNTEXT));
    EXPECT_STREQ(CIconButton::GetVersionC(), L"2.3");
    // The number is the version text without its point: 2.3 gives 23.
    EXPECT_EQ(CIconButton::GetVersionI(), 23);
}

TEST_F(IconButtonTest, ANonFlatButtonAlwaysShowsItsRaisedBorder)
{
    button.SetFlat(0);
    Picture idle;
    paint(button, idle, "raised");
    EXPECT_EQ(idle.at(0, 0), sys(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(idle.at(1, 1), sys(COLOR_3DLIGHT));
    EXPECT_EQ(idle.at(kW - 1, kH - 1), sys(COLOR_3DDKSHADOW));
    EXPECT_EQ(idle.at(kW - 2, kH - 2), sys(COLOR_BTNSHADOW));
    EXPECT_EQ(idle.at(kW / 2, kH / 2), sys(COLOR_BTNFACE));

    // Focused: a black frame outside the border.
    button.SetFocus();
    Picture focused;
    paint(button, focused, "focused");
    EXPECT_EQ(focused.at(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(focused.at(kW - 1, kH / 2), RGB(0, 0, 0));
    // The highlight that stood at (0, 0) without the focus is now one pixel further in, moved
    // there by the black frame.
    EXPECT_EQ(focused.at(1, 1), sys(COLOR_BTNHIGHLIGHT));

    // Held down: a plain shadow frame.
    ASSERT_TRUE(zmfc::DialogDriver(panel.m_hWnd).mouse(IDC_HELP, WM_LBUTTONDOWN, CPoint(5, 5), MK_LBUTTON));
    Picture pressed;
    ASSERT_TRUE(pressed.load(&button, dir() + "/pressed.png"));
    // Read one pixel in, where the border sits on a focused button. Both corners have the same
    // colour now, so the raised look is gone.
    EXPECT_EQ(pressed.at(1, 1), sys(COLOR_BTNSHADOW));
    EXPECT_EQ(pressed.at(kW - 2, kH - 2), sys(COLOR_BTNSHADOW));
}

TEST_F(IconButtonTest, AFlatButtonShowsItsBorderAndActiveColoursOnlyWhileTheMouseIsOver)
{
    button.SetActiveBgColor(RGB(200, 220, 255), 1);
    Picture idle;
    paint(button, idle, "idle");
    EXPECT_EQ(idle.at(0, 0), sys(COLOR_BTNFACE));
    // The active background is already set, but an idle button must not use it.
    EXPECT_EQ(idle.at(kW / 2, kH / 2), sys(COLOR_BTNFACE));

    hover();
    EXPECT_EQ(::GetCapture(), button.m_hWnd) << "the button follows the mouse out";
    Picture over;
    paint(button, over, "over");
    EXPECT_EQ(over.at(0, 0), sys(COLOR_BTNHIGHLIGHT));
    // The flat border is thinner than the raised one: the shadow colour stands in the outermost
    // pixel, where a non-flat button has the dark shadow.
    EXPECT_EQ(over.at(kW - 1, kH - 1), sys(COLOR_BTNSHADOW));
    EXPECT_EQ(over.at(kW / 2, kH / 2), RGB(200, 220, 255));

    leave();
    EXPECT_EQ(::GetCapture(), nullptr);
    Picture gone;
    paint(button, gone, "gone");
    EXPECT_EQ(gone.at(0, 0), sys(COLOR_BTNFACE));

    // Without the border flag the hover changes only the colours.
    button.DrawBorder(0);
    hover();
    Picture plain;
    paint(button, plain, "plain");
    // The corner takes the active background, so the hover still works and just the edge is
    // missing.
    EXPECT_EQ(plain.at(0, 0), RGB(200, 220, 255));
}

TEST_F(IconButtonTest, APressStartedElsewhereDoesNotLightTheButtonUp)
{
    // MK_LBUTTON says that the mouse button was already down when the pointer came over, as in a
    // drag begun on another control.
    ASSERT_TRUE(zmfc::DialogDriver(panel.m_hWnd).mouse(IDC_HELP, WM_MOUSEMOVE, CPoint(5, 5), MK_LBUTTON));
    EXPECT_EQ(::GetCapture(), nullptr);
    Picture idle;
    paint(button, idle, "held");
    EXPECT_EQ(idle.at(0, 0), sys(COLOR_BTNFACE));
}

TEST_F(IconButtonTest, LosingTheCaptureOrTheFocusEndsTheHover)
{
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, L"Other", L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    hover();
    ::SetCapture(other.m_hWnd);
    // The button must end its hover without releasing the capture itself, or it would take it away
    // from the window that has just got it.
    EXPECT_EQ(::GetCapture(), other.m_hWnd) << "the window that took the capture keeps it";
    Picture afterCapture;
    paint(button, afterCapture, "capture");
    EXPECT_EQ(afterCapture.at(0, 0), sys(COLOR_BTNFACE));
    ::ReleaseCapture();

    button.SetFocus();
    hover();
    // No mouse move follows, so the loss of the focus alone has to end the hover.
    other.SetFocus();
    Picture afterFocus;
    paint(button, afterFocus, "focus");
    EXPECT_EQ(afterFocus.at(0, 0), sys(COLOR_BTNFACE));
}

TEST_F(IconButtonTest, TheIconInShowsWhileHoveredAndTheIconOutOtherwise)
{
    button.SetIcon(IDI_IN, IDI_OUT, 16, 16);
    Picture idle;
    paint(button, idle, "out");
    // No caption: centred.
    EXPECT_EQ(idle.at(kW / 2, kH / 2), kGreen);
    // A 16 by 16 icon centred in 60 by 30 starts at ((60 - 16) / 2, (30 - 16) / 2) = (22, 7);
    // column 21 is still background.
    EXPECT_EQ(idle.at((kW - 16) / 2, (kH - 16) / 2), kGreen);
    EXPECT_EQ(idle.at((kW - 16) / 2 - 1, kH / 2), sys(COLOR_BTNFACE));
    hover();
    Picture over;
    paint(button, over, "in");
    EXPECT_EQ(over.at(kW / 2, kH / 2), kRed);

    button.SetIcon(IDI_IN, 0, 16, 16);
    // The button is still hovered from above, so it has to be left before the idle state, the one
    // without an icon of its own, can be seen.
    leave();
    Picture same;
    paint(button, same, "same");
    EXPECT_EQ(same.at(kW / 2, kH / 2), kRed) << "idOut 0: the same icon in both states";
}

TEST_F(IconButtonTest, TheIconStandsBesideOrAboveTheCaptionAsAligned)
{
    button.SetWindowText(L"帮助");
    button.SetIcon(IDI_IN, IDI_OUT, 16, 16);
    Picture left;
    paint(button, left, "left");
    // With a caption the icon moves to the left edge: it covers columns 3 to 18 and rows 7 to 22,
    // which leaves columns 2 and 19 as background.
    EXPECT_EQ(left.at(3, (kH - 16) / 2), kGreen);
    EXPECT_EQ(left.at(2, kH / 2), sys(COLOR_BTNFACE));
    EXPECT_EQ(left.at(19, kH / 2), sys(COLOR_BTNFACE));
    CRect right(19, 0, kW, kH);
    EXPECT_LT(left.count(right, sys(COLOR_BTNFACE)), right.Width() * right.Height()) << "the caption";

    button.SetAlign(1);
    Picture top;
    paint(button, top, "top");
    // Aligned on top, the icon keeps its horizontal centring, from column 22, but starts at row 0
    // and ends at row 15. Row 27, read below, is therefore clear of it.
    EXPECT_EQ(top.at((kW - 16) / 2, 0), kGreen);
    EXPECT_EQ(top.at(kW / 2, 10), kGreen);
    EXPECT_NE(top.at(kW / 2, kH - 3), kGreen) << "the caption below it";

    button.SetAlign(2);
    EXPECT_EQ(button.GetAlign(), 1) << "2 is no alignment";
    EXPECT_TRUE(zmfc::findWindow(button.m_hWnd)->invalid) << "yet the button is drawn again";
}

TEST_F(IconButtonTest, TheCaptionIsDrawnInTheButtonsFontAndColours)
{
    button.SetWindowText(L"确定");
    // Nothing hovers over the button here, so the inactive colour is the one the caption must use.
    button.SetInactiveFgColor(RGB(200, 0, 0), 1);
    Picture idle;
    paint(button, idle, "caption");
    CRect all(0, 0, kW, kH);
    int reddish = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
        {
            COLORREF c = idle.at(x, y);
            // Counts near reds rather than exact RGB(200, 0, 0), so that glyph edges blended with
            // the background do not upset the result.
            reddish += GetRValue(c) > 150 && GetGValue(c) < 100 && GetBValue(c) < 100;
        }
    EXPECT_GT(reddish, 5);
    button.SetShowText(0);
    Picture hidden;
    paint(button, hidden, "hidden");
    // An idle flat button without caption, icon or focus is plain background: all 60 * 30 = 1800
    // pixels.
    EXPECT_EQ(hidden.count(all, sys(COLOR_BTNFACE)), kW * kH);
}

TEST_F(IconButtonTest, AFlatFocusRectangleIsDrawnThreePixelsInside)
{
    // Needed because a flat button shows no focus by default; GetFlatFocus starts at 0.
    button.SetFlatFocus(1, 1);
    button.SetFocus();
    Picture focused;
    paint(button, focused, "flatfocus");
    int marked = 0;
    // A focus rectangle is dotted, so no single column can be relied on; one changed pixel along
    // row 3 is enough. Rows 2 and 4 must stay clean, which makes the line one pixel thick.
    for (int x = 3; x < kW - 3; ++x)
        marked += focused.at(x, 3) != sys(COLOR_BTNFACE);
    EXPECT_GT(marked, 0);
    EXPECT_EQ(focused.at(kW / 2, 2), sys(COLOR_BTNFACE));
    EXPECT_EQ(focused.at(kW / 2, 4), sys(COLOR_BTNFACE));
}

TEST_F(IconButtonTest, APlainButtonClicksAndAHelpButtonOpensTheHelpInstead)
{
    zmfc::DialogDriver d(panel.m_hWnd);
    ASSERT_TRUE(d.click(IDC_HELP));
    EXPECT_EQ(panel.count(IDC_HELP, BN_CLICKED), 1);

    writeHostFile("C/Zor/Help/Dorix.chm", "ITSF");
    // The file lies in the second folder alone, so the search has to go past the first one.
    ZorExport::SetSearchPath({L"C:\\Zor\\", L"C:\\Zor\\Help\\"});
    button.SetHelpKey(L"图层管理");
    ASSERT_TRUE(d.click(IDC_HELP));
    EXPECT_EQ(panel.count(IDC_HELP, BN_CLICKED), 1) << "the help click never reaches the dialog";
    // One click makes three help calls in this order: the file is opened, the key is looked up as
    // a keyword, then in the index.
    EXPECT_THAT(recorded(L"htmlhelp"),
                ElementsAre(L"topic C:\\Zor\\Help\\Dorix.chm",
                            L"keyword C:\\Zor\\Help\\Dorix.chm: 图层管理 (index on failure)",
                            L"index C:\\Zor\\Help\\Dorix.chm: 图层管理"));
    EXPECT_EQ(button.GetState() & BST_PUSHED, 0u) << "and the button comes back up";
}

TEST_F(IconButtonTest, AHelpButtonWithoutAHelpFileDoesNothing)
{
    ZorExport::SetSearchPath({L"C:\\Zor\\"});
    button.SetHelpKey(L"图层管理");
    ASSERT_TRUE(zmfc::DialogDriver(panel.m_hWnd).click(IDC_HELP));
    // Even with no help to show, the click is kept from the dialog: a button with a help key does
    // not fall back to being a plain one.
    EXPECT_EQ(panel.count(IDC_HELP, BN_CLICKED), 0);
    EXPECT_TRUE(recorded(L"htmlhelp").empty());
}

TEST_F(IconButtonTest, TheButtonsCursorIsShownOverIt)
{
    EXPECT_EQ(button.SetBtnCursor(6010), 0) << "no such cursor";
    zwin::RegisterCursor(kModule, 6010, 32, 32, 0, 0);
    EXPECT_EQ(button.SetBtnCursor(6010), 1);
    ::SetCursor(nullptr);
    EXPECT_TRUE(button.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(button.m_hWnd),
                                   MAKELPARAM(1 /* HTCLIENT */, WM_MOUSEMOVE)));
    // The cursor was cleared just before, so whatever is shown now was set by the button's answer
    // to WM_SETCURSOR.
    HCURSOR shown = ::GetCursor();
    EXPECT_NE(shown, nullptr);
    EXPECT_EQ(button.SetBtnCursor(-1), 1);
    // After -1 the button holds no cursor, which makes this count the baseline. The first call
    // below adds one object; the second must free that one as it adds its own, or the count would
    // end at two more.
    int before = zwin::GdiObjectCount();
    EXPECT_EQ(button.SetBtnCursor(6010), 1);
    EXPECT_EQ(button.SetBtnCursor(6010), 1);
    EXPECT_EQ(zwin::GdiObjectCount(), before + 1) << "the previous cursor is freed";
}

TEST_F(IconButtonTest, ADisabledButtonDrawsItsIconInTheDisabledLook)
{
    button.SetIcon(IDI_IN, IDI_OUT, 16, 16);
    button.EnableWindow(FALSE);
    Picture disabled;
    paint(button, disabled, "disabled");
    // The centred icon's square, (22, 7) to (38, 23). None of the icon's own green may be left in
    // it, yet fewer than 256 background pixels shows that something was drawn.
    CRect icon((kW - 16) / 2, (kH - 16) / 2, (kW + 16) / 2, (kH + 16) / 2);
    EXPECT_EQ(disabled.count(icon, kGreen), 0);
    EXPECT_LT(disabled.count(icon, GetSysColor(COLOR_BTNFACE)), 16 * 16) << "but drawn";
}
