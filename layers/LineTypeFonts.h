// The installed GB2312 TrueType faces offered for the text styles of the
// line types that carry text.
#pragma once

#include "frame/InstalledFontList.h"

extern TInstalledFontList g_LineTypeFontList;

// EnumFontFamiliesExW callback filling g_LineTypeFontList (lParam unused);
// always 1.
int CALLBACK EnumGbFontProc(const LOGFONTW* font, const TEXTMETRICW* metric, DWORD fontType, LPARAM lParam);
