/*
 * Formats printf-style text with Windows argument sizes and string rules, for wide and narrow
 * formats from one set of templates. Each public function ends in FormatV, which copies the
 * argument list and lets FormatTo parse the format and build the whole result in a string. Numbers
 * are handed to C's snprintf with a rebuilt specification, while strings, characters and pointers
 * are converted and padded here. The buffer functions then copy the finished string with either
 * CopyTruncating or CopySecure, which differ in what happens when it does not fit. Arguments are
 * consumed strictly in format order, so a conversion read at the wrong size spoils all that
 * follow.
 */
#include "platform/win/winformat.h"

#include "platform/win/codepage.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <type_traits>

namespace
{

// The size prefix as written, not a byte count; FormatTo decides from it which type to take from
// the argument list.
enum class Size
{
    Default,
    Char,     // hh
    Short,    // h
    Long,     // l (32 bits, as on Windows)
    LongLong, // ll, I64
    Pointer,  // I, z, t, j
    Int32,    // I32
    LongDouble,
    Wide // w
};

// One parsed specification. A width or precision of -1 means none was given, which differs from 0:
// "%.0s" prints nothing, "%s" the whole string.
struct Spec
{
    std::string flags; // of "-+ #0"
    int width = -1;
    int precision = -1;
    Size size = Size::Default;
    bool left() const { return flags.find('-') != std::string::npos; }
};

// Widens through unsigned char, so a byte above 127 does not turn into a negative wide value.
template <class Ch> void AppendAscii(std::basic_string<Ch>& out, const char* s, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        out.push_back(static_cast<Ch>(static_cast<unsigned char>(s[i])));
}

// Runs C's snprintf for one numeric conversion; `cfmt` is its C format.
template <class Ch, class T> void AppendC(std::basic_string<Ch>& out, const std::string& cfmt, T value)
{
    // Enough for ordinary numbers. snprintf returns the length needed without the terminator, so a
    // width of 200 returns 200, and the second run gets a buffer of 201.
    char small[128];
    int n = std::snprintf(small, sizeof small, cfmt.c_str(), value);
    if (n < 0)
        return;
    if (static_cast<size_t>(n) < sizeof small)
    {
        AppendAscii(out, small, n);
        return;
    }
    std::string big(n + 1, '\0');
    std::snprintf(big.data(), big.size(), cfmt.c_str(), value);
    AppendAscii(out, big.data(), n);
}

// Rebuilds the C specification with the length the value is really passed at. Flag '-', width 8,
// precision 3, length "ll" and 'd' give "%-8.3lld".
std::string CSpec(const Spec& spec, const char* length, char conv)
{
    std::string s = "%" + spec.flags;
    if (spec.width >= 0)
        s += std::to_string(spec.width);
    if (spec.precision >= 0)
        s += "." + std::to_string(spec.precision);
    s += length;
    s += conv;
    return s;
}

// Fills with spaces only, so a '0' flag has no effect on strings, characters and pointers. Text
// longer than the width is never cut; cutting to the precision has already happened in TextOf.
template <class Ch> void Pad(std::basic_string<Ch>& out, const Spec& spec, const std::basic_string<Ch>& text)
{
    size_t width = spec.width > 0 ? static_cast<size_t>(spec.width) : 0;
    size_t fill = text.size() < width ? width - text.size() : 0;
    if (!spec.left())
        out.append(fill, static_cast<Ch>(' '));
    out += text;
    if (spec.left())
        out.append(fill, static_cast<Ch>(' '));
}

// A string argument of either width, cut to the precision (counted in output
// characters; a double-byte character is never split).
std::wstring TextOf(const wchar_t* s, int precision, wchar_t*)
{
    // The bounded scan stops at the precision, so an array without a terminator can be printed
    // when the precision covers no more than its length.
    size_t n = precision >= 0 ? wcsnlen(s, precision) : std::wcslen(s);
    return std::wstring(s, n);
}

std::wstring TextOf(const char* s, int precision, wchar_t*)
{
    if (precision < 0)
        return GbkToWide(s);
    // 2 bytes per character at most, so this many bytes are always enough.
    std::wstring w = GbkToWide(std::string_view(s, strnlen(s, 2 * static_cast<size_t>(precision))));
    // A double-byte character split by the byte limit always lies past the precision, so this trim
    // removes it. With precision 2, a single-byte character followed by two double-byte ones is
    // read as 4 bytes, and the half is the third character.
    if (w.size() > static_cast<size_t>(precision))
        w.resize(precision);
    return w;
}

std::string TextOf(const char* s, int precision, char*)
{
    size_t n = precision >= 0 ? strnlen(s, precision) : std::strlen(s);
    return std::string(s, n);
}

// The precision counts bytes of the converted text, so characters are converted one at a time and
// the first that would overrun ends the loop. Two double-byte characters at precision 3 give one
// character, 2 bytes.
std::string TextOf(const wchar_t* s, int precision, char*)
{
    if (precision < 0)
        return WideToGbk(s);
    std::string out;
    for (size_t i = 0; s[i] != 0; ++i)
    {
        std::string one = WideToGbk(std::wstring_view(s + i, 1));
        if (out.size() + one.size() > static_cast<size_t>(precision))
            break;
        out += one;
    }
    return out;
}

// The precision is not applied to this text: "%.3s" with a null pointer still prints all six
// characters, though the width pads them as usual.
template <class Ch> std::basic_string<Ch> NullText()
{
    std::basic_string<Ch> s;
    AppendAscii(s, "(null)", 6);
    return s;
}

// Whether %s/%c (lower = true) or %S/%C reads a wide argument in a format of
// character type Ch.
template <class Ch> bool WideArgument(bool lower, Size size)
{
    // An explicit prefix settles the matter whatever the format type or letter case; only without
    // one do the two decide. In a wide format %S then has lower false and reads a narrow string.
    if (size == Size::Short)
        return false;
    if (size == Size::Long || size == Size::Wide)
        return true;
    constexpr bool wideFormat = std::is_same_v<Ch, wchar_t>;
    return lower ? wideFormat : !wideFormat;
}

// Takes the list by pointer so that every va_arg advances the same list. For one conversion the
// order is a '*' width, a '*' precision, then the value.
template <class Ch> void FormatTo(std::basic_string<Ch>& out, const Ch* fmt, va_list* ap)
{
    const Ch* p = fmt;
    while (*p != 0)
    {
        if (*p != '%')
        {
            out.push_back(*p++);
            continue;
        }
        // Remembered so that a specification that turns out to be incomplete or unknown can be
        // copied out unchanged.
        const Ch* start = p++;
        if (*p == '%')
        {
            out.push_back(*p++);
            continue;
        }
        Spec spec;
        while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0')
            spec.flags.push_back(static_cast<char>(*p++));
        if (*p == '*')
        {
            int w = va_arg(*ap, int);
            // As in C, a negative '*' width means left alignment: -8 becomes the flag '-' and
            // width 8.
            if (w < 0)
            {
                spec.flags.push_back('-');
                w = -w;
            }
            spec.width = w;
            ++p;
        }
        else if (*p >= '0' && *p <= '9')
        {
            // Replaces the -1 before digits are added up. Leading zeros were already taken as
            // flags, so "%08d" gives flag '0' and width 8.
            spec.width = 0;
            while (*p >= '0' && *p <= '9')
                spec.width = spec.width * 10 + (*p++ - '0');
        }
        if (*p == '.')
        {
            ++p;
            // A point without digits means precision 0, not none.
            spec.precision = 0;
            if (*p == '*')
            {
                spec.precision = va_arg(*ap, int);
                // A negative '*' precision counts as not given, so the whole string or the default
                // number of digits is printed.
                if (spec.precision < 0)
                    spec.precision = -1;
                ++p;
            }
            else
            {
                while (*p >= '0' && *p <= '9')
                    spec.precision = spec.precision * 10 + (*p++ - '0');
            }
        }
        switch (*p)
        {
        case 'h':
            ++p;
            spec.size = Size::Short;
            if (*p == 'h')
            {
                ++p;
                spec.size = Size::Char;
            }
            break;
        case 'l':
            ++p;
            spec.size = Size::Long;
            if (*p == 'l')
            {
                ++p;
                spec.size = Size::LongLong;
            }
            break;
        case 'I':
            ++p;
            // The second character is read only when the first matched, so a format ending right
            // after 'I' is not read past its terminator.
            if (p[0] == '6' && p[1] == '4')
            {
                p += 2;
                spec.size = Size::LongLong;
            }
            else if (p[0] == '3' && p[1] == '2')
            {
                p += 2;
                spec.size = Size::Int32;
            }
            else
                spec.size = Size::Pointer;
            break;
        case 'z':
        case 't':
        case 'j':
            ++p;
            spec.size = Size::Pointer;
            break;
        case 'L':
            ++p;
            spec.size = Size::LongDouble;
            break;
        case 'w':
            ++p;
            spec.size = Size::Wide;
            break;
        default:
            break;
        }

        Ch conv = *p;
        if (conv == 0)
        {
            // A lone '%' at the end: keep it as written.
            out.append(start, p);
            // Leaves the parsing loop altogether; going on would step p over the terminator.
            break;
        }
        ++p;
        switch (conv)
        {
        case 'd':
        case 'i':
        {
            // char and short arguments arrive promoted to int and are cut back here: %hhd of 300
            // prints 44, %hd of 40000 prints -25536.
            long long v;
            switch (spec.size)
            {
            case Size::Char:
                v = static_cast<signed char>(va_arg(*ap, int));
                break;
            case Size::Short:
                v = static_cast<short>(va_arg(*ap, int));
                break;
            case Size::LongLong:
            case Size::Pointer:
                v = va_arg(*ap, long long);
                break;
            // Also covers %ld and %I32d, which read 32 bits to match LONG. Reading a Linux long
            // would take 64 bits for an argument passed as 32.
            default:
                v = va_arg(*ap, int);
                break;
            }
            AppendC(out, CSpec(spec, "ll", static_cast<char>(conv)), v);
            break;
        }
        case 'u':
        case 'o':
        case 'x':
        case 'X':
        {
            unsigned long long v;
            switch (spec.size)
            {
            case Size::Char:
                v = static_cast<unsigned char>(va_arg(*ap, unsigned int));
                break;
            case Size::Short:
                v = static_cast<unsigned short>(va_arg(*ap, unsigned int));
                break;
            case Size::LongLong:
            case Size::Pointer:
                v = va_arg(*ap, unsigned long long);
                break;
            default:
                // Taken as unsigned before widening, so %x of -1 prints ffffffff and not sixteen
                // digits.
                v = va_arg(*ap, unsigned int);
                break;
            }
            AppendC(out, CSpec(spec, "ll", static_cast<char>(conv)), v);
            break;
        }
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            // long double is passed differently from double, so it must be read as its own type. A
            // float needs no case, as variadic calls promote it to double.
            if (spec.size == Size::LongDouble)
                AppendC(out, CSpec(spec, "L", static_cast<char>(conv)), va_arg(*ap, long double));
            else
                AppendC(out, CSpec(spec, "", static_cast<char>(conv)), va_arg(*ap, double));
            break;
        case 'p':
        {
            // Always 16 digits, so 0x1234 prints as 0000000000001234. Width and '-' are applied by
            // Pad; precision and the other flags are ignored.
            char buf[32];
            int n = std::snprintf(
                buf, sizeof buf, "%016llX",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(va_arg(*ap, void*))));
            std::basic_string<Ch> text;
            AppendAscii(text, buf, n);
            Pad(out, spec, text);
            break;
        }
        case 's':
        case 'S':
        {
            std::basic_string<Ch> text;
            if (WideArgument<Ch>(conv == 's', spec.size))
            {
                const wchar_t* s = va_arg(*ap, const wchar_t*);
                // The null Ch* is only a tag: it picks the TextOf overload that returns the
                // output's string type.
                text = s != nullptr ? TextOf(s, spec.precision, static_cast<Ch*>(nullptr)) : NullText<Ch>();
            }
            else
            {
                const char* s = va_arg(*ap, const char*);
                text = s != nullptr ? TextOf(s, spec.precision, static_cast<Ch*>(nullptr)) : NullText<Ch>();
            }
            Pad(out, spec, text);
            break;
        }
        case 'c':
        case 'C':
        {
            std::basic_string<Ch> text;
            if (WideArgument<Ch>(conv == 'c', spec.size))
            {
                wchar_t c = static_cast<wchar_t>(va_arg(*ap, int));
                // Resolved at compile time, because the other branch produces a string type that
                // cannot be assigned to text. A zero character skips conversion and is added as
                // one null, which counts in the length.
                if constexpr (std::is_same_v<Ch, wchar_t>)
                    text.assign(1, c);
                else
                    text = c == 0 ? std::string(1, '\0') : WideToGbk(std::wstring_view(&c, 1));
            }
            else
            {
                char c = static_cast<char>(va_arg(*ap, int));
                if constexpr (std::is_same_v<Ch, wchar_t>)
                    text = c == 0 ? std::wstring(1, L'\0') : GbkToWide(std::string_view(&c, 1));
                else
                    text.assign(1, c);
            }
            Pad(out, spec, text);
            break;
        }
        case 'n':
            // Refused, as the CRT does by default: the pointer is consumed, never written.
            (void)va_arg(*ap, void*);
            break;
        default:
            // Not a conversion: keep the text as written.
            out.append(start, p);
            break;
        }
    }
}

