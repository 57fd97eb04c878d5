/*
 * Reads one downloader script line word by word: a mode word looked up in a fixed table, then an
 * optional quoted text that is handed back as UTF-8.
 */
#include "platform/host/scriptcom.h"

#include "platform/win/codepage.h"

#include <sstream>
#include <utility>

namespace zhost
{
bool parseDownloaderLine(const std::wstring& rest, std::optional<zwin::FontDownloaderMode>& mode,
                         std::optional<std::string>& delivery, std::wstring& why)
{
    using M = zwin::FontDownloaderMode;
    static const std::pair<const wchar_t*, M> kModes[] = {
        {L"running", M::Running},       {L"local", M::LocalServer}, {L"absent", M::Absent},
        {L"nodispatch", M::NoDispatch}, {L"nomethod", M::NoMethod}, {L"fails", M::CallFails},
    };
    // Set before parsing, so every false return already carries its message; it is filled on
    // success too.
    why = L"downloader takes running, local, absent, nodispatch, nomethod or fails, then optionally deliver "
          L"\"TEXT\"";
    std::wistringstream in(rest);
    std::wstring word;
    in >> word;
    mode.reset();
    for (const auto& [name, m] : kModes)
        if (word == name)
            mode = m;
    if (!mode)
        return false;
    delivery.reset();
    std::wstring verb;
    if (!(in >> verb))
        return true;
    if (verb != L"deliver")
        return false;
    std::wstring tail;
    std::getline(in, tail);
    size_t open = tail.find(L'"');
    size_t close = tail.rfind(L'"');
    // A lone quote makes both searches meet at one index and is refused, while "" gives an empty
    // delivery.
    if (open == std::wstring::npos || close == open)
        return false;
    delivery = WideToUtf8(tail.substr(open + 1, close - open - 1));
    return true;
}
} // namespace zhost
