/*
 * Keeps a process-wide table of dialog templates by resource id and supplies what is needed to
 * fill and measure them. The builders in dlg turn a position in dialog units and a style into one
 * control entry, with the usual window class and style bits added. Registered templates are looked
 * up by id, and DialogBaseUnits followed by DialogUnitsToPixels turns their units into pixels for
 * the template's font.
 */
#include "platform/mfc/dlgtemplate.h"

#include <map>

namespace zmfc
{
namespace
{
std::map<UINT, DlgTemplate>& templates()
{
    // Built on first use, so a registration made while other globals are still being constructed
    // finds a ready table.
    static std::map<UINT, DlgTemplate> table;
    return table;
}

// Faces of the Chinese system fonts, whose half-width characters are half
// as wide as they are high.
bool chineseFace(const std::wstring& face)
{
    for (const wchar_t* f : {L"宋体", L"新宋体", L"黑体", L"仿宋", L"楷体", L"SimSun", L"NSimSun", L"SimHei"})
        if (face == f)
            return true;
    // A name with a character outside ASCII counts as Chinese too, so the list above need not be
    // complete.
    for (wchar_t c : face)
        if (c > 0x7F)
            return true;
    return false;
}

DlgItemTemplate item(int id, const std::wstring& cls, const std::wstring& text, DWORD style, short x, short y,
                     short cx, short cy, DWORD exStyle = 0)
{
    DlgItemTemplate t;
    t.id = id;
    t.className = cls;
    t.text = text;
    t.style = style;
    t.exStyle = exStyle;
    t.x = x;
    t.y = y;
    t.cx = cx;
    t.cy = cy;
    return t;
}
} // namespace

void RegisterDialogTemplate(const DlgTemplate& t)
{
    // Replacing assigns into the existing map node, so a pointer handed out earlier by
    // FindDialogTemplate then shows the new content. Unregistering the id ends that pointer's
    // life.
    templates()[t.id] = t;
}

const DlgTemplate* FindDialogTemplate(UINT id)
{
    auto it = templates().find(id);
    return it == templates().end() ? nullptr : &it->second;
}

void UnregisterDialogTemplate(UINT id)
{
    templates().erase(id);
}

SIZE DialogBaseUnits(const std::wstring& fontName, int pointSize)
{
    // Points to pixels at 96 dpi, rounded to nearest by the 36: 9 points give 900 / 72 = 12, 8
    // points give 804 / 72 = 11.
    int height = (std::max(pointSize, 1) * 96 + 36) / 72;
    if (chineseFace(fontName))
        return SIZE{height / 2, height};
    // Other faces get a fifth more height for the line and a width of about 6/13 of it: 8 points
    // give 11 + 2 = 13 high and 84 / 13 = 6 wide.
    int cy = height + height / 5;
    return SIZE{(cy * 6 + 6) / 13, cy};
}

RECT DialogUnitsToPixels(const RECT& dlu, SIZE base)
{
    // Edges are scaled one by one and truncated. With a 6 by 12 base, x = 50 becomes 75 and y = 14
    // becomes 21.
    auto x = [&](LONG v) { return static_cast<LONG>((static_cast<long long>(v) * base.cx) / 4); };
    auto y = [&](LONG v) { return static_cast<LONG>((static_cast<long long>(v) * base.cy) / 8); };
    return RECT{x(dlu.left), y(dlu.top), x(dlu.right), y(dlu.bottom)};
}

namespace dlg
{
DlgItemTemplate pushButton(int id, const std::wstring& text, short x, short y, short cx, short cy,
                           DWORD style)
{
    return item(id, L"BUTTON", text, BS_PUSHBUTTON | WS_TABSTOP | style, x, y, cx, cy);
}
DlgItemTemplate defPushButton(int id, const std::wstring& text, short x, short y, short cx, short cy,
                              DWORD style)
{
    return item(id, L"BUTTON", text, BS_DEFPUSHBUTTON | WS_TABSTOP | style, x, y, cx, cy);
}
DlgItemTemplate checkBox(int id, const std::wstring& text, short x, short y, short cx, short cy, DWORD style)
{
    return item(id, L"BUTTON", text, BS_AUTOCHECKBOX | WS_TABSTOP | style, x, y, cx, cy);
}
DlgItemTemplate radioButton(int id, const std::wstring& text, short x, short y, short cx, short cy,
                            DWORD style)
{
    // No WS_TABSTOP here, unlike the other buttons; the caller passes it where wanted.
    return item(id, L"BUTTON", text, BS_AUTORADIOBUTTON | style, x, y, cx, cy);
}
DlgItemTemplate groupBox(int id, const std::wstring& text, short x, short y, short cx, short cy, DWORD style)
{
    return item(id, L"BUTTON", text, BS_GROUPBOX | style, x, y, cx, cy);
}
DlgItemTemplate label(int id, const std::wstring& text, short x, short y, short cx, short cy, DWORD style)
{
    return item(id, L"STATIC", text, SS_LEFT | style, x, y, cx, cy);
}
DlgItemTemplate edit(int id, short x, short y, short cx, short cy, DWORD style)
{
    return item(id, L"EDIT", L"", ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | style, x, y, cx, cy);
}
DlgItemTemplate listBox(int id, short x, short y, short cx, short cy, DWORD style)
{
    return item(id, L"LISTBOX", L"", LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP | style, x, y, cx, cy);
}
DlgItemTemplate comboBox(int id, short x, short y, short cx, short cy, DWORD style,
                         std::initializer_list<std::wstring> items)
{
    DlgItemTemplate t = item(id, L"COMBOBOX", L"", WS_VSCROLL | WS_TABSTOP | style, x, y, cx, cy);
    t.items.assign(items.begin(), items.end());
    return t;
}
DlgItemTemplate control(int id, const std::wstring& className, const std::wstring& text, DWORD style, short x,
                        short y, short cx, short cy, DWORD exStyle)
{
    return item(id, className, text, style, x, y, cx, cy, exStyle);
}
} // namespace dlg
} // namespace zmfc
