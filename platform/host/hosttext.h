// Small text helpers shared by the editor, the command stack, the AutoLISP
// bridge and the session: the host compares command, function and variable
// names without regard to case (ASCII letters only; Chinese names compare
// as they are).
#pragma once

#include <cwctype>
#include <string>
#include <string_view>

namespace zhost
{
inline wchar_t upperAscii(wchar_t c)
{
    return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

inline std::wstring upperName(std::wstring_view s)
{
    std::wstring out(s);
    for (wchar_t& c : out)
        c = upperAscii(c);
    return out;
}

inline bool equalNoCase(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upperAscii(a[i]) != upperAscii(b[i]))
            return false;
    return true;
}

inline bool isBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}

inline std::wstring trimmed(std::wstring_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return std::wstring(s.substr(b, e - b));
}

// A plain decimal number as a person types it: sign, digits, one point,
// exponent. No hex, no "inf" or "nan", nothing after it.
bool parseReal(std::wstring_view s, double& value);
// "x,y" or "x,y,z" (blanks around the numbers allowed), as scripts and host
// command arguments write a point; z is 0 when left out.
bool parsePlainPoint(const std::wstring& text, double& x, double& y, double& z);
// An integer (sign and digits only).
bool parseInteger(std::wstring_view s, long long& value);
} // namespace zhost
