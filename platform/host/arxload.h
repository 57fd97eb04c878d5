// Modules: shared objects loaded with dlopen, driven through their exported
// acrxEntryPoint with the host's application messages.
//
// Loading: dlopen, the version check (acrxGetApiVersion), then DllMain(instance, 1, null) when the module
// exports one, then kInitAppMsg with the application pointer, then kLoadDwgMsg for every open document (each
// made current in turn). A module whose init answers kRetError is unloaded again. Unloading (only an unlocked
// module, or every module when the session ends): kUnloadDwgMsg is not sent (the documents stay open),
// kUnloadAppMsg, DllMain(instance, 0, null). The shared object itself stays mapped: classes, commands and
// functions it registered may still be referred to, and a module loaded again gets the same image.
//
// Sibling modules are fakes registered by the tests (registerFakeModule):
// acrxLoadModule finds them by name before looking at the disk.
#pragma once

#include "platform/host/rx.h"
#include "platform/win/windef.h"

#include <string>
#include <vector>

namespace AcRx
{
enum AppMsgCode
{
    kNullMsg = 0,
    kInitAppMsg = 1,
    kUnloadAppMsg = 2,
    kLoadDwgMsg = 3,
    kUnloadDwgMsg = 4,
    kInvkSubrMsg = 5,
};
enum AppRetCode
{
    kRetOK = 0,
    kRetError = 3,
};
} // namespace AcRx

using AcRxEntryPointFn = AcRx::AppRetCode (*)(AcRx::AppMsgCode, void*);

// What every module exports (defined by the module).
extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* appId);

// The host's registry of well-known objects.
class AcRxDictionary : public AcRxObject
{
    ACRX_DECLARE_MEMBERS(AcRxDictionary)
public:
    AcRxObject* at(const wchar_t* key) const;
    // Returns the object the key held before (not owned by the dictionary).
    AcRxObject* atPut(const wchar_t* key, AcRxObject* obj);
    bool has(const wchar_t* key) const { return at(key) != nullptr; }

private:
    std::vector<std::pair<std::wstring, AcRxObject*>> m_entries;
};
AcRxDictionary* acrxSysRegistry();

#define ACRX_DYNAMIC_LINKER L"DynamicLinker"

class AcRxDynamicLinker : public AcRxObject
{
    ACRX_DECLARE_MEMBERS(AcRxDynamicLinker)
public:
    // A module name or path: a fake of that name, else a file found as
    // given, on the session's search path or beside the host program.
    bool loadModule(const wchar_t* fileName, bool printit, bool asCmd = false);
    bool unloadModule(const wchar_t* fileName, bool asCmd = false);
    bool registerAppMDIAware(void* appId);
    bool unlockApplication(void* appId);
    // The host's own registry key below HKEY_CURRENT_USER and
    // HKEY_LOCAL_MACHINE (its profiles lie below it): kHostProductKey.
    const wchar_t* ProductKey() const;
};
inline constexpr const wchar_t* kHostProductKey = L"Software\\ZHost\\R18.0\\ZHOST-8001:804";
#define acrxDynamicLinker (AcRxDynamicLinker::cast(acrxSysRegistry()->at(ACRX_DYNAMIC_LINKER)))

bool acrxLoadModule(const wchar_t* moduleName, bool printit, bool asCmd = false);
bool acrxUnlockApplication(void* appId);

// Exported by every module (the kit's glue): the interface version it was
// built for, major << 16 | minor. A module that exports it with another
// major version is refused.
extern "C" unsigned acrxGetApiVersion();
constexpr unsigned ZHOST_API_VERSION = 18u << 16;

namespace zhost
{
struct Module
{
    std::wstring name;      // file name as loaded ("zor_public.arx")
    std::wstring path;      // what was opened ("" for a fake)
    void* handle = nullptr; // dlopen handle
    AcRxEntryPointFn entry = nullptr;
    bool locked = true; // until acrxUnlockApplication
    bool mdiAware = false;
    bool loaded = false;
};

// Loads a module by path or name; null with the reason in error (also
// printed to the command line when print is set).
Module* loadModule(const std::wstring& nameOrPath, std::wstring& error, bool print = true);
// Sends kUnloadAppMsg (refused for a locked module unless force).
bool unloadModule(Module* m, bool force, std::wstring* error = nullptr);
void unloadAllModules();
// A module stand-in a test registers under a name (sibling modules).
void registerFakeModule(const std::wstring& name, AcRxEntryPointFn entry);
void clearFakeModules();
std::vector<Module*> loadedModules();
// By file name without regard to case, with or without its extension.
bool isModuleLoaded(const std::wstring& name);
Module* findModule(const std::wstring& name);

// Sends a message to a module with it as the calling application; the
// module's answer, or kRetError when it threw.
AcRx::AppRetCode sendAppMessage(Module* m, AcRx::AppMsgCode msg);
// Every loaded module, in load order, for a document message.
void sendDocumentMessage(AcRx::AppMsgCode msg);
// The module whose code is running (the caller of acedDefun, addCommand).
Module* callingModule();
void setCallingModule(Module* m);
} // namespace zhost
