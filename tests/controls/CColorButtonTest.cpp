// The colour swatch: its band of colour below the caption, raised or sunk.
#include "ControlFixture.h"

#include "platform/mfc/driver.h"
#include "toolkit/controls/CColorButton.h"

namespace
{
// Draws a button window on the test panel and reads single pixels and pixel counts back from
// pictures of it. SetUp makes a plain owner-drawn button, lets go of its C++ object and has the
// swatch take the window over by its id, as it would a dialog's control. The tests then ask for a
// drawing through paint or send mouse input through DialogDriver. Coordinates are the button's
// own, 100 by 60 from its top left corner.
constexpr int IDC_COLOUR = 1001;
constexpr int kW = 100, kH = 60;
constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);
constexpr COLORREF kSwatch = RGB(0, 128, 255);
// The band: a tenth in from the sides, from two thirds down to a tenth above the bottom.
const CRect kBand(10, 40, 90, 54);

class ColorButtonTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        CButton plain;
        ASSERT_TRUE(plain.Create(L"颜色", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                                 CRect(10, 10, 10 + kW, 10 + kH), &panel, IDC_COLOUR));
        // Without Detach the destructor of plain would destroy the window at the end of SetUp, and
        // the swatch would be left without one.
        plain.Detach();
        ASSERT_TRUE(swatch.Attach(IDC_COLOUR, &panel));
        swatch.SetColor(kSwatch);
    }
    CColorButton swatch;
};
} // namespace

TEST_F(ColorButtonTest, AttachTakesOverTheDialogItemOrSaysItCannot)
{
    CColorButton other;
    EXPECT_FALSE(other.Attach(4711, &panel));
    // FromHandlePermanent finds only objects that own their handle, so a temporary wrapper could
    // not pass for the swatch.
    EXPECT_EQ(CWnd::FromHandlePermanent(panel.GetDlgItem(IDC_COLOUR)->m_hWnd), &swatch);
}

TEST_F(ColorButtonTest, TheBandShowsTheColourInARaisedFrame)
{
    Picture up;
    paint(swatch, up, "up");
    EXPECT_EQ(up.count(kBand, kSwatch), kBand.Width() * kBand.Height());
    EXPECT_EQ(up.at(kBand.left - 1, kBand.top + 5), GetSysColor(COLOR_BTNFACE));
    // The right and bottom of a CRect lie outside it, so row 54 is the first one below the band.
    EXPECT_EQ(up.at(kBand.left + 5, kBand.bottom), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(up.at(0, 0), kWhite);
    EXPECT_EQ(up.at(kW - 1, kH - 1), kBlack);

    swatch.SetColor(RGB(255, 0, 0));
    EXPECT_EQ(up.at(kBand.left + 5, kBand.top + 5), kSwatch) << "a new colour waits for the next paint";
    Picture red;
    paint(swatch, red, "red");
    EXPECT_EQ(red.at(kBand.left + 5, kBand.top + 5), RGB(255, 0, 0));
}

TEST_F(ColorButtonTest, PressedTheFrameAndTheBandSink)
{
    zmfc::DialogDriver d(panel.m_hWnd);
    ASSERT_TRUE(d.mouse(IDC_COLOUR, WM_LBUTTONDOWN, CPoint(5, 5), MK_LBUTTON));
    Picture down;
    ASSERT_TRUE(down.load(&swatch, dir() + "/down.png"));
    // Sunk is the raised frame with its colours exchanged: black at the top left, white at the
    // bottom right.
    EXPECT_EQ(down.at(0, 0), kBlack);
    EXPECT_EQ(down.at(kW - 1, kH - 1), kWhite);
    EXPECT_EQ(down.at(kBand.left, kBand.top), kBlack);
    EXPECT_EQ(down.at(kBand.right - 1, kBand.bottom - 1), kWhite);
    EXPECT_EQ(down.at(kBand.left + 5, kBand.top + 5), kSwatch);

    ASSERT_TRUE(d.mouse(IDC_COLOUR, WM_LBUTTONUP, CPoint(5, 5)));
    Picture up;
    paint(swatch, up, "again");
    EXPECT_EQ(up.at(0, 0), kWhite);
    EXPECT_EQ(up.at(kBand.left, kBand.top), kSwatch)
        << "a full redraw of a released button leaves the band plain";
}

TEST_F(ColorButtonTest, TheCaptionGetsTheButtonsOwnLargeFont)
{
    Picture first;
    paint(swatch, first, "font");
    CFont* font = swatch.GetFont();
    ASSERT_NE(font, nullptr);
    LOGFONT lf{};
    font->GetLogFont(&lf);
    EXPECT_STREQ(lf.lfFaceName, L"仿宋_GB2312");
    // 30 * 96 / 72 = 40; the minus sign asks for character height rather than cell height.
    EXPECT_EQ(lf.lfHeight, -40) << "30 points at 96 pixels an inch";
    CRect caption(0, 0, kW, kBand.top);
    // The caption area has 100 * 40 = 4000 pixels. A one-pixel frame takes 178 of them (100 on
    // top, 39 down each side), so an allowance of 200 means that the frame alone cannot pass for
    // text.
    EXPECT_LT(first.count(caption, GetSysColor(COLOR_BTNFACE)), caption.Width() * caption.Height() - 2 * kW)
        << "the caption's ink";
}

TEST_F(ColorButtonTest, OnlyAnOwnerDrawnButtonIsDrawn)
{
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_STATIC;
    dis.hwndItem = swatch.m_hWnd;
    swatch.DrawItem(&dis);
    auto asserts = recorded(L"assert");
    ASSERT_EQ(asserts.size(), 1u);
    // The assert's text has its macros expanded, so ODT_BUTTON appears as 4; what precedes the
    // condition is not compared.
    EXPECT_TRUE(asserts[0].ends_with(L"lpDrawItemStruct->CtlType==4"))
        << CStringA(asserts[0].c_str()).GetString();
}
