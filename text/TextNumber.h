// Label analysis: a label split into its prefix and its trailing number.
#pragma once

#include "platform/kernel/ktypes.h"

// Splits text at the run of decimal digits at its end. 0 for an empty
// label (outputs untouched), else 1. Without trailing digits only width is
// written (0). Otherwise prefix gets the text before the run, number its
// value and width its digit count when it is written with leading zeros
// ("007"), -1 when not.
int StringAnalysis(const wchar_t* text, TWCString& prefix, int* number, int* width);
