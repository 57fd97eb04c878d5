// The layer names the layer selection commands keep between their runs.
#pragma once

#include "platform/kernel/ktypes.h"

// Used by "OpenSelLayer" and "CloseSelLayer".
extern TWCStringList g_OpenCloseLayerNames;
// Used by "sfxc" and "UnLockSelLayer".
extern TWCStringList g_LockUnlockLayerNames;
