/*
 * Converts text between GBK or UTF-8 bytes and wide strings, both through the short helpers and
 * through the two Win32 calls. The helpers replace what they cannot convert, while the Win32 calls
 * also report sizes, error codes and the use of a default character. The failure tests set the
 * last error to 0 first, so that the code they read comes from the call under test. The final test
 * runs conversions on several threads at once.
 */
#include "platform/win/codepage.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{

// Each pair is checked in both directions, so only text that comes back exactly as it went in
// belongs in the table.
struct GbkCase
{
    const char* gbk;
    const wchar_t* wide;
};

// Characters outside GB2312 are the point: the small Roman numerals A2A1-A2AA,
// 镕 and 喆 (GBK extensions), and the euro sign at 0x80.
const GbkCase kGbkCases[] = {
    {"", L""},
    {"plain ascii\r\n", L"plain ascii\r\n"},
    {"\xd6\xd0\xce\xc4", L"中文"},
    {"\xcd\xbc\xd6\xbd.dwg", L"图纸.dwg"},
    {"\xa2\xa1\xa2\xa2\xa2\xaa", L"ⅰⅱⅹ"},
    {"\xe9\x46", L"镕"},
    {"\x86\xb4", L"喆"},
    {"\x80", L"€"},
    {"a\xd6\xd0"
     "b\xce\xc4"
     "c",
     L"a中b文c"},
};

TEST(CodePage, GbkRoundTrip)
{
    for (const GbkCase& c : kGbkCases)
    {
        SCOPED_TRACE(c.gbk);
        EXPECT_EQ(GbkToWide(c.gbk), c.wide);
        EXPECT_EQ(WideToGbk(c.wide), c.gbk);
    }
}

TEST(CodePage, InvalidBytesBecomeQuestionMarks)
{
    // A lone lead byte at the end, and a lead byte before an ASCII byte that
    // cannot trail: the ASCII byte survives.
    EXPECT_EQ(GbkToWide("ab\xd6"), L"ab?");
    EXPECT_EQ(GbkToWide("\xd6\x20x"), L"? x");
    // 0xFF cannot begin a pair, so it alone turns into a question mark and the two bytes after it
    // are still read together.
    EXPECT_EQ(GbkToWide("\xd6\xd0\xff\xce\xc4"), L"中?文");
}

TEST(CodePage, CharactersGbkLacksBecomeQuestionMarks)
{
    // One character outside the basic plane gives one question mark, not one for each half of a
    // surrogate pair.
    EXPECT_EQ(WideToGbk(L"a\U0001F600b"), "a?b");
    EXPECT_EQ(WideToGbk(L"\u0E01"), "?"); // Thai
}

TEST(CodePage, MultiByteToWideCharCountsTheNulWithMinusOne)
{
    const char* src = "\xd6\xd0\xce\xc4";
    // With -1 the source is read up to its null, which is counted too: two characters and the null
    // make 3. With the length of 4 bytes given, the null is left out and the answer is 2.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, src, -1, nullptr, 0), 3);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, src, 4, nullptr, 0), 2);
    // Filled with x beforehand, so that the comparison below succeeds only if the conversion
    // writes the terminator itself.
    wchar_t buf[8] = {L'x', L'x', L'x', L'x'};
    EXPECT_EQ(MultiByteToWideChar(936, 0, src, -1, buf, 8), 3);
    EXPECT_STREQ(buf, L"中文");
}

TEST(CodePage, AllAnsiCodePagesMeanGbk)
{
    for (UINT cp : {CP_ACP, CP_OEMCP, CP_THREAD_ACP, 936u})
    {
        wchar_t buf[4] = {};
        // The second byte, 0x46, is also the letter F in ASCII. A decoder that did not treat the
        // two bytes as a pair would answer 2 instead of 1.
        EXPECT_EQ(MultiByteToWideChar(cp, 0, "\xe9\x46", 2, buf, 4), 1) << cp;
        EXPECT_EQ(buf[0], L'镕') << cp;
    }
}

TEST(CodePage, SmallBufferFails)
{
    wchar_t wbuf[2];
    SetLastError(0);
    // "abc" with its null needs 4 places and there are 2. Below, two characters of two bytes each
    // and a null need 5 bytes, and there are 3.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, wbuf, 2), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    char buf[3];
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"中文", -1, buf, 3, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST(CodePage, BadArgumentsFail)
{
    SetLastError(0);
    // A length of zero is an error, not an empty conversion.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 0, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    SetLastError(0);
    // An unsupported code page is refused as a bad parameter instead of falling back to GBK.
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -1, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(CodePage, StrictDecodingRefusesBadBytes)
{
    SetLastError(0);
    // The lone lead byte fails the whole call under the strict flag; without the flag the same
    // input gives two characters, the second a question mark.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, "a\xd6", 2, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
    wchar_t buf[4];
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "a\xd6", 2, buf, 4), 2);
    EXPECT_EQ(buf[1], L'?');
}

TEST(CodePage, WideCharToMultiByteSizesAndDefaultChar)
{
    // Two bytes for each Chinese character, one for the letter and one for the null make 6. With
    // the length of 3 stated, the null drops out and 5 remain.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"中文a", -1, nullptr, 0, nullptr, nullptr), 6);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"中文a", 3, nullptr, 0, nullptr, nullptr), 5);
    char buf[8] = {};
    // Starts as TRUE, so the later FALSE must have been written by the call.
    BOOL used = TRUE;
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"中", -1, buf, 8, nullptr, &used), 3);
    EXPECT_STREQ(buf, "\xd6\xd0");
    EXPECT_FALSE(used);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"a\u0E01", 2, buf, 8, "#", &used), 2);
    // An explicit source length adds no terminator, so the string is built from the returned count
    // of 2.
    EXPECT_EQ(std::string(buf, 2), "a#");
    EXPECT_TRUE(used);
}

TEST(CodePage, Utf8)
{
    EXPECT_EQ(Utf8ToWide("\xe4\xb8\xad\xe6\x96\x87"), L"中文");
    EXPECT_EQ(WideToUtf8(L"中文\U0001F600"), "\xe4\xb8\xad\xe6\x96\x87\xf0\x9f\x98\x80");
    // In UTF-8 a bad byte becomes U+FFFD, unlike the question mark used for GBK.
    EXPECT_EQ(Utf8ToWide("a\xffz"), L"a\uFFFDz");
    wchar_t buf[4];
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xe9\x95\x95", -1, buf, 4), 2);
    EXPECT_EQ(buf[0], L'镕');
    SetLastError(0);
    // Win32 allows no default character with UTF-8, even where none would be needed.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"a", 1, nullptr, 0, "?", nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(CodePage, ThreadsConvertIndependently)
{
    std::vector<std::thread> threads;
    // Sized before the threads start, so each thread writes only its own element and the vector
    // never moves under them. The sums are read after every join.
    std::vector<int> good(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [t, &good]
            {
                for (int i = 0; i < 2000; ++i)
                    good[t] +=
                        GbkToWide("\xd6\xd0\xe9\x46") == L"中镕" && WideToGbk(L"图纸") == "\xcd\xbc\xd6\xbd";
            });
    for (auto& th : threads)
        th.join();
    for (int g : good)
        EXPECT_EQ(g, 2000);
}

} // namespace
