// Locking and unlocking layers by pointing at entities: "LockSelLayer",
// "sfxc" (lock all other layers) and "UnLockSelLayer".
#pragma once

#include "platform/kernel/ktypes.h"

// The layers the last "sfxc" locked (those that were not locked before it).
extern TWCStringList& g_lstSfxcLocked;

void CmdLockSelLayer();
void CmdLockOtherLayers();
void CmdUnLockSelLayer();

// 1 when the layer exists and is locked, else 0.
int IsLayerLocked(const wchar_t* layerName);
// Locks (lock non-zero) or unlocks every layer of the list, in order; 1.
int LockLayerList(const TWCStringList& layers, int lock);
// The host fades locked layers only once their state has been put back:
// saves the layer state under a name the drawing does not use, restores
// and deletes it, and tells the user that a REGEN finishes the job.
void RefreshLayerLocks();
