/*
 * Simulates the desktop state behind a set of Win32 calls, in memory. One State object, reached
 * through TheState, holds the colours, metrics, keys, cursor and capture, and its mutex is held
 * around reads and writes of them. The Win32 functions and the zwin script functions work on that
 * same object, so what a script sets is what the next query answers. The mutex is not recursive:
 * helpers that take a State expect it to be held already, and nothing that locks may be called
 * while holding it. Capture changes go through MoveCapture, which calls the registered handler
 * after unlocking.
 */
#include "platform/win/sysinfo.h"

#include "platform/win/path.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace
{

// Valid indexes run from 0 to 30 (COLOR_MENUBAR). The table below is indexed directly by the
// COLOR_ constants, so its order must follow theirs, with a filler at the unused 25.
constexpr int kColorCount = 31;

// A standard Windows 7 desktop.
const COLORREF kDefaultColors[kColorCount] = {
    RGB(200, 200, 200), // scroll bar
    RGB(0, 0, 0),       // background
    RGB(153, 180, 209), // active caption
    RGB(191, 205, 219), // inactive caption
    RGB(240, 240, 240), // menu
    RGB(255, 255, 255), // window
    RGB(100, 100, 100), // window frame
    RGB(0, 0, 0),       // menu text
    RGB(0, 0, 0),       // window text
    RGB(0, 0, 0),       // caption text
    RGB(180, 180, 180), // active border
    RGB(244, 247, 252), // inactive border
    RGB(171, 171, 171), // application workspace
    RGB(51, 153, 255),  // highlight
    RGB(255, 255, 255), // highlight text
    RGB(240, 240, 240), // 3D face
    RGB(160, 160, 160), // 3D shadow
    RGB(109, 109, 109), // grey text
    RGB(0, 0, 0),       // button text
    RGB(67, 78, 84),    // inactive caption text
    RGB(255, 255, 255), // 3D highlight
    RGB(105, 105, 105), // 3D dark shadow
    RGB(227, 227, 227), // 3D light
    RGB(0, 0, 0),       // info text
    RGB(255, 255, 225), // info background
    RGB(0, 0, 0),       // 25: not a colour
    RGB(0, 102, 204),   // hot light
    RGB(185, 209, 234), // gradient active caption
    RGB(215, 228, 242), // gradient inactive caption
    RGB(51, 153, 255),  // menu highlight
    RGB(240, 240, 240), // menu bar
};

// The starting values only; Reset copies them into State, where SetSystemMetric may change them. A
// metric missing here reads as 0.
const std::map<int, int>& DefaultMetrics()
{
    static const std::map<int, int> m = {
        {SM_CXSCREEN, 1920},
        {SM_CYSCREEN, 1080},
        {SM_CXVSCROLL, 17},
        {SM_CYHSCROLL, 17},
        {SM_CYCAPTION, 22},
        {SM_CXBORDER, 1},
        {SM_CYBORDER, 1},
        {SM_CXDLGFRAME, 3},
        {SM_CYDLGFRAME, 3},
        {SM_CYVTHUMB, 17},
        {SM_CXHTHUMB, 17},
        {SM_CXICON, 32},
        {SM_CYICON, 32},
        {SM_CXCURSOR, 32},
        {SM_CYCURSOR, 32},
        {SM_CYMENU, 20},
        {SM_CXFULLSCREEN, 1920},
        {SM_CYFULLSCREEN, 1018},
        {SM_CYVSCROLL, 17},
        {SM_CXHSCROLL, 17},
        {SM_SWAPBUTTON, 0},
        {SM_CXMIN, 132},
        {SM_CYMIN, 38},
        {SM_CXSIZE, 36},
        {SM_CYSIZE, 21},
        {SM_CXFRAME, 8},
        {SM_CYFRAME, 8},
        {SM_CXDOUBLECLK, 4},
        {SM_CYDOUBLECLK, 4},
        {SM_CMOUSEBUTTONS, 3},
        {SM_CXEDGE, 2},
        {SM_CYEDGE, 2},
        {SM_CXSMICON, 16},
        {SM_CYSMICON, 16},
        {SM_CYSMCAPTION, 18},
        {SM_CXDRAG, 4},
        {SM_CYDRAG, 4},
        {SM_CXMAXIMIZED, 1936},
        {SM_CYMAXIMIZED, 1056},
        {SM_MOUSEWHEELPRESENT, 1},
        {SM_XVIRTUALSCREEN, 0},
        {SM_YVIRTUALSCREEN, 0},
        {SM_CXVIRTUALSCREEN, 1920},
        {SM_CYVIRTUALSCREEN, 1080},
        {SM_CMONITORS, 1},
        {SM_CXMENUCHECK, 15},
        {SM_CYMENUCHECK, 15},
        {SM_REMOTESESSION, 0},
    };
    return m;
}

LOGFONTW UiFont()
{
    LOGFONTW lf{};
    // A negative height asks for the character height rather than the cell height: 12 pixels at 96
    // dpi is 12 * 72 / 96 = 9 points.
    lf.lfHeight = -12;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = GB2312_CHARSET;
    std::wcscpy(lf.lfFaceName, L"微软雅黑");
    return lf;
}

NONCLIENTMETRICSW DefaultNonClient()
{
    NONCLIENTMETRICSW m{};
    m.cbSize = sizeof m;
    m.iBorderWidth = 1;
    m.iScrollWidth = 17;
    m.iScrollHeight = 17;
    m.iCaptionWidth = 36;
    m.iCaptionHeight = 22;
    m.lfCaptionFont = UiFont();
    m.iSmCaptionWidth = 22;
    m.iSmCaptionHeight = 22;
    m.lfSmCaptionFont = UiFont();
    m.iMenuWidth = 19;
    m.iMenuHeight = 19;
    m.lfMenuFont = UiFont();
    m.lfStatusFont = UiFont();
    m.lfMessageFont = UiFont();
    m.iPaddedBorderWidth = 4;
    return m;
}

// What is remembered for one virtual key code. A key without an entry counts as up, untoggled and
// not pressed.
struct KeyState
{
    bool down = false;
    bool toggled = false;
    // Set by a press and cleared only when GetAsyncKeyState reports it, so a press and release
    // between two calls is still noticed.
    bool pressedSinceAsk = false;
};

struct State
{
    std::mutex mutex;
    COLORREF colors[kColorCount];
    std::map<int, int> metrics;
    NONCLIENTMETRICSW nonClient;
    std::map<int, KeyState> keys;
    POINT cursorPos{0, 0};
    HWND capture = nullptr;
    HCURSOR cursor = nullptr;
    // Not touched by Reset: a registered handler outlives ResetSystemState.
    std::function<void(HWND, HWND)> captureChanged;

    State() { Reset(); }
    // Takes no lock itself. The constructor runs before anyone else can see the object, and
    // ResetSystemState already holds the mutex; locking here would deadlock the latter.
    void Reset()
    {
        std::memcpy(colors, kDefaultColors, sizeof colors);
        metrics = DefaultMetrics();
        nonClient = DefaultNonClient();
        keys.clear();
        cursorPos = {0, 0};
        capture = nullptr;
        cursor = nullptr;
    }
};

State& TheState()
{
    static State s;
    return s;
}

constexpr UINT kFullSize = sizeof(NONCLIENTMETRICSW);
// The size of the older form of the structure, which ends just before iPaddedBorderWidth. This
// works only while that field stays the last one.
constexpr UINT kShortSize = offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth);

