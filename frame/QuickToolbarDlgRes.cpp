/*
 * Builds the layout of the toolbar dialog in memory and registers it under its id, so that a
 * dialog created with that id can be opened without a compiled resource.
 */
#include "frame/QuickToolbarDlgRes.h"

#include "platform/mfc/dlgtemplate.h"
#include "platform/mfc/listctrl.h"

void RegisterSetToolbarDlgTemplate()
{
    using namespace zmfc;
    // A template already registered under this id is left in place, so repeated calls are
    // harmless.
    if (FindDialogTemplate(IDD_SETTOOLBAR))
        return;
    // Shared by both lists: one selected item at a time, still highlighted when a button takes the
    // focus.
    const DWORD list = LVS_LIST | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP;
    DlgTemplate t;
    t.id = IDD_SETTOOLBAR;
    t.caption = L"定制璇枢工具条";
    t.cx = 300;
    t.cy = 196;
    // The order of the items is also the tab order. Columns are five units apart: the command list
    // ends at 7 + 130 = 137, the buttons span 142 to 182, and the toolbar list starts at 187.
    t.items = {
        dlg::label(-1, L"菜单组", 7, 8, 28, 10),
        dlg::comboBox(IDC_MENU_GROUP, 36, 6, 100, 120, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
        dlg::control(IDC_COMMAND_LIST, kListViewClass, L"", list, 7, 24, 130, 118),
        dlg::pushButton(IDC_TOOLBAR_ADD, L"加入 >>", 142, 50, 40, 14),
        dlg::pushButton(IDC_TOOLBAR_REMOVE, L"<< 删除", 142, 72, 40, 14),
        dlg::label(-1, L"璇枢快捷工具条", 187, 8, 90, 10),
        dlg::control(IDC_TOOLBAR_LIST, kListViewClass, L"", list, 187, 24, 90, 118),
        dlg::pushButton(IDC_TOOLBAR_UP, L"↑", 281, 50, 14, 14),
        dlg::pushButton(IDC_TOOLBAR_DOWN, L"↓", 281, 72, 14, 14),
        dlg::label(-1, L"快捷命令", 7, 152, 34, 10),
        dlg::edit(IDC_ALIAS_TEXT, 42, 150, 50, 12, ES_AUTOHSCROLL | WS_TABSTOP),
        dlg::label(-1, L"命令", 98, 152, 18, 10),
        dlg::edit(IDC_COMMAND_TEXT, 118, 150, 64, 12, ES_AUTOHSCROLL | WS_TABSTOP),
        dlg::pushButton(IDC_SET_ALIAS, L"修改快捷", 187, 149, 44, 14),
        dlg::control(IDC_SETTOOLBAR_HELP, L"BUTTON", L"", BS_OWNERDRAW | WS_TABSTOP, 7, 174, 18, 16),
        dlg::defPushButton(IDOK, L"确定", 187, 175, 50, 14),
        dlg::pushButton(IDCANCEL, L"取消", 243, 175, 50, 14),
    };
    RegisterDialogTemplate(t);
}
