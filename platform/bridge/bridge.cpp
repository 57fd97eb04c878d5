#include "platform/bridge/bridge.h"

#include "platform/host/docman.h"
#include "platform/host/editor.h"
#include "platform/host/session.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/driver.h"
#include "platform/mfc/hostdlg.h"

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
}
} // namespace zbridge

namespace
{
[[maybe_unused]] const bool g_autoInstall = (zbridge::install(), true);
}
