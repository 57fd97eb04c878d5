// Converting the captured BMP to JPEG: written at the quality asked for,
// nothing written and 0 when the source or the save fails.
#include "commands/ScreenCapture.h"
#include "platform/image/ximage.h"
#include "platform/win/crt.h"
#include "tests/platform/image/BmpBytes.h"
#include "tests/platform/host/session_fixture.h"

#include <cstdio>
#include <cstdlib>

namespace
{
class ConvertImageToJpegTest : public SessionTest
{
protected:
    // A 24-bit BMP, bottom row first: the top row white, the rest black.
    static void writeBmp(const wchar_t* path, int w, int h)
    {
        const std::string b = BmpBytes(w, h, 24, false, [](int, int y) { return y == 0 ? 0xffffffu : 0u; });
        FILE* f = _wfopen(path, L"wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
    }
    static bool exists(const wchar_t* path)
    {
        FILE* f = _wfopen(path, L"rb");
        if (f)
            std::fclose(f);
        return f != nullptr;
    }
};

TEST_F(ConvertImageToJpegTest, WritesTheJpegKeepingTheRowOrder)
{
    writeBmp(L"C:\\shot.bmp", 16, 16);
    ASSERT_EQ(ConvertImageToJpeg(L"C:\\shot.bmp", L"C:\\shot.jpg", CXIMAGE_FORMAT_JPG, 100.0f), 1)
        << "a wrong first guess falls back to the content";
    CxImage back(L"C:\\shot.jpg", CXIMAGE_FORMAT_JPG);
    ASSERT_TRUE(back.IsValid());
    EXPECT_EQ(back.GetType(), static_cast<uint32_t>(CXIMAGE_FORMAT_JPG));
    EXPECT_EQ(back.GetWidth(), 16);
    EXPECT_GT(back.GetPixel(8, 0) & 0xff, 200u) << "the top row stays on top";
    EXPECT_LT(back.GetPixel(8, 12) & 0xff, 40u);
}

TEST_F(ConvertImageToJpegTest, FailuresReturnZeroAndWriteNothing)
{
    writeBmp(L"C:\\shot.bmp", 4, 4);
    EXPECT_EQ(ConvertImageToJpeg(L"C:\\shot.bmp", L"C:\\a.jpg", 0, 100.0f), 0);
    EXPECT_FALSE(exists(L"C:\\a.jpg"));
    EXPECT_EQ(ConvertImageToJpeg(L"C:\\missing.bmp", L"C:\\b.jpg", CXIMAGE_FORMAT_BMP, 100.0f), 0);
    EXPECT_FALSE(exists(L"C:\\b.jpg"));
    EXPECT_EQ(ConvertImageToJpeg(L"C:\\shot.bmp", L"C:\\no such folder\\c.jpg", CXIMAGE_FORMAT_BMP, 100.0f),
              0)
        << "a failed save is no success";
    EXPECT_FALSE(exists(L"C:\\no such folder\\c.jpg"));
}
} // namespace
