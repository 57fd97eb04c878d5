/*
 * Stands in for a COM font downloader: one dispatch object type is registered as a running object,
 * as a local server, or not at all, according to the installed mode. The mode, the requests
 * received and the bytes to deliver sit in one process-wide state, so objects created separately
 * report to the same list. SendDownInfo checks its arguments, logs and stores the request, then
 * fails or writes the file. The state has no lock of its own.
 */
#include "platform/win/fontdownload.h"

#include "platform/win/path.h"
#include "platform/win/record.h"

#include <fstream>
#include <sstream>

namespace zwin
{
const CLSID kFontDownloadRunningClsid = {
    0x6A1F3C20, 0x5B7D, 0x4E21, {0x9C, 0x0A, 0x1D, 0x2E, 0x3F, 0x40, 0x50, 0x60}};
const CLSID kFontDownloadServerClsid = {
    0x7B2A4D31, 0x6C8E, 0x4F32, {0x8D, 0x1B, 0x2E, 0x3F, 0x40, 0x51, 0x61, 0x71}};

namespace
{
struct DownloaderState
{
    FontDownloaderMode mode = FontDownloaderMode::Absent;
    std::vector<FontDownloadRequest> requests;
    std::optional<std::string> delivery;
};

DownloaderState& State()
{
    static DownloaderState s;
    return s;
}

// Line n (from 1) of the request text.
std::wstring Field(const std::wstring& record, int n)
{
    std::wistringstream in(record);
    std::wstring line;
    for (int i = 0; i < n && std::getline(in, line); ++i)
    {
    }
    return line;
}

class FontDownloader : public DispatchObject
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        // Only IDispatch is refused in this mode; other interfaces still go to the base class, so
        // the object can be created and then fails at this later step.
        if (iid == IID_IDispatch && State().mode == FontDownloaderMode::NoDispatch)
        {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        return DispatchObject::QueryInterface(iid, object);
    }

protected:
    bool HasMember(const std::wstring& name) const override
    {
        return State().mode != FontDownloaderMode::NoMethod && SameName(name, L"SendDownInfo");
    }
    HRESULT Call(const std::wstring&, WORD flags, const std::vector<const VARIANT*>& args, VARIANT*) override
    {
        if (!(flags & DISPATCH_METHOD))
            return DISP_E_MEMBERNOTFOUND;
        if (args.size() != 2)
            return DISP_E_BADPARAMCOUNT;
        if (args[0]->vt != VT_BSTR || args[1]->vt != VT_BSTR)
            return DISP_E_TYPEMISMATCH;
        // A null BSTR is a valid empty string in COM, and building a std::wstring from a null
        // pointer is undefined, hence the substitution.
        FontDownloadRequest r{args[0]->bstrVal ? args[0]->bstrVal : L"",
                              args[1]->bstrVal ? args[1]->bstrVal : L""};
        Recorder::instance().record(L"com", L"SendDownInfo " + r.clsidText + L" " + Field(r.record, 2));
        // Stored before the failure check, so a request answered with E_FAIL still appears in the
        // list.
        State().requests.push_back(r);
        if (State().mode == FontDownloaderMode::CallFails)
            return E_FAIL;
        if (State().delivery)
        {
            // The two fields are joined with no separator, so field 3 must end in one: "C:\Fonts\"
            // and "a.ttf" give "C:\Fonts\a.ttf".
            std::ofstream out(WinPathToHost(Field(r.record, 3) + Field(r.record, 4)), std::ios::binary);
            out << *State().delivery;
        }
        return S_OK;
    }
};
} // namespace

void InstallFontDownloader(FontDownloaderMode mode)
{
    // Must come before the mode is set, because removal resets the mode to Absent and clears the
    // requests. The delivery bytes are kept.
    RemoveFontDownloader();
    State().mode = mode;
    if (mode == FontDownloaderMode::Absent)
        return;
    RegisterComClass(kFontDownloadServerClsid, L"", CLSCTX_LOCAL_SERVER,
                     []() -> IUnknown* { return new FontDownloader(); });
    // Only this mode adds a running object; the other installed modes are reached through the
    // class registration alone.
    if (mode == FontDownloaderMode::Running)
    {
        IUnknown* running = new FontDownloader();
        RegisterActiveObject(kFontDownloadRunningClsid, running);
        running->Release();
    }
}

void RemoveFontDownloader()
{
    RevokeActiveObject(kFontDownloadRunningClsid);
    UnregisterComClass(kFontDownloadServerClsid);
    State().mode = FontDownloaderMode::Absent;
    State().requests.clear();
}

const std::vector<FontDownloadRequest>& FontDownloadRequests()
{
    // This is the live list, not a copy: a later request may move its elements, and removing or
    // reinstalling the component empties it.
    return State().requests;
}

void SetFontDownloadDelivery(std::optional<std::string> bytes)
{
    State().delivery = std::move(bytes);
}
} // namespace zwin
