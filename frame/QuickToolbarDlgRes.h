// Resources of the quick toolbar dialog "gjt": the dialog template and its
// control ids.
#pragma once

constexpr unsigned IDD_SETTOOLBAR = 6100;
constexpr int IDC_SETTOOLBAR_HELP = 6280;
constexpr int IDC_TOOLBAR_LIST = 6219;
constexpr int IDC_COMMAND_LIST = 6218;
constexpr int IDC_MENU_GROUP = 6013;
constexpr int IDC_ALIAS_TEXT = 2012;
constexpr int IDC_COMMAND_TEXT = 2013;
constexpr int IDC_TOOLBAR_ADD = 6194;
constexpr int IDC_TOOLBAR_REMOVE = 6195;
constexpr int IDC_TOOLBAR_UP = 2001;
constexpr int IDC_TOOLBAR_DOWN = 2002;
constexpr int IDC_SET_ALIAS = 6196;
// The help button's icon, a module resource.
constexpr int IDI_SETTOOLBAR_HELP = 6131;

// Registers the dialog template once.
void RegisterSetToolbarDlgTemplate();
