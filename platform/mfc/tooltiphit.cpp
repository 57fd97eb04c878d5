/*
 * Turns mouse messages into the tip state of a window. A property in the window's data marks tips
 * as on, and a map keyed by window handle holds the last tool and its text. The message filter
 * updates that entry through the window's hit test, and the query reads it back. Switching tips on
 * or off resets the entry.
 */
#include "platform/mfc/tooltiphit.h"

#include "platform/mfc/toolbar.h"
#include "platform/mfc/window.h"
#include "platform/mfc/wnd.h"
#include "platform/win/record.h"

#include <cstdlib>
#include <map>

namespace
{
const wchar_t kEnabledProp[] = L"zmfc.tooltips";

struct TipState
{
    // -1 means no tool, the same value OnToolHitTest gives for a miss.
    INT_PTR tool = -1;
    std::wstring shown;
};

std::map<HWND, TipState>& states()
{
    static std::map<HWND, TipState> s;
    return s;
}

void hide(HWND hwnd)
{
    states()[hwnd] = TipState();
}
} // namespace

namespace zmfc
{
void SetToolTipsEnabled(HWND hwnd, bool enable)
{
    WindowData* w = findWindow(hwnd);
    if (!w)
        return;
    if (enable)
        w->props[kEnabledProp] = reinterpret_cast<HANDLE>(1);
    else
        w->props.erase(kEnabledProp);
    hide(hwnd);
}

bool ToolTipsEnabled(HWND hwnd)
{
    WindowData* w = findWindow(hwnd);
    return w && w->props.count(kEnabledProp) != 0;
}

void FilterToolTipMessage(const MSG* msg, CWnd* wnd)
{
    if (!msg || !wnd || !ToolTipsEnabled(wnd->m_hWnd))
        return;
    const HWND hwnd = wnd->m_hWnd;
    switch (msg->message)
    {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        hide(hwnd);
        return;
    case WM_MOUSEMOVE:
        break;
    default:
        return;
    }
    // The cursor in the window's own client coordinates.
    CPoint point(static_cast<short>(LOWORD(msg->lParam)), static_cast<short>(HIWORD(msg->lParam)));
    if (msg->hwnd != hwnd)
    {
        CWnd* from = CWnd::FromHandle(msg->hwnd);
        if (!from)
            return;
        // The hit test takes wnd's client coordinates, so a point from another window goes through
        // screen coordinates.
        from->ClientToScreen(&point);
        wnd->ScreenToClient(&point);
    }
    TOOLINFOW ti{};
    ti.cbSize = sizeof(ti);
    const INT_PTR tool = wnd->OnToolHitTest(point, &ti);
    std::wstring text;
    // The text is copied and freed before the miss check, so it is released on that path too. The
    // callback marker is not an allocation and must not reach free().
    if (ti.lpszText && ti.lpszText != LPSTR_TEXTCALLBACKW)
    {
        text = ti.lpszText;
        free(ti.lpszText);
    }
    if (tool == -1)
    {
        hide(hwnd);
        return;
    }
    TipState& state = states()[hwnd];
    if (state.tool == tool && state.shown == text)
        return;
    state.tool = tool;
    state.shown = text;
    if (!text.empty())
        zwin::Recorder::instance().record(L"tooltip", text);
}

std::wstring ShownToolTip(HWND hwnd)
{
    if (!ToolTipsEnabled(hwnd))
        return std::wstring();
    auto it = states().find(hwnd);
    return it == states().end() ? std::wstring() : it->second.shown;
}
} // namespace zmfc
