// The owner-drawn bitmap button: it owns its bitmaps, and paints face,
// bitmap and caption, sunken while pressed.
#include "MfcFixture.h"

#include "platform/mfc/buttonst.h"
#include "platform/mfc/driver.h"
#include "platform/mfc/gdi.h"
#include "platform/mfc/hostdlg.h"
#include "platform/win/sysinfo.h"

#include <cstdint>
#include <vector>

using namespace zmfc;

namespace
{
// A COLORREF keeps red in its low byte, while the 32-bit pixel keeps blue there, so red and blue
// change places: RGB(255, 0, 0) becomes 0x00FF0000. The caller owns the bitmap until it gives it
// to a button.
HBITMAP Solid(COLORREF c, int cx = 16, int cy = 15)
{
    // 32-bit rows: blue, green, red, unused.
    std::vector<uint32_t> bits(static_cast<size_t>(cx) * cy,
                               GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c));
    return ::CreateBitmap(cx, cy, 1, 32, bits.data());
}

class ButtonSTTest : public MfcTest
{
protected:
    void SetUp() override
    {
        MfcTest::SetUp();
        ASSERT_TRUE(
            panel.CreateEx(0, L"Panel", L"panel", WS_POPUP | WS_VISIBLE, CRect(0, 0, 120, 60), nullptr, 0));
        // The button starts 20 down in the panel, and the tests read panel coordinates: y 22 is
        // the button's row 2.
        ASSERT_TRUE(
            button.Create(L"显示", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 20, 90, 40), &panel, 1128));
    }
    // Repaints the button at once, captures the whole panel and reads one pixel in panel
    // coordinates. The bitmap is selected out of the DC before it is deleted, as GDI does not
    // delete a selected one.
    COLORREF pixel(int x, int y)
    {
        button.Invalidate();
        button.UpdateWindow();
        HBITMAP shot = CaptureWindow(&panel);
        EXPECT_NE(shot, nullptr);
        CDC reader;
        reader.CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(reader, shot);
        COLORREF c = reader.GetPixel(x, y);
        ::SelectObject(reader, old);
        ::DeleteObject(shot);
        return c;
    }
    CWnd panel;
    // Declared after the panel, so it is destroyed first, while its parent still exists.
    CButtonST button;
};
} // namespace

TEST_F(ButtonSTTest, DrawsItsBitmapAtTheLeftAndTakesOverTheOneItIsGiven)
{
    EXPECT_EQ(pixel(10, 22), GetSysColor(COLOR_3DFACE)); // no bitmap yet: the face above the caption
    HBITMAP red = Solid(RGB(255, 0, 0));
    EXPECT_EQ(button.SetBitmaps(red, 16, 15), BTNST_OK);
    EXPECT_EQ(button.GetBitmapIn(), red);
    EXPECT_EQ(button.GetBitmapOut(), nullptr);
    EXPECT_EQ(button.GetBitmapSize(), CSize(16, 15));
    EXPECT_EQ(pixel(10, 30), RGB(255, 0, 0));
    EXPECT_EQ(pixel(60, 22), GetSysColor(COLOR_3DFACE)); // right of the bitmap: face and caption

    HBITMAP blue = Solid(RGB(0, 0, 255));
    button.SetBitmaps(blue, 16, 15);
    EXPECT_EQ(pixel(10, 30), RGB(0, 0, 255));
    // DeleteObject fails on a handle that is already gone, which is how the test sees that the
    // button deleted it.
    EXPECT_FALSE(::DeleteObject(red)) << "the old bitmap was deleted by the button";
    // A null bitmap is reported as an error, yet it still removes and deletes the current one.
    EXPECT_EQ(button.SetBitmaps(nullptr, 16, 15), BTNST_INVALIDRESOURCE);
    EXPECT_FALSE(::DeleteObject(blue));
    EXPECT_EQ(pixel(10, 22), GetSysColor(COLOR_3DFACE));
}

// The 15-pixel-high bitmap is centred in the 20-pixel button: (20 - 15) / 2 = 2, so its corner is
// at (3, 22) in the panel. Pressed, it moves to (4, 23), and the old corner shows the face again.
TEST_F(ButtonSTTest, APressedButtonIsSunkenAndItsBitmapMovesByOnePixel)
{
    button.SetBitmaps(Solid(RGB(0, 128, 0), 16, 15), 16, 15);
    // Up: the bitmap starts at x 3 (the top edge is light).
    EXPECT_EQ(pixel(3, 20 + 2), RGB(0, 128, 0));
    EXPECT_EQ(pixel(0, 20), GetSysColor(COLOR_3DHILIGHT));
    DialogDriver driver(panel.m_hWnd);
    ASSERT_TRUE(driver.mouse(1128, WM_LBUTTONDOWN, CPoint(5, 5), MK_LBUTTON));
    HBITMAP shot = CaptureWindow(&panel);
    CDC reader;
    reader.CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(reader, shot);
    // The same edge pixel was light while the button was up; the swap to shadow makes it look
    // sunken.
    EXPECT_EQ(reader.GetPixel(0, 20), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(reader.GetPixel(3, 22), GetSysColor(COLOR_3DFACE));
    EXPECT_EQ(reader.GetPixel(4, 23), RGB(0, 128, 0));
    ::SelectObject(reader, old);
    ::DeleteObject(shot);
    driver.mouse(1128, WM_LBUTTONUP, CPoint(5, 5));
}

TEST(HostFrameTest, TheHostsFrameIsTheMainFrame)
{
    EXPECT_EQ(acedGetAcadFrame(), mainFrame());
}
