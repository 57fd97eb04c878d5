/*
 * Finds, opens, initialises and retires modules, and serves the object registry through which
 * callers reach the linker and the command stack. A load runs from a name to an entry point (a
 * registered fake first, then a file on disk), then to a record, DllMain and the init message, and
 * last to one load message per open document. Unloading only clears a flag in the record, which a
 * later load under the same key fills again, so a Module pointer stays valid. Messages to modules
 * go through sendAppMessage, which keeps g_calling on the module whose code is running.
 */
#include "platform/host/arxload.h"

#include "platform/host/commands.h"
#include "platform/host/docman.h"
#include "platform/host/editor.h"
#include "platform/host/hosttext.h"
#include "platform/host/session.h"
#include "platform/win/codepage.h"
#include "platform/win/path.h"
#include "platform/win/record.h"

#include <dlfcn.h>
#include <unistd.h>

#include <exception>
#include <filesystem>
#include <map>
#include <memory>

ACRX_NO_CONS_DEFINE_MEMBERS(AcRxDictionary, AcRxObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcRxDynamicLinker, AcRxObject)

using zhost::Module;

namespace
{
using DllMainFn = BOOL (*)(HINSTANCE, DWORD, LPVOID);
using VersionFn = unsigned (*)();

// Module records live as long as the process: commands, AutoLISP functions
// and documents may still point at a module that was unloaded.
std::vector<std::unique_ptr<Module>>& records()
{
    static std::vector<std::unique_ptr<Module>> r;
    return r;
}

// Keyed by moduleKey, so folder, extension and case play no part in finding a fake.
std::map<std::wstring, AcRxEntryPointFn>& fakeModules()
{
    static std::map<std::wstring, AcRxEntryPointFn> f;
    return f;
}

// Set for the length of an entry point call by sendAppMessage, or directly by setCallingModule.
Module* g_calling = nullptr;

void record(const std::wstring& kind, const std::wstring& text)
{
    zwin::Recorder::instance().record(kind, text);
}

std::wstring leafOf(const std::wstring& path)
{
    size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

// "zor_blklib.arx", "ZOR_BLKLIB", "C:\x\zor_blklib.arx" all name one module.
std::wstring moduleKey(const std::wstring& nameOrPath)
{
    std::wstring leaf = leafOf(nameOrPath);
    size_t dot = leaf.find_last_of(L'.');
    // Only the last extension goes, and a leading dot does not count as one: ".arx" keeps its name
    // instead of giving an empty key.
    if (dot != std::wstring::npos && dot > 0)
        leaf.resize(dot);
    return zhost::upperName(leaf);
}

// The empty string on failure tells findModuleFile to skip this place.
std::string exeFolder()
{
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.parent_path().string();
}

bool hostFileExists(const std::string& p)
{
    // The error_code overload keeps a missing file or unreadable folder from throwing; a directory
    // answers false too.
    std::error_code ec;
    return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

// The host path of a module file, or "".
std::string findModuleFile(const std::wstring& nameOrPath)
{
    // The name as given is tried in every place before the name with ".arx" is tried in any.
    std::vector<std::wstring> names{nameOrPath};
    if (leafOf(nameOrPath).find(L'.') == std::wstring::npos)
        names.push_back(nameOrPath + L".arx");
    for (const std::wstring& n : names)
    {
        std::string utf8 = WideToUtf8(n);
        // A path already in host form is tested as it stands, before any conversion from Windows
        // form.
        if (!utf8.empty() && utf8[0] == '/' && hostFileExists(utf8))
            return utf8;
        if (std::string host = WinPathToHost(n); hostFileExists(host))
            return host;
        bool bare = n.find_first_of(L"\\/") == std::wstring::npos;
        // A name with a folder in it is looked for only where it says; the searches below are for
        // bare names.
        if (!bare)
            continue;
        for (const std::wstring& dir : zhost::searchPath())
        {
            std::wstring full = dir;
            if (!full.empty() && full.back() != L'\\' && full.back() != L'/')
                full += L'\\';
            if (std::string host = WinPathToHost(full + n); hostFileExists(host))
                return host;
        }
        // Comes last, so a file of that name on the search path wins over one beside the program.
        if (std::string dir = exeFolder(); !dir.empty() && hostFileExists(dir + "/" + WideToUtf8(n)))
            return dir + "/" + WideToUtf8(n);
    }
    return "";
}

// The application pointer a module holds is the address of its Module, as sendAppMessage passes
// it. It is compared with the records and not dereferenced, so an unknown pointer gives null, and
// so does a module no longer loaded.
Module* findByAppId(void* appId)
{
    for (auto& m : records())
        if (m.get() == appId && m->loaded)
            return m.get();
    return nullptr;
}

// Reuses the record with the same key, loaded or not, and keeps the name it was first given. A new
// Module is held by unique_ptr, so growth of the vector does not move it.
Module* recordFor(const std::wstring& name)
{
    std::wstring key = moduleKey(name);
    for (auto& m : records())
        if (moduleKey(m->name) == key)
            return m.get();
    records().push_back(std::make_unique<Module>());
    records().back()->name = leafOf(name);
    return records().back().get();
}

void callDllMain(Module* m, DWORD reason)
{
    // A fake has no handle and so gets no DllMain call; for a real module the export is optional.
    if (!m->handle)
        return;
    if (auto fn = reinterpret_cast<DllMainFn>(dlsym(m->handle, "DllMain")))
        fn(reinterpret_cast<HINSTANCE>(m->handle), reason, nullptr);
}

// Records the failure whether or not it is printed. The answer is always false.
bool failLoad(const std::wstring& msg, std::wstring& error, bool print)
{
    error = msg;
    record(L"error", msg);
    if (print)
        zhost::printText(L"\n" + msg + L"\n");
    return false;
}
} // namespace

// ---------------------------------------------------------------- registry

AcRxObject* AcRxDictionary::at(const wchar_t* key) const
{
    if (!key)
        return nullptr;
    // Compares the text, not the pointers. A key that holds a null object looks the same as a
    // missing one.
    for (const auto& [k, v] : m_entries)
        if (k == key)
            return v;
    return nullptr;
}

// Replaces in place or appends. Null comes back for a new key as well as for a null one, and the
// former object is not deleted.
AcRxObject* AcRxDictionary::atPut(const wchar_t* key, AcRxObject* obj)
{
    if (!key)
        return nullptr;
    for (auto& [k, v] : m_entries)
    {
        if (k == key)
        {
            AcRxObject* old = v;
            v = obj;
            return old;
        }
    }
    m_entries.emplace_back(key, obj);
    return nullptr;
}

AcRxDictionary* acrxSysRegistry()
{
    // The lambda runs once, on the first call, so the linker and the command stack are in place
    // before anyone can look them up. Both static objects live until the process ends.
    static AcRxDictionary* registry = []
    {
        static AcRxDictionary d;
        static AcRxDynamicLinker linker;
        d.atPut(ACRX_DYNAMIC_LINKER, &linker);
        d.atPut(ACRX_COMMAND_DOCK, zhostCommandStack());
        return &d;
    }();
    return registry;
}

// ---------------------------------------------------------------- linker

bool AcRxDynamicLinker::loadModule(const wchar_t* fileName, bool printit, bool)
{
    // The reason for a failure is dropped here; it reaches the user only by printing, and the
    // recorder in any case. A module already loaded counts as success.
    std::wstring error;
    return fileName && zhost::loadModule(fileName, error, printit) != nullptr;
}

bool AcRxDynamicLinker::unloadModule(const wchar_t* fileName, bool)
{
    Module* m = fileName ? zhost::findModule(fileName) : nullptr;
    // Not forced, so a module that has not been unlocked refuses.
    return m && zhost::unloadModule(m, false);
}

bool AcRxDynamicLinker::registerAppMDIAware(void* appId)
{
    Module* m = findByAppId(appId);
    if (!m)
        return false;
    m->mdiAware = true;
    return true;
}

bool AcRxDynamicLinker::unlockApplication(void* appId)
{
    Module* m = findByAppId(appId);
    if (!m)
        return false;
    // Lasts until the next load of the module, which locks it again.
    m->locked = false;
    return true;
}

const wchar_t* AcRxDynamicLinker::ProductKey() const
{
    return kHostProductKey;
}

bool acrxLoadModule(const wchar_t* moduleName, bool printit, bool asCmd)
{
    return acrxDynamicLinker->loadModule(moduleName, printit, asCmd);
}

bool acrxUnlockApplication(void* appId)
{
    return acrxDynamicLinker->unlockApplication(appId);
}

// ---------------------------------------------------------------- zhost

namespace zhost
{
Module* loadModule(const std::wstring& nameOrPath, std::wstring& error, bool print)
{
    error.clear();
    if (nameOrPath.empty())
    {
        failLoad(L"no module name given", error, print);
        return nullptr;
    }
    // Matched by key, so another path with the same file name yields the loaded module, and no
    // message is sent.
    if (Module* m = findModule(nameOrPath))
        return m; // already loaded

    AcRxEntryPointFn entry = nullptr;
    void* handle = nullptr;
    std::wstring path;
    // A fake leaves handle null and path empty, and skips the version check.
    if (auto it = fakeModules().find(moduleKey(nameOrPath)); it != fakeModules().end())
        entry = it->second;
    else
    {
        std::string host = findModuleFile(nameOrPath);
        if (host.empty())
        {
            failLoad(L"无法找到模块 " + nameOrPath, error, print);
            return nullptr;
        }
        // RTLD_NOW makes an unresolved symbol fail here and not at some later call. RTLD_LOCAL
        // keeps the names every module exports, such as acrxEntryPoint, from resolving to another
        // module's.
        handle = dlopen(host.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
        {
            // dlerror clears its message when read, so it is called once and its result kept.
            const char* why = dlerror();
            failLoad(L"无法加载模块 " + nameOrPath + L": " + Utf8ToWide(why ? why : ""), error, print);
            return nullptr;
        }
        // The image is never closed: its static objects registered classes
        // with the host that must outlive it.
        entry = reinterpret_cast<AcRxEntryPointFn>(dlsym(handle, "acrxEntryPoint"));
        // No record exists yet, so this refusal and the version one leave the module list as it
        // was.
        if (!entry)
        {
            failLoad(L"模块 " + nameOrPath + L" 没有入口点 acrxEntryPoint", error, print);
            return nullptr;
        }
        if (auto version = reinterpret_cast<VersionFn>(dlsym(handle, "acrxGetApiVersion")))
        {
            unsigned v = version();
            // Only the major half counts: 0x00120003 is 18.3 and passes, 0x00110000 is 17.0 and is
            // refused.
            if ((v >> 16) != (ZHOST_API_VERSION >> 16))
            {
                failLoad(L"模块 " + nameOrPath + L" 的版本不兼容 (" + std::to_wstring(v >> 16) + L"." +
                             std::to_wstring(v & 0xffff) + L")",
                         error, print);
                return nullptr;
            }
        }
        path = Utf8ToWide(host);
    }

    Module* m = recordFor(nameOrPath);
    m->path = path;
    m->handle = handle;
    m->entry = entry;
    m->locked = true;
    m->mdiAware = false;
    // Must be set before the init message: sendAppMessage refuses a module that is not loaded, and
    // a module that unlocks itself during init is found only among the loaded ones.
    m->loaded = true;
    record(L"load", m->name);
    callDllMain(m, 1);
    // An init that threw ends here too, since sendAppMessage turns the exception into kRetError.
    if (sendAppMessage(m, AcRx::kInitAppMsg) == AcRx::kRetError)
    {
        m->loaded = false;
        failLoad(L"模块 " + nameOrPath + L" 初始化失败", error, print);
        return nullptr;
    }
    // The drawings already open, each current while it is told.
    AcApDocument* current = curDoc();
    for (AcApDocument* doc : acDocManager->zhostDocuments())
    {
        acDocManager->setCurDocument(doc);
        sendAppMessage(m, AcRx::kLoadDwgMsg);
    }
    // A module may have closed the former document while handling its message, so it is made
    // current again only if still open.
    if (acDocManager->zhostIsOpen(current))
        acDocManager->setCurDocument(current);
    return m;
}

bool unloadModule(Module* m, bool force, std::wstring* error)
{
    if (!m || !m->loaded)
    {
        if (error)
            *error = L"module not loaded";
        return false;
    }
    // unloadAllModules passes force, so locked modules go as well.
    if (m->locked && !force)
    {
        if (error)
            *error = L"模块 " + m->name + L" 已锁定，不能卸载";
        record(L"error", L"unload refused (locked): " + m->name);
        return false;
    }
    // Sent while loaded is still true, or sendAppMessage would drop it. The answer is ignored: a
    // module cannot refuse at this point.
    sendAppMessage(m, AcRx::kUnloadAppMsg);
    callDllMain(m, 0);
    m->loaded = false;
    record(L"unload", m->name);
    return true;
}

void unloadAllModules()
{
    auto& r = records();
    // Last record first, so a module goes before those recorded ahead of it.
    for (auto it = r.rbegin(); it != r.rend(); ++it)
        if ((*it)->loaded)
            unloadModule(it->get(), true);
}

void registerFakeModule(const std::wstring& name, AcRxEntryPointFn entry)
{
    // A second registration under the same key replaces the first; a module already loaded keeps
    // the entry in its record.
    fakeModules()[moduleKey(name)] = entry;
}

void clearFakeModules()
{
    fakeModules().clear();
}

std::vector<Module*> loadedModules()
{
    // A separate list, so sendDocumentMessage can walk it while a module it calls loads or unloads
    // others.
    std::vector<Module*> out;
    for (auto& m : records())
        if (m->loaded)
            out.push_back(m.get());
    return out;
}

Module* findModule(const std::wstring& name)
{
    std::wstring key = moduleKey(name);
    for (auto& m : records())
        if (m->loaded && moduleKey(m->name) == key)
            return m.get();
    return nullptr;
}

bool isModuleLoaded(const std::wstring& name)
{
    return findModule(name) != nullptr;
}

AcRx::AppRetCode sendAppMessage(Module* m, AcRx::AppMsgCode msg)
{
    if (!m || !m->loaded || !m->entry)
        return AcRx::kRetError;
    // Calls nest: when A loads B from its own code, g_calling goes from A to B and back to A. The
    // destructor restores it on a throw as well.
    Module* previous = g_calling;
    g_calling = m;
    struct Restore
    {
        Module* previous;
        ~Restore() { g_calling = previous; }
    } restore{previous};
    try
    {
        return m->entry(msg, m);
    }
    catch (const SessionAbort&)
    {
        // The one exception let through. Handlers are tried in order, so this one must stay ahead
        // of the general ones.
        throw;
    }
    catch (const std::exception& e)
    {
        record(L"error", L"module " + m->name + L" threw on message " + std::to_wstring(msg) + L": " +
                             Utf8ToWide(e.what()));
    }
    catch (...)
    {
        record(L"error", L"module " + m->name + L" threw on message " + std::to_wstring(msg));
    }
    return AcRx::kRetError;
}

void sendDocumentMessage(AcRx::AppMsgCode msg)
{
    // A module unloaded by an earlier one in the list is skipped by the loaded check in
    // sendAppMessage.
    for (Module* m : loadedModules())
        sendAppMessage(m, msg);
}

Module* callingModule()
{
    return g_calling;
}

void setCallingModule(Module* m)
{
    // The former value is not kept; a caller making a temporary change reads callingModule first
    // and puts it back.
    g_calling = m;
}
} // namespace zhost
