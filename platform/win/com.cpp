/*
 * Supplies the COM basics, a per-thread initialisation count and task memory, and a tree of
 * automation objects held in memory: application, menu groups, toolbars, items. A parent holds one
 * reference to each child, and a pointer handed to a caller adds another, so an object can outlive
 * its place in the tree; its live flag or null owner then makes its calls return E_FAIL. The root
 * belongs to a session, created on demand or replaced by a reset. The session's mutex guards only
 * the root and the availability flag, not later calls on the tree.
 */
#include "platform/win/com.h"

#include "platform/win/path.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace
{

// Counts this thread's successful initialisations that are not yet undone. The model has a meaning
// only while the count is above zero.
struct Apartment
{
    int count = 0;
    DWORD model = 0;
};
thread_local Apartment t_apartment;

// Task blocks carry their size in front, for GetSize and Realloc.
constexpr size_t kHeader = 16;

class TaskMalloc final : public IMalloc
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IMalloc)
        {
            *object = static_cast<IMalloc*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The only instance is a static object, so references are not counted and a Release cannot
    // destroy it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    void* STDMETHODCALLTYPE Alloc(SIZE_T bytes) override { return CoTaskMemAlloc(bytes); }
    void* STDMETHODCALLTYPE Realloc(void* block, SIZE_T bytes) override
    {
        return CoTaskMemRealloc(block, bytes);
    }
    void STDMETHODCALLTYPE Free(void* block) override { CoTaskMemFree(block); }
    SIZE_T STDMETHODCALLTYPE GetSize(void* block) override
    {
        // The largest SIZE_T stands for no block, since 0 is a possible size.
        if (block == nullptr)
            return static_cast<SIZE_T>(-1);
        SIZE_T n;
        // Gives the size that was asked for, not what the heap reserved.
        std::memcpy(&n, static_cast<BYTE*>(block) - kHeader, sizeof n);
        return n;
    }
    // In IMalloc's terms -1 means that it cannot be determined; the block is not looked up.
    int STDMETHODCALLTYPE DidAlloc(void* block) override { return block == nullptr ? 0 : -1; }
    void STDMETHODCALLTYPE HeapMinimize() override {}
};

// ---- the toolbar objects ----

using namespace zwin;

bool NamesEqual(const std::wstring& a, const wchar_t* b)
{
    // A null name equals nothing, and the test keeps it away from WinNamesEqual.
    return b != nullptr && WinNamesEqual(a, b);
}

HRESULT Out(std::wstring* out, const std::wstring& value)
{
    if (out == nullptr)
        return E_POINTER;
    *out = value;
    return S_OK;
}

template <class T, class I> HRESULT Hand(T* object, I** out)
{
    if (out == nullptr)
        return E_POINTER;
    // The added reference belongs to the caller, who must release it; the tree keeps its own.
    object->AddRef();
    *out = object;
    return S_OK;
}

class ItemObject final : public HostObject<HostToolbarItemInterface>
{
public:
    // Cleared when the toolbar drops the item, so a caller still holding it gets errors instead of
    // old data.
    bool live = true;
    long type = kToolbarItemButton;
    std::wstring name, help, macro, smallBitmap, largeBitmap;
    bool flyout = false;

    HRESULT get_Name(std::wstring* v) override { return live ? Out(v, name) : E_FAIL; }
    HRESULT get_HelpString(std::wstring* v) override { return live ? Out(v, help) : E_FAIL; }
    HRESULT get_Macro(std::wstring* v) override { return live ? Out(v, macro) : E_FAIL; }
    HRESULT get_Type(long* v) override
    {
        if (!live)
            return E_FAIL;
        if (v == nullptr)
            return E_POINTER;
        *v = type;
        return S_OK;
    }
    HRESULT get_Flyout(bool* v) override
    {
        if (!live)
            return E_FAIL;
        if (v == nullptr)
            return E_POINTER;
        *v = flyout;
        return S_OK;
    }
    HRESULT SetBitmaps(const wchar_t* s, const wchar_t* l) override
    {
        // A separator takes no pictures, though GetBitmaps still succeeds on one and gives empty
        // names.
        if (!live || type == kToolbarItemSeparator)
            return E_FAIL;
        // Both names are checked before either is stored, so a failed call leaves the old pair
        // whole.
        if (s == nullptr || l == nullptr)
            return E_INVALIDARG;
        smallBitmap = s;
        largeBitmap = l;
        return S_OK;
    }
    HRESULT GetBitmaps(std::wstring* s, std::wstring* l) override
    {
        if (!live)
            return E_FAIL;
        if (s == nullptr || l == nullptr)
            return E_POINTER;
        *s = smallBitmap;
        *l = largeBitmap;
        return S_OK;
    }
};

