// How the drawing writer spells values: reals in the shortest form that
// reads back the same (as std::to_chars gives it, with ".0" on a whole
// number), text as UTF-8 with caret escapes, codes right-aligned in three
// columns. Each checked against a plain reference of the rule, over values
// the faster paths treat specially.
#include "tests/fixtures.h"
#include "dxf_testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <vector>

using namespace dxftest;

namespace
{
std::string referenceReal(double v)
{
    if (std::isnan(v))
        v = 0.0;
    else if (std::isinf(v))
        v = v > 0 ? 1e300 : -1e300;
    if (v == 0.0)
        v = 0.0;
    char buf[64];
    std::string s(buf, std::to_chars(buf, buf + sizeof(buf), v).ptr);
    if (s.find_first_of(".eE") == std::string::npos)
        s += ".0";
    return s;
}

// The caret escapes and UTF-8 of a value line, one character at a time.
std::string referenceText(const std::wstring& s)
{
    std::wstring esc;
    for (size_t i = 0; i < s.size(); ++i)
    {
        const wchar_t c = s[i];
        if (c < 0x20)
        {
            esc += L'^';
            esc += static_cast<wchar_t>(c + L'@');
        }
        else if (c == L'^' && i + 1 < s.size() &&
                 (s[i + 1] == L' ' || (s[i + 1] >= L'@' && s[i + 1] <= L'_')))
            esc += L"^ ";
        else
            esc += c;
    }
    std::string out;
    for (wchar_t wc : esc)
    {
        auto c = static_cast<uint32_t>(wc);
        if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0x800)
            out += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
        else if (c < 0x10000)
            out += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                    static_cast<char>(0x80 | (c & 0x3F))};
        else if (c <= 0x10FFFF)
            out += {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
                    static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
        else
            out += "\xEF\xBF\xBD";
    }
    return out;
}
} // namespace

TEST(DxfWriterText, RealsTakeTheShortestFormThatReadsBack)
{
    // Whole numbers where the exponent form starts to be shorter, few and
    // many decimals, the edges of the fast path (10^15, six decimals,
    // 0.001 against 1e-04), halves and numbers just beside a short one.
    const std::vector<double> wholes = {1,
                                        10,
                                        99999,
                                        100000,
                                        120000,
                                        1234500000,
                                        1e14,
                                        1e15,
                                        1e15 - 1,
                                        1e15 + 2,
                                        999999999999999,
                                        9007199254740993.0,
                                        4503599627370495.5,
                                        1e21,
                                        -100000};
    const std::vector<double> parts = {0.5,       0.25,          0.1 + 0.2, 0.3,        100.5,
                                       0.001,     0.0001,        0.00012,   0.0012,     1.000001,
                                       1.0000001, 123456.789012, 0.1234565, 12.3456785, -0.001};
    const std::vector<double> others = {5e-324, 1e-7, 2.5e-12, 1e300, 1.0 / 3, -0.0};
    std::vector<double> edges = wholes;
    edges.insert(edges.end(), parts.begin(), parts.end());
    edges.insert(edges.end(), others.begin(), others.end());
    for (double v : edges)
    {
        EXPECT_EQ(zhost::dxfFormatReal(v), referenceReal(v)) << v;
        EXPECT_EQ(zhost::dxfFormatReal(-v), referenceReal(-v)) << -v;
        EXPECT_EQ(zhost::dxfFormatReal(std::nextafter(v, 1e300)), referenceReal(std::nextafter(v, 1e300)))
            << v;
    }
    EXPECT_EQ(zhost::dxfFormatReal(std::nan("")), "0.0");
    EXPECT_EQ(zhost::dxfFormatReal(HUGE_VAL), "1e+300");

    std::mt19937_64 rng(47);
    std::uniform_int_distribution<uint64_t> mantissa(0, 999999999999999ULL);
    std::uniform_int_distribution<int> decimals(0, 8);
    int wrong = 0;
    for (int i = 0; i < 200000 && wrong < 10; ++i)
    {
        // Numbers of up to eight decimals (what drawings mostly hold), and
        // any bit pattern at all.
        double v = static_cast<double>(mantissa(rng) >> (i % 48)) / std::pow(10.0, decimals(rng));
        if (i % 4 == 3)
        {
            const uint64_t bits = rng();
            std::memcpy(&v, &bits, sizeof(v));
        }
        if (i % 2)
            v = -v;
        const std::string got = zhost::dxfFormatReal(v), want = referenceReal(v);
        if (got != want)
        {
            ++wrong;
            ADD_FAILURE() << "got " << got << " for " << want;
        }
    }
}

