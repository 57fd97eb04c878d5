// The water product's text styles (diameter labels, riser numbers, pipe
// texts, circled texts, sanitary-ware texts, well labels, tables,
// dimensions, elevations) and the installed GB2312 TrueType faces they may
// use.
#pragma once

#include "frame/InstalledFontList.h"
#include "platform/host/objectid.h"

extern TInstalledFontList g_KuvTextFontList;

// EnumFontFamiliesExW callback filling g_KuvTextFontList (lParam unused);
// always 1.
int CALLBACK CollectGb2312Faces(const LOGFONTW* font, const TEXTMETRICW* metric, DWORD fontType,
                                LPARAM lParam);

// The text style of the name in the current drawing, made from the family
// settings whose style name matches (ignoring case) when it is missing;
// a style that exists is left as it is. Either way it becomes the current
// text style ("TEXTSTYLE").
AcDbObjectId InitKuvTextStyle(const wchar_t* name);
