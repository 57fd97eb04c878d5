// The multi-row text editor: the values its dialog remembers between uses
// and the edit method installed on the pipe library's multi-row text.
#pragma once

#include "platform/host/objectid.h"
#include "platform/kernel/ktypes.h"

extern TWCString g_MutiRowTextMemory[6];

// Edit method of TDbMTextNew: the text's object id; 0 when it does not
// open as a multi-row text.
int EditMTextNew(AcDbObjectId id);
