// The slide painter: what a paint records and what it leaves on the device
// context.
#include "platform/kernel/imagedraw.h"

#include "platform/kernel/kglobals.h"
#include "platform/kernel/slide.h"
#include "platform/kernel/storage.h"
#include "platform/win/codepage.h"
#include "platform/win/gdi.h"
#include "tests/platform/kernel/KSessionFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

// Paints slides onto memory bitmaps and checks three traces: the pixels, the GDI calls noted for
// the device context, and the static list of paints the painter keeps. A paint goes through Init,
// PaintSlide and then letting go of the device context. The first tests need no slide files; the
// later ones build a small slide library on disk and check name lookup, rereading after a change,
// and scaling.
TEST(TImageDrawDCTest, PaintFillsTheRectangleWithTheBackgroundAndIsRecorded)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&dc, 40, 30);
    CBitmap* old = dc.SelectObject(&bmp);
    dc.FillSolidRect(0, 0, 40, 30, RGB(255, 255, 255));
    // The list is static and outlives each painter, so it is emptied before paints are counted.
    TImageDrawDC::Recorded().clear();

    TImageDrawDC painter;
    painter.Init(&dc, CRect(5, 5, 25, 20), RGB(0, 0, 0));
    EXPECT_EQ(painter.PaintSlide(L"KUVSYS(00000283)"), 0) << "no such slide library";
    painter.m_pDC = nullptr; // what the callers do before releasing the DC
    EXPECT_EQ(dc.GetPixel(10, 10), RGB(0, 0, 0));
    // The rectangle runs to 25 and 20, so (24,19) is the last pixel inside it.
    EXPECT_EQ(dc.GetPixel(24, 19), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(25, 20), RGB(255, 255, 255)) << "right and bottom edges excluded";
    EXPECT_EQ(dc.GetPixel(4, 4), RGB(255, 255, 255));

    ASSERT_EQ(TImageDrawDC::Recorded().size(), 1u);
    const TImageDrawDC::Paint& p = TImageDrawDC::Recorded()[0];
    EXPECT_EQ(p.slide, L"KUVSYS(00000283)");
    EXPECT_EQ(p.rect.left, 5);
    EXPECT_EQ(p.rect.bottom, 20);
    EXPECT_EQ(p.background, RGB(0, 0, 0));
    // Puts the old bitmap back, since a bitmap should not be deleted while it is selected and bmp
    // is destroyed before dc.
    dc.SelectObject(old);
}

TEST(TImageDrawDCTest, WithoutADeviceContextNothingIsPaintedButThePaintIsRecorded)
{
    TImageDrawDC::Recorded().clear();
    TImageDrawDC painter;
    painter.Init(nullptr, CRect(0, 0, 10, 10), RGB(1, 2, 3));
    EXPECT_EQ(painter.PaintSlide(L"a.sld"), 0);
    painter.Init(nullptr, CRect(0, 0, 10, 10), RGB(1, 2, 3));
    painter.Detach();
    EXPECT_EQ(painter.m_pDC, nullptr);
    // After Detach a paint draws nothing but still adds a record, and a null name is recorded as
    // an empty string.
    EXPECT_EQ(painter.PaintSlide(nullptr), 0);
    ASSERT_EQ(TImageDrawDC::Recorded().size(), 2u);
    EXPECT_EQ(TImageDrawDC::Recorded()[1].slide, L"");
}

// ---------------------------------------------------------------- painting slides

