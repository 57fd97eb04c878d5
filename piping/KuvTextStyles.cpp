#include "piping/KuvTextStyles.h"

TInstalledFontList g_KuvTextFontList;

int CALLBACK CollectGb2312Faces(const LOGFONTW* font, const TEXTMETRICW*, DWORD fontType, LPARAM)
{
    g_KuvTextFontList.Consider(font, fontType);
    return 1;
}
