// Layer groups of the layer bar: the architecture layers and the layers of
// the running product, switched on and off or locked and unlocked at once.
// A group is a fixed list of standard layer names and the office's rows of
// "userlayer.dbf"; an entry is a name or a pattern with one star.
#pragma once

#include "platform/kernel/ktypes.h"

// 1 when the layer name matches the entry: equal without regard to case,
// or, for an entry with exactly one star, beginning with the text before it
// or ending with the text after it (either side, when not empty). Heads and
// tails compare without regard to case only when ignoreCase is non-zero.
int MatchLayerEntry(const wchar_t* layerName, const wchar_t* entry, int ignoreCase);

// Switches every layer of the drawing that matches an entry on (on
// non-zero) or off; heads and tails of patterns compare case-sensitively.
void SetLayersOnOffByPattern(const TWCStringList& entries, int on);
// Locks (lock non-zero) or unlocks every layer of the drawing that matches
// an entry; patterns compare without regard to case.
void SetLayersLockedByPattern(const TWCStringList& entries, int lock);

// The fixed entries of a group: the architecture group (arch) or that of the
// product, for switching (lock 0) or for locking; appended to the list.
void AppendFixedGroupLayers(TWCStringList& entries, int arch, int lock, int productId);
