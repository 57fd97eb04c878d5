/*
 * Implements window objects, message-map dispatch and free window functions over a store of
 * WindowData records that findWindow reaches by handle. A message entering WindowProc is pushed on
 * a stack of current messages, passes through OnWndMsg to DispatchToMap, and falls to
 * defWindowProc when no handler takes it. Commands and notifications are offered to the control
 * that sent them before the receiving window's own map. A window object and its record refer to
 * each other, and the create, attach, detach and destroy paths keep that link in step. Handlers
 * may destroy windows, so a record is looked up again by handle after a message is sent.
 */
#include "platform/mfc/wnd.h"
#include "platform/mfc/tooltiphit.h"

#include "platform/mfc/msgbox.h"
#include "platform/mfc/window.h"

#include <cwchar>
#include <cwctype>
#include <vector>

using zmfc::findWindow;
using zmfc::WindowData;

// ---- Device contexts: the GDI part of the library defines these --------------------
// Until it is linked in, windows paint without a DC (handlers get null).
namespace zmfc
{
// Weak linkage lets an ordinary definition with the same signature replace this one at link time
// without a duplicate symbol error. CWnd::GetDC passes the null straight on, so its callers must
// allow for it.
[[gnu::weak]] CDC* makeWindowDC(CWnd*)
{
    return nullptr;
}
[[gnu::weak]] void releaseWindowDC(CWnd*, CDC*) {}
[[gnu::weak]] CDC* dcFromHandle(HDC)
{
    return nullptr;
}
CWnd* wndFromHandle(HWND hwnd)
{
    return CWnd::FromHandle(hwnd);
}
} // namespace zmfc

namespace
{
// The messages being handled, innermost last (for Default and GetCurrentMessage).
std::vector<MSG>& messageStack()
{
    // Built on first use, so a message handled while other static objects are still being
    // constructed finds a ready stack.
    static std::vector<MSG> stack;
    return stack;
}
// Kept as a handle rather than a pointer, because the window may be destroyed while it is recorded
// here; readers look it up before using it.
HWND g_active = nullptr;
} // namespace

// ---- CCmdTarget ------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap()
{
    // The entry with a null pfn marks the end of the table; the inner loop of DispatchToMap stops
    // there. The null base getter in the map below ends the outer walk in the same way.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

// BEGIN_MESSAGE_MAP overrides this in derived classes, so DispatchToMap starts at the most derived
// map and works back to this one.
const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

// Tries the entries of each map in order, derived class first. An entry fits when message and code
// are equal and the id lies within nID to nLastID inclusive: id 105 fits a range of 100 to 110. A
// handler that returns false lets the search go on to later entries and base maps, so true means
// that one really took the message.
bool CCmdTarget::DispatchToMap(zmfc::MsgCall& call, UINT message, UINT code, UINT id)
{
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
    {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && e->pfn; ++e)
        {
            if (e->nMessage != message || e->nCode != code || id < e->nID || id > e->nLastID)
                continue;
            // A range entry serves many ids, so the handler needs the actual id and code from the
            // call.
            call.id = id;
            call.code = code;
            // The handler may destroy this object: nothing here touches it after.
            if (e->pfn(this, call))
                return true;
        }
    }
    return false;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void*, AFX_CMDHANDLERINFO*)
{
    // The original wParam and lParam are not among the arguments, so they come from the message in
    // progress. GetCurrentMessage gives a zeroed message when there is none, so m can be used
    // unchecked.
    const MSG* m = CWnd::GetCurrentMessage();
    zmfc::MsgCall call{WM_COMMAND, m->wParam, m->lParam, nID, static_cast<UINT>(nCode), nullptr, 0};
    // Extended command entries are tried only for code 0. If one declines, the plain WM_COMMAND
    // entries still get their turn.
    if (nCode == 0 && DispatchToMap(call, zmfc::kCommandExMessage, 0, nID))
        return TRUE;
    return DispatchToMap(call, WM_COMMAND, static_cast<UINT>(nCode), nID) ? TRUE : FALSE;
}

// ---- CWnd ------------------------------------------------------------------------
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
ON_WM_NCDESTROY()
END_MESSAGE_MAP()

const CWnd CWnd::wndTop(HWND_TOP);
// These objects hold z-order constants instead of handles of real windows, so that SetWindowPos
// can take a CWnd pointer for the insert-after position.
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

