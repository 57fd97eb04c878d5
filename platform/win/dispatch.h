// Automation: IDispatch, VARIANT and BSTR, the class registry behind
// CoCreateInstance / GetActiveObject / CLSIDFromProgID, the system's error
// texts, and the internet connection state.
//
// Outside components (the font download component, a word processor) are
// C++ fakes registered here by class id and program id; a fake derives from
// zwin::DispatchObject and answers calls by member name. Arguments travel in
// DISPPARAMS in reverse order, as Windows passes them.
#pragma once

#include "platform/win/com.h"
#include "platform/win/xmldom.h" // VARIANT_BOOL, CLSCTX_*, CoCreateInstance

#include <functional>
#include <string>
#include <vector>

typedef wchar_t* BSTR;
typedef wchar_t* LPOLESTR;
typedef const wchar_t* LPCOLESTR;
typedef unsigned short VARTYPE;
typedef LONG DISPID;
typedef DWORD LCID;

enum : VARTYPE
{
    VT_EMPTY = 0,
    VT_I4 = 3,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
};

constexpr WORD DISPATCH_METHOD = 1;
constexpr WORD DISPATCH_PROPERTYGET = 2;
constexpr WORD DISPATCH_PROPERTYPUT = 4;
constexpr DISPID DISPID_UNKNOWN = -1;
constexpr DISPID DISPID_PROPERTYPUT = -3;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

constexpr DWORD CLSCTX_SERVER = 0x15;

constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003);
constexpr HRESULT DISP_E_UNKNOWNNAME = static_cast<HRESULT>(0x80020006);
constexpr HRESULT DISP_E_EXCEPTION = static_cast<HRESULT>(0x80020009);
constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005);
constexpr HRESULT DISP_E_PARAMNOTFOUND = static_cast<HRESULT>(0x80020004);
constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000E);
constexpr HRESULT CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3);
constexpr HRESULT MK_E_UNAVAILABLE = static_cast<HRESULT>(0x800401E3);
constexpr HRESULT CO_E_SERVER_EXEC_FAILURE = static_cast<HRESULT>(0x80080005);

struct IDispatch;

struct VARIANT
{
    VARTYPE vt;
    union
    {
        LONG lVal;
        BSTR bstrVal;
        IDispatch* pdispVal;
        VARIANT_BOOL boolVal;
        HRESULT scode;
    };
};
typedef VARIANT VARIANTARG;

struct DISPPARAMS
{
    VARIANTARG* rgvarg;
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

struct EXCEPINFO
{
    WORD wCode;
    std::wstring description;
};

constexpr IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
constexpr CLSID CLSID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

struct IDispatch : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                                    DISPID* ids) = 0;
    virtual HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags,
                                             DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                                             UINT* argErr) = 0;

protected:
    ~IDispatch() = default;
};
typedef IDispatch* LPDISPATCH;

BSTR SysAllocString(const wchar_t* text);
void SysFreeString(BSTR text);
void VariantInit(VARIANTARG* v);
// Frees a BSTR and releases a dispatch held by the variant.
HRESULT VariantClear(VARIANTARG* v);

// A class registered as a running object, else none (MK_E_UNAVAILABLE).
HRESULT GetActiveObject(REFCLSID clsid, void* reserved, IUnknown** unknown);
// CoCreateInstance (declared with the DOM document) makes a class registered
// here whose contexts meet the asked ones, else the built-in DOM document.
HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid);
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case; the characters
// written with the terminating zero, 0 when the buffer is too small.
int StringFromGUID2(const GUID& guid, LPOLESTR buffer, int size);
HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid);

constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;
// Only FORMAT_MESSAGE_FROM_SYSTEM into a caller's buffer: the system's text
// for an error code or HRESULT, ended by "\r\n"; 0 for a code it does not know.
DWORD FormatMessageW(DWORD flags, const void* source, DWORD messageId, DWORD languageId, LPWSTR buffer,
                     DWORD size, void* arguments);
#define FormatMessage FormatMessageW

constexpr DWORD INTERNET_CONNECTION_LAN = 0x02;
constexpr DWORD INTERNET_CONNECTION_OFFLINE = 0x20;
// TRUE while the session says the machine is online (flags: LAN), FALSE with
// INTERNET_CONNECTION_OFFLINE otherwise.
BOOL InternetGetConnectedState(LPDWORD flags, DWORD reserved);

namespace zwin
{
// The scripted connection state; offline in a fresh session.
void SetInternetConnected(bool online);
bool InternetConnected();

// Makes one object with a single reference for the caller, or null (the
// server could not start).
using ComFactory = std::function<IUnknown*()>;
// contexts: the CLSCTX_ flags the class is registered for.
void RegisterComClass(const CLSID& clsid, const std::wstring& progId, DWORD contexts, ComFactory factory);
void UnregisterComClass(const CLSID& clsid);
// The running object table: holds a reference until revoked.
void RegisterActiveObject(const CLSID& clsid, IUnknown* object);
void RevokeActiveObject(const CLSID& clsid);
// Forgets every class and running object (a new session).
void ResetComClasses();
// The built-in XML DOM document class (no registration needed).
HRESULT CreateDomDocument(REFCLSID clsid, IUnknown* outer, REFIID iid, void** object);

std::wstring GuidText(const GUID& guid);
// Member names compare without regard to case, as automation does.
bool SameName(const std::wstring& a, const std::wstring& b);

// Base of the fake automation objects: reference counted, members found by
// name without regard to case, each member a dispatch id in the order the
// names were first asked for.
class DispatchObject : public IDispatch
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* excep, UINT* argErr) override;

protected:
    DispatchObject() = default;
    virtual ~DispatchObject() = default;
    // Whether the object has the member, the name spelt as the caller does
    // (compare with SameName).
    virtual bool HasMember(const std::wstring& name) const = 0;
    // name as first asked for; args in the caller's order (first argument
    // first); result may be null.
    virtual HRESULT Call(const std::wstring& name, WORD flags, const std::vector<const VARIANT*>& args,
                         VARIANT* result) = 0;

private:
    ULONG m_refs = 1;
    std::vector<std::wstring> m_names;
};

// Helpers for fakes and their tests.
VARIANT BoolVariant(bool value);
VARIANT LongVariant(LONG value);
// Owns a copy of the text: clear it with VariantClear.
VARIANT TextVariant(const wchar_t* text);
// An optional argument left out (VT_ERROR, DISP_E_PARAMNOTFOUND).
VARIANT MissingVariant();
// "true", "false", 12, "text", <missing>, <dispatch>: for records of calls.
std::wstring VariantText(const VARIANT& v);
} // namespace zwin