namespace
{
// Lays out a library with one good and one damaged member, a good and a bad slide file, and a
// library that does not open. Files written under root + "/C" are the ones the kernel sees as C:\.
class SlidePaintTest : public KSessionTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, because root is used right after it.
        KSessionTest::SetUp();
        std::filesystem::create_directories(root + "/C/Lib");
        std::filesystem::create_directories(root + "/C/Work");
        m_oldDwbPath = ZorGeLib::g_sDwbPath;
        // A global of the kernel: it is the folder searched for names without one, and TearDown
        // has to restore it for the tests that follow.
        ZorGeLib::g_sDwbPath = L"C:\\Lib\\";
        TImageDrawDC::Recorded().clear();
        // A square slide: a red bottom edge, a white diagonal.
        zkernel::TSlide s;
        s.width = 10;
        s.height = 10;
        // A stroke is a colour and two end points. The colour is written 0xRRGGBB, unlike a
        // COLORREF, so 0xFF0000 is red.
        s.strokes = {{0xFF0000, 0, 0, 10, 0}, {0xFFFFFF, 0, 0, 10, 10}};
        ASSERT_TRUE(zkernel::WriteSlideFile(L"C:\\Work\\00000001.sld", s));
        ASSERT_TRUE(zkernel::WriteSlideFile(L"C:\\Work\\one.sld", s));
        // Well formed but for its stroke, which reaches x 99 in a slide 10 wide.
        std::ofstream(root + "/C/Work/00000002.sld") << "ZSLD 1\nsize 10 10\ns 0 0 99 1\nend\n";
        std::ofstream(root + "/C/Work/bad.sld") << "not a slide";
        LUGiSlideStorage slb(L"C:\\Lib\\SYM.slb", 35);
        ASSERT_TRUE(slb.Append(L"C:\\Work\\00000001.sld"));
        // Append takes the damaged slide without complaint; the damage shows only when it is
        // painted.
        ASSERT_TRUE(slb.Append(L"C:\\Work\\00000002.sld"));
        ASSERT_TRUE(slb.Close());
        std::ofstream(root + "/C/Lib/DAMAGED.slb") << "ZSLB garbage";
    }
    void TearDown() override
    {
        ZorGeLib::g_sDwbPath = m_oldDwbPath;
        KSessionTest::TearDown();
    }

    // A white 40 x 30 bitmap to paint on.
    struct Canvas
    {
        Canvas()
        {
            dc.CreateCompatibleDC(nullptr);
            bmp.CreateCompatibleBitmap(&dc, 40, 30);
            old = dc.SelectObject(&bmp);
            dc.FillSolidRect(0, 0, 40, 30, RGB(255, 255, 255));
            // The white fill above is itself a FillSolidRect, so the calls are cleared to leave
            // only the painter's own to count.
            zwin::ClearDcCalls(dc.m_hDC);
        }
        // The bitmap has to leave the device context before the members are destroyed, bmp ahead
        // of dc.
        ~Canvas() { dc.SelectObject(old); }
        // Uses a new painter each time and detaches it, so nothing carries over from one paint to
        // the next through the painter.
        int paint(const wchar_t* slide, CRect rect, COLORREF background = RGB(0, 0, 0))
        {
            TImageDrawDC painter;
            painter.Init(&dc, rect, background);
            int result = painter.PaintSlide(slide);
            painter.Detach();
            return result;
        }
        CDC dc;
        CBitmap bmp;
        CBitmap* old = nullptr;
    };

    CString m_oldDwbPath;
};

TEST_F(SlidePaintTest, NamesThatReadPaintTheirStrokesOthersTheBackgroundOnly)
{
    struct Case
    {
        const wchar_t* slide;
        int result;
    } cases[] = {
        {L"C:\\Lib\\SYM(00000001)", 1}, // a library reference with its folder
        {L"SYM(00000001)", 1},          // ... of the library folder
        {L"c:\\lib\\sym(00000001)", 1}, // names found without regard to case
        {L"C:\\Work\\one.sld", 1},      // a slide file
        {L"C:\\Work\\ONE.SLD", 1},
        {L"C:\\Lib\\SYM(00000009)", 0},     // no such member
        {L"C:\\Lib\\NONE(00000001)", 0},    // no such library
        {L"C:\\Lib\\DAMAGED(00000001)", 0}, // a library that does not open
        {L"C:\\Lib\\SYM(00000002)", 0},     // a damaged member
        {L"C:\\Work\\bad.sld", 0},          // a damaged file
        {L"C:\\Work\\missing.sld", 0},
        {L"C:\\Work\\one", 0}, // neither form
        {L"", 0},
    };
    for (const Case& c : cases)
    {
        // A new canvas for each row, so that the call counts start from zero.
        Canvas canvas;
        EXPECT_EQ(canvas.paint(c.slide, CRect(5, 5, 25, 20)), c.result) << WideToUtf8(c.slide);
        const std::vector<zwin::GdiCall> fills = zwin::DcCalls(canvas.dc.m_hDC, "FillSolidRect");
        ASSERT_EQ(fills.size(), 1u) << WideToUtf8(c.slide);
        EXPECT_EQ(fills[0].brush, RGB(0, 0, 0));
        // The good slide has two strokes. A damaged one must give none at all, not the part that
        // could be read.
        EXPECT_EQ(zwin::DcCalls(canvas.dc.m_hDC, "LineTo").size(), c.result ? 2u : 0u) << WideToUtf8(c.slide);
        EXPECT_EQ(canvas.dc.GetPixel(4, 4), RGB(255, 255, 255)) << "nothing outside the rectangle";
        ASSERT_FALSE(TImageDrawDC::Recorded().empty());
        // The record tells a painted slide from a bare background, which the fill alone does not.
        EXPECT_EQ(TImageDrawDC::Recorded().back().found, c.result == 1) << WideToUtf8(c.slide);
    }
}

