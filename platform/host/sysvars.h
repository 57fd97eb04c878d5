// System variables: names without regard to case, each with its type.
//
// Types: RTSHORT, RTREAL, RTSTR, RTPOINT (2D), RT3DPOINT. acedSetVar accepts
// a value of the variable's type; a real variable also takes RTSHORT, a
// point variable either point type. Anything else (a number for a string,
// a string for a number), an unknown name, a read-only variable or a value
// out of the variable's range answers RTERROR and changes nothing.
//
// Drawing variables (CLAYER, TEXTSTYLE, LTSCALE, the view, the UCS, the
// user variables of the drawing) belong to the current document; the others
// to the session. CLAYER and TEXTSTYLE name records of the drawing: setting
// them to a missing layer or style fails.
//
// acedGetVar fills the caller's buffer; a string value (rstring) is
// allocated with new wchar_t[] and belongs to the caller.
#pragma once

#include "platform/host/ads.h"

#include <string>
#include <vector>

int acedGetVar(const wchar_t* name, resbuf* result);
int acedSetVar(const wchar_t* name, const resbuf* value);

namespace zhost
{
// The type of a variable (RTSHORT ...), 0 when there is no such variable.
int sysvarType(const std::wstring& name);
// The host's own updates of read-only variables (LASTPOINT, the view):
// same type rules, no read-only check.
int setSysvarInternal(const std::wstring& name, const resbuf* value);
// Session variables back at their defaults (drawing variables live with
// their document).
void resetSystemVariables();
} // namespace zhost
