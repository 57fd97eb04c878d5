/*
 * These tests drive module loading and the string, bitmap, icon and cursor calls of the Windows
 * layer against files laid out under a temporary drive root. The helpers at the top build BMP and
 * cursor files byte by byte, so the expected pixels, sizes and hot spots are known exactly. A
 * typical test writes a resource file, ties its folder to a module name, gets the module handle,
 * and then loads through the Win32 calls. Modules, resources and system colours outlive a single
 * test, so the fixture resets them both before and after.
 */
#include "platform/win/resources.h"

#include "platform/win/gdi.h"
#include "platform/win/sysinfo.h"

#include "TempRoot.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{

// Low byte first, as BMP and cursor files store numbers whatever the host's byte order. The string
// must already reach past `at + 1`, since nothing here grows it.
void Put16(std::string& s, size_t at, uint16_t v)
{
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
}
void Put32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A BITMAPINFOHEADER with its colour table and rows (bottom row first).
std::string Dib(int w, int h, int bpp, const std::vector<uint32_t>& palette, const std::vector<BYTE>& rows)
{
    // The header starts as zeros, so every field not set below reads as 0, including the
    // compression field, where 0 means plain uncompressed rows.
    std::string s(40 + 4 * palette.size(), '\0');
    Put32(s, 0, 40);
    Put32(s, 4, static_cast<uint32_t>(w));
    Put32(s, 8, static_cast<uint32_t>(h));
    Put16(s, 12, 1);
    Put16(s, 14, static_cast<uint16_t>(bpp));
    Put32(s, 32, static_cast<uint32_t>(palette.size()));
    // An entry 0x00RRGGBB written low byte first lands as blue, green, red, 0, which is the order
    // a BMP colour table uses.
    for (size_t i = 0; i < palette.size(); ++i)
        Put32(s, 40 + 4 * i, palette[i]);
    // Rows go in as given: the caller must already have padded each to a multiple of 4 bytes and
    // put the bottom one first.
    s.append(rows.begin(), rows.end());
    return s;
}

// A 4 x 2 8-bit BMP: top row indexes 0 1 2 3, bottom row 3 2 1 0.
std::string Bmp8(const std::vector<uint32_t>& palette)
{
    // Four 8-bit pixels fill exactly 4 bytes, so these rows need no padding.
    std::string dib = Dib(4, 2, 8, palette, {3, 2, 1, 0, 0, 1, 2, 3});
    std::string s(14, '\0');
    s[0] = 'B';
    s[1] = 'M';
    Put32(s, 2, static_cast<uint32_t>(14 + dib.size()));
    // Where the pixels start: with four palette entries 14 + 40 + 16 = 70, and the 8 bytes of rows
    // make the file 78 long.
    Put32(s, 10, static_cast<uint32_t>(14 + 40 + 4 * palette.size()));
    return s + dib;
}

// A one-image cursor file, 32 bits, w x w, with its hot spot.
std::string Cur(int w, int hotX, int hotY)
{
    std::vector<BYTE> rows(static_cast<size_t>(w) * w * 4, 0x80);
    // One bit a pixel, with each row rounded up to 4 bytes: w = 32 gives 63 / 32 * 4 = 4 bytes a
    // row, 128 in all after the 4096 of colour.
    rows.resize(rows.size() + static_cast<size_t>((w + 31) / 32 * 4) * w, 0); // AND mask: opaque
    // The header of a cursor image counts the colour rows and the mask rows together, hence twice
    // the height.
    std::string dib = Dib(w, 2 * w, 32, {}, rows);
    std::string s(22, '\0');
    // Type 2 marks a cursor; an icon file has 1 here. The type also decides that the two fields at
    // 10 and 12 are read as the hot spot.
    Put16(s, 2, 2);
    Put16(s, 4, 1);
    s[6] = static_cast<char>(w);
    s[7] = static_cast<char>(w);
    Put16(s, 10, static_cast<uint16_t>(hotX));
    Put16(s, 12, static_cast<uint16_t>(hotY));
    Put32(s, 14, static_cast<uint32_t>(dib.size()));
    // The image follows the 6-byte file header and its single 16-byte directory entry.
    Put32(s, 18, 22);
    return s + dib;
}

