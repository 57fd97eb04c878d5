/*
 * Keeps one clipboard for the process in memory: handles by format, the order in which formats
 * arrived, and registered names. Calls lock the shared State before touching it; changing,
 * fetching and enumerating through the Win32-style functions also need a prior OpenClipboard,
 * while the zwin functions work whether it is open or not. Text is stored in the form it was
 * given, and another text form is made on the first request and then kept beside it.
 */
#include "platform/win/clipboard.h"

#include "platform/win/codepage.h"
#include "platform/win/gdi.h"
#include "platform/win/globalmem.h"
#include "platform/win/path.h"
#include "platform/win/record.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace
{
struct State
{
    std::recursive_mutex mutex;
    bool open = false;
    // A null window may open the clipboard too, so null here does not mean closed; only the open
    // flag tells that.
    HWND openedBy = nullptr;
    std::map<UINT, HANDLE> data; // in the order formats were set (by number here)
    // Lists each key of data once. Whoever adds to or erases from data must do the same here,
    // because counting and enumerating read only this list.
    std::vector<UINT> order;
    std::map<std::wstring, UINT> names; // folded name -> format
    UINT nextFormat = 0xC000;
};

State& TheState()
{
    static State s;
    return s;
}

std::wstring FormatName(UINT f)
{
    switch (f)
    {
    case CF_TEXT:
        return L"CF_TEXT";
    case CF_BITMAP:
        return L"CF_BITMAP";
    case CF_OEMTEXT:
        return L"CF_OEMTEXT";
    case CF_DIB:
        return L"CF_DIB";
    case CF_UNICODETEXT:
        return L"CF_UNICODETEXT";
    case CF_ENHMETAFILE:
        return L"CF_ENHMETAFILE";
    default:
        // Only folded names are kept, so a registered format is shown in its folded spelling. A
        // number without a name is written in digits.
        for (const auto& [name, id] : TheState().names)
            if (id == f)
                return name;
        return std::to_wstring(f);
    }
}

std::wstring WideOf(HANDLE h)
{
    // The block size bounds the search for the NUL, so text without a terminator ends with the
    // block. With 4-byte characters a size of 10 gives n = 2, and the odd bytes are ignored.
    SIZE_T n = GlobalSize(h) / sizeof(wchar_t);
    auto* p = static_cast<const wchar_t*>(GlobalLock(h));
    std::wstring s = p ? std::wstring(p, wcsnlen(p, n)) : std::wstring();
    GlobalUnlock(h);
    return s;
}

std::string BytesOf(HANDLE h)
{
    SIZE_T n = GlobalSize(h);
    auto* p = static_cast<const char*>(GlobalLock(h));
    std::string s = p ? std::string(p, strnlen(p, n)) : std::string();
    GlobalUnlock(h);
    return s;
}

HGLOBAL BlockOf(const void* bytes, size_t n)
{
    // GHND makes a moveable block, whose memory is reached through GlobalLock, not through the
    // handle itself.
    HGLOBAL h = GlobalAlloc(GHND, n);
    std::memcpy(GlobalLock(h), bytes, n);
    GlobalUnlock(h);
    return h;
}

void Free(UINT format, HANDLE h)
{
    // A format can be stored with a null handle, which leaves nothing to release.
    if (h == nullptr)
        return;
    if (format == CF_BITMAP)
        DeleteObject(h);
    else if (zwin::IsGlobalBlock(h))
        GlobalFree(h);
}

void Clear(State& s)
{
    for (auto& [f, h] : s.data)
        Free(f, h);
    s.data.clear();
    s.order.clear();
}

void Put(State& s, UINT format, HANDLE h)
{
    // A format set again keeps its old place: after 13, 8 and 13 the order is still 13, 8. Its
    // former handle is freed.
    auto it = s.data.find(format);
    if (it != s.data.end())
        Free(format, it->second);
    else
        s.order.push_back(format);
    s.data[format] = h;
}

bool Open(State& s)
{
    // Sets the error itself, so callers only need to return their own failure value.
    if (!s.open)
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
    return s.open;
}

std::wstring Text(State& s)
{
    // Unicode text wins because it needs no conversion. A null handle counts as no text, so the
    // search goes on to CF_TEXT.
    auto u = s.data.find(CF_UNICODETEXT);
    if (u != s.data.end() && u->second != nullptr)
        return WideOf(u->second);
    auto a = s.data.find(CF_TEXT);
    if (a != s.data.end() && a->second != nullptr)
        return GbkToWide(BytesOf(a->second));
    return L"";
}
} // namespace

BOOL OpenClipboard(HWND owner)
{
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> l(s.mutex);
    // The same owner may open it again, but openings are not counted: a single CloseClipboard ends
    // them all.
    if (s.open && s.openedBy != owner)
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    s.open = true;
    s.openedBy = owner;
    return TRUE;
}

BOOL CloseClipboard()
{
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> l(s.mutex);
    if (!Open(s))
        return FALSE;
    s.open = false;
    s.openedBy = nullptr;
    return TRUE;
}

