// Automation stand-ins: the class registry and running objects, dispatch by
// member name with Windows' reversed argument order, class-id texts, the
// system's error texts, the connection state, and the fake font download
// component in each of its modes.
#include "platform/win/dispatch.h"
#include "platform/win/fontdownload.h"
#include "platform/win/record.h"
#include "tests/platform/win/TempRoot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace zwin;

namespace
{
constexpr CLSID kEcho = {0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};

// Answers "Echo" with its arguments joined, in the caller's order.
class EchoObject : public DispatchObject
{
public:
    // Counts the living objects, so a case can tell a leaked reference from a balanced one without
    // asking for a reference count.
    static inline int alive = 0;
    EchoObject() { ++alive; }
    ~EchoObject() override { --alive; }

protected:
    bool HasMember(const std::wstring& name) const override { return SameName(name, L"Echo"); }
    // The base class has already put the arguments back into the caller's order. The text form
    // comes from VariantText, which quotes strings, and a caller that wants no result passes null.
    // The returned text belongs to the caller, who frees it with VariantClear.
    HRESULT Call(const std::wstring&, WORD, const std::vector<const VARIANT*>& args, VARIANT* result) override
    {
        std::wstring joined;
        for (const VARIANT* a : args)
            joined += VariantText(*a) + L";";
        if (result)
            *result = TextVariant(joined.c_str());
        return S_OK;
    }
};

class DispatchTest : public TempRootTest
{
protected:
    void TearDown() override
    {
        // The class table, the downloader and its delivery live outside the fixture and would
        // carry over into the next case. They go first, while the folder set up by the base class
        // still stands.
        ResetComClasses();
        RemoveFontDownloader();
        SetFontDownloadDelivery(std::nullopt);
        TempRootTest::TearDown();
    }
    // SendDownInfo on whatever the component hands out; the HRESULT of the
    // first step that fails.
    static HRESULT Send(const wchar_t* clsidText, const wchar_t* record)
    {
        // The running object is asked first; only when that fails is the server created, and the
        // second HRESULT then replaces the first. That is why an absent component shows as
        // REGDB_E_CLASSNOTREG and not as MK_E_UNAVAILABLE.
        IUnknown* u = nullptr;
        HRESULT hr = GetActiveObject(kFontDownloadRunningClsid, nullptr, &u);
        if (FAILED(hr))
            hr = CoCreateInstance(kFontDownloadServerClsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown,
                                  reinterpret_cast<void**>(&u));
        if (FAILED(hr))
            return hr;
        IDispatch* d = nullptr;
        hr = u->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&d));
        // d holds a reference of its own, so u is released here on success and on failure alike.
        u->Release();
        if (FAILED(hr))
            return hr;
        wchar_t name[] = L"SendDownInfo";
        LPOLESTR names[] = {name};
        DISPID id = 0;
        hr = d->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
        if (SUCCEEDED(hr))
        {
            // Last argument first: the method is SendDownInfo(clsidText, record), so record takes
            // index 0.
            VARIANT args[2] = {TextVariant(record), TextVariant(clsidText)};
            DISPPARAMS p = {args, nullptr, 2, 0};
            hr = d->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &p, nullptr, nullptr, nullptr);
            // Invoke leaves the arguments to the caller, so their texts are freed whatever it
            // returned.
            VariantClear(&args[0]);
            VariantClear(&args[1]);
        }
        d->Release();
        return hr;
    }
};

