/*
 * These tests cover the simulated system state: colours, metrics, the non-client fonts, keys,
 * mouse capture and the cursor. A test reads the starting values, changes them through a Win32
 * call or a script helper, and reads them back. The state is shared by the whole process, so the
 * fixture resets it on both sides of each test.
 */
#include "platform/win/sysinfo.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

namespace
{

class SysInfoTest : public ::testing::Test
{
protected:
    void SetUp() override { zwin::ResetSystemState(); }
    void TearDown() override
    {
        // The capture test's handler refers to a vector local to its body, which is gone by now,
        // so the handler is dropped before anything else can call it.
        zwin::SetCaptureChangedHandler(nullptr);
        zwin::ResetSystemState();
    }
};

TEST_F(SysInfoTest, ColoursStartAtTheStandardSchemeAndCanBeChanged)
{
    EXPECT_EQ(GetSysColor(COLOR_3DFACE), RGB(240, 240, 240));
    // Both names stand for the same index, so setting one below changes the other.
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_3DFACE));
    EXPECT_EQ(GetSysColor(COLOR_BTNTEXT), RGB(0, 0, 0));
    EXPECT_EQ(GetSysColor(COLOR_3DSHADOW), RGB(160, 160, 160));
    EXPECT_EQ(GetSysColor(COLOR_3DDKSHADOW), RGB(105, 105, 105));
    EXPECT_EQ(GetSysColor(COLOR_3DLIGHT), RGB(227, 227, 227));
    EXPECT_EQ(GetSysColor(COLOR_3DHIGHLIGHT), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_INFOTEXT), RGB(0, 0, 0));
    EXPECT_EQ(GetSysColor(COLOR_INFOBK), RGB(255, 255, 225));
    // An index out of range reads as 0, the same value as black, so the result alone cannot show
    // an error.
    EXPECT_EQ(GetSysColor(-1), 0u);
    EXPECT_EQ(GetSysColor(99), 0u);

    const INT which[] = {COLOR_BTNFACE, COLOR_HIGHLIGHT};
    const COLORREF to[] = {RGB(1, 2, 3), RGB(4, 5, 6)};
    ASSERT_TRUE(SetSysColors(2, which, to));
    EXPECT_EQ(GetSysColor(COLOR_3DFACE), RGB(1, 2, 3));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(4, 5, 6));
    zwin::ResetSystemState();
    EXPECT_EQ(GetSysColor(COLOR_3DFACE), RGB(240, 240, 240));
}

TEST_F(SysInfoTest, MetricsHaveDesktopValuesAndMayBeSet)
{
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
    EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), 16);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(12345), 0);
    zwin::SetSystemMetric(SM_CXSCREEN, 800);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    // The limits come from the screen metric just set: with a width of 800 the last column is 799,
    // so 5000 becomes 799 and -3 becomes 0.
    ASSERT_TRUE(SetCursorPos(5000, -3));
    POINT p;
    ASSERT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p.x, 799); // kept on the screen
    EXPECT_EQ(p.y, 0);
}

TEST_F(SysInfoTest, TheMenuFontComesWithTheNonClientMetricsOfEitherSize)
{
    // The structure as it was before its last field was added; callers may pass either size.
    const UINT shortSize = offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth);
    for (UINT size : {shortSize, UINT(sizeof(NONCLIENTMETRICSW)), 500u, 504u})
    {
        NONCLIENTMETRICSW nm;
        // A field left unwritten keeps the 0xCD bytes and cannot equal 4, so the check of the
        // padded border shows whether the call wrote past the short form.
        std::memset(&nm, 0xCD, sizeof nm);
        nm.cbSize = size;
        ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, nm.cbSize, &nm, 0)) << size;
        EXPECT_EQ(nm.cbSize, size);
        EXPECT_EQ(nm.lfMenuFont.lfHeight, -12);
        EXPECT_EQ(nm.lfMenuFont.lfWeight, FW_NORMAL);
        EXPECT_STREQ(nm.lfMenuFont.lfFaceName, L"微软雅黑");
        bool padded = size == sizeof(NONCLIENTMETRICSW) || size == 504;
        EXPECT_EQ(nm.iPaddedBorderWidth == 4, padded) << size;
    }
    NONCLIENTMETRICSW nm{};
    nm.cbSize = shortSize;
    // Here only the size argument is wrong; next, both sizes agree on a value that is not
    // supported.
    EXPECT_FALSE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 100, &nm, 0));
    nm.cbSize = 100;
    EXPECT_FALSE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 100, &nm, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    nm.cbSize = shortSize;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, shortSize, &nm, 0));
    wcscpy(nm.lfMenuFont.lfFaceName, L"宋体");
    nm.lfMenuFont.lfHeight = -14;
    ASSERT_TRUE(SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, shortSize, &nm, 0));
    NONCLIENTMETRICSW again{};
    again.cbSize = sizeof again;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof again, &again, 0));
    EXPECT_STREQ(again.lfMenuFont.lfFaceName, L"宋体");
    EXPECT_EQ(again.lfMenuFont.lfHeight, -14);
    EXPECT_EQ(again.iPaddedBorderWidth, 4); // a short set leaves it
}

