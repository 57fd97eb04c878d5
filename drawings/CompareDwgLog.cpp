/*
 * Sets the log path, a changeable global, to one fixed file.
 */
#include "drawings/CompareDwgLog.h"

CString g_csCompareLogFile = L"C:\\DwgCompare_LogFile_图纸比对记录.txt";
