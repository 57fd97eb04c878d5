/*
 * Keeps one process-wide registry of classes, running objects and the online flag, and answers the
 * COM activation calls from it. A class registered with a factory is found by program id or class
 * id; CoCreateInstance then copies the factory out, runs it and asks the new object for the wanted
 * interface. DispatchObject gives automation objects their late binding: GetIDsOfNames hands out
 * an id for a name, and Invoke turns that id back into the name for Call, so a name must be looked
 * up before it can be invoked. The rest converts GUIDs, strings, variants and error codes.
 */
#include "platform/win/dispatch.h"

#include <cstring>
#include <cwctype>
#include <map>
#include <mutex>

namespace
{
struct ComClass
{
    CLSID clsid;
    std::wstring progId;
    DWORD contexts;
    zwin::ComFactory factory;
};

// Each entry in running owns one reference to its object. RegisterActiveObject takes it;
// RevokeActiveObject, ResetComClasses or the destructor gives it back.
struct ComRegistry
{
    // The running objects go with the process, as their servers would.
    ~ComRegistry()
    {
        for (auto& item : running)
            item.second->Release();
    }
    std::mutex lock;
    std::vector<ComClass> classes;
    std::vector<std::pair<CLSID, IUnknown*>> running;
    bool online = false;
};

// Built on first use, so it is ready even for a registration made while other static objects are
// being constructed.
ComRegistry& Registry()
{
    static ComRegistry r;
    return r;
}

bool EqualNoCase(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    return true;
}

int HexValue(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}
} // namespace

// The result is a plain array with no length stored in front, so the text ends at its first zero.
// It comes from new[] and has to be freed with SysFreeString, not with free or a plain delete.
BSTR SysAllocString(const wchar_t* text)
{
    if (!text)
        return nullptr;
    size_t n = std::wcslen(text);
    auto* out = new wchar_t[n + 1];
    std::wmemcpy(out, text, n + 1);
    return out;
}

void SysFreeString(BSTR text)
{
    delete[] text;
}

// Overwrites without freeing, so it suits a fresh variant; one that already owns something needs
// VariantClear.
void VariantInit(VARIANTARG* v)
{
    v->vt = VT_EMPTY;
    v->lVal = 0;
}

HRESULT VariantClear(VARIANTARG* v)
{
    if (!v)
        return E_INVALIDARG;
    if (v->vt == VT_BSTR)
        SysFreeString(v->bstrVal);
    else if (v->vt == VT_DISPATCH && v->pdispVal)
        v->pdispVal->Release();
    // Back to VT_EMPTY, so clearing the same variant twice does not free its content twice.
    VariantInit(v);
    return S_OK;
}

HRESULT GetActiveObject(REFCLSID clsid, void*, IUnknown** unknown)
{
    if (!unknown)
        return E_POINTER;
    *unknown = nullptr;
    ComRegistry& r = Registry();
    std::lock_guard<std::mutex> g(r.lock);
    for (auto& [id, object] : r.running)
        if (id == clsid)
        {
            // The caller's reference is taken while the lock is held; otherwise a revoke on
            // another thread could release the object between finding it and handing it out.
            object->AddRef();
            *unknown = object;
            return S_OK;
        }
    return MK_E_UNAVAILABLE;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // Aggregation is not supported.
    if (outer)
        return E_NOINTERFACE;
    // Copied out so that the factory runs after the lock is gone. The mutex is not recursive, so a
    // factory that used the registry would otherwise deadlock.
    zwin::ComFactory factory;
    {
        ComRegistry& r = Registry();
        std::lock_guard<std::mutex> g(r.lock);
        // One shared context bit is enough: a class registered for 0x4 is found by CLSCTX_SERVER,
        // which is 0x15.
        for (const ComClass& c : r.classes)
            if (c.clsid == clsid && (c.contexts & context))
                factory = c.factory;
    }
    // Also reached when the class is registered, but for none of the contexts asked for.
    if (!factory)
        return clsid == CLSID_DOMDocument60 ? zwin::CreateDomDocument(clsid, outer, iid, object)
                                            : REGDB_E_CLASSNOTREG;
    IUnknown* made = factory();
    if (!made)
        return CO_E_SERVER_EXEC_FAILURE;
    // A successful query adds the caller's reference, and the Release then drops the factory's. If
    // the query fails, that Release frees the object.
    HRESULT hr = made->QueryInterface(iid, object);
    made->Release();
    return hr;
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid)
{
    if (!progId || !clsid)
        return E_INVALIDARG;
    ComRegistry& r = Registry();
    std::lock_guard<std::mutex> g(r.lock);
    // A class registered without a program id can be reached by its class id only, so it is
    // skipped here.
    for (const ComClass& c : r.classes)
        if (!c.progId.empty() && EqualNoCase(c.progId, progId))
        {
            *clsid = c.clsid;
            return S_OK;
        }
    return CO_E_CLASSSTRING;
}