// Destroys the window only if its record names this object; a window that has passed to another
// object is left alone. By now the derived parts are gone, so virtual calls made on this object
// during the destruction reach CWnd's own versions.
CWnd::~CWnd()
{
    if (!m_hWnd)
        return;
    WindowData* w = findWindow(m_hWnd);
    if (w && w->object == this)
        zmfc::destroyWindow(m_hWnd);
    // Look up afresh: OnNcDestroy may have cleared m_hWnd and the record may be gone. If the
    // record survives, it must not keep a pointer to a dead object.
    if (w = findWindow(m_hWnd); w && w->object == this)
        w->object = nullptr;
    m_hWnd = nullptr;
}

// Returns the object linked to the window, or makes a wrapper for a window that has none. An
// unknown handle gives null.
CWnd* PASCAL CWnd::FromHandle(HWND hwnd)
{
    WindowData* w = findWindow(hwnd);
    if (!w)
        return nullptr;
    if (w->object)
        return w->object;
    // A registered control class can supply a wrapper of its own type; otherwise a plain CWnd is
    // made.
    const zmfc::ControlClass* cls = zmfc::ControlFactory::find(w->className);
    CWnd* wrapper = (cls && cls->makeWrapper) ? cls->makeWrapper() : new CWnd;
    // The record owns the wrapper, so callers must not delete it or keep the pointer beyond the
    // life of the window.
    w->wrappers.emplace_back(wrapper);
    zmfc::attachObject(*w, wrapper, true);
    return wrapper;
}

// Does not create anything: it returns null when the window has no object or just a wrapper. The
// reflection code relies on this to reach only controls that the program has attached its own
// objects to.
CWnd* PASCAL CWnd::FromHandlePermanent(HWND hwnd)
{
    WindowData* w = findWindow(hwnd);
    return (w && !w->objectIsWrapper) ? w->object : nullptr;
}

// Needs a live window, an object without a handle, and no other permanent object on that window. A
// wrapper may be displaced, and Detach can put it back.
BOOL CWnd::Attach(HWND hwnd)
{
    WindowData* w = findWindow(hwnd);
    if (!w || m_hWnd || (w->object && !w->objectIsWrapper))
    {
        ASSERT(!"Attach: not a window, or already attached");
        return FALSE;
    }
    zmfc::attachObject(*w, this, false);
    return TRUE;
}

// Unlinks the object but leaves the window alive, and hands the handle to the caller. With m_hWnd
// null, the destructor no longer destroys the window.
HWND CWnd::Detach()
{
    HWND h = m_hWnd;
    if (WindowData* w = findWindow(h); w && w->object == this)
    {
        // Reinstating the latest wrapper spares FromHandle from making another one for the same
        // window.
        if (!w->wrappers.empty())
            zmfc::attachObject(*w, w->wrappers.back().get(), true);
        else
            w->object = nullptr;
    }
    m_hWnd = nullptr;
    return h;
}

