/*
 * Keeps menus as plain data behind made-up HMENU values and lets a script stand in for the person
 * who picks from a popup. One process-wide table maps a handle to its items and to the CMenu
 * object bound to it; the Win32-style functions look handles up there, so an unknown or destroyed
 * handle is simply not found. CMenu forwards to them and adds ownership: a handle has one attached
 * owner or, failing that, a temporary object made on demand. TrackPopupMenu notifies the window,
 * records the items, takes an answer and returns or posts the chosen command.
 */
#include "platform/mfc/menu.h"

#include "platform/mfc/hostdlg.h"
#include "platform/mfc/window.h"
#include "platform/win/record.h"
#include "platform/win/resources.h"

#include <map>
#include <memory>

namespace
{
// For a popup item sub holds the submenu's handle and id stays 0; for the others sub is null.
struct Item
{
    UINT flags = 0;
    UINT_PTR id = 0;
    std::wstring text;
    HMENU sub = nullptr;
};

struct MenuData
{
    bool popup = false;
    std::vector<Item> items;
    // The attached CMenu, not owned here. Both this pointer and that object's m_hMenu must be
    // cleared together, or one is left pointing at something gone.
    CMenu* owner = nullptr;
    // The object FromHandle made for a menu without an owner. It lives and dies with this entry.
    std::unique_ptr<CMenu> temp;
};

struct Menus
{
    std::map<HMENU, std::unique_ptr<MenuData>> all;
    // Handles are numbered, not addresses: 0x7200010, then 0x7200020 and so on. Numbers are not
    // handed out again, so an old handle does not come to mean a newer menu.
    uintptr_t next = 0x7200010;
    std::map<UINT, std::vector<zmfc::MenuItemTemplate>> resources;
};

// Never destroyed: menus may outlive other statics at exit.
Menus& menus()
{
    static Menus* m = new Menus;
    return *m;
}

MenuData* dataOf(HMENU h)
{
    auto it = menus().all.find(h);
    return it == menus().all.end() ? nullptr : it->second.get();
}

HMENU make(bool popup)
{
    auto h = reinterpret_cast<HMENU>(menus().next);
    menus().next += 0x10;
    auto d = std::make_unique<MenuData>();
    d->popup = popup;
    menus().all.emplace(h, std::move(d));
    return h;
}

// The item named by position or by command (searched through submenus).
Item* findItem(HMENU h, UINT which, UINT flags, HMENU* in = nullptr, size_t* at = nullptr)
{
    // By position, just the direct items of h are considered. By command the search goes depth
    // first and takes the first match, passing over separators and popup items themselves. The
    // result points into a vector, so it must not be kept across an insertion or removal; in and
    // at are written only on success.
    MenuData* d = dataOf(h);
    if (!d)
        return nullptr;
    if (flags & MF_BYPOSITION)
    {
        if (which >= d->items.size())
            return nullptr;
        if (in)
            *in = h;
        if (at)
            *at = which;
        return &d->items[which];
    }
    for (size_t k = 0; k < d->items.size(); ++k)
    {
        Item& it = d->items[k];
        if (!it.sub && !(it.flags & MF_SEPARATOR) && it.id == which)
        {
            if (in)
                *in = h;
            if (at)
                *at = k;
            return &it;
        }
        if (it.sub)
            if (Item* found = findItem(it.sub, which, flags, in, at))
                return found;
    }
    return nullptr;
}

// Lookup bits such as MF_BYPOSITION are dropped here, so that flags holds just the item's own
// state and kind. With MF_POPUP the id argument is really a submenu handle.
Item makeItem(UINT flags, UINT_PTR id, LPCWSTR text)
{
    Item it;
    it.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_POPUP | MF_MENUBREAK |
                        MF_MENUBARBREAK | MF_OWNERDRAW | MF_BITMAP | MF_DEFAULT);
    if (flags & MF_POPUP)
        it.sub = reinterpret_cast<HMENU>(id);
    else
        it.id = id;
    if (!(flags & (MF_SEPARATOR | MF_OWNERDRAW | MF_BITMAP)) && text)
        it.text = text;
    return it;
}

