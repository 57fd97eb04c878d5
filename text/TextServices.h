// Small services of the text tools: the default single-line text style
// the kernel keeps in each drawing, reals printed with the host's
// precision settings, and a distance prompt showing its default.
#pragma once

#include "platform/mfc/cstring.h"

// The default single-line text style of the current drawing; "STANDARD"
// when the drawing has no configuration object.
CString GetDefaultTextStyle();
// 1 when the drawing's configuration object took the name, 0 when the
// drawing has none (nothing is made for it).
int SetDefaultTextStyle(const wchar_t* style);

// The value with "AUPREC" (angles) or "LUPREC" (lengths) decimals.
CString FormatAngleByAuprec(double value);
CString FormatLengthByLuprec(double value);

// Asks for a distance, showing the default as "prompt<default>:". A typed
// distance or one shown by two points replaces *value, Enter keeps it. The
// host's status.
int GetDistWithDefault(const wchar_t* prompt, double* value, int flags);
