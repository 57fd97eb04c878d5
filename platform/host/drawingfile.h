// Why a drawing file did not open, in words a person reads: the one text
// that zapi-dxf and the console host give.
#pragma once

#include "platform/host/status.h"

#include <string>

namespace zhost
{
// The reason readDwgFile gave `es` for the file (a Windows or host path),
// with the line where the text stops being DXF when there is one:
// "the DXF file is truncated at line 7".
std::wstring drawingOpenProblem(const wchar_t* fileName, Acad::ErrorStatus es);
} // namespace zhost