// "复制(&C)\tCtrl+C" as a person reads it: "复制(C)".
std::wstring plain(const std::wstring& text)
{
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == L'\t')
            break;
        if (text[i] == L'&')
        {
            // A doubled ampersand stands for one real one: "A&&B" gives "A&B". A single one is
            // dropped, also at the end of the text.
            if (i + 1 < text.size() && text[i + 1] == L'&')
                out += text[++i];
            continue;
        }
        out += text[i];
    }
    return out;
}

// Submenus are written inside their item, as in ["Open" 5, -, "More" ["Copy" 7 checked]]. Texts
// appear as stored, with "&" and tabs; an unknown handle gives "[]".
std::wstring describe(HMENU h)
{
    std::wstring out = L"[";
    MenuData* d = dataOf(h);
    for (size_t k = 0; d && k < d->items.size(); ++k)
    {
        const Item& it = d->items[k];
        out += k ? L", " : L"";
        if (it.flags & MF_SEPARATOR)
        {
            out += L"-";
            continue;
        }
        out += L"\"" + it.text + L"\"";
        if (it.sub)
            out += L" " + describe(it.sub);
        else
            out += L" " + std::to_wstring(it.id);
        if (it.flags & (MF_GRAYED | MF_DISABLED))
            out += L" disabled";
        if (it.flags & MF_CHECKED)
            out += L" checked";
    }
    return out + L"]";
}

// Accepts the stored text or its plain form. A popup item is compared before its contents, so it
// can be the result, which TrackPopupMenu then refuses.
Item* byText(HMENU h, const std::wstring& text)
{
    MenuData* d = dataOf(h);
    if (!d)
        return nullptr;
    for (Item& it : d->items)
    {
        if (!(it.flags & MF_SEPARATOR) && (it.text == text || plain(it.text) == text))
            return &it;
        if (it.sub)
            if (Item* found = byText(it.sub, text))
                return found;
    }
    return nullptr;
}

HMENU build(const std::vector<zmfc::MenuItemTemplate>& items, bool popup)
{
    HMENU h = make(popup);
    for (const zmfc::MenuItemTemplate& t : items)
    {
        // The submenu is built first because AppendMenuW refuses MF_POPUP with a handle that is
        // not in the table.
        if (!t.items.empty())
            AppendMenuW(h, MF_POPUP | t.flags, reinterpret_cast<UINT_PTR>(build(t.items, true)),
                        t.text.c_str());
        else if (t.text.empty() && t.id == 0)
            AppendMenuW(h, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenuW(h, MF_STRING | t.flags, t.id, t.text.c_str());
    }
    return h;
}
} // namespace

HMENU CreatePopupMenu()
{
    return make(true);
}

BOOL DestroyMenu(HMENU hMenu)
{
    auto it = menus().all.find(hMenu);
    if (it == menus().all.end())
        return FALSE;
    // The entry leaves the table before the submenus are destroyed, so the recursive calls cannot
    // disturb it, and a menu reached again through its own submenus is no longer found.
    std::unique_ptr<MenuData> doomed = std::move(it->second);
    menus().all.erase(it);
    for (const Item& i : doomed->items)
        if (i.sub)
            DestroyMenu(i.sub);
    // The CMenu objects outlive the handle for a moment or longer. Clearing their m_hMenu keeps
    // them from using it, and lets the temporary one be deleted at the end without another
    // destroy.
    if (doomed->owner)
        doomed->owner->m_hMenu = nullptr;
    if (doomed->temp)
        doomed->temp->m_hMenu = nullptr;
    return TRUE;
}

BOOL IsMenu(HMENU hMenu)
{
    return dataOf(hMenu) ? TRUE : FALSE;
}

