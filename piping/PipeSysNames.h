// The system names that "LAYERDEF.DAT" gives pipe layers in its fifth field.
#pragma once

#include "platform/mfc/cstring.h"

// Field 5 of the first line of "LAYERDEF.DAT" whose field 2 is the layer
// name (compared exactly) into sysName, which is emptied first. 1 when the
// file was found and read, whether or not it holds the layer; 0 when it is
// missing or cannot be opened.
int ReadLayerDefDat(const wchar_t* layerName, CString& sysName);
