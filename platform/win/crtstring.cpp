// String calls of the C runtime.
#include "platform/win/crt.h"

#include <climits>
#include <cstdint>
#include <cwchar>

namespace
{

template <class Ch> Ch AsciiLower(Ch c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<Ch>(c + 32) : c;
}

// Like AsciiLower, changes ASCII letters only, so the result does not depend on the locale and
// accented letters stay as they are.
template <class Ch> Ch AsciiUpper(Ch c)
{
    return c >= 'a' && c <= 'z' ? static_cast<Ch>(c - 32) : c;
}

// Returns the difference of the first unequal pair, lower-cased. "AB" against "abc" gives 0 - 99 =
// -99 at the third pair, but 0 with a count of 2.
template <class U, class Ch> int CompareNoCase(const Ch* a, const Ch* b, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        // U is the unsigned form of the character, so a char above 0x7F sorts after ASCII instead
        // of turning negative.
        int ca = static_cast<int>(static_cast<U>(AsciiLower(a[i])));
        int cb = static_cast<int>(static_cast<U>(AsciiLower(b[i])));
        // The test for 0 ends the loop when both strings end together; without it the loop would
        // read past the terminators.
        if (ca != cb || ca == 0)
            return ca - cb;
    }
    return 0;
}

// v is compared while still 64 bits wide, so narrowing happens only once it fits.
template <class T> T Clamp(long long v, T lo, T hi)
{
    return v < lo ? lo : v > hi ? hi : static_cast<T>(v);
}

wchar_t* ToText(uint64_t magnitude, bool negative, wchar_t* buffer, int radix)
{
    if (buffer == nullptr)
        return nullptr;
    if (radix < 2 || radix > 36)
    {
        buffer[0] = 0;
        return buffer;
    }
    // Room for 64 digits, the longest case: a full 64-bit value in radix 2.
    wchar_t digits[72];
    int n = 0;
    // Runs at least once, so 0 gives "0". Digits come lowest first and are copied out backwards
    // below.
    do
    {
        unsigned d = static_cast<unsigned>(magnitude % radix);
        digits[n++] = static_cast<wchar_t>(d < 10 ? L'0' + d : L'a' + d - 10);
        magnitude /= radix;
    } while (magnitude != 0);
    wchar_t* p = buffer;
    if (negative)
        *p++ = L'-';
    while (n > 0)
        *p++ = digits[--n];
    *p = 0;
    return buffer;
}

wchar_t* Int32ToText(int32_t value, wchar_t* buffer, int radix)
{
    // Only radix 10 shows a sign; -1 in radix 16 gives "ffffffff". Widening before the negation
    // keeps INT32_MIN from overflowing.
    if (radix == 10 && value < 0)
        return ToText(static_cast<uint64_t>(-static_cast<int64_t>(value)), true, buffer, radix);
    return ToText(static_cast<uint32_t>(value), false, buffer, radix);
}

} // namespace

int _wtoi(const wchar_t* s)
{
    return s == nullptr ? 0 : Clamp<int>(std::wcstoll(s, nullptr, 10), INT_MIN, INT_MAX);
}

long _wtol(const wchar_t* s)
{
    // Limited to 32 bits even where long is wider.
    return s == nullptr ? 0 : Clamp<long>(std::wcstoll(s, nullptr, 10), INT32_MIN, INT32_MAX);
}

long long _wtoi64(const wchar_t* s)
{
    return s == nullptr ? 0 : std::wcstoll(s, nullptr, 10);
}

double _wtof(const wchar_t* s)
{
    return s == nullptr ? 0.0 : std::wcstod(s, nullptr);
}

int _wcsicmp(const wchar_t* a, const wchar_t* b)
{
    // With SIZE_MAX as the count, the comparison ends at a difference or at the terminator.
    return CompareNoCase<uint32_t>(a, b, SIZE_MAX);
}

int _wcsnicmp(const wchar_t* a, const wchar_t* b, size_t count)
{
    return CompareNoCase<uint32_t>(a, b, count);
}

int _stricmp(const char* a, const char* b)
{
    return CompareNoCase<unsigned char>(a, b, SIZE_MAX);
}

int _strnicmp(const char* a, const char* b, size_t count)
{
    return CompareNoCase<unsigned char>(a, b, count);
}

wchar_t* _wcsupr(wchar_t* s)
{
    for (wchar_t* p = s; p != nullptr && *p != 0; ++p)
        *p = AsciiUpper(*p);
    return s;
}

wchar_t* _wcslwr(wchar_t* s)
{
    for (wchar_t* p = s; p != nullptr && *p != 0; ++p)
        *p = AsciiLower(*p);
    return s;
}

wchar_t* _itow(int value, wchar_t* buffer, int radix)
{
    return Int32ToText(value, buffer, radix);
}

wchar_t* _ltow(long value, wchar_t* buffer, int radix)
{
    return Int32ToText(static_cast<int32_t>(value), buffer, radix);
}