class Toolbars;

class Toolbar final : public HostObject<HostToolbarInterface>
{
public:
    Toolbars* owner = nullptr; // null once out of the tree
    std::wstring name;
    std::vector<ItemObject*> items;
    long dock = kToolbarFloating; // a new toolbar floats, as the host shows it
    bool visible = true;

    ~Toolbar() override { Clear(); }
    void Clear()
    {
        for (ItemObject* i : items)
        {
            // Marked before the release, because the item lives on when a caller holds a reference
            // and may be freed at once when none does.
            i->live = false;
            i->Release();
        }
        items.clear();
    }

    HRESULT get_Name(std::wstring* v) override { return owner ? Out(v, name) : E_FAIL; }
    HRESULT get_Count(long* v) override
    {
        if (!owner)
            return E_FAIL;
        if (v == nullptr)
            return E_POINTER;
        *v = static_cast<long>(items.size());
        return S_OK;
    }
    HRESULT Item(long index, HostToolbarItem** out) override
    {
        if (!owner)
            return E_FAIL;
        // Positions start at 0, so with three items 2 is the last valid index and 3 is refused.
        if (index < 0 || index >= static_cast<long>(items.size()))
            return DISP_E_BADINDEX;
        return Hand(items[static_cast<size_t>(index)], out);
    }
    // Takes over the reference the new item was created with: it goes to the list, or is released
    // when the index is refused. Callers must not release the item themselves.
    HRESULT Insert(long index, ItemObject* item, HostToolbarItem** out)
    {
        if (index < 0)
        {
            item->Release();
            return E_INVALIDARG;
        }
        // A position past the end appends: index 9 with two items inserts at 2.
        size_t at = std::min(static_cast<size_t>(index), items.size());
        items.insert(items.begin() + static_cast<long>(at), item);
        // A caller that does not want the item may pass null; it is inserted all the same.
        return out ? Hand(item, out) : S_OK;
    }
    HRESULT AddToolbarButton(long index, const wchar_t* n, const wchar_t* h, const wchar_t* m, bool f,
                             HostToolbarItem** out) override
    {
        if (!owner)
            return E_FAIL;
        // Name and macro are required, though the macro may be empty. A null help text is accepted
        // and stored as empty.
        if (n == nullptr || *n == 0 || m == nullptr)
            return E_INVALIDARG;
        auto* item = new ItemObject;
        item->name = n;
        item->help = h ? h : L"";
        item->macro = m;
        item->flyout = f;
        return Insert(index, item, out);
    }
    HRESULT AddSeparator(long index, HostToolbarItem** out) override
    {
        if (!owner)
            return E_FAIL;
        auto* item = new ItemObject;
        item->type = kToolbarItemSeparator;
        return Insert(index, item, out);
    }
    HRESULT Dock(long side) override
    {
        if (!owner)
            return E_FAIL;
        // Relies on the dock sides being numbered without gaps from top to right.
        if (side < kToolbarDockTop || side > kToolbarDockRight)
            return E_INVALIDARG;
        dock = side;
        return S_OK;
    }
    HRESULT Float(long, long, long rows) override
    {
        if (!owner)
            return E_FAIL;
        // Only the row count is checked; the position is not kept, and neither are the rows.
        if (rows < 1)
            return E_INVALIDARG;
        dock = kToolbarFloating;
        return S_OK;
    }
    HRESULT get_DockStatus(long* v) override
    {
        if (!owner)
            return E_FAIL;
        if (v == nullptr)
            return E_POINTER;
        *v = dock;
        return S_OK;
    }
    HRESULT get_Visible(bool* v) override
    {
        if (!owner)
            return E_FAIL;
        if (v == nullptr)
            return E_POINTER;
        *v = visible;
        return S_OK;
    }
    HRESULT put_Visible(bool v) override
    {
        if (!owner)
            return E_FAIL;
        visible = v;
        return S_OK;
    }
    // Defined after Toolbars, because it needs the list inside that class.
    HRESULT Delete() override;
};