template <class Ch> std::basic_string<Ch> FormatV(const Ch* fmt, va_list args)
{
    std::basic_string<Ch> out;
    if (fmt == nullptr)
        return out;
    va_list ap;
    // The copy leaves the caller's list untouched. It also gives a true va_list object to take the
    // address of: where va_list is an array type, the parameter is merely a pointer and &args
    // would have the wrong type.
    va_copy(ap, args);
    FormatTo(out, fmt, &ap);
    va_end(ap);
    return out;
}

// Copies into a CRT buffer: -1 and an unterminated, cut result when it does
// not fit; exactly fitting output is left unterminated too.
template <class Ch> int CopyTruncating(Ch* buf, size_t count, const std::basic_string<Ch>& s)
{
    if (buf == nullptr && count == 0)
        return static_cast<int>(s.size()); // the size query
    if (buf == nullptr)
        return -1;
    // For "hello", count 6 stores it with a terminator and returns 5, count 5 stores it without
    // one and still returns 5, and count 4 stores "hell" and returns -1.
    size_t n = s.size() < count ? s.size() : count;
    std::memcpy(buf, s.data(), n * sizeof(Ch));
    if (s.size() < count)
    {
        buf[s.size()] = 0;
        return static_cast<int>(s.size());
    }
    return s.size() == count ? static_cast<int>(count) : -1;
}

