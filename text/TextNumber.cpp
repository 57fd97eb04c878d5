#include "text/TextNumber.h"

#include "platform/win/crt.h"

#include <cassert>
#include <cwchar>
#include <cwctype>
#include <string>

int StringAnalysis(const wchar_t* text, TWCString& prefix, int* number, int* width)
{
    assert(text && number && width);
    if (!text || !number || !width)
        return 0;
    const size_t n = std::wcslen(text);
    if (n == 0)
        return 0;
    size_t first = n;
    while (first > 0 && std::iswdigit(static_cast<wint_t>(text[first - 1])))
        --first;
    if (first == n)
    {
        *width = 0;
        return 1;
    }
    prefix = std::wstring(text, first).c_str();
    const size_t digits = n - first;
    *width = (digits >= 2 && text[first] == L'0') ? static_cast<int>(digits) : -1;
    *number = _wtoi(text + first);
    return 1;
}
