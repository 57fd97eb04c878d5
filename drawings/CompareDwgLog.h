// Where the drawing comparison writes its log.
#pragma once

#include "platform/mfc/cstring.h"

extern CString g_csCompareLogFile;
