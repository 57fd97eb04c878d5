// The image class: BMP read in either row order, JPEG written and read back
// close to the pixels, bad input refused.
#include "platform/image/ximage.h"
#include "tests/platform/image/BmpBytes.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// An asymmetric picture: left half red, right half blue, with the top row
// green, so that a flip or a mirror shows.
uint32_t pattern(int x, int y, int w)
{
    if (y == 0)
        return 0x00ff00;
    return x < w / 2 ? 0xff0000 : 0x0000ff;
}

std::string bmp(int w, int h, int bits, bool topDown)
{
    return BmpBytes(w, h, bits, topDown, [w](int x, int y) { return pattern(x, y, w); });
}

bool near(uint32_t a, uint32_t b, int tol)
{
    for (int s = 0; s < 24; s += 8)
        if (std::abs(int((a >> s) & 0xff) - int((b >> s) & 0xff)) > tol)
            return false;
    return true;
}

TEST(CxImageTest, BmpRowOrdersAndDepthsReadTheSamePicture)
{
    for (int bits : {24, 32})
        for (bool topDown : {false, true})
        {
            CxImage img;
            ASSERT_TRUE(img.DecodeBmp(bmp(7, 5, bits, topDown))) << bits << topDown;
            EXPECT_EQ(img.GetWidth(), 7);
            EXPECT_EQ(img.GetHeight(), 5);
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 7; ++x)
                    EXPECT_EQ(img.GetPixel(x, y), pattern(x, y, 7))
                        << bits << " " << topDown << " " << x << "," << y;
        }
}

TEST(CxImageTest, JpegAtQualityHundredKeepsThePixels)
{
    CxImage img;
    ASSERT_TRUE(img.DecodeBmp(bmp(32, 16, 24, false)));
    img.SetJpegQualityF(100.0f);
    std::string jpeg;
    ASSERT_TRUE(img.EncodeJpeg(jpeg));
    CxImage back;
    ASSERT_TRUE(back.DecodeJpeg(jpeg));
    ASSERT_EQ(back.GetWidth(), 32);
    ASSERT_EQ(back.GetHeight(), 16);
    // Away from the colour edges (chroma is subsampled).
    for (auto [x, y] : {std::pair{2, 8}, {29, 8}, {2, 14}, {29, 14}})
        EXPECT_TRUE(near(back.GetPixel(x, y), pattern(x, y, 32), 24))
            << x << "," << y << " " << std::hex << back.GetPixel(x, y);
}

TEST(CxImageTest, QualityIsClampedAndBadInputRefused)
{
    CxImage img;
    img.SetJpegQualityF(-3.0f);
    EXPECT_EQ(img.GetJpegQualityF(), 0.0f);
    img.SetJpegQualityF(250.0f);
    EXPECT_EQ(img.GetJpegQualityF(), 100.0f);
    std::string none;
    EXPECT_FALSE(img.EncodeJpeg(none)) << "an empty image";

    std::string good = bmp(4, 4, 24, false);
    std::string cut = good.substr(0, good.size() - 10);
    std::string rle = good;
    rle[30] = 1;
    std::string eightBit = good;
    eightBit[28] = 8;
    for (const std::string& bad : {cut, rle, eightBit, std::string("BM"), std::string("not an image")})
    {
        CxImage b;
        EXPECT_FALSE(b.DecodeBmp(bad));
        EXPECT_FALSE(b.IsValid());
        EXPECT_FALSE(b.DecodeJpeg(bad));
    }
}
} // namespace