int StringFromGUID2(const GUID& guid, LPOLESTR buffer, int size)
{
    std::wstring text = zwin::GuidText(guid);
    // The text has 38 characters, so the buffer needs 39 with the zero, and 39 is what the call
    // returns.
    if (!buffer || size < static_cast<int>(text.size()) + 1)
        return 0;
    std::wmemcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<int>(text.size()) + 1;
}

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid)
{
    if (!text || !clsid)
        return E_INVALIDARG;
    std::wstring t = text;
    // Positions of the hex digits in the braced form.
    static const int kGroups[] = {8, 4, 4, 4, 12};
    // The fixed length keeps each index below inside the string, so the loops need no bounds
    // checks.
    if (t.size() != 38 || t.front() != L'{' || t.back() != L'}')
        return CO_E_CLASSSTRING;
    std::vector<int> digits;
    // Starts after the brace. The hyphens are then expected at positions 9, 14, 19 and 24, and the
    // last digit is at 36.
    size_t pos = 1;
    for (int g = 0; g < 5; ++g)
    {
        for (int i = 0; i < kGroups[g]; ++i, ++pos)
        {
            int v = HexValue(t[pos]);
            if (v < 0)
                return CO_E_CLASSSTRING;
            digits.push_back(v);
        }
        if (g < 4 && t[pos++] != L'-')
            return CO_E_CLASSSTRING;
    }
    // Reads count digits as one number, highest first. The digits are stored without hyphens, so
    // Data2 starts at 8, Data3 at 12 and Data4 at 16.
    auto take = [&](size_t from, size_t count)
    {
        unsigned long long v = 0;
        for (size_t i = 0; i < count; ++i)
            v = v * 16 + static_cast<unsigned>(digits[from + i]);
        return v;
    };
    // Written only after the whole text has been parsed, so a malformed string leaves the caller's
    // value untouched.
    clsid->Data1 = static_cast<DWORD>(take(0, 8));
    clsid->Data2 = static_cast<WORD>(take(8, 4));
    clsid->Data3 = static_cast<WORD>(take(12, 4));
    // Two digits make a byte: Data4[2] takes digits 20 and 21, the first pair of the last group.
    for (int i = 0; i < 8; ++i)
        clsid->Data4[i] = static_cast<BYTE>(take(16 + 2 * static_cast<size_t>(i), 2));
    return S_OK;
}

DWORD FormatMessageW(DWORD flags, const void*, DWORD messageId, DWORD, LPWSTR buffer, DWORD size, void*)
{
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer || size == 0)
        return 0;
    static const std::map<DWORD, const wchar_t*> kTexts = {
        {static_cast<DWORD>(REGDB_E_CLASSNOTREG), L"没有注册类"},
        {static_cast<DWORD>(MK_E_UNAVAILABLE), L"操作无法使用"},
        {static_cast<DWORD>(CO_E_SERVER_EXEC_FAILURE), L"服务器运行失败"},
        {static_cast<DWORD>(E_NOINTERFACE), L"不支持此接口"},
        {static_cast<DWORD>(DISP_E_UNKNOWNNAME), L"未知名称。"},
        {static_cast<DWORD>(DISP_E_MEMBERNOTFOUND), L"找不到成员。"},
        {static_cast<DWORD>(DISP_E_EXCEPTION), L"发生异常。"},
        {static_cast<DWORD>(E_FAIL), L"未指定的错误"},
        {static_cast<DWORD>(E_ACCESSDENIED), L"拒绝访问。"},
    };
    auto it = kTexts.find(messageId);
    if (it == kTexts.end())
        return 0;
    std::wstring text = std::wstring(it->second) + L"\r\n";
    // A text that does not fit is refused whole, not cut. The text for E_ACCESSDENIED has 5
    // characters and the line end 2, so it needs a size of 8 and returns 7.
    if (text.size() + 1 > size)
        return 0;
    std::wmemcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

BOOL InternetGetConnectedState(LPDWORD flags, DWORD)
{
    bool online = zwin::InternetConnected();
    if (flags)
        *flags = online ? INTERNET_CONNECTION_LAN : INTERNET_CONNECTION_OFFLINE;
    return online ? TRUE : FALSE;
}