TEST_F(SlidePaintTest, ALibraryChangedOrGoneSinceTheLastPaintIsReadAfresh)
{
    {
        Canvas canvas;
        // This first paint gives the painter a chance to remember the library, which the later
        // paints must not rely on.
        ASSERT_EQ(canvas.paint(L"SYM(00000001)", CRect(0, 0, 20, 20)), 1);
        EXPECT_EQ(zwin::DcCalls(canvas.dc.m_hDC, "LineTo").size(), 2u);
    }
    // The member now holds one stroke more.
    zkernel::TSlide s;
    s.width = 10;
    s.height = 10;
    s.strokes = {{0xFF0000, 0, 0, 10, 0}, {0xFFFFFF, 0, 0, 10, 10}, {0x00FF00, 0, 10, 10, 0}};
    ASSERT_TRUE(zkernel::WriteSlideFile(L"C:\\Work\\00000001.sld", s));
    {
        LUGiSlideStorage slb(L"C:\\Lib\\SYM.slb", 35);
        ASSERT_TRUE(slb.Append(L"C:\\Work\\00000001.sld"));
        ASSERT_TRUE(slb.Close());
    }
    {
        Canvas canvas;
        ASSERT_EQ(canvas.paint(L"SYM(00000001)", CRect(0, 0, 20, 20)), 1);
        // Three lines are the new contents; an answer from the earlier reading would give two.
        EXPECT_EQ(zwin::DcCalls(canvas.dc.m_hDC, "LineTo").size(), 3u);
    }
    std::filesystem::remove(root + "/C/Lib/SYM.slb");
    Canvas canvas;
    // With the file gone the paint must fail, even though the same name was painted twice before.
    EXPECT_EQ(canvas.paint(L"SYM(00000001)", CRect(0, 0, 20, 20)), 0);
}

TEST_F(SlidePaintTest, TheSlideIsScaledIntoTheRectangleKeepingItsProportions)
{
    // 21 x 11 pixels: the square slide becomes 10 pixels a side, centred
    // across, the bottom edge on the rectangle's last row.
    Canvas canvas;
    ASSERT_EQ(canvas.paint(L"SYM(00000001)", CRect(2, 3, 23, 14)), 1);
    const std::vector<zwin::GdiCall> lines = zwin::DcCalls(canvas.dc.m_hDC, "LineTo");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].pen, RGB(255, 0, 0));
    // The smaller side has 11 pixels, a span of 10. Across, the span is 20, so 5 are left on each
    // side: x runs from 2 + 5 = 7 to 17. The last row is 14 - 1 = 13, and the top is 13 - 10 = 3.
    EXPECT_EQ(lines[0].points[0].x, 7);
    EXPECT_EQ(lines[0].points[0].y, 13);
    EXPECT_EQ(lines[0].points[1].x, 17);
    EXPECT_EQ(lines[0].points[1].y, 13);
    EXPECT_EQ(lines[1].pen, RGB(255, 255, 255));
    EXPECT_EQ(lines[1].points[1].x, 17);
    EXPECT_EQ(lines[1].points[1].y, 3) << "slide y counts up, the screen's down";
    EXPECT_EQ(canvas.dc.GetPixel(10, 13), RGB(255, 0, 0));
    // The diagonal runs from (7,13) to (17,3), so its middle is (12,8).
    EXPECT_EQ(canvas.dc.GetPixel(12, 8), RGB(255, 255, 255));
    EXPECT_EQ(canvas.dc.GetPixel(4, 8), RGB(0, 0, 0)) << "the margin keeps the background";

    // For a look: the painted slide.
    std::filesystem::create_directories(ZAPI_BINARY_DIR "/pictures");
    const std::string png = ZAPI_BINARY_DIR "/pictures/slide-painter.png";
    Canvas big;
    big.paint(L"SYM(00000001)", CRect(0, 0, 40, 30), RGB(33, 40, 48));
    ASSERT_TRUE(zwin::SavePng(big.dc.m_hDC, png));
    // Reading the file back shows that a usable picture was written, not just that the save
    // reported success.
    HBITMAP back = zwin::LoadPng(png);
    ASSERT_NE(back, nullptr);
    ::DeleteObject(back);
}
} // namespace
