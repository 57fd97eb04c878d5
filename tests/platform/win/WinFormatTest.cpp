/*
 * Checks how WinFormat expands Windows-style format strings, and how the swprintf_s and _snwprintf
 * families report text that does not fit. A test passes a format with known arguments and compares
 * the whole result, or the buffer together with the return value. Narrow text here is GBK bytes
 * and wide text is wchar_t, so the choice between %s and %S also decides whether text is
 * converted. The tests share no state and can run in any order.
 */
#include "platform/win/winformat.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace
{

TEST(WinFormat, WideFormatStringsFollowWindows)
{
    const wchar_t* wide = L"图纸";
    const char* gbk = "\xd6\xd0\xce\xc4"; // 中文
    EXPECT_EQ(WinFormat(L"[%s]", wide), L"[图纸]");
    EXPECT_EQ(WinFormat(L"[%ls|%ws]", wide, wide), L"[图纸|图纸]");
    EXPECT_EQ(WinFormat(L"[%S|%hs]", gbk, gbk), L"[中文|中文]");
    EXPECT_EQ(WinFormat(L"[%c%lc%wc]", L'图', L'纸', L'x'), L"[图纸x]");
    EXPECT_EQ(WinFormat(L"[%hc%C]", 'a', 'b'), L"[ab]");
    EXPECT_EQ(WinFormat(L"%s文件只读或损坏！", L"C:\\a.dwg"), L"C:\\a.dwg文件只读或损坏！");
}

TEST(WinFormat, NarrowFormatStringsAreTheOtherWayRound)
{
    EXPECT_EQ(WinFormat("[%s|%hs]", "ab", "cd"), "[ab|cd]");
    EXPECT_EQ(WinFormat("[%S|%ls|%ws]", L"中", L"文", L"x"), "[\xd6\xd0|\xce\xc4|x]");
    // The literal is split before b because b is a hex digit and would be read as part of the
    // escape.
    EXPECT_EQ(WinFormat("[%c%C%lc]", 'a', L'中', L'b'), "[a\xd6\xd0"
                                                        "b]");
}

TEST(WinFormat, NullStringsPrintNull)
{
    EXPECT_EQ(WinFormat(L"%s,%S", static_cast<const wchar_t*>(nullptr), static_cast<const char*>(nullptr)),
              L"(null),(null)");
    EXPECT_EQ(WinFormat("%s", static_cast<const char*>(nullptr)), "(null)");
}

TEST(WinFormat, WidthPrecisionAndStar)
{
    EXPECT_EQ(WinFormat(L"[%5s|%-5s|%.2s|%5.1s]", L"ab", L"ab", L"abcd", L"xyz"), L"[   ab|ab   |ab|    x]");
    EXPECT_EQ(WinFormat(L"[%*d|%-*d|%.*f]", 4, 7, 4, 7, 2, 3.14159), L"[   7|7   |3.14]");
    // A negative star width means left alignment: -4 pads 7 on the right to four columns.
    EXPECT_EQ(WinFormat(L"[%*d]", -4, 7), L"[7   ]");
    // Precision counts characters of the wide result, not source bytes: 3 keeps 中, 文 and a, which
    // take five GBK bytes.
    EXPECT_EQ(WinFormat(L"[%.3S]", "\xd6\xd0\xce\xc4"
                                   "abc"),
              L"[中文a]");
    // Here precision counts bytes of the narrow result: 中 uses two of three, and 文 would need a
    // fourth.
    EXPECT_EQ(WinFormat("[%.3S]", L"中文"), "[\xd6\xd0]"); // never half a character
    EXPECT_EQ(WinFormat(L"[%05d|%+d|% d|%#x|%#o]", 42, 42, 42, 255, 8), L"[00042|+42| 42|0xff|010]");
}

TEST(WinFormat, IntegerSizes)
{
    EXPECT_EQ(WinFormat(L"%I64d", static_cast<long long>(-1234567890123LL)), L"-1234567890123");
    EXPECT_EQ(WinFormat(L"%I64u", 18446744073709551615ULL), L"18446744073709551615");
    EXPECT_EQ(WinFormat(L"%I64x|%I64X", 0xABCDEF0123ULL, 0xABCDEF0123ULL), L"abcdef0123|ABCDEF0123");
    EXPECT_EQ(WinFormat(L"%I32d|%Id|%zu", -5, static_cast<intptr_t>(-6), static_cast<size_t>(7)), L"-5|-6|7");
    EXPECT_EQ(WinFormat(L"%lld|%llu", LLONG_MIN, ULLONG_MAX), L"-9223372036854775808|18446744073709551615");
    // Values wrap to the named size: 70000 - 65536 = 4464 in 16 bits, 300 - 256 = 44 in 8.
    EXPECT_EQ(WinFormat(L"%hd|%hu|%hhd", 70000, 70000, 300), L"4464|4464|44");
    // long is 32 bits on Windows: %ld reads 32 bits whatever is passed.
    EXPECT_EQ(WinFormat(L"%ld|%lu|%lx", -1, 4000000000u, -1), L"-1|4000000000|ffffffff");
    EXPECT_EQ(WinFormat(L"%ld,", static_cast<long>(123456)), L"123456,");
}

TEST(WinFormat, FloatsAsC)
{
    EXPECT_EQ(WinFormat(L"%.1f|%.3f|%.0f|%f", 2.26, 1.00049, 2.6, 1.5), L"2.3|1.000|3|1.500000");
    EXPECT_EQ(WinFormat(L"%e|%g|%G|%lf", 12345.678, 0.0001, 1e20, 0.5),
              L"1.234568e+04|0.0001|1E+20|0.500000");
    EXPECT_EQ(WinFormat(L"%8.2f|%-8.2f|", 3.14159, 3.14159), L"    3.14|3.14    |");
}

TEST(WinFormat, PercentPointerAndOddities)
{
    EXPECT_EQ(WinFormat(L"100%%"), L"100%");
    EXPECT_EQ(WinFormat(L"%%c %%p"), L"%c %p");
    EXPECT_EQ(WinFormat(L"%p", reinterpret_cast<void*>(0x1234ABCD)), L"000000001234ABCD");
    int count = 77;
    // The pointer for %n is still consumed though nothing is stored through it, so %d reads 5.
    EXPECT_EQ(WinFormat(L"ab%ncd%d", &count, 5), L"abcd5");
    EXPECT_EQ(count, 77); // %n is refused
    EXPECT_EQ(WinFormat(L"50%"), L"50%");
    // An unknown conversion is copied as text and takes no argument, which leaves 3 for %d.
    EXPECT_EQ(WinFormat(L"%y%d", 3), L"%y3");
}

TEST(WinFormat, CharZeroIsKept)
{
    std::wstring s = WinFormat(L"a%cb", 0);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[1], L'\0');
}