// The structure's two sizes, in this layout or in the 16-bit-character one.
bool KnownSize(UINT size, bool& withPadding)
{
    // withPadding is set on every path, and tells the caller which length to copy; the size itself
    // is not used for that.
    withPadding = size == kFullSize || size == 504;
    return withPadding || size == kShortSize || size == 500;
}

bool Down(const State& s, int vk)
{
    auto it = s.keys.find(vk);
    return it != s.keys.end() && it->second.down;
}

// The combination works one way only: holding VK_LSHIFT makes VK_SHIFT read as down, but holding
// VK_SHIFT does not make VK_LSHIFT read as down. The caller holds the mutex.
bool GenericDown(const State& s, int vk)
{
    switch (vk)
    {
    case VK_SHIFT:
        return Down(s, VK_SHIFT) || Down(s, VK_LSHIFT) || Down(s, VK_RSHIFT);
    case VK_CONTROL:
        return Down(s, VK_CONTROL) || Down(s, VK_LCONTROL) || Down(s, VK_RCONTROL);
    case VK_MENU:
        return Down(s, VK_MENU) || Down(s, VK_LMENU) || Down(s, VK_RMENU);
    default:
        return Down(s, vk);
    }
}

// Stores the new capture and then tells the handler. The handler is copied under the lock and
// called after it is released, because it may well call GetCapture or SetCapture, which lock the
// same mutex. By then the new capture is already in place.
void MoveCapture(HWND to)
{
    State& s = TheState();
    std::function<void(HWND, HWND)> tell;
    HWND lost;
    {
        std::lock_guard<std::mutex> l(s.mutex);
        lost = s.capture;
        s.capture = to;
        if (lost != to)
            tell = s.captureChanged;
    }
    // No call when nothing had the capture before, or when the same window takes it again: in that
    // case tell was never filled.
    if (tell && lost != nullptr)
        tell(lost, to);
}

} // namespace

