// The resources of the text dialogs that are not dialog templates: the
// formatting toolbar (toolbar and bitmap 131), its tips (strings 32771 to
// 32791) and the editor's context menu (5008), registered under the
// module's file name.
#pragma once

#include "platform/mfc/afx.h"

constexpr UINT IDR_CHARTOOLBAR = 131;
constexpr UINT IDR_MTEXTMENU = 5008;

// Registers them (again, after a reset of the resources) and gives the
// handle they are found through.
HINSTANCE TextResourceHandle();

// Commands of the editor's context menu.
constexpr UINT ID_MTEXT_UNDO = 32800;
constexpr UINT ID_MTEXT_COPY = 32801;
constexpr UINT ID_MTEXT_PASTE = 32802;
constexpr UINT ID_MTEXT_CUT = 32803;
constexpr UINT ID_MTEXT_DELETE = 32804;
constexpr UINT ID_MTEXT_SELECTALL = 32805;
