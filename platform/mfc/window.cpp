/*
 * Runs a window system without a screen: window records sit in one table keyed by handle, and
 * messages, focus, painting, timers and destruction work on them. sendMessage hands a message to
 * the attached CWnd, or else to the class's WindowImpl through defWindowProc, while deliverInput
 * first offers it to PreTranslateMessage. A single System object holds the table, the queue, the
 * focus, the clock and the control classes. Posted messages wait for pumpMessages, which then
 * paints, and timers wait for advanceTime. A handler may destroy windows, so a handle is looked up
 * again after a send before its record is used.
 */
#include "platform/mfc/window.h"

#include "platform/mfc/wnd.h"
#include "platform/win/codepage.h"
#include "platform/win/record.h"
#include "platform/win/sysinfo.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <deque>

namespace zmfc
{
namespace
{
// Orders class names by their lower-cased characters, so "Button" and "BUTTON" are one key in the
// class map. Folding both sides of the comparison keeps the ordering strict, as std::map requires.
struct NoCaseLess
{
    bool operator()(const std::wstring& a, const std::wstring& b) const
    {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](wchar_t x, wchar_t y)
                                            { return std::towlower(x) < std::towlower(y); });
    }
};

struct System
{
    // Owns the records. They sit behind unique_ptr, so a WindowData reference survives the
    // creation of other windows and ends when its own window is destroyed.
    std::map<HWND, std::unique_ptr<WindowData>> windows;
    std::vector<HWND> topLevel; // creation order
    // Grows by 0x10 per window and does not go back: the first handles are 0x10010, 0x10020,
    // 0x10030.
    uintptr_t nextHandle = 0x10010;
    std::deque<MSG> posted;
    // May briefly name a window that is gone; getFocus clears it then, so read the focus through
    // getFocus.
    HWND focus = nullptr;
    // Session clock in milliseconds, moved by advanceTime and not by real time, which keeps timer
    // runs repeatable.
    ULONGLONG now = 0;
    std::map<std::wstring, ControlClass, NoCaseLess> classes;
};

// Never destroyed: windows may outlive other statics at exit.
System& sys()
{
    static System* s = new System;
    return *s;
}

// Folds A to Z and leaves other characters alone, so compareItems does not disturb the code page
// bytes of non-ASCII text. NoCaseLess and equalNoCase fold more widely, through towlower.
wchar_t lowerAscii(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// As Windows does: the window that loses the mouse capture is told, with the
// window that took it (null when it was released).
const bool captureChangesTold = []
{
    // Runs during static initialisation; the bool exists to give this registration an initialiser.
    // The loser is checked first because it may already have been destroyed when the capture
    // moves.
    zwin::SetCaptureChangedHandler(
        [](HWND lost, HWND gained)
        {
            if (findWindow(lost))
                sendMessage(lost, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(gained));
        });
    return true;
}();
} // namespace

// ---- WindowImpl defaults ----------------------------------------------------------
std::wstring WindowImpl::kind(const WindowData&) const
{
    return L"window";
}

LRESULT WindowImpl::proc(WindowData& w, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return genericProc(w, msg, wParam, lParam);
}

// The leading space separates the text from the kind and id that describeControl has already
// written; an empty text adds nothing.
std::wstring WindowImpl::describe(const WindowData& w) const
{
    return w.text.empty() ? std::wstring() : L" \"" + w.text + L"\"";
}

// Clicks the middle of the client area: for a client of 80 by 24 the point is (40, 12). The handle
// is copied first because the button-down handler may destroy the window and leave w dangling; the
// button-up is then skipped.
ActionResult WindowImpl::userClick(WindowData& w)
{
    CRect rc = w.clientRect();
    LPARAM pt = MAKELPARAM(rc.Width() / 2, rc.Height() / 2);
    HWND h = w.hwnd;
    deliverInput(h, WM_LBUTTONDOWN, MK_LBUTTON, pt);
    if (findWindow(h))
        deliverInput(h, WM_LBUTTONUP, 0, pt);
    return {};
}

