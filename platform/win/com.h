// COM basics (HRESULT, GUID, IUnknown, the task allocator, apartment
// initialisation) and an in-memory stand-in of the CAD host's automation
// objects for its toolbars.
//
// The host objects are plain C++ objects behind IUnknown: reference counted,
// properties as get_/put_ methods, each call answering an HRESULT, strings in
// as wide C strings and out as std::wstring. One application per session:
// application -> menu groups -> menu group -> toolbars -> toolbar -> toolbar
// items; indices count from 0. An object taken out of the tree (a deleted
// toolbar, a reset session) answers E_FAIL.
#pragma once

#include "platform/win/windef.h"

#include <algorithm>
#include <string>
#include <vector>

typedef LONG HRESULT;

#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
#ifndef STDMETHODCALLTYPE
#define STDMETHODCALLTYPE
#endif

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
#ifndef NOERROR
#define NOERROR 0
#endif
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFF);
constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr HRESULT DISP_E_BADINDEX = static_cast<HRESULT>(0x8002000B);
constexpr HRESULT RPC_E_CHANGED_MODE = static_cast<HRESULT>(0x80010106);
constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0);

struct GUID
{
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
typedef GUID IID;
typedef GUID CLSID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;
inline bool operator==(const GUID& a, const GUID& b)
{
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           std::equal(a.Data4, a.Data4 + 8, b.Data4);
}
#define IsEqualGUID(a, b) ((a) == (b))
#define IsEqualIID(a, b) ((a) == (b))

constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_IMalloc = {0x00000002, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;

protected:
    ~IUnknown() = default;
};
typedef IUnknown* LPUNKNOWN;

struct IMalloc : IUnknown
{
    virtual void* STDMETHODCALLTYPE Alloc(SIZE_T bytes) = 0;
    virtual void* STDMETHODCALLTYPE Realloc(void* block, SIZE_T bytes) = 0;
    virtual void STDMETHODCALLTYPE Free(void* block) = 0;
    virtual SIZE_T STDMETHODCALLTYPE GetSize(void* block) = 0;
    virtual int STDMETHODCALLTYPE DidAlloc(void* block) = 0;
    virtual void STDMETHODCALLTYPE HeapMinimize() = 0;

protected:
    ~IMalloc() = default;
};
typedef IMalloc* LPMALLOC;

constexpr DWORD COINIT_MULTITHREADED = 0x0;
constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;

// Per thread: S_OK the first time, S_FALSE again (each call still needs its
// CoUninitialize); another threading model than the first gives RPC_E_CHANGED_MODE.
HRESULT CoInitialize(LPVOID reserved);
HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit);
void CoUninitialize();

// The task allocator, the one SHGetMalloc hands out too.
LPVOID CoTaskMemAlloc(SIZE_T bytes);
LPVOID CoTaskMemRealloc(LPVOID block, SIZE_T bytes);
void CoTaskMemFree(LPVOID block);

namespace zwin
{
// This thread's open CoInitialize calls (for checking the balance).
int ComInitCount();
// The task allocator as an IMalloc (not reference counted: it lives forever).
IMalloc* TaskAllocator();

// ---- The host's toolbar objects ----

// Shared reference counting of the host objects.
template <class I> class HostObject : public I
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == I::kIid)
        {
            *object = static_cast<I*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    virtual ~HostObject() = default;

private:
    ULONG m_refs = 1;
};

constexpr long kToolbarItemButton = 0;
constexpr long kToolbarItemSeparator = 1;

// Dock status values: 0 top, 1 bottom, 2 left, 3 right, 4 floating.
constexpr long kToolbarDockTop = 0;
constexpr long kToolbarDockBottom = 1;
constexpr long kToolbarDockLeft = 2;
constexpr long kToolbarDockRight = 3;
constexpr long kToolbarFloating = 4;

struct HostToolbarItemInterface : IUnknown
{
    static constexpr IID kIid = {0x5a415049, 0x0001, 0x0000, {0x7a, 0x77, 0x69, 0x6e, 0, 0, 0, 0x05}};
    virtual HRESULT get_Name(std::wstring* name) = 0;
    virtual HRESULT get_HelpString(std::wstring* help) = 0;
    virtual HRESULT get_Macro(std::wstring* macro) = 0;
    virtual HRESULT get_Type(long* type) = 0; // kToolbarItemButton or kToolbarItemSeparator
    virtual HRESULT get_Flyout(bool* flyout) = 0;
    virtual HRESULT SetBitmaps(const wchar_t* smallBitmap, const wchar_t* largeBitmap) = 0;
    virtual HRESULT GetBitmaps(std::wstring* smallBitmap, std::wstring* largeBitmap) = 0;

protected:
    ~HostToolbarItemInterface() = default;
};
typedef HostToolbarItemInterface HostToolbarItem;

