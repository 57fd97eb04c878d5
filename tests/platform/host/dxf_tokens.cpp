// How the reader splits a drawing file into groups: the rules that a faster
// tokenizer must keep, each checked on what a command sees after reading,
// and the line a refused file is refused at.
#include "tests/fixtures.h"
#include "dxf_testutil.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <set>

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

// The model space entities of a drawing of the given ENTITIES records, none
// when it is refused.
std::vector<AcDbObjectId> readEntities(AcDbDatabase& db, const std::string& records)
{
    if (readText(db, "0\nSECTION\n2\nENTITIES\n" + records + "0\nENDSEC\n0\nEOF\n") != Acad::eOk)
        return {};
    return entitiesOf(db.modelSpaceId());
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

// Every form of code line and line end splits the same wherever it falls in
// the text: each case follows a comment group of every length from 0 to 70
// bytes, so that its lines end on each side of every 64-byte boundary, and
// the last cases end the text in the middle of a group.
TEST(DxfTokens, EveryFormOfGroupSplitsAlikeWhereverItLies)
{
    struct Group
    {
        int code;
        std::string value;
    };
    struct Case
    {
        const char* what;
        std::string text;
        std::vector<Group> groups;
        Acad::ErrorStatus status = Acad::eOk;
        size_t lines = 0; // lines read of the case, checked on refusal
    };
    const std::string longValue(100, 'V');
    const Case cases[] = {
        {"codes as this host writes them",
         "  0\r\nLINE\r\n 10\r\n1.5\r\n100\r\nAcDbLine\r\n1001\r\nAPP\r\n",
         {{0, "LINE"}, {10, "1.5"}, {100, "AcDbLine"}, {1001, "APP"}}},
        {"codes with LF ends",
         "  0\nLINE\n 10\n1.5\n100\nAcDbLine\n1001\nAPP\n",
         {{0, "LINE"}, {10, "1.5"}, {100, "AcDbLine"}, {1001, "APP"}}},
        {"lone CR ends", "  0\rLINE\r 10\r1.5\r", {{0, "LINE"}, {10, "1.5"}}},
        {"left-aligned codes and leading zeros",
         "0\nA\n10\nB\n010\nC\n0100\nD\n",
         {{0, "A"}, {10, "B"}, {10, "C"}, {100, "D"}}},
        {"blanks and tabs around the code",
         " \t10 \t\nA\n    5\nB\n5 \nC\n",
         {{10, "A"}, {5, "B"}, {5, "C"}}},
        {"the highest and lowest codes",
         "5000\nA\n-10\nB\n-5\r\nC\r\n",
         {{5000, "A"}, {-10, "B"}, {-5, "C"}}},
        {"empty values, a value of blanks, one with trailing blanks",
         "1\n\n1\r\n\r\n1\n   \n1\nA  \n",
         {{1, ""}, {1, ""}, {1, "   "}, {1, "A  "}}},
        {"a CR before a CR LF ends a line of its own", "1\r\r\n1\nB\n", {{1, ""}, {1, "B"}}},
        {"a long value", "1\n" + longValue + "\r\n2\nB\n", {{1, longValue}, {2, "B"}}},
        {"a code above 5000", "1\nA\n5001\nB\n", {{1, "A"}}, Acad::eBadDxfSequence, 3},
        {"a code below -10", "-11\nA\n", {}, Acad::eBadDxfSequence, 1},
        {"a code with a plus sign", "+5\nA\n", {}, Acad::eBadDxfSequence, 1},
        {"a code with a blank inside", "1 0\nA\n", {}, Acad::eBadDxfSequence, 1},
        {"a code of letters in three columns", "  A\nA\n", {}, Acad::eBadDxfSequence, 1},
        {"three bytes whose low nibbles read as a number above 999",
         "?O/\nA\n",
         {},
         Acad::eBadDxfSequence,
         1},
        {"a blank code line before the end", "1\nA\n   \nB\n", {{1, "A"}}, Acad::eBadDxfSequence, 3},
        {"a blank last line ends the text", "1\nA\n   \n", {{1, "A"}}},
        {"a value that ends the text", "1\nA\n  0\r\nEOF", {{1, "A"}, {0, "EOF"}}},
        {"three digits and CR LF end the text", "1\nA\n100\r\n", {{1, "A"}}, Acad::eDwgNeedsRecovery, 3},
        {"three digits end the text", "1\nA\n100", {{1, "A"}}, Acad::eDwgNeedsRecovery, 3},
        {"a CR ends the text", "1\nA\n  0\r", {{1, "A"}}, Acad::eDwgNeedsRecovery, 3},
    };
    for (const Case& c : cases)
        for (size_t shift = 0; shift <= 70; ++shift)
        {
            SCOPED_TRACE(std::string(c.what) + ", after " + std::to_string(shift) + " bytes of comment");
            const std::string text = "999\n" + std::string(shift, 'x') + "\n" + c.text;
            zhost::DxfTokenizer tok(text);
            zhost::DxfFileToken t;
            ASSERT_TRUE(tok.next(t));
            ASSERT_EQ(t.code, 999);
            std::vector<Group> got;
            while (tok.next(t))
                got.push_back({t.code, std::string(t.value())});
            ASSERT_EQ(got.size(), c.groups.size());
            for (size_t i = 0; i < got.size(); ++i)
            {
                EXPECT_EQ(got[i].code, c.groups[i].code) << i;
                EXPECT_EQ(got[i].value, c.groups[i].value) << i;
            }
            EXPECT_EQ(tok.status(), c.status);
            if (c.status != Acad::eOk)
            {
                EXPECT_EQ(tok.line(), c.lines + 2);
            }
        }
}

// Sections and records are found from one group 0 to the next: comments
// and groups before a section's first record are passed over, and a file
// whose sections do not close is refused at the group where it goes wrong.
TEST(DxfTokens, SectionsAreSplitIntoRecordsAtEveryGroupZero)
{
    struct Case
    {
        const char* what;
        std::string text;
        Acad::ErrorStatus status;
        size_t line;     // of the refusal
        size_t entities; // in model space when read
    };
    const std::string line = "0\nLINE\n10\n1\n";
    const Case cases[] = {
        {"comments around sections and records",
         "999\nc\n0\nSECTION\n999\nc\n2\nENTITIES\n" + line + "999\nc\n0\nENDSEC\n999\nc\n0\nEOF\n",
         Acad::eOk, 0, 1},
        {"a section without records before one with two",
         "0\nSECTION\n2\nTABLES\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + line +
             "0\nPOINT\n0\nENDSEC\n0\nEOF\n",
         Acad::eOk, 0, 2},
        {"a group before the first record", "0\nSECTION\n2\nENTITIES\n5\nAB\n" + line + "0\nENDSEC\n0\nEOF\n",
         Acad::eOk, 0, 1},
        {"an end of section in blanks", "0\nSECTION\n2\nENTITIES\n" + line + "0\n  ENDSEC  \n0\nEOF\n",
         Acad::eOk, 0, 1},
        {"a section opened in one that is open",
         "0\nSECTION\n2\nENTITIES\n" + line + "0\nSECTION\n2\nX\n0\nENDSEC\n0\nEOF\n",
         Acad::eDwgNeedsRecovery, 9, 0},
        {"the end of file in an open section", "0\nSECTION\n2\nENTITIES\n" + line + "0\nEOF\n",
         Acad::eDwgNeedsRecovery, 9, 0},
        {"a group between sections", "0\nSECTION\n2\nENTITIES\n0\nLINE\n0\nENDSEC\n5\nAB\n0\nEOF\n",
         Acad::eBadDxfSequence, 9, 0},
        {"a section without its name", "0\nSECTION\n8\nX\n0\nENDSEC\n0\nEOF\n", Acad::eBadDxfSequence, 3, 0},
        {"a file of a comment only", "999\nonly a comment\n", Acad::eBadDxfSequence, 2, 0},
        {"a file that ends after opening a section", "0\nSECTION\n", Acad::eDwgNeedsRecovery, 2, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AcDbDatabase db(true, true);
        const size_t before = db.objectCount();
        zhost::DxfReadReport report;
        ASSERT_EQ(zhost::dxfReadDrawing(db, c.text, &report), c.status);
        if (c.status == Acad::eOk)
        {
            EXPECT_EQ(entitiesOf(db.modelSpaceId()).size(), c.entities);
        }
        else
        {
            EXPECT_EQ(report.line, c.line);
            EXPECT_EQ(db.objectCount(), before);
        }
    }
}

// A layer an entity names but the tables do not define is made, once, in
// the order the entities first name it, whichever section or space the
// entity is in; names in a section's groups before its first record, in
// extended data or outside the entity sections make none.
TEST(DxfTokens, LayersTheEntitiesNameAreMadeInTheOrderTheyAreNamed)
{
    auto g = [](int code, const std::string& v) { return std::to_string(code) + "\n" + v + "\n"; };
    auto line = [&](const std::string& layer, const std::string& extra = "")
    { return g(0, "LINE") + g(8, layer) + extra + "10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n"; };
    std::string text = g(0, "SECTION") + g(2, "HEADER") + g(9, "$ACADVER") + g(1, "AC1024") +
                       g(9, "$DWGCODEPAGE") + g(3, "ANSI_936") + g(0, "ENDSEC");
    text += g(0, "SECTION") + g(2, "TABLES") + g(0, "TABLE") + g(2, "LAYER") + g(0, "LAYER") + g(2, "DEF") +
            g(70, "0") + g(62, "7") + g(0, "ENDTAB") + g(0, "ENDSEC");
    text += g(0, "SECTION") + g(2, "BLOCKS") + g(0, "BLOCK") + g(8, "0") + g(2, "B1") + g(70, "0") +
            "10\n0\n20\n0\n30\n0\n" + g(3, "B1") + line("BLK") + line("BLK") + g(0, "ENDBLK") + g(8, "0") +
            g(0, "ENDSEC");
    text += g(0, "SECTION") + g(2, "ENTITIES") + g(8, "PRE") + line("PRE") + line("DEF") + line("  SP ACE ") +
            line("def") + line("\xb5\xe7\xc6\xf8") +
            line("X1", g(1001, "APP") + g(1000, "x") + g(8, "INXDATA")) + line("BLK") +
            line("PS", g(67, "1")) + line("INXDATA");
    for (int i = 0; i < 300; ++i)
        text += line("A");
    text += line("LATE") + line("A") + g(0, "ENDSEC");
    text += g(0, "SECTION") + g(2, "OBJECTS") + g(0, "DICTIONARY") + g(5, "C") + g(8, "OBJLAYER") +
            g(0, "ENDSEC") + g(0, "EOF");

    AcDbDatabase db(false, true);
    ASSERT_EQ(readText(db, text), Acad::eOk);
    auto* table = AcDbSymbolTable::cast(live(db.layerTableId()));
    ASSERT_NE(table, nullptr);
    std::vector<std::wstring> names;
    for (const AcDbObjectId& id : table->zhostRecordIds())
        if (auto* rec = AcDbSymbolTableRecord::cast(live(id)))
        {
            std::wstring name;
            rec->getName(name);
            names.push_back(name);
        }
    const std::vector<std::wstring> expected = {
        L"DEF", L"0", L"BLK", L"PRE", L"  SP ACE ", L"\u7535\u6c14", L"X1", L"PS", L"INXDATA", L"A", L"LATE"};
    EXPECT_EQ(names, expected);
}

// Reals are read to exactly the value a full conversion gives, whether the
// short decimals most files hold or the longer forms beside them, and
// integers the same: a table of forms, then a few thousand made-up decimals
// of every length around the 15 digits that always convert exactly.
TEST(DxfTokens, NumbersReadToTheValueAFullConversionGives)
{
    std::vector<std::string> reals = {
        "0.0",
        "-0.0",
        "0.1",
        "-12.5",
        "5.",
        ".5",
        "-.5",
        "100.5",
        "123456789012345",
        "1234567890123456",
        "0.000000000000000000001",
        "0.0000000000000000000001",
        "9007199254740993",
        "0000000000000000000001.5",
        "3.141592653589793",
        "1e+10",
        "2.5E-3",
        "-1.7976931348623157e308",
        "+1.25",
        " 7.5 ",
    };
    uint64_t seed = 0x2545F4914F6CDD1Dull;
    auto next = [&] { return seed = seed * 6364136223846793005ull + 1442695040888963407ull; };
    for (int i = 0; i < 3000; ++i)
    {
        const int digits = 1 + static_cast<int>(next() >> 59) % 17;
        std::string d;
        for (int k = 0; k < digits; ++k)
            d.push_back(static_cast<char>('0' + (next() >> 40) % 10));
        const size_t point = static_cast<size_t>(next() >> 33) % (d.size() + 1);
        std::string r = next() & 1 ? "-" : "";
        r.append(d, 0, point).append(".").append(d, point);
        reals.push_back(r == "." || r == "-." ? "0.0" : r);
    }
    std::string groups;
    for (const std::string& r : reals)
        groups += "0\nTEXT\n8\nNOTES\n10\n" + r + "\n20\n0\n1\nA\n";
    AcDbDatabase db(false, true);
    const std::vector<AcDbObjectId> ids = readEntities(db, groups);
    ASSERT_EQ(ids.size(), reals.size());
    for (size_t i = 0; i < reals.size(); ++i)
    {
        std::string r = reals[i];
        r.erase(0, r.find_first_not_of(' '));
        r.erase(r.find_last_not_of(' ') + 1);
        if (r[0] == '+')
            r.erase(0, 1);
        double expected = 0;
        std::from_chars(r.data(), r.data() + r.size(), expected);
        auto* t = AcDbText::cast(live(ids[i]));
        ASSERT_NE(t, nullptr) << reals[i];
        const double x = t->position().x;
        // (A text's position drops the sign of a zero on its way in.)
        if (expected == 0.0)
            EXPECT_EQ(x, 0.0) << reals[i];
        else
            EXPECT_EQ(std::memcmp(&x, &expected, sizeof x), 0) << reals[i] << " read as " << x;
    }

    struct IntCase
    {
        const char* value;
        AcDb::TextHorzMode mode;
    };
    const IntCase ints[] = {{"2", AcDb::kTextRight},  {"0002", AcDb::kTextRight},
                            {"+2", AcDb::kTextRight}, {" 1 ", AcDb::kTextCenter},
                            {"-0", AcDb::kTextLeft},  {"2.0", AcDb::kTextRight}};
    for (const IntCase& c : ints)
    {
        SCOPED_TRACE(c.value);
        AcDbDatabase idb(false, true);
        ASSERT_EQ(readText(idb, textDrawing("10\n1\n20\n2\n1\nA\n72\n" + std::string(c.value) + "\n")),
                  Acad::eOk);
        AcDbText* t = onlyText(idb);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->horizontalMode(), c.mode);
    }
}

// The reader converts every record's groups into the list the record before
// used: nothing of one record may show in the next, whatever their groups.
TEST(DxfTokens, EachRecordHoldsOnlyItsOwnGroups)
{
    const std::string records = "0\nTEXT\n8\nA_LONG_LAYER_NAME\n10\n1\n20\n2\n1\nA rather long text value\n"
                                "0\nLINE\n8\nB\n10\n3\n20\n4\n11\n5\n21\n6\n"
                                "0\nTEXT\n8\nC\n10\n7\n20\n8\n1\nS\n"
                                "0\nTEXT\n10\n9\n20\n10\n1\n\n";
    AcDbDatabase db(false, true);
    const std::vector<AcDbObjectId> ids = readEntities(db, records);
    ASSERT_EQ(ids.size(), 4u);
    auto* t1 = AcDbText::cast(live(ids[0]));
    auto* l = AcDbLine::cast(live(ids[1]));
    auto* t2 = AcDbText::cast(live(ids[2]));
    auto* t3 = AcDbText::cast(live(ids[3]));
    ASSERT_TRUE(t1 && l && t2 && t3);
    EXPECT_EQ(t1->layer(), L"A_LONG_LAYER_NAME");
    EXPECT_EQ(t1->textString(), L"A rather long text value");
    EXPECT_EQ(l->layer(), L"B");
    EXPECT_EQ(l->startPoint(), AcGePoint3d(3, 4, 0));
    EXPECT_EQ(l->endPoint(), AcGePoint3d(5, 6, 0));
    EXPECT_EQ(t2->layer(), L"C");
    EXPECT_EQ(t2->textString(), L"S");
    EXPECT_EQ(t2->position(), AcGePoint3d(7, 8, 0));
    EXPECT_EQ(t3->layer(), L"0");
    EXPECT_EQ(t3->textString(), L"");
    EXPECT_EQ(t3->position(), AcGePoint3d(9, 10, 0));
}

// The handle, owner and application groups of an object are taken out of
// its groups wherever an old file puts them before the first marker; the
// groups left keep their order, kept unknown ones included.
TEST(DxfTokens, HeaderGroupsAmongTheFirstGroupsAreTakenOut)
{
    const std::string records =
        "0\nLINE\n8\nL1\n999\nnote\n5\n2B\n62\n3\n10\n1\n20\n2\n11\n3\n21\n4\n"
        "0\nLINE\n5\n2C\n102\n{ZHOST_TEST\n1070\n7\n102\n}\n330\n1F\n100\nAcDbEntity\n8\nL2\n"
        "100\nAcDbLine\n10\n5\n20\n6\n11\n7\n21\n8\n";
    AcDbDatabase db(false, true);
    const std::vector<AcDbObjectId> ids = readEntities(db, records);
    ASSERT_EQ(ids.size(), 2u);
    auto* a = AcDbLine::cast(live(ids[0]));
    auto* b = AcDbLine::cast(live(ids[1]));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(ids[0].handle().value(), 0x2Bu);
    EXPECT_EQ(a->layer(), L"L1");
    EXPECT_EQ(a->colorIndex(), 3);
    EXPECT_EQ(a->startPoint(), AcGePoint3d(1, 2, 0));
    EXPECT_EQ(a->endPoint(), AcGePoint3d(3, 4, 0));
    EXPECT_EQ(ids[1].handle().value(), 0x2Cu);
    EXPECT_EQ(b->layer(), L"L2");
    EXPECT_EQ(b->startPoint(), AcGePoint3d(5, 6, 0));
    ASSERT_EQ(b->appGroups().size(), 3u);
    EXPECT_EQ(b->appGroups()[0].asString(), L"{ZHOST_TEST");
    EXPECT_EQ(b->ownerId(), db.modelSpaceId());
    // The application group is written back where it was, in the object's header.
    const std::string out = writeText(db);
    EXPECT_NE(out.find("  5\r\n2C\r\n102\r\n{ZHOST_TEST\r\n1070\r\n7\r\n102\r\n}\r\n330\r\n"),
              std::string::npos);
}

// Handles far beyond the number of groups (a drawing whose handles jump
// ahead) are kept, and a second object with one of them is renumbered.
TEST(DxfTokens, FarHandlesAreKeptAndTheirDuplicatesRenumbered)
{
    // Each line's handle in the file and the one it keeps (0: a new one).
    const std::pair<const char*, uint64_t> lines[] = {
        {"FFFFFFFF", 0xFFFFFFFFu}, {"3A", 0x3Au}, {"FFFFFFFF", 0}, {"7FFFFFFFFFF", 0x7FFFFFFFFFFu}};
    std::string records;
    for (const auto& [hex, kept] : lines)
        records += "0\nLINE\n5\n" + std::string(hex) + "\n10\n0\n20\n0\n11\n1\n21\n0\n";
    AcDbDatabase db(false, true);
    const std::vector<AcDbObjectId> ids = readEntities(db, records);
    ASSERT_EQ(ids.size(), std::size(lines));
    for (size_t i = 0; i < ids.size(); ++i)
        if (lines[i].second)
            EXPECT_EQ(ids[i].handle().value(), lines[i].second) << lines[i].first;
        else
            EXPECT_NE(ids[i].handle().value(), 0xFFFFFFFFu);
    const std::vector<AcDbObjectId> all = db.allObjectIds();
    std::set<uint64_t> handles;
    for (const AcDbObjectId& id : all)
        handles.insert(id.handle().value());
    EXPECT_EQ(handles.size(), all.size()) << "a handle is given twice";
}

// A reference that names no object of the drawing is mended however it
// came about, in a drawing where nothing else asks for the mending: to no
// object when its handle is never given, to the record kept for a second
// one of the same name; and handles in extended data are written as the
// objects they name.
TEST(DxfTokens, ReferencesToNothingAreMendedWhereverTheyCameFrom)
{
    auto reactorLine = [](const char* reactor)
    {
        return "0\nLINE\n5\n40\n102\n{ACAD_REACTORS\n330\n" + std::string(reactor) +
               "\n102\n}\n100\nAcDbEntity\n8\n0\n100\nAcDbLine\n10\n0\n20\n0\n11\n1\n21\n1\n";
    };
    const std::string layers =
        "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n5\n2\n70\n2\n"
        "0\nLAYER\n5\n60\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n2\nL1\n70\n0\n62\n7\n"
        "0\nLAYER\n5\n61\n100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n2\nL1\n70\n0\n62\n1\n"
        "0\nENDTAB\n0\nENDSEC\n";
    auto entities = [](const std::string& records)
    { return "0\nSECTION\n2\nENTITIES\n" + records + "0\nENDSEC\n"; };
    struct Case
    {
        const char* what;
        std::string text;
        uint64_t reactor; // the handle the reactor names once read (0: none)
    };
    const Case cases[] = {
        {"a handle no object has", entities(reactorLine("99")), 0},
        {"a handle of an object still to come",
         entities(reactorLine("41") + "0\nLINE\n5\n41\n10\n0\n20\n0\n11\n1\n21\n0\n"), 0x41},
        {"a record left out for one of its name", layers + entities(reactorLine("61")), 0x60},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AcDbDatabase db(false, true);
        ASSERT_EQ(readText(db, c.text + "0\nEOF\n"), Acad::eOk);
        const std::vector<AcDbObjectId> ids = entitiesOf(db.modelSpaceId());
        ASSERT_FALSE(ids.empty());
        const DxfGroupList& app = live(ids[0])->appGroups();
        ASSERT_EQ(app.size(), 3u);
        EXPECT_EQ(app[1].asId().isNull() ? 0u : app[1].asId().handle().value(), c.reactor);
    }

    // Extended data handles: written again as the handle of what they name,
    // or "0" for nothing.
    const std::string xdata =
        "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nAPPID\n0\nAPPID\n5\n12\n100\nAcDbSymbolTableRecord\n"
        "100\nAcDbRegAppTableRecord\n2\nZHOST\n70\n0\n0\nENDTAB\n0\nENDSEC\n" +
        entities("0\nLINE\n5\n40\n10\n0\n20\n0\n11\n1\n21\n1\n1001\nZHOST\n1005\n0040\n1005\n77\n");
    AcDbDatabase db(false, true);
    ASSERT_EQ(readText(db, xdata + "0\nEOF\n"), Acad::eOk);
    const std::string out = writeText(db);
    EXPECT_NE(out.find("1001\r\nZHOST\r\n1005\r\n40\r\n1005\r\n0\r\n"), std::string::npos);
}