BOOL CWnd::SubclassWindow(HWND hwnd)
{
    if (!Attach(hwnd))
        return FALSE;
    // Called after the link is made, so an override can already work with the window.
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    // A null parent or a missing control fails here quietly, without reaching the assertion in
    // Attach.
    HWND h = pParent ? zmfc::childById(pParent->m_hWnd, static_cast<int>(nID)) : nullptr;
    return h ? SubclassWindow(h) : FALSE;
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, void*)
{
    // WS_CHILD is forced on, so CreateEx will insist on a live parent unless PreCreateWindow
    // removes the style.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

// Runs in a fixed order: PreCreateWindow, new record, link to this object, PreSubclassWindow, then
// WM_CREATE, WM_SIZE and WM_MOVE. The link must precede the messages, or this object's handlers
// would not see them.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    // A leftover handle whose window no longer exists does not block a new creation.
    if (m_hWnd && findWindow(m_hWnd))
    {
        ASSERT(!"Create: the object already has a window");
        return FALSE;
    }
    // The initializers are positional and follow the structure's field order, with height before
    // width and y before x. A rect of left 10, top 20, right 110, bottom 70 gives cy 50, cx 100, y
    // 20, x 10. The control id travels in the menu field.
    CREATESTRUCT cs{lpParam,
                    nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)),
                    pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    static_cast<int>(rect.bottom - rect.top),
                    static_cast<int>(rect.right - rect.left),
                    static_cast<int>(rect.top),
                    static_cast<int>(rect.left),
                    static_cast<LONG>(dwStyle),
                    lpszWindowName,
                    lpszClassName,
                    dwExStyle};
    // The hook may change any field, so the code below reads cs and not the original arguments.
    // Returning FALSE stops before a record exists.
    if (!PreCreateWindow(cs))
        return FALSE;
    if ((cs.style & WS_CHILD) && !findWindow(cs.hwndParent))
    {
        ASSERT(!"Create: a child window needs a parent");
        return FALSE;
    }
    std::wstring cls = cs.lpszClass && *cs.lpszClass ? cs.lpszClass : L"AfxWnd";
    // Only a child takes its id from hMenu; other windows get id 0.
    WindowData& w =
        zmfc::newWindow(cls, cs.lpszName ? cs.lpszName : L"", static_cast<DWORD>(cs.style), cs.dwExStyle,
                        CRect(cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy), cs.hwndParent,
                        (cs.style & WS_CHILD) ? static_cast<UINT>(reinterpret_cast<UINT_PTR>(cs.hMenu)) : 0);
    zmfc::attachObject(w, this, false);
    // Keep the handle, because the reference w must not be used once messages have been sent and a
    // handler may have destroyed the window.
    HWND h = w.hwnd;
    PreSubclassWindow();
    // A result of -1 from WM_CREATE vetoes the creation, and the half-made window is destroyed.
    if (zmfc::sendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1)
    {
        zmfc::destroyWindow(h);
        return FALSE;
    }
    // A handler can destroy the window and still report success, so the record is fetched again
    // after each message.
    WindowData* made = findWindow(h);
    if (!made)
        return FALSE;
    CRect rc = made->clientRect();
    zmfc::sendMessage(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.Width(), rc.Height()));
    if ((made = findWindow(h)) == nullptr)
        return FALSE;
    // WM_MOVE reports the client area's corner, not the window's: a left edge of 10 with a frame
    // of 2 gives 12.
    zmfc::sendMessage(h, WM_MOVE, 0,
                      MAKELPARAM(made->rect.left + made->frame.left, made->rect.top + made->frame.top));
    if ((made = findWindow(h)) == nullptr)
        return FALSE;
    if (made->visible())
        zmfc::invalidate(*made, nullptr);
    return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x,
                    int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    // The size becomes edges here and is turned back by the other overload: x 10 and width 100
    // give right 110. An unknown parent handle becomes a null parent, which fails the check for
    // child windows.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, CRect(x, y, x + nWidth, y + nHeight),
                    FromHandle(hWndParent), static_cast<UINT>(reinterpret_cast<UINT_PTR>(nIDorHMenu)),
                    lpParam);
}

BOOL CWnd::DestroyWindow()
{
    HWND h = m_hWnd;
    return h ? (zmfc::destroyWindow(h) ? TRUE : FALSE) : FALSE;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&)
{
    return TRUE;
}

BOOL CWnd::IsWindowVisible() const
{
    return zmfc::reallyVisible(m_hWnd) ? TRUE : FALSE;
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    return zmfc::showWindow(m_hWnd, nCmdShow) ? TRUE : FALSE;
}

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    return zmfc::enableWindow(m_hWnd, bEnable != FALSE) ? TRUE : FALSE;
}

BOOL CWnd::IsWindowEnabled() const
{
    WindowData* w = findWindow(m_hWnd);
    return (w && w->enabled()) ? TRUE : FALSE;
}

CWnd* CWnd::SetFocus()
{
    return FromHandle(zmfc::setFocus(m_hWnd));
}

CWnd* PASCAL CWnd::GetFocus()
{
    return FromHandle(zmfc::getFocus());
}

CWnd* CWnd::SetActiveWindow()
{
    // The previously active window may have been destroyed since, in which case the caller gets
    // null. Only the handle is recorded; this method sends no activation message.
    HWND old = findWindow(g_active) ? g_active : nullptr;
    g_active = m_hWnd;
    return FromHandle(old);
}

CWnd* PASCAL CWnd::GetActiveWindow()
{
    return FromHandle(g_active);
}

void CWnd::SetWindowText(LPCTSTR lpszString)
{
    // Goes through a message so that a control's own WM_SETTEXT handling takes part. A null text
    // counts as empty.
    zmfc::sendMessage(m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpszString ? lpszString : L""));
}

