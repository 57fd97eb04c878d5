// The floor frame's edit method, installed on the kernel's TDbFloorRect.
#pragma once

#include "platform/host/objectid.h"

// The frame's object id; 0 when it does not open as a floor frame.
int EditFloorRect(AcDbObjectId id);