ActionResult WindowImpl::userDoubleClick(WindowData& w, int)
{
    CRect rc = w.clientRect();
    LPARAM pt = MAKELPARAM(rc.Width() / 2, rc.Height() / 2);
    HWND h = w.hwnd;
    // The second press arrives as WM_LBUTTONDBLCLK in place of another WM_LBUTTONDOWN. Button-up
    // messages carry no MK_LBUTTON since the button is no longer held, and the window is checked
    // before each message in case an earlier one closed it.
    for (UINT m : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
        if (findWindow(h))
            deliverInput(h, m, m == WM_LBUTTONUP ? 0 : MK_LBUTTON, pt);
    return {};
}

ActionResult WindowImpl::userType(WindowData&, const std::wstring&)
{
    // The default refusals are worded without a subject, so a report can put the control's name in
    // front.
    return L"takes no typing";
}

ActionResult WindowImpl::userSelect(WindowData&, int)
{
    return L"has no rows to select";
}

ActionResult WindowImpl::userSelectText(WindowData&, const std::wstring&)
{
    return L"has no rows to select";
}

ActionResult WindowImpl::userSelectMany(WindowData&, const std::vector<int>&)
{
    return L"has no rows to select";
}

ActionResult WindowImpl::userCheck(WindowData&, int)
{
    return L"is not a check box";
}

ActionResult WindowImpl::userCheckItem(WindowData&, int, int)
{
    return L"has no rows to tick";
}

ActionResult WindowImpl::userExpand(WindowData&, const std::wstring&, bool)
{
    return L"has no items to expand";
}

ActionResult WindowImpl::userSpin(WindowData&, int)
{
    return L"is not a spin button";
}

ActionResult WindowImpl::userPress(WindowData&, int)
{
    return L"has no buttons to press";
}

ActionResult WindowImpl::userHover(WindowData&, int)
{
    return L"shows no tips";
}

std::vector<std::wstring> WindowImpl::items(const WindowData&) const
{
    return {};
}

int WindowImpl::selection(const WindowData&) const
{
    return -1;
}

int WindowImpl::checkState(const WindowData&) const
{
    return -1;
}

// ---- The window table ------------------------------------------------------------
WindowData* findWindow(HWND hwnd)
{
    // The pointer returned here is good until that window is destroyed; do not keep it across a
    // send.
    if (!hwnd)
        return nullptr;
    auto& ws = sys().windows;
    auto it = ws.find(hwnd);
    return it == ws.end() ? nullptr : it->second.get();
}

// Works out the non-client edges from the styles alone. A top-level window with WS_CAPTION and
// WS_THICKFRAME gets an edge of 4 plus a caption of 19, so its frame is (4, 23, 4, 4). Child
// windows get an even edge of 0, 1 or 2 and no caption.
CRect frameFor(DWORD style, DWORD exStyle)
{
    int edge = 0;
    if (style & WS_CHILD)
    {
        if (exStyle & WS_EX_CLIENTEDGE)
            edge = 2;
        else if ((style & WS_BORDER) || (exStyle & WS_EX_STATICEDGE))
            edge = 1;
        return CRect(edge, edge, edge, edge);
    }
    // WS_CAPTION is two bits, one of them WS_BORDER, so it is compared as a whole; a plain
    // non-zero test would take a bordered window for a captioned one.
    if ((style & WS_CAPTION) == WS_CAPTION || (style & WS_DLGFRAME))
        edge = (style & WS_THICKFRAME) ? 4 : 3;
    else if (style & WS_BORDER)
        edge = 1;
    int caption = (style & WS_CAPTION) == WS_CAPTION ? ((exStyle & WS_EX_TOOLWINDOW) ? 16 : 19) : 0;
    return CRect(edge, edge + caption, edge, edge);
}

CRect screenRect()
{
    return CRect(0, 0, 1920, 1080);
}

// Builds the record, gives it its class behaviour and links it into the family before the table
// takes ownership. No object is attached yet, so messages go straight to the WindowImpl until
// attachObject is called.
WindowData& newWindow(const std::wstring& className, const std::wstring& text, DWORD style, DWORD exStyle,
                      const RECT& rect, HWND parent, UINT id)
{
    System& s = sys();
    auto w = std::make_unique<WindowData>();
    w->hwnd = reinterpret_cast<HWND>(s.nextHandle);
    s.nextHandle += 0x10;
    w->className = className;
    w->text = text;
    w->style = style;
    w->exStyle = exStyle;
    w->rect = rect;
    w->id = id;
    w->frame = frameFor(style, exStyle);
    // A registered class may have no makeImpl, or makeImpl may return null; the plain WindowImpl
    // below covers both, so impl is non-null for callers that use it unchecked.
    if (const ControlClass* cls = ControlFactory::find(className); cls && cls->makeImpl)
        w->impl = cls->makeImpl(style);
    if (!w->impl)
        w->impl = std::make_unique<WindowImpl>();
    // Taken before the unique_ptr moves into the table; the record itself stays put, so the
    // reference remains good.
    WindowData& ref = *w;
    // A child whose parent is unknown joins the top-level list with a null parent, which ends the
    // walks up the family. For other windows the parent argument becomes the owner and no child
    // link is made.
    if ((style & WS_CHILD) && findWindow(parent))
    {
        ref.parent = parent;
        findWindow(parent)->children.push_back(ref.hwnd);
    }
    else
    {
        ref.owner = findWindow(parent) ? parent : nullptr;
        s.topLevel.push_back(ref.hwnd);
    }
    s.windows.emplace(ref.hwnd, std::move(w));
    return ref;
}

static void collect(HWND h, std::vector<HWND>& out)
{
    WindowData* w = findWindow(h);
    if (!w)
        return;
    out.push_back(h);
    for (HWND c : w->children)
        collect(c, out);
}

// Returns a snapshot of handles. Callers that send messages while looping must look up each handle
// again, as a handler may have destroyed it.
std::vector<HWND> allWindows()
{
    std::vector<HWND> out;
    for (HWND h : sys().topLevel)
        collect(h, out);
    return out;
}

std::vector<HWND> topLevelWindows()
{
    return sys().topLevel;
}

void destroyAllWindows()
{
    // Copied because destroyWindow removes entries from the live list while the loop runs.
    std::vector<HWND> tops = sys().topLevel;
    // Owned windows before their owners, as Windows does.
    std::reverse(tops.begin(), tops.end());
    for (HWND h : tops)
        destroyWindow(h);
    // destroyWindow drops messages for its own window; this also drops those posted to a null
    // handle.
    sys().posted.clear();
    sys().focus = nullptr;
}

// Links record and object both ways without taking ownership. The wrapper flag matters later:
// deliverInput does not offer messages to the PreTranslateMessage of a wrapper.
void attachObject(WindowData& w, CWnd* object, bool wrapper)
{
    w.object = object;
    w.objectIsWrapper = wrapper;
    if (object)
        object->m_hWnd = w.hwnd;
}

// Adds up frames and positions through the parents. With a top-level window at (100, 100) framed
// (3, 22, 3, 3), and a child at (10, 20) with an edge of 2, the child's origin is (115, 144). An
// owner adds nothing, since owned windows are in screen coordinates.
CPoint clientOrigin(const WindowData& w)
{
    CPoint p(w.rect.left + w.frame.left, w.rect.top + w.frame.top);
    if (w.isChild())
        if (WindowData* parent = findWindow(w.parent))
            p += clientOrigin(*parent);
    return p;
}

bool isDescendant(HWND ancestor, HWND hwnd)
{
    // Climbs from hwnd to its parents and not down from the ancestor, so the cost is the depth.
    // Ownership does not count as descent.
    for (WindowData* w = findWindow(hwnd); w; w = w->isChild() ? findWindow(w->parent) : nullptr)
        if (w->hwnd == ancestor)
            return true;
    return false;
}

bool reallyVisible(HWND hwnd)
{
    for (WindowData* w = findWindow(hwnd); w; w = w->isChild() ? findWindow(w->parent) : nullptr)
        if (!w->visible())
            return false;
    // An unknown handle skips the loop entirely, so it has to be refused here.
    return findWindow(hwnd) != nullptr;
}

HWND childById(HWND parent, int id)
{
    WindowData* p = findWindow(parent);
    if (!p)
        return nullptr;
    // Ids are compared as int so that a stored 0xFFFFFFFF matches a requested -1. With duplicate
    // ids, the earliest created child wins.
    for (HWND c : p->children)
        if (WindowData* w = findWindow(c); w && static_cast<int>(w->id) == id)
            return c;
    return nullptr;
}

// ---- Messages ------------------------------------------------------------------
LRESULT sendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    WindowData* w = findWindow(hwnd);
    if (!w)
        return 0;
    // The object sees the message first; it can reach the class behaviour through defWindowProc,
    // which bypasses the object and so does not loop back here.
    if (w->object)
        return w->object->WindowProc(msg, wParam, lParam);
    return defWindowProc(hwnd, msg, wParam, lParam);
}

