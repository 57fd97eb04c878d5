/*
 * Answers the shell's folder picker from a queue instead of showing a dialog. The zwin functions
 * at the end push answers under "folder"; each SHBrowseForFolderW call takes one, records it and
 * packs it into an item list, which SHGetPathFromIDListW later unpacks into a path. Answers must
 * therefore be queued before the code that opens the picker runs. The list carries a kind byte, so
 * a virtual folder can be picked and shown by name yet yields no path.
 */
#include "platform/win/shell.h"

#include "platform/win/path.h"
#include "platform/win/record.h"

#include <cstring>

namespace
{

constexpr BYTE kFileSystem = 1;
constexpr BYTE kVirtual = 2;
constexpr const wchar_t* kVirtualPrefix = L"::";

// cb, 'Z', 'W', kind, the text with its NUL, then the terminating empty id.
PIDLIST_ABSOLUTE MakeList(BYTE kind, const std::wstring& text)
{
    size_t textBytes = (text.size() + 1) * sizeof(wchar_t);
    size_t idBytes = 2 + 3 + textBytes;
    // The size field is a 16-bit USHORT, so a longer text would be cut to a wrong size there.
    if (idBytes > 0xFFFF)
        return nullptr;
    auto* p = static_cast<BYTE*>(CoTaskMemAlloc(idBytes + 2));
    if (p == nullptr)
        return nullptr;
    auto cb = static_cast<USHORT>(idBytes);
    std::memcpy(p, &cb, 2);
    p[2] = 'Z';
    p[3] = 'W';
    p[4] = kind;
    std::memcpy(p + 5, text.c_str(), textBytes);
    std::memset(p + idBytes, 0, 2);
    return reinterpret_cast<PIDLIST_ABSOLUTE>(p);
}

// Takes only lists laid out by MakeList. The size is checked first, so an empty list (cb 0) is
// refused before the marker bytes are read.
bool ReadList(PCIDLIST_ABSOLUTE list, BYTE& kind, std::wstring& text)
{
    if (list == nullptr)
        return false;
    auto* p = reinterpret_cast<const BYTE*>(list);
    USHORT cb;
    std::memcpy(&cb, p, 2);
    if (cb < 5 + sizeof(wchar_t) || p[2] != 'Z' || p[3] != 'W')
        return false;
    kind = p[4];
    size_t chars = (cb - 5) / sizeof(wchar_t);
    text.assign(chars, L'\0');
    std::memcpy(text.data(), p + 5, chars * sizeof(wchar_t));
    text.resize(text.find(L'\0') == std::wstring::npos ? chars : text.find(L'\0'));
    return true;
}

// The last path component, for display: "C:\Games\" gives "Games". A root such as "C:\" keeps its
// backslash, as trimming stops at three characters, and is returned whole.
std::wstring LeafOf(const std::wstring& path)
{
    std::wstring p = path;
    while (p.size() > 3 && (p.back() == L'\\' || p.back() == L'/'))
        p.pop_back();
    size_t cut = p.find_last_of(L"\\/");
    return cut == std::wstring::npos || cut + 1 == p.size() ? p : p.substr(cut + 1);
}

} // namespace

HRESULT SHGetMalloc(IMalloc** malloc)
{
    if (malloc == nullptr)
        return E_INVALIDARG;
    *malloc = zwin::TaskAllocator();
    return S_OK;
}

PIDLIST_ABSOLUTE SHBrowseForFolderW(LPBROWSEINFOW info)
{
    if (info == nullptr)
        return nullptr;
    std::wstring title = info->lpszTitle ? info->lpszTitle : L"";
    std::wstring answer;
    zwin::Recorder& rec = zwin::Recorder::instance();
    const std::wstring shown = L"folder picker \"" + title + L"\" -> ";
    if (!zwin::AnswerQueues::instance().take(L"folder", answer, title))
    {
        rec.record(L"folder", title + L" => (cancelled)");
        rec.show(shown + L"Cancel (no answer left)");
        return nullptr;
    }
    if (answer.empty())
    {
        rec.record(L"folder", title + L" => (cancelled)");
        rec.show(shown + L"Cancel");
        return nullptr;
    }
    rec.record(L"folder", title + L" => " + answer);
    rec.show(shown + answer);
    PIDLIST_ABSOLUTE list;
    std::wstring display;
    // The prefix counts only at the very start: "::Network" becomes a virtual folder displayed as
    // "Network".
    if (answer.rfind(kVirtualPrefix, 0) == 0)
    {
        display = answer.substr(2);
        list = MakeList(kVirtual, display);
    }
    else
    {
        std::wstring full = WinFullPath(answer);
        display = LeafOf(full);
        list = MakeList(kFileSystem, full);
    }
    if (info->pszDisplayName != nullptr)
    {
        // Longer names are cut to MAX_PATH - 1 characters, leaving room for the NUL.
        size_t n = std::min<size_t>(display.size(), MAX_PATH - 1);
        std::wmemcpy(info->pszDisplayName, display.c_str(), n);
        info->pszDisplayName[n] = 0;
    }
    return list;
}

BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE list, LPWSTR path)
{
    if (path == nullptr)
        return FALSE;
    // Cleared first, so a failed call leaves an empty string.
    path[0] = 0;
    BYTE kind = 0;
    std::wstring text;
    if (!ReadList(list, kind, text) || kind != kFileSystem || text.size() >= MAX_PATH)
        return FALSE;
    std::wmemcpy(path, text.c_str(), text.size() + 1);
    return TRUE;
}

void ILFree(PIDLIST_RELATIVE list)
{
    CoTaskMemFree(list);
}

namespace zwin
{
void AnswerFolder(const std::wstring& winPath)
{
    AnswerQueues::instance().push(L"folder", winPath);
}

void AnswerFolderCancel()
{
    AnswerQueues::instance().push(L"folder", L"");
}

void AnswerVirtualFolder(const std::wstring& displayName)
{
    AnswerQueues::instance().push(L"folder", kVirtualPrefix + displayName);
}
} // namespace zwin