TEST(DxfWriterText, TextIsWrittenAsUtf8WithCaretEscapes)
{
    std::wstring longText;
    for (int i = 0; i < 30000; ++i)
        longText += i % 7 == 0 ? L"名" : i % 11 == 0 ? L"^" : i % 13 == 0 ? L"\t" : L"w";
    // A caret and the letter it would escape on either side of every
    // multiple of 4096 characters (where a long text is taken in pieces).
    for (size_t at = 4095; at + 1 < longText.size(); at += 4096)
    {
        longText[at] = L'^';
        longText[at + 1] = L'J';
    }
    const std::wstring cases[] = {
        L"plain",
        L"two\nlines\r\tand a bell \a",
        L"^J ^ ^@ ^_ ^` ^a ^",
        L"^",
        L"名称 \u00e9 \u0800 \uffff",
        std::wstring(1, static_cast<wchar_t>(0x1F600)) + L" after",
        std::wstring(1, static_cast<wchar_t>(0xD800)) + std::wstring(1, static_cast<wchar_t>(0xDFFF)),
        std::wstring(1, static_cast<wchar_t>(0x110000)) + L"x",
        longText,
    };
    for (const std::wstring& s : cases)
    {
        SCOPED_TRACE(s.size());
        AcDbDatabase db(true, true);
        add(db, new AcDbText(AcGePoint3d(1, 2, 0), s.c_str(), AcDbObjectId(), 2.5, 0));
        const std::string out = writeText(db);
        const std::string want = "  1\r\n" + referenceText(s) + "\r\n";
        EXPECT_NE(out.find(want), std::string::npos) << firstDifference(out, want);
    }
}

TEST(DxfWriterText, CodesAreRightAlignedInThreeColumns)
{
    AcDbDatabase db(true, true);
    auto* t = new AcDbText(AcGePoint3d(1, 2, 0), L"x", AcDbObjectId(), 2.5, 0);
    ASSERT_EQ(t->setXdataGroups({DxfGroup::str(1001, L"ZAPI_TEST"), DxfGroup::integer(1070, 7)}, false),
              Acad::eOk);
    add(db, t);
    const std::string out = writeText(db);
    EXPECT_EQ(out.rfind("  0\r\nSECTION\r\n  2\r\nHEADER\r\n", 0), 0u);
    EXPECT_NE(out.find("\r\n 10\r\n1.0\r\n 20\r\n2.0\r\n"), std::string::npos);
    EXPECT_NE(out.find("\r\n100\r\nAcDbText\r\n"), std::string::npos);
    EXPECT_NE(out.find("\r\n1001\r\nZAPI_TEST\r\n1070\r\n7\r\n"), std::string::npos);
    EXPECT_NE(out.find("\r\n  0\r\nEOF\r\n"), std::string::npos);
}

TEST(DxfWriterText, TheHandleSeedIsAboveEveryHandleWrittenAlsoWhenItGainsADigit)
{
    // The handles of BLOCK, ENDBLK and SEQEND are handed out while the
    // drawing is written: from just below 0x1000 they take the seed to four
    // digits, one more than it had when the header was begun.
    for (uint64_t below : {uint64_t(0x1000)})
        for (uint64_t short_ : {uint64_t(2), uint64_t(40)})
        {
            SCOPED_TRACE(below - short_);
            AcDbDatabase db(true, true);
            while (db.handseed().value() < below - short_)
                add(db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)));
            const std::string out = writeText(db);
            std::istringstream in(out);
            std::string code, value;
            uint64_t maxHandle = 0, seed = 0;
            bool seedNext = false;
            while (std::getline(in, code) && std::getline(in, value))
            {
                value.erase(value.find_last_not_of('\r') + 1);
                code.erase(code.find_last_not_of('\r') + 1);
                const uint64_t v = std::strtoull(value.c_str(), nullptr, 16);
                if (seedNext && code == "  5")
                    seed = v;
                else if (code == "  5" || code == "105")
                    maxHandle = std::max(maxHandle, v);
                seedNext = code == "  9" && value == "$HANDSEED";
            }
            EXPECT_GT(seed, maxHandle);
            EXPECT_GE(maxHandle, below - short_);
            AcDbDatabase back(false, true);
            ASSERT_EQ(readText(back, out), Acad::eOk);
            EXPECT_EQ(writeText(back), out);
        }
}