BOOL AppendMenuW(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem)
{
    MenuData* d = dataOf(hMenu);
    // With MF_POPUP the new item's id must be the handle of an existing menu.
    if (!d || ((uFlags & MF_POPUP) && !dataOf(reinterpret_cast<HMENU>(uIDNewItem))))
        return FALSE;
    d->items.push_back(makeItem(uFlags, uIDNewItem, lpNewItem));
    return TRUE;
}

BOOL InsertMenuW(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem)
{
    MenuData* d = dataOf(hMenu);
    if (!d || ((uFlags & MF_POPUP) && !dataOf(reinterpret_cast<HMENU>(uIDNewItem))))
        return FALSE;
    HMENU in = hMenu;
    size_t at = d->items.size();
    // By command the item found may sit in a submenu, and the new one is then inserted there,
    // before it. Position -1 appends to hMenu whatever the flags say.
    if (uPosition != static_cast<UINT>(-1) && !findItem(hMenu, uPosition, uFlags, &in, &at))
    {
        if (!(uFlags & MF_BYPOSITION))
            return FALSE;
        in = hMenu;
        // A position past the end appends: position 9 in a menu of three items becomes 3. An
        // unknown command fails instead.
        at = d->items.size();
    }
    std::vector<Item>& items = dataOf(in)->items;
    items.insert(items.begin() + static_cast<long>(at), makeItem(uFlags, uIDNewItem, lpNewItem));
    return TRUE;
}

static BOOL removeItem(HMENU hMenu, UINT uPosition, UINT uFlags, bool destroySub)
{
    HMENU in = nullptr;
    size_t at = 0;
    if (!findItem(hMenu, uPosition, uFlags, &in, &at))
        return FALSE;
    std::vector<Item>& items = dataOf(in)->items;
    // Taken before the erase, which destroys the item that holds it.
    HMENU sub = items[at].sub;
    items.erase(items.begin() + static_cast<long>(at));
    if (destroySub && sub)
        DestroyMenu(sub);
    return TRUE;
}

BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags)
{
    return removeItem(hMenu, uPosition, uFlags, true);
}

HMENU GetSubMenu(HMENU hMenu, int nPos)
{
    MenuData* d = dataOf(hMenu);
    if (!d || nPos < 0 || nPos >= static_cast<int>(d->items.size()))
        return nullptr;
    return d->items[static_cast<size_t>(nPos)].sub;
}

int GetMenuItemCount(HMENU hMenu)
{
    MenuData* d = dataOf(hMenu);
    return d ? static_cast<int>(d->items.size()) : -1;
}

UINT GetMenuItemID(HMENU hMenu, int nPos)
{
    MenuData* d = dataOf(hMenu);
    if (!d || nPos < 0 || nPos >= static_cast<int>(d->items.size()))
        return static_cast<UINT>(-1);
    const Item& it = d->items[static_cast<size_t>(nPos)];
    // A popup has no command id, so it gives the same -1 as a bad position; a separator gives its
    // stored id.
    return it.sub ? static_cast<UINT>(-1) : static_cast<UINT>(it.id);
}

int GetMenuStringW(HMENU hMenu, UINT uIDItem, LPWSTR lpString, int cchMax, UINT flags)
{
    Item* it = findItem(hMenu, uIDItem, flags);
    if (!it)
        return 0;
    // Without a buffer the length is returned, not counting the terminator, so a caller can size
    // one.
    if (!lpString || cchMax <= 0)
        return static_cast<int>(it->text.size());
    // One place is kept for the terminator: "Open" with cchMax 3 is cut to "Op" and 2 is returned.
    size_t n = std::min(it->text.size(), static_cast<size_t>(cchMax - 1));
    std::copy_n(it->text.begin(), n, lpString);
    lpString[n] = 0;
    return static_cast<int>(n);
}

UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags)
{
    Item* it = findItem(hMenu, uId, uFlags);
    if (!it)
        return static_cast<UINT>(-1);
    UINT state = it->flags & ~MF_POPUP;
    // A popup reports its number of items in the bits from 8 up: three items and no other flags
    // give 0x0310.
    if (it->sub)
        state |= MF_POPUP | (static_cast<UINT>(GetMenuItemCount(it->sub)) << 8);
    return state;
}

DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck)
{
    Item* it = findItem(hMenu, uIDCheckItem, uCheck);
    if (!it)
        return static_cast<DWORD>(-1);
    DWORD old = it->flags & MF_CHECKED;
    // uCheck carries both the lookup mode and the new state. MF_UNCHECKED is 0, so a missing
    // MF_CHECKED clears the mark.
    it->flags = (it->flags & ~MF_CHECKED) | (uCheck & MF_CHECKED);
    return old;
}

BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable)
{
    Item* it = findItem(hMenu, uIDEnableItem, uEnable);
    if (!it)
        return -1;
    BOOL old = static_cast<BOOL>(it->flags & (MF_GRAYED | MF_DISABLED));
    // Both bits are replaced together, so MF_ENABLED, which is 0, clears whichever was set. The
    // old bits are returned, 0 meaning that the item was enabled.
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
    return old;
}

BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int, int, int, HWND hWnd, const RECT*)
{
    if (!dataOf(hMenu) || !zmfc::findWindow(hWnd))
        return FALSE;
    if (!(uFlags & TPM_NONOTIFY))
    {
        zmfc::sendMessage(hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hMenu), MAKELPARAM(0, FALSE));
        // The handler may have destroyed the menu while it ran.
        if (!dataOf(hMenu))
            return FALSE;
    }
    // Described after the notification, so that items the handler added, checked or disabled show
    // up in the record.
    std::wstring shown = describe(hMenu);
    zwin::Recorder::instance().record(L"menu", shown);
    std::wstring answer;
    // "cancel" is tested before any lookup, so an item with exactly that text cannot be picked by
    // its text.
    if (!zwin::AnswerQueues::instance().take(L"menu", answer, shown) || answer.empty() || answer == L"cancel")
        return FALSE;
    Item* chosen = nullptr;
    bool number = answer.find_first_not_of(L"0123456789") == std::wstring::npos;
    if (number)
        chosen = findItem(hMenu, static_cast<UINT>(std::stoul(answer)), MF_BYCOMMAND);
    // Digits that match no command are tried as a text too, which reaches an item captioned "100".
    if (!chosen)
        chosen = byText(hMenu, answer);
    if (!chosen)
    {
        zmfc::recordFailure(L"menu " + shown + L" has no item \"" + answer + L"\"");
        return FALSE;
    }
    if (chosen->sub || (chosen->flags & MF_SEPARATOR) || (chosen->flags & (MF_GRAYED | MF_DISABLED)))
    {
        zmfc::recordFailure(L"menu item \"" + answer + L"\" cannot be chosen" +
                            ((chosen->flags & (MF_GRAYED | MF_DISABLED)) ? L": it is disabled" : L""));
        return FALSE;
    }
    UINT id = static_cast<UINT>(chosen->id);
    if (uFlags & TPM_RETURNCMD)
        return static_cast<BOOL>(id);
    zmfc::postMessage(hWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    return TRUE;
}

HMENU LoadMenuW(HINSTANCE, LPCWSTR lpMenuName)
{
    // Resources are registered by number, so a menu name given as a string finds nothing.
    if (!IS_INTRESOURCE(lpMenuName))
        return nullptr;
    auto id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpMenuName));
    auto it = menus().resources.find(id);
    // Each load builds a new menu, so changes to one do not reach the template or other loads.
    return it == menus().resources.end() ? nullptr : build(it->second, false);
}

namespace zmfc
{
void RegisterMenuResource(UINT id, const std::vector<MenuItemTemplate>& bar)
{
    // Registering the same id again replaces the earlier template; menus already built from it
    // stay as they are.
    menus().resources[id] = bar;
}
void AnswerMenu(UINT commandId)
{
    zwin::AnswerQueues::instance().push(L"menu", std::to_wstring(commandId));
}
void AnswerMenuText(const std::wstring& text)
{
    zwin::AnswerQueues::instance().push(L"menu", text);
}
} // namespace zmfc

