// The framework's tool tips of a window that asked for them
// (CWnd::EnableToolTips): at each mouse move over the window it asks the
// window which tool lies under the cursor (OnToolHitTest) and shows that
// tool's text, which it frees with free(); a click hides the tip. A tip
// shown is recorded ("tooltip") once for each tool the cursor enters.
#pragma once

#include "platform/mfc/types.h"
#include "platform/mfc/winmsg.h"

#include <string>

class CWnd;

namespace zmfc
{
void SetToolTipsEnabled(HWND hwnd, bool enable);
bool ToolTipsEnabled(HWND hwnd);
// Run for every message the window pre-translates.
void FilterToolTipMessage(const MSG* msg, CWnd* wnd);
// The tip shown over the window now; empty when none.
std::wstring ShownToolTip(HWND hwnd);
} // namespace zmfc
