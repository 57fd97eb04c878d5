#include "platform/bridge/bridge.h"

#include "platform/host/docman.h"
#include "platform/host/drag.h"
#include "platform/host/editor.h"
#include "platform/host/session.h"
#include "platform/host/view.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/dlgtemplate.h"
#include "platform/mfc/driver.h"
#include "platform/mfc/hostdlg.h"
#include "platform/mfc/window.h"
#include "platform/mfc/wnd.h"
#include "platform/win/gdi.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <optional>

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

std::wstring dialogLineText(const std::wstring& target, const std::wstring& actions)
{
    return L"dialog " + (allDigits(target) ? target : L"\"" + target + L"\"") + L": " + actions;
}

bool dialogLine(const std::wstring& target, const std::wstring& actions, std::wstring& error)
{
    std::optional<zmfc::DialogKey> key;
    zmfc::DialogHandler handler;
    return zmfc::DialogScript::parse(dialogLineText(target, actions), key, handler, &error);
}

// The script's next line when it is a dialog line, read.
const zhost::Reply* nextDialogLine(std::optional<zmfc::DialogKey>& key, zmfc::DialogHandler& handler)
{
    const zhost::Answer* a = zhost::Input::instance().peek();
    const auto* r = a ? std::get_if<zhost::Reply>(a) : nullptr;
    if (!r || r->kind != L"dialog")
        return nullptr;
    return zmfc::DialogScript::parse(dialogLineText(r->text, r->actions), key, handler) ? r : nullptr;
}

// Takes the line and runs its actions through the handler; an action that
// fails marks the line as not done as written.
zmfc::DialogHandler takeLine(zmfc::DialogHandler handler)
{
    zhost::Answer taken;
    zhost::Input::instance().take(taken);
    zhost::Origin from = zhost::Input::instance().lastOrigin();
    return [handler, from](zmfc::DialogDriver& d)
    {
        handler(d);
        if (!d.failures().empty())
            zhost::Input::instance().noteUnused(from, L"an action failed: " + d.failures().front());
    };
}

bool scriptedModal(UINT templateId, const std::wstring& caption, const std::wstring& templateCaption,
                   zmfc::DialogHandler& handler)
{
    if (!zhost::Session::current())
        return false;
    zhost::runLeadingSteps();
    std::optional<zmfc::DialogKey> key;
    zmfc::DialogHandler h;
    if (!nextDialogLine(key, h) || !key->matches(templateId, caption, templateCaption))
        return false;
    handler = takeLine(std::move(h));
    return true;
}

// A modeless dialog or docking bar that is shown and that the key names.
HWND shownWindowFor(const zmfc::DialogKey& key)
{
    for (HWND h : zmfc::openModelessDialogs())
    {
        zmfc::WindowData* w = zmfc::findWindow(h);
        if (!w || !zmfc::reallyVisible(h))
            continue;
        const zmfc::DlgTemplate* t = zmfc::FindDialogTemplate(w->templateId);
        if (key.matches(w->templateId, w->text, t ? t->caption : std::wstring()))
            return h;
    }
    for (HWND h : zmfc::allWindows())
    {
        zmfc::WindowData* w = zmfc::findWindow(h);
        if (w && zmfc::reallyVisible(h) && dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(h)) &&
            key.matches(w->id, w->text, L""))
            return h;
    }
    return nullptr;
}

bool pumpShown()
{
    if (!zhost::Session::current())
        return false;
    std::optional<zmfc::DialogKey> key;
    zmfc::DialogHandler h;
    if (!nextDialogLine(key, h))
        return false;
    HWND target = shownWindowFor(*key);
    if (!target)
        return false;
    zmfc::runHandler(target, takeLine(std::move(h)));
    return true;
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

// A window message no filter took goes, as the host's dispatch would send
// it, to the focused window when that window lies on the drawing view (not
// the view itself, whose keys the host keeps for the command line).
bool dispatchToViewChild(const MSG& msg)
{
    HWND view = zhost::drawingViewWindow();
    HWND focus = zmfc::getFocus();
    if (!view || !focus || focus == view || !zmfc::isDescendant(view, focus))
        return false;
    zmfc::deliverInput(focus, msg.message, msg.wParam, msg.lParam);
    return true;
}

// A view point on the screen, through the window's place in the layer.
POINT viewToScreen(HWND window, POINT client)
{
    if (zmfc::findWindow(window))
        ::ClientToScreen(window, &client);
    return client;
}

// What the screen shows of the view on a window it lies over: the view's
// pixels copied to the view's place in that window's client area.
void showViewOn(HWND view, HWND under)
{
    HBITMAP from = zwin::WindowFramebuffer(view), to = zwin::WindowFramebuffer(under);
    if (!from || !to || from == to)
        return;
    POINT at{0, 0};
    ::ClientToScreen(view, &at);
    ::ScreenToClient(under, &at);
    int fs = 0, fw = 0, fh = 0, ts = 0, tw = 0, th = 0;
    const BYTE* src = zwin::BitmapPixels(from, &fs, &fw, &fh);
    BYTE* dst = zwin::BitmapPixels(to, &ts, &tw, &th);
    if (!src || !dst)
        return;
    const int x0 = std::max<int>(0, at.x), x1 = std::min<int>(tw, at.x + fw);
    if (x1 <= x0)
        return;
    for (int y = std::max<int>(0, at.y); y < std::min<int>(th, at.y + fh); ++y)
        std::memcpy(dst + static_cast<size_t>(y) * ts + static_cast<size_t>(x0) * 4,
                    src + static_cast<size_t>(y - at.y) * fs + static_cast<size_t>(x0 - at.x) * 4,
                    static_cast<size_t>(x1 - x0) * 4);
}

void viewPainted()
{
    HWND view = zhost::drawingViewWindow();
    if (!zmfc::findWindow(view))
        return;
    for (HWND w = ::GetParent(view); w; w = ::GetParent(w))
        showViewOn(view, w);
}

// A window the view lies over gets its first pixels (or new ones of another
// size): the view is drawn there, as the screen would show it.
void framebufferMade(HWND window)
{
    HWND view = zhost::drawingViewWindow();
    if (window == view || !zmfc::findWindow(view) || !zmfc::isDescendant(window, view))
        return;
    AcDrawingView* dv = acedGetAcadDwgView();
    if (!zwin::WindowFramebuffer(view))
    {
        // The view's first DC draws it, and viewPainted shows it here.
        dv->ReleaseDC(dv->GetDC());
        return;
    }
    showViewOn(view, window);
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
    zhost::setShownDialogPump(&pumpShown);
    zmfc::setScriptedDialogSource(&scriptedModal);
    zhost::setResourceListener(&resourceChanged);
    zhost::addLibraryIdleHook([] { zmfc::pumpModeless(); });
    zhost::setDrawingViewWindowProvider(&viewWindow);
    zhost::setWinMessageDispatcher(&dispatchToViewChild);
    zhost::setClientToScreenMapper(&viewToScreen);
    zhost::setDrawingViewPaintedListener(&viewPainted);
    zwin::SetFramebufferMadeHandler(&framebufferMade);
}
} // namespace zbridge

namespace
{
[[maybe_unused]] const bool g_autoInstall = (zbridge::install(), true);
}
