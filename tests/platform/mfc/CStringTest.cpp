/*
 * Pins down how the wide CString and the narrow CStringA build, compare, format, search, cut and
 * edit text, and how they give out their buffer. Each test makes its own strings, but within a
 * test many checks work on the text left by the one before, so their order matters. Text passes
 * between the two classes through code page 936, while stream output is UTF-8. Searches answer -1
 * when nothing is found, and the cutting calls clamp positions and counts that lie outside the
 * text.
 */
#include "platform/mfc/cstring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <map>
#include <sstream>
#include <unordered_set>
#include <vector>

namespace
{

TEST(CString, Construction)
{
    EXPECT_EQ(CString().GetLength(), 0);
    EXPECT_TRUE(CString(static_cast<const wchar_t*>(nullptr)).IsEmpty());
    EXPECT_EQ(CString(L"图纸"), L"图纸");
    EXPECT_EQ(CString("\xd6\xd0\xce\xc4"), L"中文"); // narrow text is code page 936
    EXPECT_EQ(CString(L'x'), L"x");
    EXPECT_EQ(CString(L'-', 3), L"---");
    EXPECT_EQ(CString(L"abcdef", 3), L"abc");
    EXPECT_EQ(CString(std::wstring(L"std")), L"std");
    EXPECT_EQ(CStringA(L"中文"), "\xd6\xd0\xce\xc4");
    // The second byte alone would be the ASCII letter F, so the conversion has to read both bytes
    // as one character. Going back must give the same two bytes.
    CStringA narrow("\xe9\x46");
    CString wide = narrow;
    EXPECT_EQ(wide, L"镕");
    EXPECT_EQ(CStringA(wide), narrow);
    EXPECT_STREQ(static_cast<LPCTSTR>(CString(L"abc")), L"abc");
    EXPECT_EQ(std::wcslen(CString(L"abc").GetString()), 3u);
}

TEST(CString, AssignmentAndConcatenation)
{
    CString s;
    s = L"ab";
    s += L"cd";
    s += L'e';
    s += CString(L"f");
    // A narrow literal is converted while it is appended to the wide string.
    s += "g";
    EXPECT_EQ(s, L"abcdefg");
    EXPECT_EQ(CString(L"a") + L"b" + L'c' + CString(L"d"), L"abcd");
    EXPECT_EQ(L"x" + CString(L"y"), L"xy");
    EXPECT_EQ(L'x' + CString(L"y"), L"xy");
    s = L'z';
    EXPECT_EQ(s, L"z");
    s = "\xd6\xd0";
    EXPECT_EQ(s, L"中");
    s = s; // self-assignment keeps the text
    EXPECT_EQ(s, L"中");
}

TEST(CString, Comparisons)
{
    CString a(L"apple"), b(L"Banana");
    EXPECT_TRUE(a == L"apple");
    EXPECT_TRUE(L"apple" == a);
    EXPECT_TRUE(a != L"Apple");
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(b < a); // ordinal: 'B' < 'a'
    EXPECT_TRUE(a > L"aaa");
    EXPECT_TRUE(a <= L"apple" && a >= L"apple");
    // A string that is the beginning of another sorts before it.
    EXPECT_LT(a.Compare(L"apples"), 0);
    EXPECT_GT(a.Compare(L"apocalypse"), 0);
    EXPECT_EQ(a.Compare(L"apple"), 0);
    EXPECT_EQ(CString(L"LayerDef.DAT").CompareNoCase(L"LAYERDEF.dat"), 0);
    // With case ignored, a comes before b, the reverse of the ordinal order above.
    EXPECT_LT(a.CompareNoCase(L"BANANA"), 0);
    EXPECT_EQ(a.Collate(L"apple"), 0);
    std::map<CString, int> ordered{{L"b", 2}, {L"a", 1}};
    EXPECT_EQ(ordered.begin()->first, L"a");
    // Equal strings must hash alike, or the second "x" would be kept as a third entry.
    std::unordered_set<CString> set{L"x", L"y", L"x"};
    EXPECT_EQ(set.size(), 2u);
}

TEST(CString, FormatFollowsWindows)
{
    struct Case
    {
        CString got;
        const wchar_t* expected;
    };
    const char* gbk = "\xd6\xd0\xce\xc4"; // 中文
    CString arg(L"参数");
    // The arguments are taken by value, so literals arrive as pointers but CString and
    // std::wstring as whole objects, which Format has to accept for %s.
    auto fmt = [](const wchar_t* f, auto... args)
    {
        CString s;
        s.Format(f, args...);
        return s;
    };
    // In a wide format %s takes wide text and %S narrow text, while %ls and %hs fix the width
    // whatever the format. A width pads on the left, or on the right with a minus sign, and a
    // precision cuts text: %.1s of "ab" is "a". %05.1f rounds 3.14159 to 3.1 and fills up to five
    // characters with zeros. %I64d is the Windows form for 64 bits; 9000000000 does not fit in 32.
    const Case cases[] = {
        {fmt(L"%s", L"wide"), L"wide"},
        {fmt(L"[%s]", arg), L"[参数]"}, // a CString argument, as MFC allows
        {fmt(L"%s=%s", std::wstring(L"k"), arg), L"k=参数"},
        {fmt(L"%S", gbk), L"中文"},
        {fmt(L"%hs", gbk), L"中文"},
        {fmt(L"%ls", L"l"), L"l"},
        {fmt(L"[%6s|%-6s|%.1s]", L"ab", L"ab", L"ab"), L"[    ab|ab    |a]"},
        {fmt(L"%d", 42), L"42"},
        {fmt(L"%05.1f", 3.14159), L"003.1"},
        {fmt(L"%.3f", 2.0), L"2.000"},
        {fmt(L"%I64d", static_cast<long long>(9000000000LL)), L"9000000000"},
        {fmt(L"%x %X %o", 255, 255, 8), L"ff FF 10"},
        {fmt(L"%c%c", L'中', L'文'), L"中文"},
        {fmt(L"NeedUser%d", 3), L"NeedUser3"},
        {fmt(L"%%c"), L"%c"},
        {fmt(L"%s文件只读或损坏！", L"a.dbf"), L"a.dbf文件只读或损坏！"},
        {fmt(L"%s", static_cast<const wchar_t*>(nullptr)), L"(null)"},
        {fmt(L"%.2f", 1.0f), L"1.00"}, // a float arrives as a double
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

TEST(CString, FormatCanUseItselfAndAppend)
{
    CString s(L"x");
    // The target is also both arguments, one of them a pointer into its own buffer, so the result
    // must be complete before the old text is given up.
    s.Format(L"%s+%s", s, s.GetString());
    EXPECT_EQ(s, L"x+x");
    s.AppendFormat(L"[%d]", 7);
    EXPECT_EQ(s, L"x+x[7]");
    wchar_t buf[16] = L"buf";
    s.Format(L"%s", buf);
    EXPECT_EQ(s, L"buf");
}

TEST(CString, NarrowFormat)
{
    CStringA a;
    // In a narrow format the letters change roles: %s takes narrow text and %S wide text, which is
    // converted to code page 936.
    a.Format("%s|%S|%d", "n", L"中", 5);
    EXPECT_EQ(a, "n|\xd6\xd0|5");
}

TEST(CString, Find)
{
    // Positions are a 0, comma 1, b 2, commas 3 and 4, c 5; the length is 6.
    CString s(L"a,b,,c");
    EXPECT_EQ(s.Find(L','), 1);
    EXPECT_EQ(s.Find(L',', 2), 3);
    EXPECT_EQ(s.Find(L'x'), -1);
    EXPECT_EQ(s.Find(L',', 6), -1);
    EXPECT_EQ(s.Find(L',', -1), -1);
    EXPECT_EQ(s.Find(L",,"), 3);
    EXPECT_EQ(s.Find(L"c", 5), 5);
    EXPECT_EQ(s.Find(L"", 6), 6); // the empty string is found where the search starts
    EXPECT_EQ(s.Find(L"", 7), -1);
    EXPECT_EQ(s.Find(L"zz"), -1);
    EXPECT_EQ(s.ReverseFind(L','), 4);
    EXPECT_EQ(s.ReverseFind(L'q'), -1);
    // The earliest match in the text counts, not the order of the set: b at 2 comes before c at 5.
    EXPECT_EQ(s.FindOneOf(L"cb"), 2);
    EXPECT_EQ(s.FindOneOf(L"xyz"), -1);
    EXPECT_EQ(CString(L"C:\\dir\\图纸.dwg").ReverseFind(L'\\'), 6);
}

TEST(CString, MidLeftRightClamp)
{
    CString s(L"abcdef");
    EXPECT_EQ(s.Mid(2), L"cdef");
    EXPECT_EQ(s.Mid(2, 2), L"cd");
    EXPECT_EQ(s.Mid(4, 10), L"ef");
    // A negative start becomes 0 but the count stays 3, so the result is "abc" and not just "a".
    EXPECT_EQ(s.Mid(-2, 3), L"abc");
    EXPECT_EQ(s.Mid(6), L"");
    EXPECT_EQ(s.Mid(10), L"");
    EXPECT_EQ(s.Mid(1, -1), L"");
    // Start plus count would overflow an int here, so the count has to be limited without forming
    // that sum.
    EXPECT_EQ(s.Mid(1, 0x7fffffff), L"bcdef");
    EXPECT_EQ(s.Left(2), L"ab");
    EXPECT_EQ(s.Left(10), L"abcdef");
    EXPECT_EQ(s.Left(-1), L"");
    EXPECT_EQ(s.Right(2), L"ef");
    EXPECT_EQ(s.Right(10), L"abcdef");
    EXPECT_EQ(s.Right(0), L"");
}

TEST(CString, Tokenize)
{
    struct Case
    {
        const wchar_t* text;
        const wchar_t* delims;
        std::vector<std::wstring> tokens;
    } cases[] = {
        {L"a,b,c", L",", {L"a", L"b", L"c"}},
        {L",,a,,b,", L",", {L"a", L"b"}},
        {L"  one two\tthree ", L" \t", {L"one", L"two", L"three"}},
        {L",,,", L",", {}},
        {L"", L",", {}},
        {L"whole", L",", {L"whole"}},
    };
    for (const Case& c : cases)
    {
        CString s(c.text);
        std::vector<std::wstring> got;
        int pos = 0;
        // The position is tested after the call, because only a call that finds no token sets it
        // to -1. Runs of delimiters are skipped, so no empty tokens come out.
        for (CString t = s.Tokenize(c.delims, pos); pos != -1; t = s.Tokenize(c.delims, pos))
            got.push_back(t.GetString());
        EXPECT_EQ(got, c.tokens) << c.text;
    }
    // The position moves past the delimiter that ended the token: "a" ends at 1, giving 2. The
    // last token ends at the length 3 and gives 4, not -1, so a loop that tests for -1 does not
    // lose it.
    CString s(L"a;b");
    int pos = 0;
    EXPECT_EQ(s.Tokenize(L";", pos), L"a");
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(s.Tokenize(L";", pos), L"b");
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(s.Tokenize(L";", pos), L"");
    EXPECT_EQ(pos, -1);
    pos = 1;
    EXPECT_EQ(s.Tokenize(L"", pos), L";b"); // no delimiters: the rest, and pos stays
    EXPECT_EQ(pos, 1);
}

TEST(CString, Trim)
{
    EXPECT_EQ(CString(L" \t a b \r\n").Trim(), L"a b");
    EXPECT_EQ(CString(L"\u3000中文\u3000").Trim(), L"中文"); // the full-width space is white space
    EXPECT_EQ(CString(L"  x ").TrimLeft(), L"x ");
    EXPECT_EQ(CString(L"  x ").TrimRight(), L"  x");
    EXPECT_EQ(CString(L"xxaxx").Trim(L'x'), L"a");
    EXPECT_EQ(CString(L"xxaxx").TrimLeft(L'x'), L"axx");
    EXPECT_EQ(CString(L"xxaxx").TrimRight(L'x'), L"xxa");
    // Only the right end is trimmed, so the zero before the point stays.
    EXPECT_EQ(CString(L"0.5000").TrimRight(L"0"), L"0.5");
    // A string argument is a set of characters to strip in whatever order they occur, not a piece
    // of text to match.
    EXPECT_EQ(CString(L"[(a)]").Trim(L"[]()"), L"a");
    EXPECT_EQ(CString(L"xxxx").Trim(L'x'), L"");
    EXPECT_EQ(CString(L"   ").Trim(), L"");
    EXPECT_EQ(CString(L"ab").Trim(L""), L"ab");
    EXPECT_EQ(CStringA(" a ").Trim(), "a");
}

TEST(CString, ReplaceRemoveInsertDelete)
{
    CString s(L"a.b.c");
    EXPECT_EQ(s.Replace(L'.', L'\\'), 2);
    EXPECT_EQ(s, L"a\\b\\c");
    EXPECT_EQ(s.Replace(L'q', L'r'), 0);

    CString t(L"aaaa");
    EXPECT_EQ(t.Replace(L"aa", L"b"), 2); // left to right, no overlaps
    EXPECT_EQ(t, L"bb");
    EXPECT_EQ(t.Replace(L"b", L"bcb"), 2); // the replacement is not searched again
    EXPECT_EQ(t, L"bcbbcb");
    EXPECT_EQ(t.Replace(L"", L"x"), 0);
    // A null replacement deletes the matches: "bcbbcb" without its two c is "bbbb".
    EXPECT_EQ(t.Replace(L"c", static_cast<const wchar_t*>(nullptr)), 2);
    EXPECT_EQ(t, L"bbbb");
    EXPECT_EQ(t.Replace(L"zz", L"y"), 0);

    CString r(L"a b c ");
    EXPECT_EQ(r.Remove(L' '), 3);
    EXPECT_EQ(r, L"abc");

    CString i(L"ac");
    EXPECT_EQ(i.Insert(1, L'b'), 3);
    EXPECT_EQ(i, L"abc");
    // Positions outside the text are moved to the nearest end, so -5 inserts in front and 100
    // appends.
    EXPECT_EQ(i.Insert(-5, L"<"), 4);
    EXPECT_EQ(i.Insert(100, L">"), 5);
    EXPECT_EQ(i, L"<abc>");
    // The source lies inside the string being changed, so it must survive the move or regrowth of
    // the buffer: "<" + "<abc>" + "abc>" has 10 characters.
    EXPECT_EQ(i.Insert(1, i.GetString()), 10);
    EXPECT_EQ(i, L"<<abc>abc>");

    CString d(L"abcdef");
    EXPECT_EQ(d.Delete(1), 5);
    EXPECT_EQ(d, L"acdef");
    // Delete returns the new length, and a count that is too large stops at the end of the text.
    EXPECT_EQ(d.Delete(2, 100), 2);
    EXPECT_EQ(d, L"ac");
    // A start past the end removes nothing, while the negative start below counts as 0 and removes
    // the "a".
    EXPECT_EQ(d.Delete(5, 1), 2);
    EXPECT_EQ(d.Delete(-1, 1), 1);
    EXPECT_EQ(d, L"c");
}

TEST(CString, CaseAndReverse)
{
    CString s(L"Abc中äZ");
    // The case calls change the string in place, so each works on a copy. Only the ASCII letters
    // change; ä keeps its case.
    EXPECT_EQ(CString(s).MakeUpper(), L"ABC中äZ");
    EXPECT_EQ(CString(s).MakeLower(), L"abc中äz");
    EXPECT_EQ(CString(L"图纸ab").MakeReverse(), L"ba纸图");
}

TEST(CString, Spans)
{
    CString s(L"123abc456");
    // A span always starts at the first character and ends at the first one that breaks the rule,
    // so the "456" is not reached.
    EXPECT_EQ(s.SpanIncluding(L"0123456789"), L"123");
    EXPECT_EQ(s.SpanExcluding(L"abc"), L"123");
    EXPECT_EQ(s.SpanIncluding(L"x"), L"");
    EXPECT_EQ(s.SpanExcluding(L"x"), s);
}

TEST(CString, CharacterAccess)
{
    CString s(L"abc");
    EXPECT_EQ(s.GetAt(1), L'b');
    EXPECT_EQ(s[2], L'c');
    s.SetAt(0, L'X');
    EXPECT_EQ(s, L"Xbc");
    s.Empty();
    EXPECT_TRUE(s.IsEmpty());
}

#ifndef NDEBUG
TEST(CStringDeathTest, GetAtOutOfRangeAssertsInDebugBuilds)
{
    CString s(L"abc");
    // Index 3 equals the length, so even the place of the terminator is out of range. The death
    // test runs the call in a child process and looks for the message in its error output.
    EXPECT_DEATH(s.GetAt(3), "out of range");
}
#endif

TEST(CString, GetBufferAndReleaseBuffer)
{
    CString s(L"ab");
    // The buffer holds the old text and has room for at least 260 characters. ReleaseBuffer must
    // follow a write, as it sets the length anew from the first NUL.
    wchar_t* p = s.GetBuffer(260);
    EXPECT_EQ(std::wcscmp(p, L"ab"), 0);
    std::wcscpy(p, L"C:\\Temp\\");
    s.ReleaseBuffer();
    EXPECT_EQ(s, L"C:\\Temp\\");
    EXPECT_EQ(s.GetLength(), 8);

    p = s.GetBuffer(4);
    p[2] = 0;
    s.ReleaseBuffer(); // up to the first NUL
    EXPECT_EQ(s, L"C:");

    p = s.GetBuffer(10);
    std::wmemcpy(p, L"0123456789", 10);
    // No terminator was written after the ten digits, so the length is passed instead of searched
    // for.
    s.ReleaseBuffer(4); // an explicit length
    EXPECT_EQ(s, L"0123");

    p = s.GetBuffer();
    p[0] = L'X';
    s.ReleaseBuffer();
    EXPECT_EQ(s, L"X123");

    // A buffer asked for and left alone keeps the text.
    s.GetBuffer(100);
    s.ReleaseBuffer();
    EXPECT_EQ(s, L"X123");

    // The length is 3 from this call on, so the text can be compared before the buffer is
    // released. ReleaseBuffer then finds 3 again, although the test writes no NUL itself.
    p = s.GetBufferSetLength(3);
    p[0] = L'a';
    p[1] = L'b';
    p[2] = L'c';
    EXPECT_EQ(s, L"abc");
    s.ReleaseBuffer();
    EXPECT_EQ(s, L"abc");
}

TEST(CString, NarrowBuffer)
{
    CStringA a;
    char* p = a.GetBuffer(16);
    std::strcpy(p, "\xd6\xd0");
    a.ReleaseBuffer();
    // The narrow length counts bytes: one Chinese character takes two.
    EXPECT_EQ(a.GetLength(), 2);
    EXPECT_EQ(CString(a), L"中");
}

TEST(CString, StreamsAsUtf8)
{
    std::ostringstream os;
    os << CString(L"图纸");
    // Three bytes for each of the two characters; code page 936 would give two.
    EXPECT_EQ(os.str(), "\xe5\x9b\xbe\xe7\xba\xb8");
}

} // namespace
