// Locking and unlocking layers named by the electrical module, through one
// command line of the host's layer command.
#pragma once

#include "platform/kernel/ktypes.h"
#include "platform/mfc/cstring.h"

// Locks (lock true) or unlocks the named layers of the working drawing
// whose state differs, each once, in the order given; layers the drawing
// lacks are skipped. True when the layer command was issued, false when
// nothing had to change.
bool SetLayerLockedDor(TWCStringList& names, bool lock);
bool SetLayerLockedDor(const CString& name, bool lock);
