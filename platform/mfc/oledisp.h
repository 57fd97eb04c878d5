// The framework's dispatch driver: holds one IDispatch of an automation
// object and calls its members. Members are called by name here (the ids
// are looked up on each call), arguments in the caller's order.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/win/dispatch.h"

#include <vector>

class COleDispatchDriver
{
public:
    COleDispatchDriver() = default;
    // Takes over the caller's reference.
    explicit COleDispatchDriver(LPDISPATCH dispatch, BOOL autoRelease = TRUE)
        : m_lpDispatch(dispatch), m_bAutoRelease(autoRelease)
    {
    }
    virtual ~COleDispatchDriver() { ReleaseDispatch(); }
    COleDispatchDriver(const COleDispatchDriver&) = delete;
    COleDispatchDriver& operator=(const COleDispatchDriver&) = delete;

    // Starts the object of a program id (its local or in-process server);
    // FALSE when it is not registered or does not start.
    BOOL CreateDispatch(LPCTSTR progId);
    void AttachDispatch(LPDISPATCH dispatch, BOOL autoRelease = TRUE);
    // Releases the held dispatch (when owned) and forgets it.
    void ReleaseDispatch();

    // Calls a member by name; the HRESULT of the lookup or the call.
    HRESULT InvokeByName(const wchar_t* name, WORD flags, const std::vector<VARIANT>& args, VARIANT* result);
    // Helpers of the wrappers: a method or property answering a dispatch
    // (null when none), a long (0 when none), or nothing.
    LPDISPATCH GetDispatchMember(const wchar_t* name, WORD flags, const std::vector<VARIANT>& args = {});
    long GetLongMember(const wchar_t* name);
    void CallMember(const wchar_t* name, WORD flags, const std::vector<VARIANT>& args = {});

    LPDISPATCH m_lpDispatch = nullptr;
    BOOL m_bAutoRelease = TRUE;
};