class Toolbars final : public HostObject<HostToolbarsInterface>
{
public:
    bool live = true;
    std::vector<Toolbar*> list;

    ~Toolbars() override { Clear(); }
    void Clear()
    {
        // Final: nothing sets live again, so a cleared collection cannot be refilled and later
        // calls on it fail.
        live = false;
        for (Toolbar* t : list)
        {
            // The toolbar's back pointer is not a counted reference, so it must be cut here; a
            // toolbar still held by a caller would otherwise point to a freed collection.
            t->owner = nullptr;
            t->Clear();
            t->Release();
        }
        list.clear();
    }

    HRESULT get_Count(long* v) override
    {
        if (!live)
            return E_FAIL;
        if (v == nullptr)
            return E_POINTER;
        *v = static_cast<long>(list.size());
        return S_OK;
    }
    HRESULT Item(long index, HostToolbar** out) override
    {
        if (!live)
            return E_FAIL;
        if (index < 0 || index >= static_cast<long>(list.size()))
            return DISP_E_BADINDEX;
        return Hand(list[static_cast<size_t>(index)], out);
    }
    HRESULT Add(const wchar_t* name, HostToolbar** out) override
    {
        if (!live)
            return E_FAIL;
        if (name == nullptr || *name == 0)
            return E_INVALIDARG;
        // Names are unique within one collection; a second toolbar of the same name is refused and
        // the first stays unchanged.
        for (Toolbar* t : list)
            if (NamesEqual(t->name, name))
                return E_INVALIDARG;
        auto* t = new Toolbar;
        t->owner = this;
        t->name = name;
        list.push_back(t);
        // The list keeps the reference from creation, and Hand adds a second one for the caller.
        return out ? Hand(t, out) : S_OK;
    }
};

HRESULT Toolbar::Delete()
{
    if (!owner)
        return E_FAIL;
    // The list is taken while owner is still set; the pointer is nulled only after the toolbar has
    // left the list.
    auto& list = owner->list;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    owner = nullptr;
    Clear();
    // Must come last: without a caller's reference it destroys this object, and no member may be
    // touched afterwards. Items were already released by Clear.
    Release(); // the collection's reference
    return S_OK;
}

class Group final : public HostObject<HostMenuGroupInterface>
{
public:
    bool live = true;
    std::wstring name;
    // Created with the group and owned by it, so the pointer is valid for the group's whole life.
    Toolbars* toolbars = new Toolbars;

    ~Group() override
    {
        // Releasing alone is not enough: a caller may hold the collection, and Clear makes it fail
        // from now on.
        toolbars->Clear();
        toolbars->Release();
    }
    HRESULT get_Name(std::wstring* v) override { return live ? Out(v, name) : E_FAIL; }
    HRESULT get_Toolbars(HostToolbars** out) override { return live ? Hand(toolbars, out) : E_FAIL; }
};

class Groups final : public HostObject<HostMenuGroupsInterface>
{
public:
    bool live = true;
    std::vector<Group*> list;

    ~Groups() override { Clear(); }
    void Clear()
    {
        live = false;
        for (Group* g : list)
        {
            g->live = false;
            // Done here and not left to the group's destructor, which does not run while a caller
            // still holds the group.
            g->toolbars->Clear();
            g->Release();
        }
        list.clear();
    }
    HRESULT get_Count(long* v) override
    {
        if (!live)
            return E_FAIL;
        if (v == nullptr)
            return E_POINTER;
        *v = static_cast<long>(list.size());
        return S_OK;
    }
    HRESULT Item(long index, HostMenuGroup** out) override
    {
        if (!live)
            return E_FAIL;
        if (index < 0 || index >= static_cast<long>(list.size()))
            return DISP_E_BADINDEX;
        return Hand(list[static_cast<size_t>(index)], out);
    }
};

class Application final : public HostObject<HostApplicationInterface>
{
public:
    Groups* groups = new Groups;
    ~Application() override
    {
        groups->Clear();
        groups->Release();
    }
    HRESULT get_MenuGroups(HostMenuGroups** out) override
    {
        // An application kept from before a reset still exists, but its groups are no longer live,
        // so this fails.
        return groups->live ? Hand(groups, out) : E_FAIL;
    }
};

struct Session
{
    std::mutex mutex;
    Application* app = nullptr;
    // Separate from app, so the application can be hidden for a while without losing its toolbars.
    bool available = true;
};

