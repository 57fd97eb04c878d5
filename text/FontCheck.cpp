#include "text/FontCheck.h"

TInstalledFontList g_FontCheckFontList;
