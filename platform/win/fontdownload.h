// A fake of the font download component that the product installs beside
// the host: a COM server with one dispatch method, SendDownInfo(class-id
// text, request text). It records every request and, when asked, delivers a
// file into the destination folder the request names, as the real component
// would once its download finishes.
#pragma once

#include "platform/win/dispatch.h"

#include <optional>
#include <string>
#include <vector>

namespace zwin
{
// The component's two class ids: its running object and its local server.
extern const CLSID kFontDownloadRunningClsid;
extern const CLSID kFontDownloadServerClsid;

enum class FontDownloaderMode
{
    Running,     // registered as a running object
    LocalServer, // not running; started as a local server
    Absent,      // not installed at all
    NoDispatch,  // starts, but offers no dispatch interface
    NoMethod,    // its dispatch has no SendDownInfo
    CallFails,   // SendDownInfo answers an error
};

struct FontDownloadRequest
{
    std::wstring clsidText;
    std::wstring record;
};

// Registers the component in the given mode (replacing an earlier one) and
// forgets the requests seen so far.
void InstallFontDownloader(FontDownloaderMode mode);
void RemoveFontDownloader();
const std::vector<FontDownloadRequest>& FontDownloadRequests();
// Bytes each request then writes as <field 3><field 4>; none: nothing arrives.
void SetFontDownloadDelivery(std::optional<std::string> bytes);
} // namespace zwin