bool postMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A null handle is accepted as a message for no window; pumpMessages acts on such a message if
    // it is a timer with a procedure.
    if (hwnd && !findWindow(hwnd))
        return false;
    MSG m{hwnd, msg, wParam, lParam, static_cast<DWORD>(sys().now), {0, 0}};
    sys().posted.push_back(m);
    return true;
}

size_t postedCount()
{
    return sys().posted.size();
}

LRESULT defWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    WindowData* w = findWindow(hwnd);
    if (!w)
        return 0;
    return w->impl->proc(*w, msg, wParam, lParam);
}

// Packs the id and the code into 16 bits each: id 1001 with code 0x0300 gives wParam 0x030003E9.
// The send is synchronous, so the parent may have destroyed the control by the time this returns.
void notifyParent(const WindowData& w, UINT code)
{
    if (!w.isChild() || !w.parent)
        return;
    sendMessage(w.parent, WM_COMMAND, MAKEWPARAM(w.id, code), reinterpret_cast<LPARAM>(w.hwnd));
}

LRESULT genericProc(WindowData& w, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg)
    {
    case WM_SETTEXT:
        w.text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : L"";
        invalidate(w, nullptr);
        return TRUE;
    case WM_GETTEXT:
    {
        if (wParam == 0 || !lParam)
            return 0;
        // wParam is the buffer size in characters including the terminator. For "Hello" and a size
        // of 5, four characters and a null are written and 4 is returned.
        size_t n = std::min<size_t>(w.text.size(), wParam - 1);
        auto* out = reinterpret_cast<LPWSTR>(lParam);
        std::copy_n(w.text.begin(), n, out);
        out[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w.text.size());
    case WM_CLOSE:
        // The record behind w is freed by this call, so nothing may touch w afterwards.
        destroyWindow(w.hwnd);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits are masked off before the comparison. Closing goes through WM_CLOSE
        // and not straight to destroyWindow, so the window's object can refuse.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            sendMessage(w.hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_PAINT:
        w.invalid = false;
        w.invalidRect.SetRectEmpty();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETREDRAW:
        // While redraw is off, invalidate ignores requests; turning it on marks the whole client
        // area to make up for them.
        w.redraw = wParam != 0;
        if (w.redraw)
            invalidate(w, nullptr);
        return 0;
    case WM_MOUSEACTIVATE:
        return 1;
    case WM_WINDOWPOSCHANGED:
    {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        HWND h = w.hwnd;
        if (pos && !(pos->flags & SWP_NOMOVE))
        {
            CPoint origin(w.rect.left + w.frame.left, w.rect.top + w.frame.top);
            sendMessage(h, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
        }
        // The WM_MOVE handler may have destroyed the window, so w is not used again; WM_SIZE is
        // sent from a fresh lookup, with the client size and not the window size.
        WindowData* again = findWindow(h);
        if (again && pos && !(pos->flags & SWP_NOSIZE))
        {
            CRect rc = again->clientRect();
            sendMessage(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.Width(), rc.Height()));
        }
        return 0;
    }
    default:
        return 0;
    }
}

