// Hides a modal window while its command works at the command line, and
// shows it again after.
#pragma once

#include "platform/mfc/afx.h"

// hide non-zero: the parent is enabled, focused and activated and the
// window hidden; zero: the parent disabled, the window enabled, activated
// and shown.
void HideDialog(CWnd* wnd, BOOL hide);
