#include "text/TextNumber.h"

#include <cassert>
#include <climits>
#include <cwchar>
#include <string>

namespace
{
// ASCII digits only: the full-width ones are text in a label, and _wtoi
// would not read them either.
bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}
} // namespace

int StringAnalysis(const wchar_t* text, TWCString& prefix, int* number, int* width)
{
    assert(text && number && width);
    if (!text || !number || !width)
        return 0;
    const size_t n = std::wcslen(text);
    if (n == 0)
        return 0;
    size_t first = n;
    while (first > 0 && IsDigit(text[first - 1]))
        --first;

    // A prefix cut to fit, or a number that wrapped, would rebuild another
    // label: such a label is answered as one without a number.
    long long value = 0;
    bool fits = first < n && first < static_cast<size_t>(prefix.Capacity());
    for (size_t i = first; fits && i < n; ++i)
    {
        value = value * 10 + (text[i] - L'0');
        fits = value <= INT_MAX;
    }
    if (!fits)
    {
        *width = 0;
        return 1;
    }
    prefix = std::wstring(text, first).c_str();
    const size_t digits = n - first;
    *width = (digits >= 2 && text[first] == L'0') ? static_cast<int>(digits) : -1;
    *number = static_cast<int>(value);
    return 1;
}