int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const
{
    return static_cast<int>(zmfc::sendMessage(m_hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount),
                                              reinterpret_cast<LPARAM>(lpszStringBuf)));
}

void CWnd::GetWindowText(CString& rString) const
{
    int n = GetWindowTextLength();
    // One extra place holds the terminator. The zero fill keeps the text terminated even if
    // WM_GETTEXT writes nothing.
    std::vector<wchar_t> buf(static_cast<size_t>(n) + 1, 0);
    GetWindowText(buf.data(), n + 1);
    rString = buf.data();
}

int CWnd::GetWindowTextLength() const
{
    return static_cast<int>(zmfc::sendMessage(m_hWnd, WM_GETTEXTLENGTH, 0, 0));
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    if (WindowData* w = findWindow(m_hWnd))
    {
        // Just the pointer is stored, so the font object must outlive its use by the window.
        w->font = pFont;
        if (bRedraw)
            zmfc::invalidate(*w, nullptr);
    }
}

CFont* CWnd::GetFont() const
{
    WindowData* w = findWindow(m_hWnd);
    return w ? w->font : nullptr;
}

void CWnd::GetWindowRect(LPRECT lpRect) const
{
    WindowData* w = findWindow(m_hWnd);
    if (!w || !lpRect)
        return;
    // A child's rect is relative to its parent's client area. Adding the parent's client origin
    // gives screen coordinates: left 10 in a parent whose origin is at x 200 gives 210.
    CRect r = w->rect;
    if (w->isChild())
        if (WindowData* p = findWindow(w->parent))
            r.OffsetRect(zmfc::clientOrigin(*p));
    *lpRect = r;
}

// For an unknown window the result is an empty rect, whereas GetWindowRect leaves the caller's
// rect untouched.
void CWnd::GetClientRect(LPRECT lpRect) const
{
    WindowData* w = findWindow(m_hWnd);
    if (lpRect)
        *lpRect = w ? w->clientRect() : CRect();
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const
{
    if (WindowData* w = findWindow(m_hWnd))
    {
        CPoint o = zmfc::clientOrigin(*w);
        lpPoint->x += o.x;
        lpPoint->y += o.y;
    }
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const
{
    if (WindowData* w = findWindow(m_hWnd))
    {
        CPoint o = zmfc::clientOrigin(*w);
        lpPoint->x -= o.x;
        lpPoint->y -= o.y;
    }
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    if (WindowData* w = findWindow(m_hWnd))
        ::OffsetRect(lpRect, -zmfc::clientOrigin(*w).x, -zmfc::clientOrigin(*w).y);
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    // SWP_NOZORDER makes the null insert-after handle irrelevant, so the window keeps its place
    // among its siblings.
    zmfc::setWindowPos(m_hWnd, nullptr, x, y, nWidth, nHeight,
                       SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0u : SWP_NOREDRAW));
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
               bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    bool ok =
        zmfc::setWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags);
    // The frame is recomputed only on request. After a border style changes, the client area keeps
    // its old margins until a call carries SWP_FRAMECHANGED.
    if (ok && (nFlags & SWP_FRAMECHANGED))
        if (WindowData* w = findWindow(m_hWnd))
            w->frame = zmfc::frameFor(w->style, w->exStyle);
    return ok ? TRUE : FALSE;
}

void CWnd::Invalidate(BOOL)
{
    if (WindowData* w = findWindow(m_hWnd))
        zmfc::invalidate(*w, nullptr);
}

void CWnd::ValidateRect(LPCRECT)
{
    // Clears the whole pending area, whichever rectangle is passed.
    if (WindowData* w = findWindow(m_hWnd))
    {
        w->invalid = false;
        w->invalidRect.SetRectEmpty();
    }
}

BOOL CWnd::GetUpdateRect(LPRECT lpRect, BOOL)
{
    WindowData* w = findWindow(m_hWnd);
    if (lpRect)
        *lpRect = (w && w->invalid) ? w->invalidRect : CRect();
    return (w && w->invalid) ? TRUE : FALSE;
}