BOOL EmptyClipboard()
{
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> l(s.mutex);
    if (!Open(s))
        return FALSE;
    Clear(s);
    zwin::Recorder::instance().record(L"clipboard", L"empty");
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> l(s.mutex);
    // Format 0 is refused because EnumClipboardFormats uses 0 both to start and to report the end.
    if (!Open(s) || format == 0)
        return nullptr;
    // Text made from the other form goes when one of them is set anew.
    if (format == CF_TEXT || format == CF_UNICODETEXT)
    {
        // With CF_TEXT held, setting CF_UNICODETEXT drops the old block, so a later request for
        // CF_TEXT is encoded from the new text instead of returning stale bytes.
        UINT other = format == CF_TEXT ? CF_UNICODETEXT : CF_TEXT;
        auto it = s.data.find(other);
        if (it != s.data.end())
        {
            Free(other, it->second);
            s.data.erase(it);
            s.order.erase(std::find(s.order.begin(), s.order.end(), other));
        }
    }
    Put(s, format, data);
    std::wstring what = L"set " + FormatName(format);
    // The text is read back from the handle for the record; a null handle records the format
    // alone.
    if (data != nullptr && format == CF_UNICODETEXT)
        what += L": " + WideOf(data);
    else if (data != nullptr && (format == CF_TEXT || format == CF_OEMTEXT))
        what += L": " + GbkToWide(BytesOf(data));
    zwin::Recorder::instance().record(L"clipboard", what);
    return data;
}

HANDLE GetClipboardData(UINT format)
{
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> l(s.mutex);
    if (!Open(s))
        return nullptr;
    auto it = s.data.find(format);
    // The handle still belongs to the clipboard, so the caller must not free it.
    if (it != s.data.end())
        return it->second;
    if (format == CF_UNICODETEXT && s.data.count(CF_TEXT))
    {
        std::wstring w = Text(s);
        // The extra character is the terminating NUL, which c_str() supplies; without it readers
        // would depend on the block size.
        HGLOBAL h = BlockOf(w.c_str(), (w.size() + 1) * sizeof(wchar_t));
        s.data[CF_UNICODETEXT] = h; // kept, and freed with the rest
        s.order.push_back(CF_UNICODETEXT);
        return h;
    }
    if ((format == CF_TEXT || format == CF_OEMTEXT) && s.data.count(CF_UNICODETEXT))
    {
        std::string a = WideToGbk(Text(s));
        // Sizes are in GBK bytes: 公式 takes two bytes a character, so the block is 4 + 1 = 5 bytes.
        HGLOBAL h = BlockOf(a.c_str(), a.size() + 1);
        s.data[format] = h;
        s.order.push_back(format);
        return h;
    }
    return nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> l(s.mutex);
    // Either text form can be produced from the other, so one of them is enough to report the text
    // formats. The clipboard need not be open.
    bool text = s.data.count(CF_TEXT) || s.data.count(CF_UNICODETEXT);
    if (format == CF_TEXT || format == CF_UNICODETEXT || format == CF_OEMTEXT)
        return text ? TRUE : FALSE;
    return s.data.count(format) ? TRUE : FALSE;
}

int CountClipboardFormats()
{
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> l(s.mutex);
    // Forms made on request count as well: with only CF_UNICODETEXT set this gives 1, and 2 once
    // CF_TEXT has been fetched.
    return static_cast<int>(s.order.size());
}

UINT EnumClipboardFormats(UINT format)
{
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> l(s.mutex);
    if (!Open(s))
        return 0;
    // Cleared so that a caller can tell the end of the list, 0 without an error, from a closed
    // clipboard.
    SetLastError(ERROR_SUCCESS);
    if (format == 0)
        return s.order.empty() ? 0 : s.order.front();
    auto it = std::find(s.order.begin(), s.order.end(), format);
    // The iterator advances only if the format was found. An unknown format and the last one both
    // give 0.
    return it == s.order.end() || ++it == s.order.end() ? 0 : *it;
}

UINT RegisterClipboardFormatW(LPCWSTR name)
{
    if (name == nullptr || *name == 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> l(s.mutex);
    // Folding comes before the lookup, so spellings that differ only in case share a number. The
    // first name gets 0xC000, the next new one 0xC001.
    std::wstring key(name);
    for (wchar_t& c : key)
        c = WinFoldCase(c);
    auto it = s.names.find(key);
    if (it != s.names.end())
        return it->second;
    s.names[key] = s.nextFormat;
    return s.nextFormat++;
}

namespace zwin
{
std::wstring ClipboardText()
{
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> l(s.mutex);
    return Text(s);
}

void SetClipboardText(const std::wstring& text)
{
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> l(s.mutex);
    // Clearing first removes the formats of the former contents, so none of them can be read
    // beside the new text.
    Clear(s);
    Put(s, CF_UNICODETEXT, BlockOf(text.c_str(), (text.size() + 1) * sizeof(wchar_t)));
}

void ResetClipboard()
{
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> l(s.mutex);
    // Registered names and the next number are kept, so format numbers obtained earlier stay
    // valid.
    Clear(s);
    s.open = false;
    s.openedBy = nullptr;
}
} // namespace zwin