Session& TheSession()
{
    static Session s;
    return s;
}

Application* NewApplication(const std::vector<std::wstring>& names)
{
    // The object is not shared yet. Groups are indexed from 0 in the order of the names, and the
    // reference from creation passes to the session.
    auto* app = new Application;
    for (const auto& n : names)
    {
        auto* g = new Group;
        g->name = n;
        app->groups->list.push_back(g);
    }
    return app;
}

// The caller must hold the session's mutex. The tree is cleared before the release so that
// pointers callers kept into it stop working even if they keep the application alive.
void DropApplication(Session& s)
{
    if (s.app != nullptr)
    {
        s.app->groups->Clear();
        s.app->Release();
        s.app = nullptr;
    }
}

struct SessionCleanup
{
    ~SessionCleanup()
    {
        Session& s = TheSession();
        std::lock_guard<std::mutex> l(s.mutex);
        DropApplication(s);
    }
} g_cleanup;

} // namespace

HRESULT CoInitialize(LPVOID reserved)
{
    return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
}

HRESULT CoInitializeEx(LPVOID, DWORD coInit)
{
    // Only the threading bit is compared; other flags do not make two calls conflict.
    DWORD model = coInit & COINIT_APARTMENTTHREADED;
    // A refused call leaves the count alone, so it must not be matched by a CoUninitialize.
    if (t_apartment.count > 0 && t_apartment.model != model)
        return RPC_E_CHANGED_MODE;
    t_apartment.model = model;
    // The first call gives S_OK and a second one S_FALSE with the count at 2. Both succeeded, so
    // both need a CoUninitialize.
    return t_apartment.count++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    // A surplus call is ignored, which keeps the count from going below zero.
    if (t_apartment.count > 0)
        --t_apartment.count;
}

LPVOID CoTaskMemAlloc(SIZE_T bytes)
{
    // The caller's pointer lies kHeader bytes into the heap block, so it must be released with
    // CoTaskMemFree and not with free. A request for 100 bytes takes 116.
    auto* p = static_cast<BYTE*>(std::malloc(bytes + kHeader));
    if (p == nullptr)
        return nullptr;
    std::memcpy(p, &bytes, sizeof bytes);
    return p + kHeader;
}

LPVOID CoTaskMemRealloc(LPVOID block, SIZE_T bytes)
{
    if (block == nullptr)
        return CoTaskMemAlloc(bytes);
    // The heap knows only the start of the header, so the pointer is moved back first. On failure
    // the old block and its stored size stay valid and still belong to the caller.
    auto* p = static_cast<BYTE*>(std::realloc(static_cast<BYTE*>(block) - kHeader, bytes + kHeader));
    if (p == nullptr)
        return nullptr;
    // The moved header still carries the old size, so it is rewritten for GetSize.
    std::memcpy(p, &bytes, sizeof bytes);
    return p + kHeader;
}

void CoTaskMemFree(LPVOID block)
{
    if (block != nullptr)
        std::free(static_cast<BYTE*>(block) - kHeader);
}

namespace zwin
{
int ComInitCount()
{
    return t_apartment.count;
}

IMalloc* TaskAllocator()
{
    // Shared by all callers and handed out without AddRef.
    static TaskMalloc m;
    return &m;
}

HostApplication* GetHostApplication()
{
    Session& s = TheSession();
    std::lock_guard<std::mutex> l(s.mutex);
    if (!s.available)
        return nullptr;
    // The first request builds an application with one default group, unless a reset has already
    // supplied one.
    if (s.app == nullptr)
        s.app = NewApplication({L"ACAD"});
    // The caller must release this reference; the session keeps its own, so repeated calls return
    // the same object.
    s.app->AddRef();
    return s.app;
}

void ResetHostAutomation(const std::vector<std::wstring>& menuGroups)
{
    Session& s = TheSession();
    std::lock_guard<std::mutex> l(s.mutex);
    // The old tree is shut down first, so objects obtained before the reset answer with errors
    // instead of changing the new session.
    DropApplication(s);
    s.app = NewApplication(menuGroups);
    s.available = true;
}

void SetHostAutomationAvailable(bool available)
{
    Session& s = TheSession();
    std::lock_guard<std::mutex> l(s.mutex);
    // The application itself is kept: once available again, callers get the same one with its
    // toolbars.
    s.available = available;
}
} // namespace zwin
