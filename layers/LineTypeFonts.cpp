/*
 * Passes each font the system enumerates to one shared list.
 */
#include "layers/LineTypeFonts.h"

TInstalledFontList g_LineTypeFontList;

int CALLBACK EnumGbFontProc(const LOGFONTW* font, const TEXTMETRICW*, DWORD fontType, LPARAM)
{
    g_LineTypeFontList.Consider(font, fontType);
    // Zero would end the enumeration.
    return 1;
}