namespace zwin
{
void SetInternetConnected(bool online)
{
    Registry().online = online;
}
bool InternetConnected()
{
    return Registry().online;
}

void RegisterComClass(const CLSID& clsid, const std::wstring& progId, DWORD contexts, ComFactory factory)
{
    // Registering an id again replaces the earlier entry. This has to come before the lock,
    // because UnregisterComClass takes the same mutex.
    UnregisterComClass(clsid);
    ComRegistry& r = Registry();
    std::lock_guard<std::mutex> g(r.lock);
    r.classes.push_back({clsid, progId, contexts, std::move(factory)});
}

void UnregisterComClass(const CLSID& clsid)
{
    ComRegistry& r = Registry();
    std::lock_guard<std::mutex> g(r.lock);
    std::erase_if(r.classes, [&](const ComClass& c) { return c.clsid == clsid; });
}

void RegisterActiveObject(const CLSID& clsid, IUnknown* object)
{
    // The old entry goes first, so an id has one running object, and a null object simply revokes.
    // The caller must hold its own reference, since re-registering the same object releases the
    // registry's before taking a new one.
    RevokeActiveObject(clsid);
    if (!object)
        return;
    object->AddRef();
    ComRegistry& r = Registry();
    std::lock_guard<std::mutex> g(r.lock);
    r.running.emplace_back(clsid, object);
}

void RevokeActiveObject(const CLSID& clsid)
{
    // Released only after the lock is dropped: a last Release runs the object's destructor, which
    // may call back into the registry.
    IUnknown* gone = nullptr;
    {
        ComRegistry& r = Registry();
        std::lock_guard<std::mutex> g(r.lock);
        for (auto it = r.running.begin(); it != r.running.end(); ++it)
            if (it->first == clsid)
            {
                gone = it->second;
                r.running.erase(it);
                break;
            }
    }
    if (gone)
        gone->Release();
}

void ResetComClasses()
{
    // Collected first and released outside the lock, for the same reason as in RevokeActiveObject.
    std::vector<IUnknown*> gone;
    {
        ComRegistry& r = Registry();
        std::lock_guard<std::mutex> g(r.lock);
        for (auto& item : r.running)
            gone.push_back(item.second);
        r.running.clear();
        r.classes.clear();
        r.online = false;
    }
    for (IUnknown* u : gone)
        u->Release();
}

bool SameName(const std::wstring& a, const std::wstring& b)
{
    return EqualNoCase(a, b);
}

std::wstring GuidText(const GUID& g)
{
    // 38 characters and the zero fit.
    wchar_t buf[40];
    std::swprintf(buf, 40, L"{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned long>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2],
                  g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return buf;
}

HRESULT DispatchObject::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    // Both ids give the same pointer, so callers can compare objects by it.
    if (iid == IID_IUnknown || iid == IID_IDispatch)
    {
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG DispatchObject::Release()
{
    // The count is kept in a local because m_refs is gone after the delete.
    ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT DispatchObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    if (!names || !ids || count == 0)
        return E_INVALIDARG;
    // Only the first name, the member, is resolved. Further names are argument names; they keep
    // DISPID_UNKNOWN and make the call return DISP_E_UNKNOWNNAME even though ids[0] is set.
    for (UINT i = 0; i < count; ++i)
        ids[i] = DISPID_UNKNOWN;
    std::wstring name = names[0] ? names[0] : L"";
    if (!HasMember(name))
        return DISP_E_UNKNOWNNAME;
    // An id is the position in m_names plus one: asking for Open, Quit and OPEN gives 1, 2 and 1.
    // The list may therefore only grow at its end, or ids already handed out would change meaning.
    for (size_t i = 0; i < m_names.size(); ++i)
        if (EqualNoCase(m_names[i], name))
        {
            ids[0] = static_cast<DISPID>(i + 1);
            return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
        }
    m_names.push_back(name);
    ids[0] = static_cast<DISPID>(m_names.size());
    return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
}

HRESULT DispatchObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                               EXCEPINFO*, UINT*)
{
    if (id < 1 || static_cast<size_t>(id) > m_names.size())
        return DISP_E_MEMBERNOTFOUND;
    std::vector<const VARIANT*> args;
    // rgvarg holds the last argument first, so walking it from the end gives Call the caller's
    // order.
    if (params)
        for (UINT i = params->cArgs; i > 0; --i)
            args.push_back(&params->rgvarg[i - 1]);
    // A member that sets no result leaves VT_EMPTY. What the variant held before is not freed.
    if (result)
        VariantInit(result);
    // The object may go while its member runs (a quit): keep it for the call.
    AddRef();
    HRESULT hr = Call(m_names[static_cast<size_t>(id) - 1], flags, args, result);
    // May delete this object, so nothing after it touches a member.
    Release();
    return hr;
}

VARIANT BoolVariant(bool value)
{
    VARIANT v;
    v.vt = VT_BOOL;
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

VARIANT LongVariant(LONG value)
{
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

VARIANT TextVariant(const wchar_t* text)
{
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(text ? text : L"");
    return v;
}

VARIANT MissingVariant()
{
    VARIANT v;
    v.vt = VT_ERROR;
    v.scode = DISP_E_PARAMNOTFOUND;
    return v;
}

// Only for display: a type not listed here, like a truly empty variant, reads as <empty>.
std::wstring VariantText(const VARIANT& v)
{
    switch (v.vt)
    {
    case VT_BOOL:
        return v.boolVal ? L"true" : L"false";
    case VT_I4:
        return std::to_wstring(v.lVal);
    case VT_BSTR:
        return L"\"" + std::wstring(v.bstrVal ? v.bstrVal : L"") + L"\"";
    case VT_ERROR:
        return v.scode == DISP_E_PARAMNOTFOUND ? L"<missing>" : L"<error>";
    case VT_DISPATCH:
        return L"<dispatch>";
    default:
        return L"<empty>";
    }
}
} // namespace zwin
