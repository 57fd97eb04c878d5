// Menus: HMENU handles, the Win32 menu functions, menu resources and CMenu.
//
// A popup shown by TrackPopupMenu is recorded (kind "menu": its items) after
// the owner had WM_INITMENUPOPUP, and answered from the script
// (zwin::AnswerQueues, kind "menu"): a command id, or an item's text (without
// "&" and without what follows a tab), or "" to dismiss it; no answer
// dismisses it too. Items of submenus can be chosen; a separator, a submenu
// itself or a disabled item cannot (recorded as a failure; the menu is
// dismissed). With TPM_RETURNCMD the chosen id is returned; otherwise the
// choice is posted to the owner as WM_COMMAND, as Windows does, and arrives
// when messages are next delivered.
#pragma once

#include "platform/mfc/wnd.h"

#include <string>
#include <utility>
#include <vector>

constexpr UINT WM_INITMENU = 0x0116;
constexpr UINT WM_INITMENUPOPUP = 0x0117;

constexpr UINT MF_INSERT = 0x00000000;
constexpr UINT MF_CHANGE = 0x00000080;
constexpr UINT MF_APPEND = 0x00000100;
constexpr UINT MF_DELETE = 0x00000200;
constexpr UINT MF_REMOVE = 0x00001000;
constexpr UINT MF_BYCOMMAND = 0x00000000;
constexpr UINT MF_BYPOSITION = 0x00000400;
constexpr UINT MF_SEPARATOR = 0x00000800;
constexpr UINT MF_ENABLED = 0x00000000;
constexpr UINT MF_GRAYED = 0x00000001;
constexpr UINT MF_DISABLED = 0x00000002;
constexpr UINT MF_UNCHECKED = 0x00000000;
constexpr UINT MF_CHECKED = 0x00000008;
constexpr UINT MF_STRING = 0x00000000;
constexpr UINT MF_BITMAP = 0x00000004;
constexpr UINT MF_OWNERDRAW = 0x00000100;
constexpr UINT MF_POPUP = 0x00000010;
constexpr UINT MF_MENUBARBREAK = 0x00000020;
constexpr UINT MF_MENUBREAK = 0x00000040;
constexpr UINT MF_DEFAULT = 0x00001000;

constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU hMenu); // with its submenus
BOOL IsMenu(HMENU hMenu);
BOOL AppendMenuW(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem);
BOOL InsertMenuW(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem);
BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags); // a submenu goes with it
HMENU GetSubMenu(HMENU hMenu, int nPos);
int GetMenuItemCount(HMENU hMenu);
UINT GetMenuItemID(HMENU hMenu, int nPos);
int GetMenuStringW(HMENU hMenu, UINT uIDItem, LPWSTR lpString, int cchMax, UINT flags);
UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags);
DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck);
BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable);
BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd, const RECT* prcRect);
// A menu resource of the module (zmfc::RegisterMenuResource).
HMENU LoadMenuW(HINSTANCE hInstance, LPCWSTR lpMenuName);
#define AppendMenu AppendMenuW
#define InsertMenu InsertMenuW
#define GetMenuString GetMenuStringW
#define LoadMenu LoadMenuW

namespace zmfc
{
// One item of a menu resource; an item with items is a popup.
struct MenuItemTemplate
{
    MenuItemTemplate() = default; // a separator
    MenuItemTemplate(std::wstring t, UINT i, UINT f = 0) : text(std::move(t)), id(i), flags(f) {}
    MenuItemTemplate(std::wstring t, std::vector<MenuItemTemplate> sub, UINT f = 0)
        : text(std::move(t)), flags(f), items(std::move(sub))
    {
    }
    std::wstring text; // empty with id 0: a separator
    UINT id = 0;
    UINT flags = 0; // MF_GRAYED, MF_CHECKED ...
    std::vector<MenuItemTemplate> items;
};
void RegisterMenuResource(UINT id, const std::vector<MenuItemTemplate>& bar);

// Script answers for the next popup menu.
void AnswerMenu(UINT commandId);
void AnswerMenuText(const std::wstring& text);
} // namespace zmfc

class CMenu : public CObject
{
    DECLARE_DYNAMIC(CMenu)
public:
    CMenu() = default;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;
    ~CMenu() override;

    HMENU m_hMenu = nullptr;
    operator HMENU() const { return m_hMenu; }
    static CMenu* PASCAL FromHandle(HMENU hMenu);

    BOOL CreatePopupMenu();
    BOOL LoadMenu(UINT nIDResource); // named LoadMenuW, as the Win32 name is
    BOOL DestroyMenu();
    BOOL Attach(HMENU hMenu);
    HMENU Detach();

    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    CMenu* GetSubMenu(int nPos) const;
    int GetMenuItemCount() const;
    UINT GetMenuItemID(int nPos) const;
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);
};
