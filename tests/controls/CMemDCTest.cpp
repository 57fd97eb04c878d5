// The memory device context: painting goes off screen and reaches the
// target in one copy of its clip box; a printer is drawn on directly.
#include "ControlFixture.h"

#include "toolkit/controls/CMemDC.h"

namespace
{
// Wraps a white 50 by 50 bitmap in a CMemDC, draws through the wrapper and reads the target's
// pixels. The inner braces matter: the wrapper's destructor copies the picture, so a pixel read
// inside them still has the old colour unless the target is marked as printing. GDI object counts
// and recorded BitBlt calls show what that destructor did.
constexpr COLORREF kWhite = RGB(255, 255, 255), kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);

class MemDCTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        ASSERT_TRUE(target.CreateCompatibleDC(nullptr));
        ASSERT_TRUE(surface.CreateBitmap(50, 50, 1, 32, nullptr));
        old = target.SelectObject(&surface);
        target.FillSolidRect(0, 0, 50, 50, kWhite);
    }
    void TearDown() override
    {
        // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
        // before the members are destroyed.
        target.SelectObject(old);
        ControlTest::TearDown();
    }
    CDC target;
    CBitmap surface;
    CBitmap* old = nullptr;
};
} // namespace

TEST_F(MemDCTest, ThePictureReachesTheTargetWhenThePaintingEnds)
{
    int objects = zwin::GdiObjectCount();
    {
        CMemDC mem(&target);
        mem->FillSolidRect(10, 10, 20, 20, kRed);
        EXPECT_EQ(target.GetPixel(15, 15), kWhite) << "nothing shows while painting";
    }
    EXPECT_EQ(target.GetPixel(15, 15), kRed);
    EXPECT_EQ(target.GetPixel(5, 5), RGB(0, 0, 0)) << "the whole clip box is copied, unpainted parts black";
    EXPECT_EQ(zwin::GdiObjectCount(), objects) << "the off-screen bitmap and context are gone";
    EXPECT_EQ(zwin::DcCalls(target.m_hDC, "BitBlt").size(), 1u);
}

TEST_F(MemDCTest, OnlyTheClipBoxIsPaintedInTheTargetsCoordinates)
{
    target.IntersectClipRect(10, 10, 30, 30);
    {
        CMemDC mem(&target);
        // The off-screen bitmap covers just the clip box; moving the origin to its corner lets
        // callers go on drawing in the target's coordinates.
        EXPECT_EQ(mem.GetWindowOrg(), CPoint(10, 10));
        mem.FillSolidRect(0, 0, 50, 50, kBlue);
        mem.FillSolidRect(20, 20, 5, 5, kRed);
    }
    // GetPixel fails outside the clip region, so the clip is lifted before the untouched pixels
    // are read.
    target.SelectClipRgn(nullptr);
    EXPECT_EQ(target.GetPixel(12, 12), kBlue);
    EXPECT_EQ(target.GetPixel(22, 22), kRed);
    EXPECT_EQ(target.GetPixel(5, 5), kWhite);
    EXPECT_EQ(target.GetPixel(35, 35), kWhite);
}

TEST_F(MemDCTest, APrinterIsDrawnOnDirectlyAndKeepsItsContext)
{
    target.m_bPrinting = TRUE;
    {
        CMemDC mem(&target);
        EXPECT_EQ(mem.m_hDC, target.m_hDC);
        mem.FillSolidRect(10, 10, 20, 20, kRed);
        EXPECT_EQ(target.GetPixel(15, 15), kRed);
    }
    EXPECT_EQ(target.GetPixel(15, 15), kRed);
    // For a deleted context GetObjectType would return 0.
    EXPECT_EQ(GetObjectType(target.m_hDC), OBJ_MEMDC) << "the target's context is not deleted";
    EXPECT_TRUE(zwin::DcCalls(target.m_hDC, "BitBlt").empty());
}

TEST_F(MemDCTest, ATargetIsRequired)
{
    {
        // The braces make the destructor run on an object built without a target before the
        // asserts are counted, so both ends together must give exactly one.
        CMemDC mem(nullptr);
    }
    auto asserts = recorded(L"assert");
    ASSERT_EQ(asserts.size(), 1u);
    EXPECT_TRUE(asserts[0].ends_with(L"pDC != 0"));
}
