// Reading a number a person typed into a prompt or an edit.
#pragma once

#include <cmath>
#include <cwchar>
#include <cwctype>

// The text as a number when it is wholly one (blanks around it allowed) and
// finite; false, with `value` untouched, for an empty text, a lone sign or
// anything else.
inline bool ReadTypedNumber(const wchar_t* text, double& value)
{
    while (*text && std::iswspace(static_cast<wint_t>(*text)))
        ++text;
    if (!*text)
        return false;
    wchar_t* end = nullptr;
    double v = std::wcstod(text, &end);
    if (end == text)
        return false;
    while (*end && std::iswspace(static_cast<wint_t>(*end)))
        ++end;
    if (*end || !std::isfinite(v))
        return false;
    value = v;
    return true;
}