struct HostToolbarInterface : IUnknown
{
    static constexpr IID kIid = {0x5a415049, 0x0001, 0x0000, {0x7a, 0x77, 0x69, 0x6e, 0, 0, 0, 0x04}};
    virtual HRESULT get_Name(std::wstring* name) = 0;
    virtual HRESULT get_Count(long* count) = 0;
    virtual HRESULT Item(long index, HostToolbarItem** item) = 0;
    // An index at or past the end appends.
    virtual HRESULT AddToolbarButton(long index, const wchar_t* name, const wchar_t* helpString,
                                     const wchar_t* macro, bool flyout, HostToolbarItem** item) = 0;
    virtual HRESULT AddSeparator(long index, HostToolbarItem** item) = 0;
    virtual HRESULT Dock(long side) = 0; // 0 top, 1 bottom, 2 left, 3 right
    virtual HRESULT Float(long top, long left, long rows) = 0;
    virtual HRESULT get_DockStatus(long* status) = 0;
    virtual HRESULT get_Visible(bool* visible) = 0;
    virtual HRESULT put_Visible(bool visible) = 0;
    virtual HRESULT Delete() = 0;

protected:
    ~HostToolbarInterface() = default;
};
typedef HostToolbarInterface HostToolbar;

struct HostToolbarsInterface : IUnknown
{
    static constexpr IID kIid = {0x5a415049, 0x0001, 0x0000, {0x7a, 0x77, 0x69, 0x6e, 0, 0, 0, 0x03}};
    virtual HRESULT get_Count(long* count) = 0;
    virtual HRESULT Item(long index, HostToolbar** toolbar) = 0;
    // A name already taken (without regard to case) gives E_INVALIDARG.
    virtual HRESULT Add(const wchar_t* name, HostToolbar** toolbar) = 0;

protected:
    ~HostToolbarsInterface() = default;
};
typedef HostToolbarsInterface HostToolbars;

struct HostMenuGroupInterface : IUnknown
{
    static constexpr IID kIid = {0x5a415049, 0x0001, 0x0000, {0x7a, 0x77, 0x69, 0x6e, 0, 0, 0, 0x02}};
    virtual HRESULT get_Name(std::wstring* name) = 0;
    virtual HRESULT get_Toolbars(HostToolbars** toolbars) = 0;

protected:
    ~HostMenuGroupInterface() = default;
};
typedef HostMenuGroupInterface HostMenuGroup;

struct HostMenuGroupsInterface : IUnknown
{
    static constexpr IID kIid = {0x5a415049, 0x0001, 0x0000, {0x7a, 0x77, 0x69, 0x6e, 0, 0, 0, 0x01}};
    virtual HRESULT get_Count(long* count) = 0;
    virtual HRESULT Item(long index, HostMenuGroup** group) = 0;

protected:
    ~HostMenuGroupsInterface() = default;
};
typedef HostMenuGroupsInterface HostMenuGroups;

struct HostApplicationInterface : IUnknown
{
    static constexpr IID kIid = {0x5a415049, 0x0001, 0x0000, {0x7a, 0x77, 0x69, 0x6e, 0, 0, 0, 0x00}};
    virtual HRESULT get_MenuGroups(HostMenuGroups** groups) = 0;

protected:
    ~HostApplicationInterface() = default;
};
typedef HostApplicationInterface HostApplication;
inline constexpr IID IID_HostApplication = HostApplicationInterface::kIid;

// The session's application, with a reference for the caller; null while
// the session says the host has no automation.
HostApplication* GetHostApplication();
// A fresh application with the given menu groups (by default the host's main
// group "ACAD"), none of them with toolbars; objects handed out before answer E_FAIL.
void ResetHostAutomation(const std::vector<std::wstring>& menuGroups = {L"ACAD"});
void SetHostAutomationAvailable(bool available);
} // namespace zwin