TEST(WinFormat, CrtWrappers)
{
    wchar_t buf[8];
    EXPECT_EQ(swprintf_s(buf, L"%s=%d", L"a", 12), 4);
    EXPECT_STREQ(buf, L"a=12");
    // Nine characters and a terminator exceed 8, so the call fails and empties the buffer.
    EXPECT_EQ(swprintf_s(buf, 8, L"%s", L"too long!"), -1);
    EXPECT_STREQ(buf, L"");

    wchar_t cut[4] = {L'x', L'x', L'x', L'x'};
    // Truncation fills all four places and leaves no terminator, so the check below passes an
    // explicit length.
    EXPECT_EQ(_snwprintf(cut, 4, L"%d", 123456), -1);
    EXPECT_EQ(std::wstring(cut, 4), L"1234");
    EXPECT_EQ(_snwprintf(cut, 4, L"%d", 12), 2);
    EXPECT_STREQ(cut, L"12");
    EXPECT_EQ(_snwprintf(nullptr, 0, L"%d", 12345), 5);
    EXPECT_EQ(_scwprintf(L"%s%S", L"中", "ab"), 3);

    char nbuf[16];
    EXPECT_EQ(sprintf_s(nbuf, "%S%d", L"中", 7), 3);
    EXPECT_STREQ(nbuf, "\xd6\xd0"
                       "7");
    EXPECT_EQ(_snprintf(nbuf, 2, "%d", 123), -1);
}

} // namespace
