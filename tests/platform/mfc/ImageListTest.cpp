// Image lists: cutting bitmaps into images, the mask colour, drawing.
#include "MfcFixture.h"

#include "platform/mfc/gdi.h"

#include <gmock/gmock.h>

namespace
{
constexpr DWORD kRed = 0xFFFF0000;  // BGRA in memory: alpha, red, green, blue from the top byte
// Grey has equal channels, so it matches RGB(192, 192, 192) although COLORREF keeps red in the low
// byte and these pixels keep blue there.
constexpr DWORD kGrey = 0xFFC0C0C0; // the mask colour 0xC0C0C0
constexpr DWORD kBlue = 0xFF0000FF;

// A strip of `count` 16 x 16 images: image k is blue with a grey top-left pixel.
HBITMAP strip(int count)
{
    // A 32-bit row needs no padding, so the pixels form one run: three images take 48 * 16 = 768
    // values.
    std::vector<DWORD> bits(static_cast<size_t>(16 * count * 16), kBlue);
    // Index k * 16 stays in row 0, so three images get grey pixels at columns 0, 16 and 32.
    for (int k = 0; k < count; ++k)
        bits[static_cast<size_t>(k * 16)] = kGrey;
    // CreateBitmap copies the pixels, so the vector may go out of scope; the caller owns the
    // returned bitmap.
    return CreateBitmap(16 * count, 16, 1, 32, bits.data());
}

class ImageListTest : public MfcTest
{
};
} // namespace

TEST_F(ImageListTest, ABitmapIsCutIntoImagesAndTheMaskColourTurnsTransparent)
{
    CImageList list;
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 32));
    EXPECT_EQ(zmfc::imageListGrow(list), 32);
    CBitmap three, narrow;
    three.Attach(strip(3));
    // The null bits leave the pixels undefined, which is enough here because only the width of 8
    // matters.
    narrow.Attach(CreateBitmap(8, 16, 1, 32, nullptr));
    EXPECT_EQ(list.Add(&three, RGB(192, 192, 192)), 0);
    EXPECT_EQ(list.Add(&three, RGB(192, 192, 192)), 3) << "the index of the first image added";
    EXPECT_EQ(list.GetImageCount(), 6);
    EXPECT_EQ(list.Add(&narrow, RGB(192, 192, 192)), -1) << "narrower than one image";
    // Image 4 is the middle image of the second strip, which took indexes 3 to 5.
    std::vector<DWORD> px = zmfc::imageListPixels(list, 4);
    ASSERT_EQ(px.size(), 256u);
    EXPECT_EQ(px[0] >> 24, 0u) << "the grey pixel is transparent";
    EXPECT_EQ(px[1], kBlue);

    CImageList plain;
    ASSERT_TRUE(plain.Create(16, 16, ILC_COLOR24, 0, 4));
    plain.Add(&three, RGB(192, 192, 192));
    EXPECT_EQ(zmfc::imageListPixels(plain, 0)[0], kGrey) << "without ILC_MASK nothing is transparent";

    EXPECT_TRUE(list.Remove(0));
    EXPECT_EQ(list.GetImageCount(), 5);
    // Detach takes the handle away from the CImageList, so the explicit destroy below is not
    // repeated by its destructor.
    HIMAGELIST h = list.Detach();
    EXPECT_TRUE(ImageList_Destroy(h));
    EXPECT_FALSE(ImageList_Destroy(h)) << "a destroyed list is no list";
    EXPECT_EQ(ImageList_GetImageCount(h), 0);
}

TEST_F(ImageListTest, DrawingLeavesTransparentPixelsAndIsRecorded)
{
    CImageList list;
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 100));
    CBitmap one;
    one.Attach(strip(1));
    ASSERT_EQ(list.Add(&one, RGB(192, 192, 192)), 0);

    // A red background makes an untouched pixel distinguishable from both the blue of the image
    // and the grey of the mask.
    std::vector<DWORD> red(40 * 40, kRed);
    HBITMAP target = CreateBitmap(40, 40, 1, 32, red.data());
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    ASSERT_TRUE(ImageList_Draw(list, 0, dc, 10, 12, ILD_TRANSPARENT));
    EXPECT_EQ(GetPixel(dc, 10, 12), RGB(255, 0, 0)) << "the transparent pixel shows what was there";
    EXPECT_EQ(GetPixel(dc, 11, 12), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 9, 12), RGB(255, 0, 0)) << "nothing outside the image";
    std::vector<zwin::GdiCall> calls = zwin::DcCalls(dc, "ImageList_Draw");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rect.left, 10);
    // The rectangle's bottom is exclusive: 12 + 16 = 28.
    EXPECT_EQ(calls[0].rect.bottom, 28);
    EXPECT_EQ(calls[0].flags, ILD_TRANSPARENT);
    EXPECT_FALSE(ImageList_Draw(list, 1, dc, 0, 0, ILD_NORMAL)) << "no image 1";
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(target);
}
