// The installed GB2312 TrueType faces offered for the water product's text
// styles.
#pragma once

#include "frame/InstalledFontList.h"

extern TInstalledFontList g_KuvTextFontList;

// EnumFontFamiliesExW callback filling g_KuvTextFontList (lParam unused);
// always 1.
int CALLBACK CollectGb2312Faces(const LOGFONTW* font, const TEXTMETRICW* metric, DWORD fontType,
                                LPARAM lParam);
