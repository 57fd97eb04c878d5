/*
 * Drives an automation object through IDispatch by member name. CreateDispatch or AttachDispatch
 * sets the held pointer, InvokeByName looks up the id and calls the member, and the helpers wrap
 * it, turning the VARIANT answer into a dispatch, a long or nothing. ReleaseDispatch ends the hold
 * and leaves the driver empty, ready for another attach.
 */
#include "platform/mfc/oledisp.h"

BOOL COleDispatchDriver::CreateDispatch(LPCTSTR progId)
{
    // Released first, so a failure below leaves the driver empty rather than holding the old
    // object.
    ReleaseDispatch();
    CLSID clsid;
    if (FAILED(CLSIDFromProgID(progId, &clsid)))
        return FALSE;
    IDispatch* dispatch = nullptr;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, IID_IDispatch,
                                reinterpret_cast<void**>(&dispatch))))
        return FALSE;
    AttachDispatch(dispatch, TRUE);
    return TRUE;
}

void COleDispatchDriver::AttachDispatch(LPDISPATCH dispatch, BOOL autoRelease)
{
    // Must run before m_bAutoRelease changes, as that flag says whether the old pointer is owned.
    ReleaseDispatch();
    m_lpDispatch = dispatch;
    m_bAutoRelease = autoRelease;
}

void COleDispatchDriver::ReleaseDispatch()
{
    if (m_lpDispatch && m_bAutoRelease)
        m_lpDispatch->Release();
    m_lpDispatch = nullptr;
}

HRESULT COleDispatchDriver::InvokeByName(const wchar_t* name, WORD flags, const std::vector<VARIANT>& args,
                                         VARIANT* result)
{
    if (!m_lpDispatch)
        return E_POINTER;
    std::wstring member = name ? name : L"";
    LPOLESTR names[] = {member.data()};
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = m_lpDispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr))
        return hr;
    // DISPPARAMS carries the arguments last first.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params = {reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    // A property put passes the new value as a named argument with the id DISPID_PROPERTYPUT. The
    // variable put must live until Invoke returns, since params points at it.
    if (flags & DISPATCH_PROPERTYPUT)
    {
        params.rgdispidNamedArgs = &put;
        params.cNamedArgs = 1;
    }
    return m_lpDispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, nullptr, nullptr);
}

LPDISPATCH COleDispatchDriver::GetDispatchMember(const wchar_t* name, WORD flags,
                                                 const std::vector<VARIANT>& args)
{
    VARIANT r;
    VariantInit(&r);
    if (FAILED(InvokeByName(name, flags, args, &r)) || r.vt != VT_DISPATCH)
    {
        VariantClear(&r);
        return nullptr;
    }
    return r.pdispVal; // the caller's reference
}

static long GetLongOf(const VARIANT& v)
{
    // No conversion takes place: a VT_I2 answer, for instance, gives 0.
    return v.vt == VT_I4 ? v.lVal : 0;
}

long COleDispatchDriver::GetLongMember(const wchar_t* name)
{
    VARIANT r;
    VariantInit(&r);
    long value = SUCCEEDED(InvokeByName(name, DISPATCH_PROPERTYGET, {}, &r)) ? GetLongOf(r) : 0;
    VariantClear(&r);
    return value;
}

void COleDispatchDriver::CallMember(const wchar_t* name, WORD flags, const std::vector<VARIANT>& args)
{
    VARIANT r;
    VariantInit(&r);
    InvokeByName(name, flags, args, &r);
    VariantClear(&r);
}