TEST_F(SysInfoTest, KeysReadAsTheScriptHoldsThem)
{
    EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
    zwin::SetKeyDown(VK_CONTROL, true);
    // As a 16-bit value this is 0xFF81: the sign bits say down and bit 0 says toggled.
    EXPECT_EQ(GetKeyState(VK_CONTROL), -128 + 1); // down, and toggled by the press
    EXPECT_TRUE(GetKeyState(VK_CONTROL) & 0x8000);
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
    zwin::SetKeyDown(VK_CONTROL, false);
    // Letting go clears the down state but leaves the toggle, so 1 remains until it is reset.
    EXPECT_EQ(GetKeyState(VK_CONTROL), 1);
    zwin::SetKeyToggled(VK_CONTROL, false);

    // Either side holds the generic key.
    zwin::SetKeyDown(VK_RSHIFT, true);
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    EXPECT_EQ(GetKeyState(VK_LSHIFT), 0);
    zwin::SetKeyDown(VK_LBUTTON, true);
    zwin::SetKeyToggled(VK_LBUTTON, false);
    EXPECT_EQ(GetKeyState(VK_LBUTTON), -128);
    zwin::ReleaseAllKeys();
    // Not compared with 0, because releasing the keys may leave a toggle bit behind.
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    EXPECT_GE(GetKeyState(VK_LBUTTON), 0);

    // The asynchronous state: down now, and pressed since the last look.
    zwin::SetKeyDown(VK_ESCAPE, true);
    // The first look reports the press in bit 0 and clears it, so the second sees only that the
    // key is down.
    EXPECT_EQ(static_cast<USHORT>(GetAsyncKeyState(VK_ESCAPE)), 0x8001);
    EXPECT_EQ(static_cast<USHORT>(GetAsyncKeyState(VK_ESCAPE)), 0x8000);
    zwin::SetKeyDown(VK_ESCAPE, false);
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
}

TEST_F(SysInfoTest, KeyNamesOfTheScript)
{
    // Case does not matter, letters and digits give their character codes, and 0 means no such
    // key.
    const std::pair<const wchar_t*, int> cases[] = {
        {L"ctrl", VK_CONTROL}, {L"Control", VK_CONTROL},
        {L"SHIFT", VK_SHIFT},  {L"lbutton", VK_LBUTTON},
        {L"esc", VK_ESCAPE},   {L"a", 'A'},
        {L"7", '7'},           {L"F12", VK_F12},
        {L"f1", VK_F1},        {L"f13", 0},
        {L"nothing", 0},       {L"", 0},
    };
    for (const auto& [name, vk] : cases)
        EXPECT_EQ(zwin::VirtualKeyFromName(name), vk) << vk;
}

TEST_F(SysInfoTest, CaptureMovesAndTheLoserIsTold)
{
    // The addresses of locals serve as distinct handles; the test never reads through them.
    int a = 0, b = 0;
    HWND wa = reinterpret_cast<HWND>(&a), wb = reinterpret_cast<HWND>(&b);
    std::vector<std::pair<HWND, HWND>> told;
    zwin::SetCaptureChangedHandler([&](HWND lost, HWND gained) { told.emplace_back(lost, gained); });
    EXPECT_EQ(SetCapture(wa), nullptr);
    EXPECT_EQ(SetCapture(wa), wa); // no change, nobody told
    EXPECT_EQ(SetCapture(wb), wa);
    EXPECT_EQ(GetCapture(), wb);
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
    // The first capture took it from nobody and the second changed nothing, so only the move and
    // the release are told.
    EXPECT_EQ(told, (std::vector<std::pair<HWND, HWND>>{{wa, wb}, {wb, nullptr}}));

    int c = 0;
    HCURSOR cur = reinterpret_cast<HCURSOR>(&c);
    EXPECT_EQ(SetCursor(cur), nullptr);
    EXPECT_EQ(GetCursor(), cur);
}

} // namespace