void CWnd::UpdateWindow()
{
    WindowData* w = findWindow(m_hWnd);
    if (!w || !w->invalid || !zmfc::reallyVisible(m_hWnd))
        return;
    // The paint handler may delete this object, so only the local handle is used afterwards.
    HWND h = m_hWnd;
    zmfc::sendMessage(h, WM_PAINT, 0, 0);
    // Paint handlers need not validate anything themselves: the pending area is cleared here if
    // the window still exists.
    if ((w = findWindow(h)) != nullptr)
    {
        w->invalid = false;
        w->invalidRect.SetRectEmpty();
    }
}

void CWnd::SetRedraw(BOOL bRedraw)
{
    zmfc::sendMessage(m_hWnd, WM_SETREDRAW, static_cast<WPARAM>(bRedraw), 0);
}

CDC* CWnd::GetDC()
{
    return zmfc::makeWindowDC(this);
}

int CWnd::ReleaseDC(CDC* pDC)
{
    zmfc::releaseWindowDC(this, pDC);
    return 1;
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
{
    WindowData* w = findWindow(m_hWnd);
    if (!w)
        return 0;
    // Setting an id that is already in use replaces its timer. A zero interval is treated as 1 for
    // the first due time, so the timer is not due at the current tick.
    w->timers[nIDEvent] = zmfc::Timer{nElapse, lpfnTimer, zmfc::currentTime() + (nElapse ? nElapse : 1)};
    return nIDEvent;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    WindowData* w = findWindow(m_hWnd);
    return (w && w->timers.erase(nIDEvent) > 0) ? TRUE : FALSE;
}

CWnd* CWnd::GetParent() const
{
    // The free function returns the owner for a window that is not a child, so the result here may
    // be an owner too.
    return FromHandle(::GetParent(m_hWnd));
}

CWnd* CWnd::GetOwner() const
{
    WindowData* w = findWindow(m_hWnd);
    if (!w)
        return nullptr;
    return FromHandle(w->owner ? w->owner : w->parent);
}

CWnd* CWnd::GetWindow(UINT nCmd) const
{
    WindowData* w = findWindow(m_hWnd);
    if (!w)
        return nullptr;
    if (nCmd == GW_CHILD)
        return w->children.empty() ? nullptr : FromHandle(w->children.front());
    if (nCmd == GW_OWNER)
        return FromHandle(w->owner);
    // Siblings are the parent's children for a child window and the top-level windows otherwise.
    // The list is a copy, so later changes to the original cannot disturb the iterator. Next and
    // previous do not wrap round: they give null at the ends.
    std::vector<HWND> siblings;
    if (WindowData* p = w->isChild() ? findWindow(w->parent) : nullptr)
        siblings = p->children;
    else
        siblings = zmfc::topLevelWindows();
    auto it = std::find(siblings.begin(), siblings.end(), m_hWnd);
    if (it == siblings.end())
        return nullptr;
    switch (nCmd)
    {
    case GW_HWNDFIRST:
        return FromHandle(siblings.front());
    case GW_HWNDLAST:
        return FromHandle(siblings.back());
    case GW_HWNDNEXT:
        return it + 1 == siblings.end() ? nullptr : FromHandle(*(it + 1));
    case GW_HWNDPREV:
        return it == siblings.begin() ? nullptr : FromHandle(*(it - 1));
    default:
        return nullptr;
    }
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    return FromHandle(zmfc::childById(m_hWnd, nID));
}

int CWnd::GetDlgCtrlID() const
{
    WindowData* w = findWindow(m_hWnd);
    return w ? static_cast<int>(w->id) : 0;
}

namespace
{
bool takesTab(const WindowData& w)
{
    return (w.style & WS_TABSTOP) && w.visible() && w.enabled();
}
} // namespace

CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const
{
    WindowData* w = findWindow(m_hWnd);
    if (!w || w->children.empty())
        return nullptr;
    const std::vector<HWND>& kids = w->children;
    int n = static_cast<int>(kids.size());
    auto at = std::find(kids.begin(), kids.end(), pWndCtl ? pWndCtl->m_hWnd : nullptr);
    // With no known starting control, begin one step outside the range: forward from n - 1 makes
    // the first step land on 0, backward from 0 makes it land on n - 1.
    int start = at == kids.end() ? (bPrevious ? 0 : n - 1) : static_cast<int>(at - kids.begin());
    // Counting up to n brings the search back to the start, so a control that is the only tab stop
    // is returned itself.
    for (int step = 1; step <= n; ++step)
    {
        // The second addition of n is needed because % keeps the sign in C++. With n 5, start 1
        // and three steps back, -2 % 5 is -2, then 3.
        int i = ((start + (bPrevious ? -step : step)) % n + n) % n;
        if (WindowData* c = findWindow(kids[static_cast<size_t>(i)]); c && takesTab(*c))
            return FromHandle(c->hwnd);
    }
    return nullptr;
}

void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString)
{
    ::SetWindowTextW(zmfc::childById(m_hWnd, nID), lpszString);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    // Emptied first, so a missing control yields an empty string and length 0.
    rString.Empty();
    if (CWnd* c = GetDlgItem(nID))
        c->GetWindowText(rString);
    return rString.GetLength();
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck)
{
    SendDlgItemMessage(nIDButton, BM_SETCHECK, nCheck, 0);
}

