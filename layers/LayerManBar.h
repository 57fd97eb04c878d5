// The docking layer bar: one bar for the module's life, made by "tcgj" on
// first use and destroyed at unload.
#pragma once

#include "platform/mfc/hostdlg.h"

// The layer bar, null until it is made.
extern CAcUiDockControlBar* g_pLayerManBar;

// Destroys the bar's window when it still exists, deletes the bar and
// clears the pointer; nothing when there is no bar.
void DestroyLayerManBar();