bool deliverInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // One MSG is passed to each hook on the way up, and the dispatch below reads it back, so a
    // hook can redirect or rewrite the message.
    MSG m{hwnd, msg, wParam, lParam, static_cast<DWORD>(sys().now), {0, 0}};
    for (HWND h = hwnd; h;)
    {
        WindowData* w = findWindow(h);
        if (!w)
            break;
        // Read before the hook runs, because PreTranslateMessage may destroy this window and w
        // with it.
        bool child = w->isChild();
        HWND parent = w->parent;
        if (w->object && !w->objectIsWrapper && w->object->PreTranslateMessage(&m))
            return false;
        h = child ? parent : nullptr;
    }
    // A timer with a procedure carries it in lParam; the procedure is called directly and the
    // window gets no WM_TIMER.
    if (m.message == WM_TIMER && m.lParam)
    {
        if (findWindow(m.hwnd) || !m.hwnd)
            reinterpret_cast<TIMERPROC>(m.lParam)(m.hwnd, WM_TIMER, m.wParam, static_cast<DWORD>(sys().now));
        return true;
    }
    sendMessage(m.hwnd, m.message, m.wParam, m.lParam);
    return true;
}

int pumpMessages()
{
    System& s = sys();
    int delivered = 0;
    while (!s.posted.empty())
    {
        // Stops a handler that posts a new message for each one it receives from looping forever;
        // the rest are dropped and a failure is recorded.
        if (delivered >= 100000)
        {
            recordFailure(L"posted messages keep coming: " + std::to_wstring(s.posted.size()) + L" dropped");
            s.posted.clear();
            break;
        }
        // Taken off the queue before delivery, since handlers may post more or destroy windows,
        // and both change the queue. Messages skipped below still count as delivered.
        MSG m = s.posted.front();
        s.posted.pop_front();
        ++delivered;
        if (m.hwnd && !findWindow(m.hwnd))
            continue;
        if (!m.hwnd && m.message == WM_TIMER && m.lParam)
        {
            reinterpret_cast<TIMERPROC>(m.lParam)(nullptr, WM_TIMER, m.wParam, static_cast<DWORD>(s.now));
            continue;
        }
        if (m.hwnd)
            deliverInput(m.hwnd, m.message, m.wParam, m.lParam);
    }
    paintInvalid();
    return delivered;
}