// Row 0 is the top one, and four bytes a pixel are assumed. The top byte is masked off so that
// alpha cannot upset a comparison with 0xRRGGBB.
uint32_t PixelAt(HBITMAP b, int x, int y)
{
    int stride = 0, w = 0, h = 0;
    BYTE* p = zwin::BitmapPixels(b, &stride, &w, &h);
    uint32_t v;
    std::memcpy(&v, p + y * stride + 4 * x, 4);
    return v & 0xFFFFFF;
}

SIZE SizeOf(HBITMAP b)
{
    BITMAP bm{};
    // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and would not
    // compile in a function that returns one.
    EXPECT_EQ(GetObjectW(b, sizeof bm, &bm), static_cast<int>(sizeof bm));
    return SIZE{bm.bmWidth, bm.bmHeight};
}

// The base sets up the drive root before the module state is cleared, and removes it only after
// the state is cleared again.
class ResourcesTest : public TempRootTest
{
protected:
    void SetUp() override
    {
        TempRootTest::SetUp();
        zwin::ResetResources();
        zwin::ResetSystemState();
    }
    void TearDown() override
    {
        zwin::ResetResources();
        zwin::ResetSystemState();
        TempRootTest::TearDown();
    }
};

INT_PTR FakeExport()
{
    return 42;
}

