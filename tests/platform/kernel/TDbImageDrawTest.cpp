// The slide painter: what a paint records and what it leaves on the device
// context.
#include "platform/kernel/imagedraw.h"

#include <gtest/gtest.h>

TEST(TImageDrawDCTest, PaintFillsTheRectangleWithTheBackgroundAndIsRecorded)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&dc, 40, 30);
    CBitmap* old = dc.SelectObject(&bmp);
    dc.FillSolidRect(0, 0, 40, 30, RGB(255, 255, 255));
    TImageDrawDC::Recorded().clear();

    TImageDrawDC painter;
    painter.Init(&dc, CRect(5, 5, 25, 20), RGB(0, 0, 0));
    EXPECT_EQ(painter.PaintSlide(L"KUVSYS(00000283)"), 0) << "no slide library known";
    painter.m_pDC = nullptr; // what the callers do before releasing the DC
    EXPECT_EQ(dc.GetPixel(10, 10), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(24, 19), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(25, 20), RGB(255, 255, 255)) << "right and bottom edges excluded";
    EXPECT_EQ(dc.GetPixel(4, 4), RGB(255, 255, 255));

    ASSERT_EQ(TImageDrawDC::Recorded().size(), 1u);
    const TImageDrawDC::Paint& p = TImageDrawDC::Recorded()[0];
    EXPECT_EQ(p.slide, L"KUVSYS(00000283)");
    EXPECT_EQ(p.rect.left, 5);
    EXPECT_EQ(p.rect.bottom, 20);
    EXPECT_EQ(p.background, RGB(0, 0, 0));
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
    EXPECT_EQ(painter.PaintSlide(nullptr), 0);
    ASSERT_EQ(TImageDrawDC::Recorded().size(), 2u);
    EXPECT_EQ(TImageDrawDC::Recorded()[1].slide, L"");
}