TEST_F(DispatchTest, ClassesAreMadeInTheirContextsAndRunningObjectsAreShared)
{
    IUnknown* u = nullptr;
    EXPECT_EQ(
        CoCreateInstance(kEcho, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, reinterpret_cast<void**>(&u)),
        REGDB_E_CLASSNOTREG);
    EXPECT_EQ(GetActiveObject(kEcho, nullptr, &u), MK_E_UNAVAILABLE);
    EXPECT_EQ(u, nullptr);

    RegisterComClass(kEcho, L"Test.Echo", CLSCTX_INPROC_SERVER, [] { return new EchoObject(); });
    EXPECT_EQ(
        CoCreateInstance(kEcho, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, reinterpret_cast<void**>(&u)),
        REGDB_E_CLASSNOTREG)
        << "registered in-process only";
    // CLSCTX_SERVER includes the in-process bit, so the class now matches. Storing an IDispatch in
    // an IUnknown pointer works because IDispatch derives from IUnknown.
    ASSERT_EQ(CoCreateInstance(kEcho, nullptr, CLSCTX_SERVER, IID_IDispatch, reinterpret_cast<void**>(&u)),
              S_OK);
    EXPECT_EQ(EchoObject::alive, 1);
    u->Release();
    EXPECT_EQ(EchoObject::alive, 0) << "the factory's reference is not leaked";

    CLSID found = {};
    EXPECT_EQ(CLSIDFromProgID(L"test.ECHO", &found), S_OK);
    EXPECT_TRUE(found == kEcho);
    EXPECT_EQ(CLSIDFromProgID(L"Test.Other", &found), CO_E_CLASSSTRING);

    auto* running = new EchoObject();
    RegisterActiveObject(kEcho, running);
    // The table took a reference of its own, which now keeps the object alive alone. After a and b
    // are released, RevokeActiveObject drops the last one and alive falls to 0.
    running->Release();
    IUnknown* a = nullptr;
    IUnknown* b = nullptr;
    ASSERT_EQ(GetActiveObject(kEcho, nullptr, &a), S_OK);
    ASSERT_EQ(GetActiveObject(kEcho, nullptr, &b), S_OK);
    EXPECT_EQ(a, b);
    a->Release();
    b->Release();
    RevokeActiveObject(kEcho);
    EXPECT_EQ(EchoObject::alive, 0);
    EXPECT_EQ(GetActiveObject(kEcho, nullptr, &a), MK_E_UNAVAILABLE);
}

TEST_F(DispatchTest, MembersAreFoundByNameAndTakeTheirArgumentsLastFirst)
{
    IDispatch* d = new EchoObject();
    wchar_t good[] = L"ECHO", bad[] = L"Missing";
    LPOLESTR names[] = {good};
    DISPID id = 0;
    ASSERT_EQ(d->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
    EXPECT_GT(id, 0);
    names[0] = bad;
    DISPID none = 0;
    EXPECT_EQ(d->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &none), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(none, DISPID_UNKNOWN);

    // Stored last first, so the caller's order is 7, false, "last", and that is the order in the
    // expected text.
    VARIANT args[3] = {TextVariant(L"last"), BoolVariant(false), LongVariant(7)};
    DISPPARAMS p = {args, nullptr, 3, 0};
    VARIANT r;
    ASSERT_EQ(d->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &p, &r, nullptr, nullptr), S_OK);
    EXPECT_EQ(std::wstring(r.bstrVal), L"7;false;\"last\";");
    EXPECT_EQ(d->Invoke(id + 5, IID_NULL, 0, DISPATCH_METHOD, &p, &r, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
    VariantClear(&r);
    // Only args[0] owns a string; the boolean and the number need no clearing.
    VariantClear(&args[0]);
    d->Release();
    EXPECT_EQ(EchoObject::alive, 0);
}

TEST_F(DispatchTest, ClassIdTextsReadBackAndErrorsHaveTheirSystemTexts)
{
    wchar_t text[40];
    // 32 hex digits, 4 hyphens and 2 braces make 38 characters, and the count returned includes
    // the terminator. A buffer of 38 is therefore one short and yields 0.
    EXPECT_EQ(StringFromGUID2(CLSID_NULL, text, 40), 39);
    EXPECT_EQ(std::wstring(text), L"{00000000-0000-0000-0000-000000000000}");
    EXPECT_EQ(StringFromGUID2(CLSID_NULL, text, 38), 0) << "no room for the terminating zero";
    CLSID back = {};
    ASSERT_EQ(CLSIDFromString(L"{7B2A4D31-6C8E-4F32-8D1B-2E3F40516171}", &back), S_OK);
    EXPECT_TRUE(back == kFontDownloadServerClsid);
    // Braces are required, and the digits must be hexadecimal, which the G in the next text is
    // not.
    EXPECT_EQ(CLSIDFromString(L"7B2A4D31-6C8E-4F32-8D1B-2E3F40516171", &back), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromString(L"{7B2A4D31-6C8E-4F32-8D1B-2E3F4051617G}", &back), CO_E_CLASSSTRING);

    wchar_t message[64];
    EXPECT_GT(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, static_cast<DWORD>(REGDB_E_CLASSNOTREG), 0,
                             message, 64, nullptr),
              0u);
    EXPECT_EQ(std::wstring(message), L"没有注册类\r\n");
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 0x12345, 0, message, 64, nullptr), 0u);
}

