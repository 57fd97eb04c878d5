// How the reader splits a drawing file into groups: the rules that a faster
// tokenizer must keep, each checked on what a command sees after reading,
// and the line a refused file is refused at.
#include "tests/fixtures.h"
#include "dxf_testutil.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace dxftest;

namespace
{
// A drawing of one TEXT entity with the given groups of its own, its lines
// ended by eol.
std::string textDrawing(const std::string& textGroups, const std::string& eol = "\n")
{
    const std::string head = "0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\nNOTES\n40\n2.5\n";
    const std::string tail = "0\nENDSEC\n0\nEOF\n";
    return withLineEnds(head + textGroups + tail, '\n', eol);
}

AcDbText* onlyText(AcDbDatabase& db)
{
    std::vector<AcDbObjectId> ids = entitiesOf(db.modelSpaceId());
    return ids.size() == 1 ? AcDbText::cast(live(ids[0])) : nullptr;
}
} // namespace

TEST(DxfTokens, ValueLinesAreReadAsTheirKindSays)
{
    struct Case
    {
        const char* what;
        std::string groups;
        double x;
        std::wstring text;
    };
    const std::string longText(200000, 'W');
    const Case cases[] = {
        {"trailing blanks after a real", "10\n1.5   \n20\n2\n1\nA\n", 1.5, L"A"},
        {"trailing blanks after a string are the string's", "10\n1\n20\n2\n1\nA  \n", 1.0, L"A  "},
        {"an empty string value", "10\n1\n20\n2\n1\n\n", 1.0, L""},
        {"a real with an exponent", "10\n1e+10\n20\n2\n1\nA\n", 1e10, L"A"},
        {"a negative zero", "10\n-0.0\n20\n2\n1\nA\n", 0.0, L"A"},
        {"codes with leading and trailing blanks", "  10\n7.25\n 20 \n2\n1\nA\n", 7.25, L"A"},
        {"a very long line", "10\n3\n20\n2\n1\n" + longText + "\n", 3.0, std::wstring(longText.size(), L'W')},
    };
    for (const Case& c : cases)
        for (const char* eol : {"\n", "\r\n"})
        {
            SCOPED_TRACE(std::string(c.what) + (eol[0] == '\r' ? " (CR LF)" : " (LF)"));
            AcDbDatabase db(false, true);
            ASSERT_EQ(readText(db, textDrawing(c.groups, eol)), Acad::eOk);
            AcDbText* t = onlyText(db);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->position().x, c.x);
            EXPECT_EQ(t->position().y, 2.0);
            EXPECT_EQ(t->textString(), c.text);
            EXPECT_EQ(t->layer(), L"NOTES");
        }
}

TEST(DxfTokens, RealsAreWrittenBackInTheirShortestForm)
{
    AcDbDatabase db(false, true);
    ASSERT_EQ(readText(db, textDrawing("10\n-0.0\n20\n1e+10\n1\nA\n")), Acad::eOk);
    const std::string out = writeText(db);
    // Negative zero is written as zero; a real takes its shortest form,
    // with an exponent where that is shorter.
    EXPECT_NE(out.find(" 10\r\n0.0\r\n 20\r\n1e+10\r\n"), std::string::npos);
    EXPECT_EQ(zhost::dxfFormatReal(-0.0), "0.0");
    EXPECT_EQ(zhost::dxfFormatReal(1e+10), "1e+10");
    EXPECT_EQ(zhost::dxfFormatReal(12.0), "12.0");
    EXPECT_EQ(zhost::dxfFormatReal(1e+300), "1e+300");
    EXPECT_EQ(zhost::dxfFormatReal(0.1), "0.1");
    EXPECT_EQ(zhost::dxfFormatReal(1.0 / 3), "0.3333333333333333");
}

TEST(DxfTokens, AFileEndingWithoutEofIsReadWhenEverySectionIsClosed)
{
    for (const char* end : {"0\nENDSEC\n", "0\nENDSEC", "0\nENDSEC\n0\nEOF", "0\nENDSEC\r\n0\r\nEOF\r\n"})
    {
        SCOPED_TRACE(end);
        AcDbDatabase db(false, true);
        const std::string text = "0\nSECTION\n2\nENTITIES\n0\nTEXT\n10\n1\n20\n2\n1\nA\n" + std::string(end);
        ASSERT_EQ(readText(db, text), Acad::eOk);
        ASSERT_NE(onlyText(db), nullptr);
    }
}

// The line of a refusal is counted however the lines end, after a byte-order
// mark and after a long line, as the user opens the file at that line.
TEST(DxfTokens, ARefusedFileNamesTheLineWhereItStopsBeingReadable)
{
    struct Case
    {
        const char* what;
        std::string groups;
        Acad::ErrorStatus status;
        size_t line;
    };
    const Case cases[] = {
        // Lines 1-10 are the head of textDrawing; the real is on line 12.
        {"a real that is no number", "10\none\n", Acad::eBadDxfSequence, 12},
        {"a code that is no number", "10\n1\nX\n2\n", Acad::eBadDxfSequence, 13},
        {"a code out of range", "10\n1\n99999\n2\n", Acad::eBadDxfSequence, 13},
        {"after a long line", "1\n" + std::string(100000, 'L') + "\n20\nabc\n", Acad::eBadDxfSequence, 14},
    };
    for (const Case& c : cases)
        for (const char* eol : {"\n", "\r\n", "\r"})
            for (bool bom : {false, true})
            {
                SCOPED_TRACE(std::string(c.what) +
                             (eol[0] != '\r' ? " (LF)"
                              : eol[1]       ? " (CR LF)"
                                             : " (CR)") +
                             (bom ? " with BOM" : ""));
                AcDbDatabase db(false, true);
                const std::string text = (bom ? "\xEF\xBB\xBF" : "") + textDrawing(c.groups, eol);
                zhost::DxfReadReport report;
                EXPECT_EQ(zhost::dxfReadDrawing(db, text, &report), c.status);
                EXPECT_EQ(report.line, c.line);
                EXPECT_EQ(db.objectCount(), 0u);
            }
}

TEST(DxfTokens, ATruncatedFileIsRefusedAtItsEnd)
{
    struct Case
    {
        const char* what;
        std::string text;
        size_t line;
    };
    const Case cases[] = {
        {"a code without its value", "0\nSECTION\n2\nENTITIES\n0\nTEXT\n10", 7},
        {"a section that never closes", "0\nSECTION\n2\nENTITIES\n0\nTEXT\n10\n1\n", 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AcDbDatabase db(true, true);
        const size_t before = db.objectCount();
        zhost::DxfReadReport report;
        EXPECT_EQ(zhost::dxfReadDrawing(db, c.text, &report), Acad::eDwgNeedsRecovery);
        EXPECT_EQ(report.line, c.line);
        EXPECT_EQ(db.objectCount(), before);
    }
}

TEST(DxfTokens, TheLineOfAByteCountsEveryKindOfLineEnd)
{
    const std::string text = "a\nb\r\nc\rd\n\ne";
    const size_t expected[] = {1, 1, 2, 2, 2, 3, 3, 4, 4, 5, 6};
    for (size_t i = 0; i < text.size(); ++i)
        EXPECT_EQ(zhost::dxfLineAt(text, text.data() + i), expected[i]) << i;
}
