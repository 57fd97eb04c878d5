// Dialog templates: the module's dialog resources, registered by resource id.
//
// A template is what a dialog resource holds: caption, font, style, size and
// controls, all positions in dialog units. CDialog builds its window and
// controls from it when it is shown, so GetDlgItem and data exchange find
// the controls by id. Module code describes each dialog once, next to the
// dialog, and registers it when the module loads (or before first use).
#pragma once

#include "platform/mfc/winmsg.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace zmfc
{
struct DlgItemTemplate
{
    int id = -1;            // -1 (IDC_STATIC) for controls nobody addresses
    std::wstring className; // "BUTTON", "EDIT", "STATIC", "LISTBOX", "COMBOBOX", "SysListView32" ...
    std::wstring text;
    DWORD style = 0; // WS_CHILD and WS_VISIBLE are added unless `hidden`
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::vector<std::wstring> items; // list data (combo and list boxes)
    bool hidden = false;
};

struct DlgTemplate
{
    UINT id = 0;
    std::wstring caption;
    std::wstring fontName = L"宋体";
    int pointSize = 9;
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::vector<DlgItemTemplate> items;
};

// Registers (or replaces) the template of a resource id.
void RegisterDialogTemplate(const DlgTemplate& t);
const DlgTemplate* FindDialogTemplate(UINT id);
void UnregisterDialogTemplate(UINT id);

// Pixels per dialog unit come from the dialog's font: the average character
// width over 4 and the character height over 8 ("宋体" 9 points: 6 by 12).
SIZE DialogBaseUnits(const std::wstring& fontName, int pointSize);
RECT DialogUnitsToPixels(const RECT& dlu, SIZE baseUnits);

// Shorthands for the usual resource controls; styles add to the defaults.
namespace dlg
{
DlgItemTemplate pushButton(int id, const std::wstring& text, short x, short y, short cx, short cy,
                           DWORD style = 0);
DlgItemTemplate defPushButton(int id, const std::wstring& text, short x, short y, short cx, short cy,
                              DWORD style = 0);
DlgItemTemplate checkBox(int id, const std::wstring& text, short x, short y, short cx, short cy,
                         DWORD style = 0); // automatic
DlgItemTemplate radioButton(int id, const std::wstring& text, short x, short y, short cx, short cy,
                            DWORD style = 0); // automatic; pass WS_GROUP on the first of a group
DlgItemTemplate groupBox(int id, const std::wstring& text, short x, short y, short cx, short cy,
                         DWORD style = 0);
DlgItemTemplate label(int id, const std::wstring& text, short x, short y, short cx, short cy,
                      DWORD style = 0); // left-aligned static text
DlgItemTemplate edit(int id, short x, short y, short cx, short cy, DWORD style = 0);
DlgItemTemplate listBox(int id, short x, short y, short cx, short cy, DWORD style = 0);
DlgItemTemplate comboBox(int id, short x, short y, short cx, short cy, DWORD style = CBS_DROPDOWNLIST,
                         std::initializer_list<std::wstring> items = {});
DlgItemTemplate control(int id, const std::wstring& className, const std::wstring& text, DWORD style, short x,
                        short y, short cx, short cy, DWORD exStyle = 0);
} // namespace dlg
} // namespace zmfc