template <class Ch> int CopySecure(Ch* buf, size_t count, const std::basic_string<Ch>& s)
{
    if (buf == nullptr || count == 0)
        return -1;
    // The terminator needs room too, so "hello" fails with count 5. The buffer is then made empty
    // instead of keeping a cut text.
    if (s.size() >= count)
    {
        buf[0] = 0;
        return -1;
    }
    std::memcpy(buf, s.data(), s.size() * sizeof(Ch));
    buf[s.size()] = 0;
    return static_cast<int>(s.size());
}

} // namespace

std::wstring WinFormatV(const wchar_t* fmt, va_list args)
{
    return FormatV(fmt, args);
}

std::string WinFormatV(const char* fmt, va_list args)
{
    return FormatV(fmt, args);
}

std::wstring WinFormat(const wchar_t* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::wstring s = FormatV(fmt, ap);
    va_end(ap);
    return s;
}

std::string WinFormat(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::string s = FormatV(fmt, ap);
    va_end(ap);
    return s;
}

int vswprintf_s(wchar_t* buf, size_t count, const wchar_t* fmt, va_list args)
{
    // The text is complete before buf is written, so an argument may point into buf itself.
    return CopySecure(buf, count, FormatV(fmt, args));
}

int swprintf_s(wchar_t* buf, size_t count, const wchar_t* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int n = vswprintf_s(buf, count, fmt, ap);
    va_end(ap);
    return n;
}

int _vsnwprintf(wchar_t* buf, size_t count, const wchar_t* fmt, va_list args)
{
    return CopyTruncating(buf, count, FormatV(fmt, args));
}

int _snwprintf(wchar_t* buf, size_t count, const wchar_t* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int n = _vsnwprintf(buf, count, fmt, ap);
    va_end(ap);
    return n;
}

int _vscwprintf(const wchar_t* fmt, va_list args)
{
    // Leaves out the terminator; a buffer for the same text needs one element more.
    return static_cast<int>(FormatV(fmt, args).size());
}

int _scwprintf(const wchar_t* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int n = _vscwprintf(fmt, ap);
    va_end(ap);
    return n;
}

int sprintf_s(char* buf, size_t count, const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int n = CopySecure(buf, count, FormatV(fmt, ap));
    va_end(ap);
    return n;
}

int _vsnprintf(char* buf, size_t count, const char* fmt, va_list args)
{
    // Count and result are in bytes: a wide character that converts to a double-byte one takes
    // two.
    return CopyTruncating(buf, count, FormatV(fmt, args));
}

int _snprintf(char* buf, size_t count, const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int n = _vsnprintf(buf, count, fmt, ap);
    va_end(ap);
    return n;
}
