// The font check's list of the installed GB2312 TrueType faces (only its
// faces are read).
#pragma once

#include "frame/InstalledFontList.h"

extern TInstalledFontList g_FontCheckFontList;