DWORD GetSysColor(int index)
{
    if (index < 0 || index >= kColorCount || index == 25)
        return 0;
    State& s = TheState();
    std::lock_guard<std::mutex> l(s.mutex);
    return s.colors[index];
}

BOOL SetSysColors(int count, const INT* indexes, const COLORREF* colours)
{
    // A count of 0 succeeds even with null arrays, since neither is read.
    if (count < 0 || (count > 0 && (indexes == nullptr || colours == nullptr)))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    State& s = TheState();
    std::lock_guard<std::mutex> l(s.mutex);
    // Indexes outside the table, and 25, are skipped without failing the call; the remaining pairs
    // still take effect.
    for (int i = 0; i < count; ++i)
        if (indexes[i] >= 0 && indexes[i] < kColorCount && indexes[i] != 25)
            s.colors[indexes[i]] = colours[i];
    return TRUE;
}

int GetSystemMetrics(int index)
{
    State& s = TheState();
    std::lock_guard<std::mutex> l(s.mutex);
    auto it = s.metrics.find(index);
    return it == s.metrics.end() ? 0 : it->second;
}

BOOL SystemParametersInfoW(UINT action, UINT uiParam, LPVOID pvParam, UINT)
{
    State& s = TheState();
    std::lock_guard<std::mutex> l(s.mutex);
    if (action == SPI_GETNONCLIENTMETRICS || action == SPI_SETNONCLIENTMETRICS)
    {
        auto* m = static_cast<NONCLIENTMETRICSW*>(pvParam);
        bool withPadding = false;
        // The size must be given twice and agree, in cbSize and in uiParam, before anything is
        // copied.
        if (m == nullptr || m->cbSize != uiParam || !KnownSize(uiParam, withPadding))
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        // Everything up to the padded border, and that too when the caller has it.
        size_t bytes = withPadding ? kFullSize : kShortSize;
        // The copy length comes from this layout's own constants, not from uiParam, so a caller
        // passing 500 or 504 must still supply a structure of this layout. Setting with a short
        // size leaves the stored padded border as it was. The metrics map is separate and does not
        // follow these values.
        size_t skip = sizeof(UINT); // cbSize stays the caller's
        if (action == SPI_GETNONCLIENTMETRICS)
            std::memcpy(reinterpret_cast<BYTE*>(m) + skip, reinterpret_cast<const BYTE*>(&s.nonClient) + skip,
                        bytes - skip);
        else
            std::memcpy(reinterpret_cast<BYTE*>(&s.nonClient) + skip, reinterpret_cast<const BYTE*>(m) + skip,
                        bytes - skip);
        return TRUE;
    }
    // Computed from the current screen metrics: 1920 by 1080 gives a bottom edge of 1040, and a
    // changed SM_CYSCREEN moves it. A null pointer falls through to the error below.
    if (action == SPI_GETWORKAREA && pvParam != nullptr)
    {
        auto* r = static_cast<RECT*>(pvParam);
        *r = RECT{0, 0, s.metrics[SM_CXSCREEN], s.metrics[SM_CYSCREEN] - 40};
        return TRUE;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

SHORT GetKeyState(int virtualKey)
{
    State& s = TheState();
    std::lock_guard<std::mutex> l(s.mutex);
    // As a SHORT, 0xFF80 is -128, and with the toggle bit 0xFF81 is -127, so a test for a negative
    // result works either way.
    int v = GenericDown(s, virtualKey) ? 0xFF80 : 0;
    // The toggle is looked up under the exact code asked for, without merging left and right keys.
    auto it = s.keys.find(virtualKey);
    if (it != s.keys.end() && it->second.toggled)
        v |= 1;
    return static_cast<SHORT>(v);
}

SHORT GetAsyncKeyState(int virtualKey)
{
    State& s = TheState();
    std::lock_guard<std::mutex> l(s.mutex);
    int v = GenericDown(s, virtualKey) ? 0x8000 : 0;
    auto it = s.keys.find(virtualKey);
    if (it != s.keys.end() && it->second.pressedSinceAsk)
    {
        v |= 1;
        // Asking uses up the mark: a key pressed and released reads 1 once, then 0.
        it->second.pressedSinceAsk = false;
    }
    return static_cast<SHORT>(v);
}

BOOL GetCursorPos(LPPOINT point)
{
    if (point == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    State& s = TheState();
    std::lock_guard<std::mutex> l(s.mutex);
    *point = s.cursorPos;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    State& s = TheState();
    std::lock_guard<std::mutex> l(s.mutex);
    // Windows keeps the cursor on the screen.
    s.cursorPos.x = std::max(0, std::min(x, s.metrics[SM_CXSCREEN] - 1));
    // With a height of 1080 a y of 5000 becomes 1079 and -5 becomes 0. The outer max also yields 0
    // if the metric is set to 0.
    s.cursorPos.y = std::max(0, std::min(y, s.metrics[SM_CYSCREEN] - 1));
    return TRUE;
}

HWND SetCapture(HWND window)
{
    // GetCapture locks and unlocks on its own, so no lock may be held here.
    HWND previous = GetCapture();
    MoveCapture(window);
    return previous;
}

BOOL ReleaseCapture()
{
    MoveCapture(nullptr);
    return TRUE;
}

HWND GetCapture()
{
    State& s = TheState();
    std::lock_guard<std::mutex> l(s.mutex);
    return s.capture;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    State& s = TheState();
    std::lock_guard<std::mutex> l(s.mutex);
    HCURSOR previous = s.cursor;
    s.cursor = cursor;
    return previous;
}

HCURSOR GetCursor()
{
    State& s = TheState();
    std::lock_guard<std::mutex> l(s.mutex);
    return s.cursor;
}

namespace zwin
{
void SetKeyDown(int virtualKey, bool down)
{
    State& s = TheState();
    std::lock_guard<std::mutex> l(s.mutex);
    KeyState& k = s.keys[virtualKey];
    // Only the change from up to down counts as a press. Repeating down on a held key flips
    // nothing, and a release leaves both the toggle and the press mark alone.
    if (down && !k.down)
    {
        k.pressedSinceAsk = true;
        k.toggled = !k.toggled; // each press flips the toggle, as Caps Lock does
    }
    k.down = down;
}

void SetKeyToggled(int virtualKey, bool toggled)
{
    State& s = TheState();
    std::lock_guard<std::mutex> l(s.mutex);
    s.keys[virtualKey].toggled = toggled;
}

// Toggles and unreported presses survive; only ResetSystemState forgets them.
void ReleaseAllKeys()
{
    State& s = TheState();
    std::lock_guard<std::mutex> l(s.mutex);
    for (auto& [vk, k] : s.keys)
        k.down = false;
}

int VirtualKeyFromName(std::wstring_view name)
{
    static const std::map<std::wstring, int> names = {
        {L"SHIFT", VK_SHIFT},     {L"CTRL", VK_CONTROL},    {L"CONTROL", VK_CONTROL},
        {L"ALT", VK_MENU},        {L"LBUTTON", VK_LBUTTON}, {L"RBUTTON", VK_RBUTTON},
        {L"MBUTTON", VK_MBUTTON}, {L"ESC", VK_ESCAPE},      {L"ESCAPE", VK_ESCAPE},
        {L"ENTER", VK_RETURN},    {L"RETURN", VK_RETURN},   {L"SPACE", VK_SPACE},
        {L"TAB", VK_TAB},         {L"LEFT", VK_LEFT},       {L"UP", VK_UP},
        {L"RIGHT", VK_RIGHT},     {L"DOWN", VK_DOWN},       {L"DELETE", VK_DELETE},
        {L"DEL", VK_DELETE},      {L"INSERT", VK_INSERT},   {L"HOME", VK_HOME},
        {L"END", VK_END},         {L"BACK", VK_BACK},       {L"CAPSLOCK", VK_CAPITAL},
        {L"LSHIFT", VK_LSHIFT},   {L"RSHIFT", VK_RSHIFT},   {L"LCTRL", VK_LCONTROL},
        {L"RCTRL", VK_RCONTROL},
    };
    std::wstring up(name);
    for (wchar_t& c : up)
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - 32);
    // Letters and digits have virtual key codes equal to their upper-case characters. This test
    // comes before the function keys, so a lone "f" is the letter F.
    if (up.size() == 1 && ((up[0] >= L'A' && up[0] <= L'Z') || (up[0] >= L'0' && up[0] <= L'9')))
        return up[0];
    if (up.size() >= 2 && up.size() <= 3 && up[0] == L'F')
    {
        int n = 0;
        for (size_t i = 1; i < up.size(); ++i)
        {
            if (up[i] < L'0' || up[i] > L'9')
                return 0;
            n = n * 10 + (up[i] - L'0');
        }
        // "f12" builds n as 1, then 12, giving VK_F1 + 11 = 0x7B, which is VK_F12. "f0" and "f13"
        // give 0.
        return n >= 1 && n <= 12 ? VK_F1 + n - 1 : 0;
    }
    auto it = names.find(up);
    return it == names.end() ? 0 : it->second;
}

// Accepts indexes that have no default too. Related values are not adjusted: a smaller screen
// leaves the virtual screen metrics and the stored cursor position unchanged.
void SetSystemMetric(int index, int value)
{
    State& s = TheState();
    std::lock_guard<std::mutex> l(s.mutex);
    s.metrics[index] = value;
}

// Drops the capture directly rather than through MoveCapture, so the handler is not told.
void ResetSystemState()
{
    State& s = TheState();
    std::lock_guard<std::mutex> l(s.mutex);
    s.Reset();
}

// Replaces the previous handler; an empty one turns notification off.
void SetCaptureChangedHandler(std::function<void(HWND lost, HWND gained)> handler)
{
    State& s = TheState();
    std::lock_guard<std::mutex> l(s.mutex);
    s.captureChanged = std::move(handler);
}
} // namespace zwin