TEST_F(ResourcesTest, LibrariesLoadByNameAndCountTheirLoads)
{
    EXPECT_EQ(LoadLibraryW(L"C:\\Zor\\sys\\Acad.dll"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    WriteHost("C/Zor/sys/Acad.dll");
    HMODULE a = LoadLibraryW(L"C:\\ZOR\\SYS\\ACAD.DLL");
    ASSERT_NE(a, nullptr);
    // The same library under another spelling gives the same handle and a second load, which is
    // why it takes two FreeLibrary calls to unload it.
    EXPECT_EQ(LoadLibraryW(L"c:\\zor\\sys\\acad.dll"), a);
    EXPECT_EQ(GetModuleHandleW(L"acad.DLL"), a);
    wchar_t path[MAX_PATH];
    EXPECT_GT(GetModuleFileNameW(a, path, MAX_PATH), 0u);
    // The name comes back spelled as on disk, not as the caller typed it.
    EXPECT_EQ(std::wstring(path).substr(std::wstring(path).size() - 8), L"Acad.dll");
    EXPECT_TRUE(FreeLibrary(a));
    EXPECT_EQ(GetModuleHandleW(L"Acad.dll"), a); // still loaded once
    EXPECT_TRUE(FreeLibrary(a));
    EXPECT_EQ(GetModuleHandleW(L"Acad.dll"), nullptr);
    EXPECT_FALSE(FreeLibrary(a));

    // A bare name: a library known by its exports, or a file in the current folder.
    EXPECT_EQ(LoadLibraryW(L"nowhere"), nullptr);
    zwin::RegisterExport(L"helper.ocx", "Answer", reinterpret_cast<FARPROC>(&FakeExport));
    HMODULE h = LoadLibraryW(L"HELPER.OCX");
    ASSERT_NE(h, nullptr);
    FARPROC fn = GetProcAddress(h, "Answer");
    ASSERT_NE(fn, nullptr);
    // The pointer must be cast back to the function's real type before the call.
    EXPECT_EQ(reinterpret_cast<INT_PTR (*)()>(fn)(), 42);
    EXPECT_EQ(GetProcAddress(h, "answer"), nullptr); // export names keep their case
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    FreeLibrary(h);
    // The fixture left the current folder at C:\, so a file in the drive root is found by its bare
    // name.
    WriteHost("C/ZOR.DLL");
    EXPECT_NE(LoadLibraryW(L"zor.dll"), nullptr);
}

TEST_F(ResourcesTest, StringsComeFromTheTablesAndFromTheFolder)
{
    HMODULE self = zwin::RegisterResidentModule(L"zor_public.arx");
    zwin::RegisterStrings(L"ZOR_PUBLIC.ARX", {{32771, L"初始设置"}, {32772, L"工具条"}});
    wchar_t buf[80];
    EXPECT_EQ(LoadStringW(self, 32771, buf, 80), 4);
    EXPECT_STREQ(buf, L"初始设置");
    // Room for 3 means two characters and the terminator, and the result counts only the
    // characters.
    EXPECT_EQ(LoadStringW(self, 32771, buf, 3), 2); // cut, and terminated
    EXPECT_STREQ(buf, L"初始");
    LPCWSTR direct = nullptr;
    // With a size of 0 the call stores a pointer to the string itself instead of copying. That
    // text need not be terminated, so the returned length has to bound it.
    EXPECT_EQ(LoadStringW(self, 32772, reinterpret_cast<LPWSTR>(&direct), 0), 3);
    EXPECT_EQ(std::wstring(direct, 3), L"工具条");
    EXPECT_EQ(LoadStringW(self, 1, buf, 80), 0);
    EXPECT_STREQ(buf, L"");

    // The file holds a backslash and a letter, which the loader turns into one character: row 10
    // is 3 + 1 + 3 = 7 long. The carriage return is not part of the text.
    WriteHost("res/zor/Strings.TXT", "10 第一行\\n第二行\r\n11 tab\\there \\\\ done\n# not a row\n");
    zwin::AddResourceFolder(L"zor.dll", Host("res/zor"));
    WriteHost("C/zor.dll");
    HMODULE zor = LoadLibraryW(L"C:\\zor.dll");
    EXPECT_EQ(LoadStringW(zor, 10, buf, 80), 7);
    EXPECT_STREQ(buf, L"第一行\n第二行");
    EXPECT_EQ(LoadStringW(zor, 11, buf, 80), 15);
    EXPECT_STREQ(buf, L"tab\there \\ done");
    FreeLibrary(zor);
    EXPECT_EQ(LoadStringW(zor, 10, buf, 80), 0); // unloaded
}

TEST_F(ResourcesTest, BitmapsLoadByNameAndMapTheirGreysToThe3dColours)
{
    // The first three are the greys that LR_LOADMAP3DCOLORS replaces; the fourth must come through
    // unchanged.
    const std::vector<uint32_t> palette = {0x808080, 0xC0C0C0, 0xDFDFDF, 0x123456};
    WriteHost("res/zor/KUV_16_JXZC.bmp", Bmp8(palette));
    zwin::AddResourceFolder(L"ZOR.DLL", Host("res/zor"));
    WriteHost("C/ZOR.DLL");
    HMODULE zor = LoadLibraryW(L"C:\\ZOR.DLL");

    HBITMAP plain = LoadBitmapW(zor, L"kuv_16_jxzc");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(SizeOf(plain).cx, 4);
    EXPECT_EQ(SizeOf(plain).cy, 2);
    EXPECT_EQ(PixelAt(plain, 0, 0), 0x808080u);
    EXPECT_EQ(PixelAt(plain, 1, 0), 0xC0C0C0u);
    EXPECT_EQ(PixelAt(plain, 3, 0), 0x123456u);
    EXPECT_EQ(PixelAt(plain, 0, 1), 0x123456u); // rows are stored bottom up

    const INT which[] = {COLOR_3DSHADOW, COLOR_3DFACE, COLOR_3DLIGHT};
    // Equal channels keep the test clear of the red and blue order, which differs between a
    // COLORREF and a pixel.
    const COLORREF to[] = {RGB(1, 1, 1), RGB(2, 2, 2), RGB(3, 3, 3)};
    SetSysColors(3, which, to);
    auto mapped =
        static_cast<HBITMAP>(LoadImageW(zor, L"KUV_16_JXZC", IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(PixelAt(mapped, 0, 0), 0x010101u);
    EXPECT_EQ(PixelAt(mapped, 1, 0), 0x020202u);
    EXPECT_EQ(PixelAt(mapped, 2, 0), 0x030303u);
    EXPECT_EQ(PixelAt(mapped, 3, 0), 0x123456u);

    // Stretched from 4 x 2 to twice the size, so column 7 shows source column 3.
    auto big = static_cast<HBITMAP>(LoadImageW(zor, L"KUV_16_JXZC", IMAGE_BITMAP, 8, 4, 0));
    EXPECT_EQ(SizeOf(big).cx, 8);
    EXPECT_EQ(PixelAt(big, 7, 0), 0x123456u);

    EXPECT_EQ(LoadBitmapW(zor, L"MISSING"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_NE(FindResourceW(zor, L"Kuv_16_Jxzc", RT_BITMAP), nullptr);
    EXPECT_EQ(FindResourceW(zor, L"MISSING", RT_BITMAP), nullptr);
    for (HBITMAP b : {plain, mapped, big})
        EXPECT_TRUE(DeleteObject(b));
    FreeLibrary(zor);
}

TEST_F(ResourcesTest, IconsAndCursorsTakeTheirSizeAndHotSpot)
{
    HMODULE self = zwin::RegisterResidentModule(L"zor_public.arx");
    zwin::RegisterIcon(L"zor_public.arx", 6131, 32, 32);
    WriteHost("res/self/6010.cur", Cur(32, 16, 8));
    zwin::AddResourceFolder(L"zor_public.arx", Host("res/self"));

    auto icon = static_cast<HICON>(LoadImageW(self, MAKEINTRESOURCEW(6131), IMAGE_ICON, 16, 16, 0));
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    EXPECT_TRUE(info.fIcon);
    EXPECT_EQ(SizeOf(info.hbmColor).cx, 16);
    // GetIconInfo hands out two bitmaps that the caller owns, so they are deleted before `info` is
    // filled again.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    EXPECT_TRUE(DestroyIcon(icon));

    // "#6131" names the same resource as the number. LoadIcon gives a shared handle, so it is not
    // destroyed here, unlike the one from LoadImage.
    HICON shared = LoadIconW(self, L"#6131");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(LoadIconW(self, MAKEINTRESOURCEW(6131)), shared);
    ASSERT_TRUE(GetIconInfo(shared, &info));
    EXPECT_EQ(SizeOf(info.hbmColor).cx, 32);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);

    HCURSOR cur = LoadCursorW(self, MAKEINTRESOURCEW(6010));
    ASSERT_NE(cur, nullptr);
    ASSERT_TRUE(GetIconInfo(cur, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 16u);
    EXPECT_EQ(info.yHotspot, 8u);
    EXPECT_EQ(SizeOf(info.hbmColor).cx, 32);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    EXPECT_EQ(LoadCursorW(self, MAKEINTRESOURCEW(6999)), nullptr);

    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), arrow);
    EXPECT_NE(LoadIconW(nullptr, IDI_APPLICATION), nullptr);
}

TEST_F(ResourcesTest, ImagesLoadFromFilesByWindowsPath)
{
    // Pixel 2 of the top row is pure red, so a loader that swapped red and blue would fail.
    WriteHost("C/Pics/Tool.bmp", Bmp8({0, 0xFFFFFF, 0xFF0000, 0x00FF00}));
    auto b =
        static_cast<HBITMAP>(LoadImageW(nullptr, L"c:\\pics\\TOOL.BMP", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(PixelAt(b, 2, 0), 0xFF0000u);
    DeleteObject(b);
    // It has the BM signature and is longer than the 54 bytes of the two headers, so only a check
    // of the header fields can reject it.
    WriteHost("C/Pics/Bad.bmp", "BM not really a bitmap, but long enough to look like one at first sight");
    EXPECT_EQ(LoadImageW(nullptr, L"C:\\Pics\\Bad.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
    EXPECT_EQ(LoadImageW(nullptr, L"C:\\Pics\\None.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
}

} // namespace