// ---- CMenu ------------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CMenu, CObject)

CMenu::~CMenu()
{
    // A temporary object does not own its menu, so its end must not destroy the menu. For other
    // objects the menu goes with them.
    if (MenuData* d = dataOf(m_hMenu); d && d->temp.get() == this)
        return;
    DestroyMenu();
}

CMenu* PASCAL CMenu::FromHandle(HMENU hMenu)
{
    MenuData* d = dataOf(hMenu);
    if (!d)
        return nullptr;
    // The attached owner comes first; otherwise the same temporary object is returned each time
    // until the menu is attached or destroyed. Callers must not delete the result.
    if (d->owner)
        return d->owner;
    if (!d->temp)
    {
        d->temp = std::make_unique<CMenu>();
        d->temp->m_hMenu = hMenu;
    }
    return d->temp.get();
}

BOOL CMenu::CreatePopupMenu()
{
    return Attach(::CreatePopupMenu());
}
BOOL CMenu::LoadMenu(UINT nIDResource)
{
    return Attach(::LoadMenuW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nIDResource)));
}
BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu)
        return FALSE;
    MenuData* d = dataOf(m_hMenu);
    // Destroying the menu also deletes this temporary object, so nothing here may touch a member
    // after the call.
    if (d && d->temp.get() == this)
        return ::DestroyMenu(m_hMenu);
    return ::DestroyMenu(Detach());
}
BOOL CMenu::Attach(HMENU hMenu)
{
    MenuData* d = dataOf(hMenu);
    // Refuses an unknown handle, an object that already holds a menu and a menu that already has
    // an owner.
    if (!d || m_hMenu || d->owner)
        return FALSE;
    m_hMenu = hMenu;
    d->owner = this;
    if (d->temp)
    {
        // reset() empties the pointer before it runs the destructor, so the check in ~CMenu would
        // no longer recognise the temporary and would destroy the menu. Clearing m_hMenu first
        // prevents that. Pointers got earlier from FromHandle are dangling from here on.
        d->temp->m_hMenu = nullptr;
        d->temp.reset();
    }
    return TRUE;
}
HMENU CMenu::Detach()
{
    HMENU h = m_hMenu;
    // The menu itself stays alive; whoever takes the handle must destroy it or attach it again.
    if (MenuData* d = dataOf(h); d && d->owner == this)
        d->owner = nullptr;
    m_hMenu = nullptr;
    return h;
}
BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::AppendMenuW(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::InsertMenuW(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
    return ::DeleteMenu(m_hMenu, nPosition, nFlags);
}
CMenu* CMenu::GetSubMenu(int nPos) const
{
    // Null for an item that is not a popup. Otherwise the object belongs to the submenu's owner or
    // to its table entry, not to the caller.
    return FromHandle(::GetSubMenu(m_hMenu, nPos));
}
int CMenu::GetMenuItemCount() const
{
    return ::GetMenuItemCount(m_hMenu);
}
UINT CMenu::GetMenuItemID(int nPos) const
{
    return ::GetMenuItemID(m_hMenu, nPos);
}
int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    // The first call measures, the second copies. A missing item gives 0 both times and leaves
    // rString empty.
    int n = ::GetMenuStringW(m_hMenu, nIDItem, nullptr, 0, nFlags);
    std::vector<wchar_t> buf(static_cast<size_t>(n) + 1, 0);
    n = ::GetMenuStringW(m_hMenu, nIDItem, buf.data(), n + 1, nFlags);
    rString = buf.data();
    return n;
}
UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    return ::GetMenuState(m_hMenu, nID, nFlags);
}
UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    return static_cast<UINT>(::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck));
}
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    return static_cast<UINT>(::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable));
}
BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd ? pWnd->m_hWnd : nullptr, lpRect);
}
