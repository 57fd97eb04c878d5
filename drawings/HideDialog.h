// A modal dialog stepping aside while the user works in the drawing.
#pragma once

class CWnd;

// hide != 0: the dialog's parent (the host window it disabled) is enabled,
// focused and activated, and the dialog hidden; hide == 0: the parent is
// disabled again and the dialog enabled, activated and shown.
void HideDialog(CWnd* dialog, int hide);