UINT CWnd::IsDlgButtonChecked(int nIDButton) const
{
    return static_cast<UINT>(SendDlgItemMessage(nIDButton, BM_GETCHECK, 0, 0));
}

void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    // Ids in the range without a control are skipped. If nIDCheckButton lies outside the range,
    // every button found is unchecked.
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        if (HWND h = zmfc::childById(m_hWnd, id))
            zmfc::sendMessage(h, BM_SETCHECK, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED, 0);
}

int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton)
{
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        if (HWND h = zmfc::childById(m_hWnd, id); h && zmfc::sendMessage(h, BM_GETCHECK, 0, 0) == BST_CHECKED)
            return id;
    return 0;
}

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const
{
    return zmfc::sendMessage(zmfc::childById(m_hWnd, nID), message, wParam, lParam);
}

DWORD CWnd::GetStyle() const
{
    WindowData* w = findWindow(m_hWnd);
    return w ? w->style : 0;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    WindowData* w = findWindow(m_hWnd);
    if (!w)
        return FALSE;
    // Removal comes before addition, so a bit named in both ends up set. TRUE is returned only
    // when the style really changed.
    DWORD next = (w->style & ~dwRemove) | dwAdd;
    if (next == w->style)
        return FALSE;
    w->style = next;
    if (nFlags)
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return zmfc::sendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return zmfc::postMessage(m_hWnd, message, wParam, lParam) ? TRUE : FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Default and OnCmdMsg read the message from here. Nested sends add entries on top, so the
    // push and the pop below must stay paired.
    messageStack().push_back(
        MSG{m_hWnd, message, wParam, lParam, static_cast<DWORD>(zmfc::currentTime()), {0, 0}});
    LRESULT result = 0;
    // Once a handler has run, this object may be deleted; the handle is copied first and the lines
    // after the call use no member.
    HWND h = m_hWnd;
    if (!OnWndMsg(message, wParam, lParam, &result))
    {
        // Unhandled: the window class's own procedure (this object is intact).
        result = zmfc::defWindowProc(h, message, wParam, lParam);
    }
    messageStack().pop_back();
    return result;
}

