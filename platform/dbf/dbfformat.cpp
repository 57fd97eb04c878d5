/*
 * Turns the bytes of dBASE fields into numbers and text and back, and moves exact byte counts
 * between a buffer and a file descriptor. Reading a numeric field goes through NumberText, which
 * works on the digits as text and converts to a double only when the bytes are not plain decimal.
 * Writing parses text with WholeNumber and formats the value with FixedText or ShortestText. The
 * functions that return a string_view give a window into the caller's bytes, which must outlive
 * the result.
 */
#include "platform/dbf/dbfformat.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <locale.h>
#include <unistd.h>

namespace zdbf
{

namespace
{

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\0';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// strtod in the C locale whatever the process's locale says about the
// decimal point; `end` is how many bytes were taken.
double ParseDouble(std::string_view text, size_t& end)
{
    static locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    // strtod needs a terminating NUL, which a view into a record lacks; without the copy, parsing
    // could run on into the next field's digits.
    std::string s(text);
    char* stop = nullptr;
    double v = strtod_l(s.c_str(), &stop, c);
    end = static_cast<size_t>(stop - s.c_str());
    return v;
}

} // namespace

bool PRead(int fd, void* buf, size_t n, int64_t at)
{
    auto* p = static_cast<char*>(buf);
    while (n > 0)
    {
        ssize_t r = pread(fd, p, n, at);
        if (r < 0 && errno == EINTR)
            continue;
        // A return of 0 is the end of the file, so a record that is only partly there counts as a
        // failure, though buf may already hold its first bytes.
        if (r <= 0)
            return false;
        p += r;
        n -= static_cast<size_t>(r);
        at += r;
    }
    return true;
}

bool PWrite(int fd, const void* buf, size_t n, int64_t at)
{
    auto* p = static_cast<const char*>(buf);
    while (n > 0)
    {
        ssize_t r = pwrite(fd, p, n, at);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        p += r;
        n -= static_cast<size_t>(r);
        at += r;
    }
    return true;
}

void Today(unsigned char date[3])
{
    time_t now = time(nullptr);
    struct tm tm
    {
    };
    localtime_r(&now, &tm);
    date[0] = static_cast<unsigned char>(tm.tm_year); // years since 1900 (125 for 2025)
    date[1] = static_cast<unsigned char>(tm.tm_mon + 1);
    date[2] = static_cast<unsigned char>(tm.tm_mday);
}

std::string FoldName(std::string_view name)
{
    std::string out(name);
    for (size_t i = 0; i < out.size(); ++i)
    {
        unsigned char c = out[i];
        if (c >= 0x81 && c != 0xFF && i + 1 < out.size())
            ++i; // lead byte: the trail byte may look like a letter
        else if (c >= 'a' && c <= 'z')
            out[i] = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::string_view CutGbk(std::string_view bytes, size_t width)
{
    size_t i = 0;
    while (i < bytes.size())
    {
        unsigned char c = bytes[i];
        size_t step = (c >= 0x81 && c != 0xFF && i + 1 < bytes.size()) ? 2 : 1;
        // With two double-byte characters and a width of 3, the first takes i to 2 and the second
        // would reach 4, so the result is 2 bytes.
        if (i + step > width)
            break;
        i += step;
    }
    return bytes.substr(0, i);
}

std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    return TrimTrailingBlanks(s);
}

std::string_view TrimTrailingBlanks(std::string_view s)
{
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string NumberText(std::string_view raw)
{
    std::string_view s = TrimBlanks(raw);
    // Plain decimal text, as dBASE writes numbers: normalised digit by digit,
    // so that no digit is lost to a conversion.
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    size_t intStart = i;
    while (i < s.size() && IsDigit(s[i]))
        ++i;
    std::string_view intPart = s.substr(intStart, i - intStart);
    std::string_view fracPart;
    if (i < s.size() && s[i] == '.')
    {
        size_t fracStart = ++i;
        while (i < s.size() && IsDigit(s[i]))
            ++i;
        fracPart = s.substr(fracStart, i - fracStart);
    }
    // Plain decimal means that the scan used up the text and met a digit: "-007.50" becomes "-7.5"
    // and ".5" becomes "0.5", while "1e3" or a lone "." goes on to the conversion below.
    if (i == s.size() && !(intPart.empty() && fracPart.empty()))
    {
        while (!intPart.empty() && intPart.front() == '0')
            intPart.remove_prefix(1);
        while (!fracPart.empty() && fracPart.back() == '0')
            fracPart.remove_suffix(1);
        if (intPart.empty() && fracPart.empty())
            return "0";
        std::string out = negative ? "-" : "";
        out += intPart.empty() ? std::string_view("0") : intPart;
        if (!fracPart.empty())
        {
            out += '.';
            out += fracPart;
        }
        return out;
    }
    if (s.empty())
        return "0";
    return ShortestText(LeadingDouble(s));
}

int LeadingInt(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long long v = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
    {
        v = v * 10 + (text[i] - '0');
        // The cap is one above INT_MAX, so that a negated value can still reach INT_MIN exactly,
        // and the next multiplication by 10 cannot overflow a long long.
        if (v > static_cast<long long>(INT_MAX) + 1)
            v = static_cast<long long>(INT_MAX) + 1; // saturated; keep reading the digits
    }
    if (negative)
        v = -v;
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

double LeadingDouble(std::string_view text)
{
    size_t end;
    return ParseDouble(text, end);
}

std::optional<double> WholeNumber(std::string_view text)
{
    std::string_view s = TrimBlanks(text);
    if (s.empty())
        return std::nullopt;
    size_t end;
    double v = ParseDouble(s, end);
    // "12x" stops after 2 of 3 bytes and is refused, where LeadingDouble would give 12.
    if (end != s.size())
        return std::nullopt;
    return v;
}

std::string FixedText(double value, int decimals)
{
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    // The row of nines stands for a failed conversion, so that PutNumber's width check turns it
    // into DBF_E_OVERFLOW.
    if (r.ec != std::errc())
        return std::string(sizeof buf, '9'); // wider than any field
    std::string out(buf, r.ptr);
    // Rounding can leave a sign on zero: -0.001 with 2 decimals is "-0.00" and becomes "0.00".
    if (out[0] == '-' && out.find_first_not_of("-0.") == std::string::npos)
        out.erase(0, 1);
    return out;
}

std::string ShortestText(double value)
{
    if (value == 0)
        value = 0; // no "-0"
    char buf[400];
    // Plain digits unless that is much longer than the exponent form.
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    // 1e20 takes 21 characters and stays in plain digits; 1e30 would take 31 and is written as
    // "1e+30".
    if (r.ec == std::errc() && r.ptr - buf <= 24)
        return std::string(buf, r.ptr);
    r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

} // namespace zdbf
