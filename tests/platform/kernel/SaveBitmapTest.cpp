#include "platform/kernel/savebitmap.h"
#include "tests/support/UserFileFaults.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <string>
#include <vector>

namespace
{
uint32_t le32(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
} // namespace

TEST(SaveBitmapToFile, WritesABottomUpBmpThatKeepsRowsAndColumnsApart)
{
    // 3 x 2, top row red then green then blue, bottom row white: asymmetric
    // both ways, so a flipped or mirrored image fails.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(dc, 3, 2);
    HGDIOBJ old = SelectObject(dc, bmp);
    const COLORREF top[3] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    for (int x = 0; x < 3; ++x)
    {
        SetPixel(dc, x, 0, top[x]);
        SetPixel(dc, x, 1, RGB(255, 255, 255));
    }
    SelectObject(dc, old);
    DeleteDC(dc);

    std::string dir =
        (std::filesystem::temp_directory_path() / ("zk-bmp-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(dir);
    std::string file = dir + "/shot.bmp";
    ASSERT_EQ(SaveBitmapToFile(bmp, std::wstring(file.begin(), file.end()).c_str()), 1);
    DeleteObject(bmp);

    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(b.size(), 54u + 2 * 12u); // rows of 9 bytes padded to 12
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(le32(b, 2), b.size());
    EXPECT_EQ(le32(b, 18), 3u);
    EXPECT_EQ(le32(b, 22), 2u); // positive: bottom row first
    EXPECT_EQ(b[28], 24);
    // First stored row is the bottom (white); the second is the top, in BGR.
    EXPECT_EQ(b[54], 255);
    EXPECT_EQ(b[54 + 12 + 0], 0);   // red pixel: blue
    EXPECT_EQ(b[54 + 12 + 2], 255); // red pixel: red
    EXPECT_EQ(b[54 + 12 + 4], 255); // green pixel: green
    EXPECT_EQ(b[54 + 12 + 6], 255); // blue pixel: blue
    EXPECT_EQ(b[54 + 12 + 8], 0);   // blue pixel: red
    std::filesystem::remove_all(dir);
}

TEST(SaveBitmapToFile, RefusesUnknownBitmapsAndUnwritablePaths)
{
    EXPECT_EQ(SaveBitmapToFile(nullptr, L"C:\\x.bmp"), 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(dc, 2, 2);
    DeleteDC(dc);
    EXPECT_EQ(SaveBitmapToFile(bmp, L"/nonexistent-folder-zk/x.bmp"), 0);
    DeleteObject(bmp);
}

TEST(SaveBitmapToFile, AFailedSaveLeavesThePictureThatWasThere)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(dc, 4, 4);
    DeleteDC(dc);
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("zk-bmp-faults-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/shot.bmp";
    std::ofstream(file, std::ios::binary) << "the picture before";
    const std::wstring win(file.begin(), file.end());
    for (zfaults::Fault f : zfaults::kAllFaults)
        zfaults::ExpectSurvives(f, file, file + ".bak",
                                [&] { return SaveBitmapToFile(bmp, win.c_str()) == 1; });
    DeleteObject(bmp);
    std::filesystem::remove_all(dir);
}