TEST_F(DispatchTest, TheConnectionStateIsScripted)
{
    DWORD flags = 0;
    EXPECT_FALSE(InternetGetConnectedState(&flags, 0)) << "a fresh session is offline";
    EXPECT_EQ(flags, INTERNET_CONNECTION_OFFLINE);
    SetInternetConnected(true);
    EXPECT_TRUE(InternetGetConnectedState(&flags, 0));
    EXPECT_EQ(flags, INTERNET_CONNECTION_LAN);
    // Resetting the classes also takes the connection back to offline, so TearDown needs no
    // separate call for it.
    ResetComClasses();
    EXPECT_FALSE(InternetConnected());
}

TEST_F(DispatchTest, TheDownloaderAnswersAsItsModeSays)
{
    // The failing modes stop Send at different steps: Absent at creation, NoDispatch at
    // QueryInterface, NoMethod at GetIDsOfNames, CallFails in Invoke itself. CallFails therefore
    // still records its request. LocalServer expects one request right after Running recorded one,
    // so installing has to start an empty list.
    struct Case
    {
        FontDownloaderMode mode;
        HRESULT expected;
        size_t recorded;
    } cases[] = {
        {FontDownloaderMode::Running, S_OK, 1},
        {FontDownloaderMode::LocalServer, S_OK, 1},
        {FontDownloaderMode::Absent, REGDB_E_CLASSNOTREG, 0},
        {FontDownloaderMode::NoDispatch, E_NOINTERFACE, 0},
        {FontDownloaderMode::NoMethod, DISP_E_UNKNOWNNAME, 0},
        {FontDownloaderMode::CallFails, E_FAIL, 1},
    };
    for (const Case& c : cases)
    {
        InstallFontDownloader(c.mode);
        EXPECT_EQ(Send(L"{ID}", L"1\nhttp://x/a.shx\nC:\\Sys\\\na.shx\n"), c.expected)
            << static_cast<int>(c.mode);
        ASSERT_EQ(FontDownloadRequests().size(), c.recorded) << static_cast<int>(c.mode);
        if (c.recorded)
        {
            EXPECT_EQ(FontDownloadRequests()[0].clsidText, L"{ID}");
            EXPECT_EQ(FontDownloadRequests()[0].record, L"1\nhttp://x/a.shx\nC:\\Sys\\\na.shx\n");
        }
    }
}

TEST_F(DispatchTest, ADeliveryLandsInTheRequestedFolderUnderTheRequestedName)
{
    WriteHost("C/Sys/Staging/keep.txt");
    InstallFontDownloader(FontDownloaderMode::Running);
    EXPECT_EQ(Send(L"{ID}", L"1\nhttp://x/HZ.shx\nC:\\Sys\\Staging\\\nHZ.shx\n"), S_OK);
    EXPECT_FALSE(std::filesystem::exists(root + "/C/Sys/Staging/HZ.shx")) << "nothing arrives unless asked";
    // From here on, a request writes these bytes under the folder and file name given in the
    // record's third and fourth lines.
    SetFontDownloadDelivery(std::string("ZAPI-FONT: bigfont 1.0\r\n"));
    EXPECT_EQ(Send(L"{ID}", L"1\nhttp://x/HZ.shx\nC:\\Sys\\Staging\\\nHZ.shx\n"), S_OK);
    // Read in binary mode, so the CR LF is compared as it was delivered.
    std::ifstream in(root + "/C/Sys/Staging/HZ.shx", std::ios::binary);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "ZAPI-FONT: bigfont 1.0\r\n");
}
} // namespace
