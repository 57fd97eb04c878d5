// Series labels: the next label of a numbered row (A09 after A08, B after
// A, 三 after 二), and the two parts of a library block name.
#pragma once

#include "platform/mfc/cstring.h"

// The label stepped by step, upwards when up is non-zero: through its
// trailing number first, else through a character series at its end
// (Chinese, financial and Roman numerals, small and capital letters) or a
// letter at its start. A label with nothing to step comes back unchanged.
CString PlusString(const wchar_t* label, int step, int up);

// The spin control's variant: a one-character numeral or a final letter is
// stepped first, else the trailing number, which never goes below 1.
// Module-internal.
CString PlusString2(const wchar_t* label, int step, int up);

// "$<library>$<member>": the first non-empty "$"-separated token into
// first, the last later one into last; an output that gets no token keeps
// what it held.
void SplitBlkStr(const wchar_t* name, CString& first, CString& last);