// Returns TRUE when the message was taken, with its result in pResult; FALSE sends WindowProc on
// to the default procedure.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT dummy = 0;
    if (!pResult)
        pResult = &dummy;
    if (message == WM_COMMAND)
    {
        if (OnCommand(wParam, lParam))
        {
            *pResult = 1;
            return TRUE;
        }
        return FALSE;
    }
    if (message == WM_NOTIFY)
    {
        LRESULT r = 0;
        if (OnNotify(wParam, lParam, &r))
        {
            *pResult = r;
            return TRUE;
        }
        return FALSE;
    }
    zmfc::MsgCall call{message, wParam, lParam, 0, 0, pResult, 0};
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
    {
        // The control colour messages share one map key and are told apart by an id counted from
        // WM_CTLCOLORMSGBOX: WM_CTLCOLOREDIT gives 1 and WM_CTLCOLORSTATIC gives 6.
        if (DispatchToMap(call, zmfc::kCtlColorMessage, 0, message - WM_CTLCOLORMSGBOX))
        {
            *pResult = call.result;
            return TRUE;
        }
        return FALSE;
    }
    // The parent's own handler comes first; what it leaves goes to the
    // control (its DrawItem / MeasureItem), as the framework reflects it.
    if (message == WM_DRAWITEM && DispatchToMap(call, message, 0, 0))
    {
        *pResult = call.result;
        return TRUE;
    }
    // WM_MEASUREITEM reaches the control before this window's own map. Its structure carries only
    // a control id, so the child is searched by id, while WM_DRAWITEM carries the handle.
    if (message == WM_DRAWITEM || message == WM_MEASUREITEM)
    {
        HWND item = nullptr;
        if (message == WM_DRAWITEM && lParam)
            item = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)->hwndItem;
        if (message == WM_MEASUREITEM && lParam)
            item = zmfc::childById(m_hWnd,
                                   static_cast<int>(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)->CtlID));
        if (CWnd* child = FromHandlePermanent(item);
            child && child != this && child->OnChildNotify(message, wParam, lParam, pResult))
            return TRUE;
    }
    if (DispatchToMap(call, message, 0, 0))
    {
        *pResult = call.result;
        return TRUE;
    }
    return FALSE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return zmfc::defWindowProc(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word is the id and the high word the notification code: 0x00010064 means id 100,
    // code 1. Menu commands have a zero lParam and so skip the control.
    UINT id = LOWORD(wParam);
    UINT code = HIWORD(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    if (control && control != m_hWnd)
        if (CWnd* child = FromHandlePermanent(control);
            child && child->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr))
            return TRUE;
    return OnCmdMsg(id, static_cast<int>(code), nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (!hdr)
        return FALSE;
    if (hdr->hwndFrom && hdr->hwndFrom != m_hWnd)
        if (CWnd* child = FromHandlePermanent(hdr->hwndFrom);
            child && child->OnChildNotify(WM_NOTIFY, wParam, lParam, pResult))
            return TRUE;
    zmfc::MsgCall call{WM_NOTIFY, wParam, lParam, static_cast<UINT>(hdr->idFrom), hdr->code, pResult, 0};
    UINT id = static_cast<UINT>(hdr->idFrom);
    // Extended notification entries go first; one that returns false leaves the message to the
    // plain WM_NOTIFY entries.
    if (DispatchToMap(call, zmfc::kNotifyExMessage, hdr->code, id))
        return TRUE;
    return DispatchToMap(call, WM_NOTIFY, hdr->code, id) ? TRUE : FALSE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Adding kReflectBase gives reflected messages their own keys, so a control's handlers for its own
// notifications are not confused with those for its children. Other messages, WM_DRAWITEM among
// them, return FALSE here; a control that wants them overrides OnChildNotify.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT dummy = 0;
    zmfc::MsgCall call{message, wParam, lParam, 0, 0, pResult ? pResult : &dummy, 0};
    if (message == WM_COMMAND)
        return DispatchToMap(call, zmfc::kReflectBase + WM_COMMAND, HIWORD(wParam), 0) ? TRUE : FALSE;
    if (message == WM_NOTIFY && lParam)
        return DispatchToMap(call, zmfc::kReflectBase + WM_NOTIFY, reinterpret_cast<NMHDR*>(lParam)->code, 0)
                   ? TRUE
                   : FALSE;
    return FALSE;
}

BOOL CWnd::PreTranslateMessage(MSG* pMsg)
{
    zmfc::FilterToolTipMessage(pMsg, this);
    return FALSE;
}

INT_PTR CWnd::OnToolHitTest(CPoint, TOOLINFO*) const
{
    return -1;
}

// Does not return null. The pointer refers into the stack's storage, so it must not be kept while
// further messages are handled: a push may move the entries.
const MSG* PASCAL CWnd::GetCurrentMessage()
{
    static const MSG none{};
    return messageStack().empty() ? &none : &messageStack().back();
}

LRESULT CWnd::Default()
{
    const MSG* m = GetCurrentMessage();
    // Uses the message's original parameters, so a handler that alters its own arguments does not
    // affect the default processing.
    return DefWindowProc(m->message, m->wParam, m->lParam);
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    // The temporary title string lives until the end of this full expression, so its c_str pointer
    // stays valid throughout the call.
    return ::MessageBoxW(m_hWnd, lpszText, lpszCaption ? lpszCaption : zmfc::appTitle().c_str(), nType);
}

BOOL CWnd::EnableToolTips(BOOL bEnable)
{
    zmfc::SetToolTipsEnabled(m_hWnd, bEnable != FALSE);
    return TRUE;
}

// ---- Default handlers --------------------------------------------------------------
int CWnd::OnCreate(LPCREATESTRUCT)
{
    // The default procedure's result is passed on, and -1 would make CreateEx fail.
    return static_cast<int>(Default());
}
void CWnd::OnDestroy()
{
    Default();
}
void CWnd::OnNcDestroy()
{
    HWND h = m_hWnd;
    // Both sides of the link are cut before PostNcDestroy. If an override deletes the object, the
    // destructor then finds a null m_hWnd and returns at once.
    if (WindowData* w = findWindow(h); w && w->object == this)
        w->object = nullptr;
    m_hWnd = nullptr;
    PostNcDestroy(); // may delete this
}
void CWnd::OnClose()
{
    Default();
}
void CWnd::OnPaint()
{
    Default();
}
void CWnd::OnSize(UINT, int, int)
{
    Default();
}
void CWnd::OnWindowPosChanged(WINDOWPOS*)
{
    Default();
}
void CWnd::OnKillFocus(CWnd*)
{
    Default();
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    return static_cast<BOOL>(Default());
}
void CWnd::OnCaptureChanged(CWnd*)
{
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint)
{
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // A parent handler calling the base: the control draws itself.
    if (lpDrawItemStruct)
        if (CWnd* child = FromHandlePermanent(lpDrawItemStruct->hwndItem); child && child != this)
        {
            LRESULT r = 0;
            // If the control declines, the message still falls through to Default.
            if (child->OnChildNotify(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(lpDrawItemStruct), &r))
                return;
        }
    Default();
}

// ---- Win32 functions -------------------------------------------------------------
BOOL IsWindow(HWND hWnd)
{
    return findWindow(hWnd) ? TRUE : FALSE;
}
LRESULT SendMessageW(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return zmfc::sendMessage(hWnd, msg, wParam, lParam);
}
BOOL PostMessageW(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return zmfc::postMessage(hWnd, msg, wParam, lParam) ? TRUE : FALSE;
}
HWND GetDlgItem(HWND hDlg, int nIDDlgItem)
{
    return zmfc::childById(hDlg, nIDDlgItem);
}
HWND GetParent(HWND hWnd)
{
    WindowData* w = findWindow(hWnd);
    if (!w)
        return nullptr;
    // A child answers with its parent, any other window with its owner, which may be null.
    return w->isChild() ? w->parent : w->owner;
}
BOOL IsWindowVisible(HWND hWnd)
{
    return zmfc::reallyVisible(hWnd) ? TRUE : FALSE;
}
BOOL IsWindowEnabled(HWND hWnd)
{
    WindowData* w = findWindow(hWnd);
    return (w && w->enabled()) ? TRUE : FALSE;
}
BOOL ShowWindow(HWND hWnd, int nCmdShow)
{
    return zmfc::showWindow(hWnd, nCmdShow) ? TRUE : FALSE;
}
BOOL DestroyWindow(HWND hWnd)
{
    return zmfc::destroyWindow(hWnd) ? TRUE : FALSE;
}
BOOL SetWindowTextW(HWND hWnd, LPCWSTR lpString)
{
    // An unknown handle returns FALSE without sending anything.
    return findWindow(hWnd) ? static_cast<BOOL>(zmfc::sendMessage(
                                  hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString ? lpString : L"")))
                            : FALSE;
}
BOOL GetClientRect(HWND hWnd, LPRECT lpRect)
{
    WindowData* w = findWindow(hWnd);
    // On failure the caller's rect is left as it was, unlike in CWnd::GetClientRect.
    if (!w)
        return FALSE;
    *lpRect = w->clientRect();
    return TRUE;
}
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT uFlags)
{
    return zmfc::setWindowPos(hWnd, hWndInsertAfter, x, y, cx, cy, uFlags) ? TRUE : FALSE;
}
BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint)
{
    WindowData* w = findWindow(hWnd);
    if (!w)
        return FALSE;
    CPoint o = zmfc::clientOrigin(*w);
    lpPoint->x += o.x;
    lpPoint->y += o.y;
    return TRUE;
}
BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint)
{
    WindowData* w = findWindow(hWnd);
    if (!w)
        return FALSE;
    CPoint o = zmfc::clientOrigin(*w);
    lpPoint->x -= o.x;
    lpPoint->y -= o.y;
    return TRUE;
}
HWND GetFocus()
{
    // Returns the bare handle and makes no wrapper, unlike CWnd::GetFocus.
    return zmfc::getFocus();
}
