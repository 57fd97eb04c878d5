// The headless window system under CWnd: every window is a record keyed by
// its HWND (handles are never reused, so a stale one is simply not a window),
// with its class, text, styles, rectangle, family, timers and the behaviour
// of its window class (WindowImpl: what its window procedure does, how it
// shows in the record, and how a person's actions reach it).
//
// Control classes register with ControlFactory by window class name, so that
// template controls and CWnd::Create of any class get their behaviour; the
// list view, tree and other common controls are added the same way.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/mfc/types.h"
#include "platform/mfc/winmsg.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CWnd;
class CFont;

namespace zmfc
{
struct WindowData;

// What a person's action on a control did: empty when it worked, else why it
// could not be done ("is read-only", "has no row 7"); the driver reports it.
using ActionResult = std::wstring;

class WindowImpl
{
public:
    virtual ~WindowImpl() = default;
    // The word for the control in the dialog record: "button", "edit", ...
    virtual std::wstring kind(const WindowData& w) const;
    // The class's window procedure: messages the CWnd did not handle.
    virtual LRESULT proc(WindowData& w, UINT msg, WPARAM wParam, LPARAM lParam);
    // Contents shown in the dialog record after the kind and id.
    virtual std::wstring describe(const WindowData& w) const;

    // A person's actions, as the driver performs them.
    virtual ActionResult userClick(WindowData& w);
    virtual ActionResult userDoubleClick(WindowData& w, int row);
    virtual ActionResult userType(WindowData& w, const std::wstring& text);
    virtual ActionResult userSelect(WindowData& w, int index);
    virtual ActionResult userSelectText(WindowData& w, const std::wstring& text);
    virtual ActionResult userSelectMany(WindowData& w, const std::vector<int>& rows);
    virtual ActionResult userCheck(WindowData& w, int state);
    virtual ActionResult userCheckItem(WindowData& w, int row, int state);
    // The common controls: open or close a tree item, step a spin button
    // (steps > 0: up), press a toolbar button, point at one for its tip.
    virtual ActionResult userExpand(WindowData& w, const std::wstring& item, bool expand);
    virtual ActionResult userSpin(WindowData& w, int steps);
    virtual ActionResult userPress(WindowData& w, int commandId);
    virtual ActionResult userHover(WindowData& w, int item);

    // What a person reads off the control.
    virtual std::vector<std::wstring> items(const WindowData& w) const;
    virtual int selection(const WindowData& w) const;  // -1: none or not a list
    virtual int checkState(const WindowData& w) const; // -1: not a check box
};

struct Timer
{
    UINT elapse = 0;
    TIMERPROC proc = nullptr;
    ULONGLONG due = 0;
};

struct WindowData
{
    HWND hwnd = nullptr;
    std::wstring className;
    std::wstring text;
    DWORD style = 0;
    DWORD exStyle = 0;
    UINT id = 0;
    CRect rect;  // window rectangle: parent client coordinates, screen for top-level windows
    CRect frame; // widths of the non-client edges: left, top, right, bottom
    HWND parent = nullptr;
    HWND owner = nullptr;
    std::vector<HWND> children; // in creation (tab) order
    CWnd* object = nullptr;     // the CWnd messages go through, if any
    bool objectIsWrapper = false;
    std::vector<std::unique_ptr<CWnd>> wrappers; // made by FromHandle, kept until the window goes
    std::unique_ptr<WindowImpl> impl;
    bool invalid = false;
    CRect invalidRect;
    bool redraw = true;
    bool destroying = false;
    CFont* font = nullptr;
    std::map<UINT_PTR, Timer> timers;
    UINT templateId = 0; // dialogs: the resource they were made from
    std::map<std::wstring, HANDLE> props;

