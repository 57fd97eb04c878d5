// Small services of the text tools: string system variables, the default
// single-line text style the kernel keeps in each drawing, reals printed
// with the host's precision settings, and a distance prompt showing its
// default.
#pragma once

#include "platform/mfc/cstring.h"
#include "toolkit/DbHelpers.h"

// The buffer the string LUGetVar fills, in characters with the end.
constexpr int kSysVarTextSize = 256;

// Sets a text system variable: the host's status.
int LUSetVar(const wchar_t* name, const CString& value);
// RTNORM with the text of a text system variable copied into value (a
// buffer of kSysVarTextSize characters); RTERROR, value unchanged, when
// the host does not know the name, the variable is no text, or the text
// does not fit the buffer.
int LUGetVar(const wchar_t* name, wchar_t* value);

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
