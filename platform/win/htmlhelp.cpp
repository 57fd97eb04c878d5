/*
 * Answers HtmlHelpW calls without opening a viewer. A request for a help file becomes a line of
 * text for the Recorder, and the caller gets a placeholder window handle if the file exists on the
 * host, or null if it does not. Closing, initializing and uninitializing are handled first, as
 * they need no file. The function is also registered as an export of hhctrl.ocx during static
 * initialization.
 */
#include "platform/win/htmlhelp.h"

#include "platform/win/path.h"
#include "platform/win/record.h"
#include "platform/win/resources.h"

#include <string>
#include <sys/stat.h>

namespace
{
// Only the address matters: it gives a non-null handle that stays the same for the whole run.
int g_viewer;
HWND Viewer()
{
    return reinterpret_cast<HWND>(&g_viewer);
}

// The help file itself, without a topic ("::/x.htm") or window (">main") part.
std::wstring FileOf(const std::wstring& target)
{
    // npos is the largest size_t, so min picks whichever marker comes first, or npos if neither
    // occurs. In "a.chm::/x.htm>main" they sit at 5 and 13, which leaves "a.chm".
    size_t cut = std::min(target.find(L"::"), target.find(L'>'));
    return cut == std::wstring::npos ? target : target.substr(0, cut);
}

bool Exists(const std::wstring& file)
{
    struct stat st;
    std::string host = WinPathToHost(file);
    return !host.empty() && ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::wstring Text(DWORD_PTR data)
{
    auto* s = reinterpret_cast<const wchar_t*>(data);
    return s == nullptr ? L"" : s;
}

const bool kExported =
    (zwin::RegisterExport(L"hhctrl.ocx", "HtmlHelpW", reinterpret_cast<FARPROC>(&HtmlHelpW)), true);
} // namespace

HWND HtmlHelpW(HWND, LPCWSTR file, UINT command, DWORD_PTR data)
{
    zwin::Recorder& rec = zwin::Recorder::instance();
    if (command == HH_CLOSE_ALL)
    {
        rec.record(L"htmlhelp", L"close");
        return nullptr;
    }
    if (command == HH_INITIALIZE || command == HH_UNINITIALIZE)
    {
        if (command == HH_INITIALIZE && data != 0)
            *reinterpret_cast<DWORD*>(data) = 1; // the cookie
        return Viewer();
    }
    std::wstring target = file == nullptr ? L"" : file;
    std::wstring what;
    switch (command)
    {
    case HH_DISPLAY_TOPIC:
        what = L"topic " + target + (data ? L": " + Text(data) : L"");
        break;
    case HH_DISPLAY_TOC:
        what = L"contents " + target;
        break;
    case HH_DISPLAY_INDEX:
        what = L"index " + target + L": " + Text(data);
        break;
    case HH_DISPLAY_SEARCH:
        what = L"search " + target;
        break;
    case HH_HELP_CONTEXT:
        what = L"context " + target + L": " + std::to_wstring(data);
        break;
    case HH_KEYWORD_LOOKUP:
    case HH_ALINK_LOOKUP:
    {
        auto* link = reinterpret_cast<const HH_AKLINK*>(data);
        // The size is checked before the other members are read, so a structure of another size is
        // recorded as bad and its pointers are left alone.
        if (link == nullptr || link->cbStruct != static_cast<int>(sizeof(HH_AKLINK)))
        {
            rec.record(L"htmlhelp", L"keyword " + target + L": (bad link structure)");
            return nullptr;
        }
        what = (command == HH_KEYWORD_LOOKUP ? L"keyword " : L"alink ") + target + L": " +
               (link->pszKeywords ? link->pszKeywords : L"") +
               (link->fIndexOnFail ? L" (index on failure)" : L"");
        break;
    }
    default:
        what = L"command " + std::to_wstring(command) + L" " + target;
        break;
    }
    // Tested after the switch, so that a request for a missing file is still recorded with its
    // details.
    if (!Exists(FileOf(target)))
    {
        rec.record(L"htmlhelp", what + L" (not found)");
        return nullptr;
    }
    rec.record(L"htmlhelp", what);
    return Viewer();
}
