#include "platform/bridge/bridge.h"

#include "platform/host/docman.h"
#include "platform/host/editor.h"
#include "platform/host/session.h"
#include "platform/host/view.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/driver.h"
#include "platform/mfc/hostdlg.h"
#include "platform/mfc/window.h"
#include "platform/mfc/wnd.h"

#include <cwctype>

namespace
{
bool allDigits(const std::wstring& s)
{
    if (s.empty())
        return false;
    for (wchar_t c : s)
        if (!std::iswdigit(c))
            return false;
    return true;
}

bool dialogLine(const std::wstring& target, const std::wstring& actions, std::wstring& error)
{
    std::wstring line = L"dialog " + (allDigits(target) ? target : L"\"" + target + L"\"") + L": " + actions;
    return zmfc::DialogScript::pushText(line, &error);
}

void resourceChanged(HINSTANCE instance)
{
    AfxSetResourceHandle(instance);
}

// The drawing view as a window of the dialog layer: a child of the main
// frame covering the view's pixels, so that what the module parents on the
// view (tips, previews) has a framework window to hang from. Made again
// whenever the dialog layer's windows have gone; a window some other code
// has put behind the view is left alone.
CWnd& viewWnd()
{
    // Lives as long as the program, as the main frame does.
    static CWnd* wnd = new CWnd;
    return *wnd;
}

HWND viewWindow(HWND current, int width, int height)
{
    CWnd& wnd = viewWnd();
    bool ours = current && current == wnd.m_hWnd && zmfc::findWindow(current);
    if (!ours && zmfc::findWindow(current))
        return current;
    if (!ours)
    {
        wnd.m_hWnd = nullptr;
        CMDIFrameWnd* frame = zmfc::mainFrame();
        if (!wnd.CreateEx(0, nullptr, L"drawing view", WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height),
                          frame, 0))
            return current;
        return wnd.m_hWnd;
    }
    CRect client;
    wnd.GetClientRect(&client);
    if (client.Width() != width || client.Height() != height)
        wnd.SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return current;
}

bool g_installed = false;
} // namespace

namespace zbridge
{
void install()
{
    if (g_installed)
        return;
    g_installed = true;
    zhost::setDialogLineHandler(&dialogLine);
    zhost::setResourceListener(&resourceChanged);
    zhost::addLibraryIdleHook([] { zmfc::pumpModeless(); });
    zhost::setDrawingViewWindowProvider(&viewWindow);
}
} // namespace zbridge

namespace
{
[[maybe_unused]] const bool g_autoInstall = (zbridge::install(), true);
}
