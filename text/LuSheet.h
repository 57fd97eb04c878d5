// The table under a point: the kernel's table entities of the current
// drawing tested by their border, for the pick jigs that follow the cursor
// over tables; and the key filter for editing over the drawing, which ends
// the command-line wait of a command that shows its own edit box.
#pragma once

#include "platform/host/drag.h"
#include "platform/host/objectid.h"
#include "platform/kernel/tpoint.h"

// Non-zero installs the key filter (once, however often it is asked), zero
// removes it and clears g_nKey; removing a filter that is not installed
// leaves g_nKey alone.
void InitSheetHook(int install);

// The filter: Enter, Esc and the arrow keys pressed, and the right button
// released, leave their key in g_nKey (2 for the button) and post a blank
// that ends the waiting input; those and the middle button and the wheel
// are consumed. Every window of the main thread is watched while it is
// installed, so these never reach the edit box itself.
bool SheetKeyFilter(MSG* msg);

// The first table ("ZOR_SHEET") of the current drawing, in the order the
// drawing holds them, whose border has the point inside; a null id when no
// table's border does (a point on a border line is not inside).
AcDbObjectId GetHitSheet(TADSGePoint3d point);