    bool visible() const { return (style & WS_VISIBLE) != 0; }
    bool enabled() const { return (style & WS_DISABLED) == 0; }
    bool isChild() const { return (style & WS_CHILD) != 0; }
    CRect clientRect() const
    {
        return CRect(0, 0, rect.Width() - frame.left - frame.right, rect.Height() - frame.top - frame.bottom);
    }
};

// ---- The window table --------------------------------------------------------
WindowData* findWindow(HWND hwnd);
// Creates the record (no messages sent yet); parent may be null.
WindowData& newWindow(const std::wstring& className, const std::wstring& text, DWORD style, DWORD exStyle,
                      const RECT& rect, HWND parent, UINT id);
// All windows, top-level first, each followed by its descendants.
std::vector<HWND> allWindows();
std::vector<HWND> topLevelWindows();
// Destroys every window (a fresh session, or a test's tear-down).
void destroyAllWindows();

// The non-client edges a window of these styles has.
CRect frameFor(DWORD style, DWORD exStyle);
// Screen position of a window's client origin.
CPoint clientOrigin(const WindowData& w);
// The virtual screen the windows live on.
CRect screenRect();

// ---- Messages ------------------------------------------------------------------
LRESULT sendMessage(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
bool postMessage(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
// What a window does with a message nobody handled: its class's procedure.
LRESULT defWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The behaviour every window class shares (text, font, close, paint ...).
LRESULT genericProc(WindowData& w, UINT msg, WPARAM wParam, LPARAM lParam);
// Sends a control notification (WM_COMMAND) to the control's parent.
void notifyParent(const WindowData& w, UINT code);
// Input as a person makes it: offered to PreTranslateMessage from the
// target up to its top-level window, then dispatched unless consumed.
// False when a PreTranslateMessage consumed it.
bool deliverInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Destroys a window and its descendants (WM_DESTROY, WM_NCDESTROY).
bool destroyWindow(HWND hwnd);
// Told of each window about to be destroyed (the dialog layer notes its
// modeless dialogs closing).
void setDestroyListener(void (*listener)(HWND));
bool showWindow(HWND hwnd, int nCmdShow);  // true when it was visible
bool enableWindow(HWND hwnd, bool enable); // true when it was disabled
// Moves and sizes (SWP_* flags), with WM_WINDOWPOSCHANGING/CHANGED, WM_MOVE, WM_SIZE.
bool setWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
// Visible, and every ancestor too.
bool reallyVisible(HWND hwnd);
bool isDescendant(HWND ancestor, HWND hwnd); // or the same window
// The first child with this id (direct children only, as GetDlgItem).
HWND childById(HWND parent, int id);
// Delivers posted messages, then paints what is invalid; returns how many
// messages were delivered.
int pumpMessages();
size_t postedCount();
// Attaches a C++ object to a window (messages then go through it).
void attachObject(WindowData& w, CWnd* object, bool wrapper);

// ---- Focus, painting, timers ---------------------------------------------------
HWND getFocus();
HWND setFocus(HWND hwnd); // returns the previous focus; sends WM_KILLFOCUS / WM_SETFOCUS
void invalidate(WindowData& w, const RECT* rect);
void paintInvalid();
// The session clock the timers run on (milliseconds since start).
ULONGLONG currentTime();
// Moves the clock on and fires every timer that came due (once each, as
// Windows coalesces WM_TIMER); returns the number fired.
int advanceTime(UINT milliseconds);
// Delivers WM_TIMER for one timer now; false if the window has no such timer.
bool fireTimer(HWND hwnd, UINT_PTR id);

// ---- Control classes -------------------------------------------------------------
struct ControlClass
{
    std::function<std::unique_ptr<WindowImpl>(DWORD style)> makeImpl;
    // The C++ object GetDlgItem returns for a window nobody has subclassed.
    std::function<CWnd*()> makeWrapper;
};
class ControlFactory
{
public:
    // Class names compare without regard to case, as on Windows.
    static void add(const std::wstring& className, ControlClass cls);
    static const ControlClass* find(const std::wstring& className);
};

// "button 1", "list 6015": the control's kind and id, for messages.
std::wstring controlName(const WindowData& w);
// One line for the dialog record: kind, id, text and state.
std::wstring describeControl(const WindowData& w);
// A window's caption and every descendant control, one per line.
std::wstring describeWindow(HWND hwnd);

// Records a failure a script or test should see (kind "failure").
void recordFailure(const std::wstring& text);

// Compares list items as a Chinese Windows sorts them: ASCII letters without
// regard to case, then the bytes of code page 936 (pinyin order for the
// common characters).
int compareItems(const std::wstring& a, const std::wstring& b);
bool equalNoCase(const std::wstring& a, const std::wstring& b);
bool startsWithNoCase(const std::wstring& text, const std::wstring& prefix);
} // namespace zmfc