// ---- Focus, painting, timers ---------------------------------------------------
HWND getFocus()
{
    if (sys().focus && !findWindow(sys().focus))
        sys().focus = nullptr;
    return sys().focus;
}

HWND setFocus(HWND hwnd)
{
    System& s = sys();
    HWND old = getFocus();
    if (hwnd && !findWindow(hwnd))
        return old;
    if (old == hwnd)
        return old;
    // Set before either message goes out, so a WM_KILLFOCUS handler that asks already sees the new
    // focus.
    s.focus = hwnd;
    if (old)
        sendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // The WM_KILLFOCUS handler may have moved the focus elsewhere; the original target is then not
    // told that it has it.
    if (hwnd && s.focus == hwnd)
        sendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

void invalidate(WindowData& w, const RECT* rect)
{
    if (!w.redraw)
        return;
    CRect client = w.clientRect();
    CRect r = rect ? CRect(*rect) : client;
    // Keeps one bounding rectangle: (0,0,10,10) and then (20,0,30,10) become (0,0,30,10). A null
    // rect means the whole client area.
    if (w.invalid)
        w.invalidRect.UnionRect(&w.invalidRect, &r);
    else
        w.invalidRect = r;
    w.invalid = true;
}

void paintInvalid()
{
    // Painting one window may invalidate another, hence the repeat; three passes bound it when
    // handlers keep invalidating. Hidden windows stay invalid until they can be seen.
    for (int pass = 0; pass < 3; ++pass)
    {
        bool any = false;
        for (HWND h : allWindows())
        {
            WindowData* w = findWindow(h);
            if (!w || !w->invalid || !reallyVisible(h))
                continue;
            any = true;
            sendMessage(h, WM_PAINT, 0, 0);
            if (WindowData* again = findWindow(h))
            {
                // A paint handler that drew nothing still leaves the window valid.
                again->invalid = false;
                again->invalidRect.SetRectEmpty();
            }
        }
        if (!any)
            return;
    }
}

ULONGLONG currentTime()
{
    return sys().now;
}

int advanceTime(UINT milliseconds)
{
    System& s = sys();
    s.now += milliseconds;
    int fired = 0;
    for (HWND h : allWindows())
    {
        WindowData* w = findWindow(h);
        if (!w)
            continue;
        // Posting runs no handler, so the timer map cannot change under this loop; handlers run in
        // pumpMessages, after it.
        for (auto& [id, t] : w->timers)
        {
            if (t.due > s.now)
                continue;
            postMessage(h, WM_TIMER, id, reinterpret_cast<LPARAM>(t.proc));
            // Counted from the new time and not from the old due time, so missed periods collapse
            // into one. A 100 ms timer due at 100, with the clock moved from 0 to 350, fires once
            // and is next due at 450. The minimum of 1 keeps a zero interval from staying due.
            t.due = s.now + std::max<UINT>(t.elapse, 1);
            ++fired;
        }
    }
    pumpMessages();
    return fired;
}

// Ignores the due time and leaves it unchanged. True means the timer existed, even if a
// PreTranslateMessage consumed the message.
bool fireTimer(HWND hwnd, UINT_PTR id)
{
    WindowData* w = findWindow(hwnd);
    if (!w)
        return false;
    auto it = w->timers.find(id);
    if (it == w->timers.end())
        return false;
    deliverInput(hwnd, WM_TIMER, id, reinterpret_cast<LPARAM>(it->second.proc));
    return true;
}

// ---- Destroying, showing, moving ---------------------------------------------------
namespace
{
// Holds a single listener; setting another replaces it, and null turns it off.
void (*g_destroyListener)(HWND) = nullptr;
}

void setDestroyListener(void (*listener)(HWND))
{
    g_destroyListener = listener;
}

// Tears down in order: listener, WM_DESTROY, children, WM_NCDESTROY, then the links and the
// record. Parents thus hear WM_DESTROY before their children and WM_NCDESTROY after them.
bool destroyWindow(HWND hwnd)
{
    System& s = sys();
    WindowData* w = findWindow(hwnd);
    if (!w || w->destroying)
        return false;
    // Set before any outside code runs, so a handler that destroys the same window again gets
    // false and no second teardown.
    w->destroying = true;
    if (g_destroyListener)
        g_destroyListener(hwnd);
    // The focus is dropped without a WM_KILLFOCUS, also when a descendant holds it.
    if (s.focus && isDescendant(hwnd, s.focus))
        s.focus = nullptr;
    w->style &= ~WS_VISIBLE;
    sendMessage(hwnd, WM_DESTROY, 0, 0);
    if ((w = findWindow(hwnd)) == nullptr)
        return true;
    // Copied because each child removes itself from its parent's list as it goes.
    std::vector<HWND> kids = w->children;
    for (HWND k : kids)
        destroyWindow(k);
    if ((w = findWindow(hwnd)) == nullptr)
        return true;
    w->timers.clear();
    sendMessage(hwnd, WM_NCDESTROY, 0, 0);
    if ((w = findWindow(hwnd)) == nullptr)
        return true;
    if (w->object)
    {
        // A CWnd whose OnNcDestroy did not reach the base: detach it all the same.
        w->object->m_hWnd = nullptr;
        w->object = nullptr;
    }
    if (WindowData* parent = findWindow(w->parent))
        std::erase(parent->children, hwnd);
    std::erase(s.topLevel, hwnd);
    // The record owns these wrappers, so their handles are cleared before it frees them.
    for (auto& wrapper : w->wrappers)
        wrapper->m_hWnd = nullptr;
    std::erase_if(s.posted, [hwnd](const MSG& m) { return m.hwnd == hwnd; });
    // Taken out of the table first and freed at the end of the function, so destructors that run
    // then no longer find the handle.
    std::unique_ptr<WindowData> doomed = std::move(s.windows[hwnd]);
    s.windows.erase(hwnd);
    return true;
}

// SW_HIDE hides and other commands show; minimised and maximised states are not kept.
// WM_SHOWWINDOW goes out before the style changes, and a call that changes nothing sends nothing.
bool showWindow(HWND hwnd, int nCmdShow)
{
    WindowData* w = findWindow(hwnd);
    if (!w)
        return false;
    bool was = w->visible();
    bool show = nCmdShow != SW_HIDE;
    if (show == was)
        return was;
    sendMessage(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if ((w = findWindow(hwnd)) == nullptr)
        return was;
    if (show)
    {
        w->style |= WS_VISIBLE;
        invalidate(*w, nullptr);
    }
    else
    {
        w->style &= ~WS_VISIBLE;
        if (HWND f = getFocus(); f && isDescendant(hwnd, f))
            setFocus(nullptr);
    }
    return was;
}

bool enableWindow(HWND hwnd, bool enable)
{
    WindowData* w = findWindow(hwnd);
    if (!w)
        return false;
    bool wasDisabled = !w->enabled();
    // wasDisabled differs from enable exactly when the window is already in the requested state:
    // an enabled window (false) asked to enable (true) returns here.
    if (wasDisabled != enable)
        return wasDisabled;
    if (enable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    invalidate(*w, nullptr);
    if (!enable)
        if (HWND f = getFocus(); f && isDescendant(hwnd, f))
            setFocus(nullptr);
    sendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

bool setWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    WindowData* w = findWindow(hwnd);
    if (!w)
        return false;
    if (flags & SWP_NOMOVE)
    {
        x = w->rect.left;
        y = w->rect.top;
    }
    if (flags & SWP_NOSIZE)
    {
        cx = w->rect.Width();
        cy = w->rect.Height();
    }
    // A move or resize to the present values is flagged as none, so the default handling of
    // WM_WINDOWPOSCHANGED sends no needless WM_MOVE or WM_SIZE.
    if (x == w->rect.left && y == w->rect.top)
        flags |= SWP_NOMOVE;
    if (cx == w->rect.Width() && cy == w->rect.Height())
        flags |= SWP_NOSIZE;
    WINDOWPOS pos{hwnd, insertAfter, x, y, cx, cy, flags};
    if (!(flags & SWP_NOSENDCHANGING))
        sendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if ((w = findWindow(hwnd)) == nullptr)
        return false;
    // Read from pos and not from the arguments, because a WM_WINDOWPOSCHANGING handler may have
    // edited it. Negative sizes become 0.
    w->rect = CRect(pos.x, pos.y, pos.x + std::max(0, pos.cx), pos.y + std::max(0, pos.cy));
    if (pos.flags & SWP_SHOWWINDOW)
        w->style |= WS_VISIBLE;
    if (pos.flags & SWP_HIDEWINDOW)
        w->style &= ~WS_VISIBLE;
    if (!(pos.flags & SWP_NOREDRAW))
        invalidate(*w, nullptr);
    sendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    return true;
}

// ---- Control classes -------------------------------------------------------------
static std::map<std::wstring, ControlClass, NoCaseLess>& classTable()
{
    return sys().classes;
}

// Registering a name again replaces the earlier entry; windows already made keep the behaviour
// they have.
void ControlFactory::add(const std::wstring& className, ControlClass cls)
{
    classTable()[className] = std::move(cls);
}

const ControlClass* ControlFactory::find(const std::wstring& className)
{
    auto it = classTable().find(className);
    return it == classTable().end() ? nullptr : &it->second;
}

std::wstring controlName(const WindowData& w)
{
    return w.impl->kind(w) + L" " + std::to_wstring(static_cast<int>(w.id));
}

std::wstring describeControl(const WindowData& w)
{
    std::wstring line = w.impl->kind(w);
    // The id is left out when it means "none": -1 for any control, or 0xFFFF, its 16-bit form, for
    // a static.
    if (static_cast<int>(w.id) != -1 && !(w.id == 0xFFFF && w.impl->kind(w) == L"static"))
        line += L" " + std::to_wstring(static_cast<int>(w.id));
    line += w.impl->describe(w);
    if (!w.enabled())
        line += L" disabled";
    if (!w.visible())
        line += L" hidden";
    return line;
}

static void describeChildren(const WindowData& w, int depth, std::wstring& out)
{
    for (HWND c : w.children)
    {
        WindowData* cw = findWindow(c);
        if (!cw)
            continue;
        out += L"\n" + std::wstring(static_cast<size_t>(depth) * 2, L' ') + describeControl(*cw);
        describeChildren(*cw, depth + 1, out);
    }
}

std::wstring describeWindow(HWND hwnd)
{
    WindowData* w = findWindow(hwnd);
    if (!w)
        return {};
    std::wstring out = L"\"" + w->text + L"\"";
    if (w->templateId)
        out += L" (" + std::to_wstring(w->templateId) + L")";
    describeChildren(*w, 1, out);
    return out;
}

void recordFailure(const std::wstring& text)
{
    zwin::Recorder::instance().record(L"failure", text);
}

int compareItems(const std::wstring& a, const std::wstring& b)
{
    std::wstring la(a), lb(b);
    for (auto& c : la)
        c = lowerAscii(c);
    for (auto& c : lb)
        c = lowerAscii(c);
    std::string ga = WideToGbk(la), gb = WideToGbk(lb);
    // The bytes are compared as unsigned values, so double-byte characters come after ASCII
    // letters. If one text is a prefix of the other, the shorter sorts first, as "ab" before
    // "abc".
    int r = std::memcmp(ga.data(), gb.data(), std::min(ga.size(), gb.size()));
    if (r != 0)
        return r < 0 ? -1 : 1;
    if (ga.size() != gb.size())
        return ga.size() < gb.size() ? -1 : 1;
    // Texts that differ but convert to the same bytes still get a fixed order; 0 is left for texts
    // equal after ASCII folding.
    return la < lb ? -1 : (lb < la ? 1 : 0);
}

bool equalNoCase(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    return true;
}

bool startsWithNoCase(const std::wstring& text, const std::wstring& prefix)
{
    // The length test comes first so that the cut piece has the prefix's length; an empty prefix
    // matches any text.
    return text.size() >= prefix.size() && equalNoCase(text.substr(0, prefix.size()), prefix);
}
} // namespace zmfc
