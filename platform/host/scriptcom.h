// Script lines for the outside components a session may reach through COM.
#pragma once

#include "platform/win/fontdownload.h"

#include <optional>
#include <string>

namespace zhost
{
// "downloader running|local|absent|nodispatch|nomethod|fails [deliver "BYTES"]":
// the font download component's state for what follows and, with deliver,
// the file content each request then lands (the text as UTF-8).
bool parseDownloaderLine(const std::wstring& rest, std::optional<zwin::FontDownloaderMode>& mode,
                         std::optional<std::string>& delivery, std::wstring& why);
} // namespace zhost
