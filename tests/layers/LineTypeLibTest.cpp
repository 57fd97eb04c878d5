// The library table "linetype.dbf": the Content grammar, the record of a
// drawing line type, the table's look-ups and writers, and the text export.

#include "layers/LineTypeLib.h"

#include "frame/Globals.h"
#include "layers/LineTypeStyles.h"
#include "platform/win/files.h"
#include "tests/layers/LineTypeTestSupport.h"

#include "tests/support/UserFileFaults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
// The defaults -9 and "?" occur in none of the contents parsed below, so a field that still holds
// one was not written by the parser.
struct Parsed
{
    double dash = -9, scale = -9, rotation = -9, x = -9, y = -9;
    CString text = L"?", style = L"?";
};

// Starts from a fresh Parsed on each call and lets the parser write into its fields, so nothing
// carries over from an earlier parse. The index n counts the bracketed elements from 0.
Parsed Parse(int n, const wchar_t* content)
{
    Parsed p;
    ParseLinetypeTextElement(n, content, p.dash, p.text, p.style, p.scale, p.rotation, p.x, p.y);
    return p;
}

TEST(LinetypeTextElement, ReadsTheFieldsThatACommaCloses)
{
    const wchar_t* one = L"[0.500,TV,LU_LINETYPE,0.10,0.000,0.150,0.150,]";
    Parsed p = Parse(0, one);
    EXPECT_DOUBLE_EQ(p.dash, 0.5);
    EXPECT_EQ(p.text, L"TV");
    EXPECT_EQ(p.style, L"LU_LINETYPE");
    EXPECT_DOUBLE_EQ(p.scale, 0.1);
    EXPECT_DOUBLE_EQ(p.rotation, 0);
    EXPECT_DOUBLE_EQ(p.x, 0.15);
    EXPECT_DOUBLE_EQ(p.y, 0.15);

    // Without its final comma the vertical offset stays as the caller had it.
    p = Parse(0, L"[0.500,TV,LU_LINETYPE,0.10,0.000,0.150,0.150]");
    // The comma before the last number closes the horizontal offset; the vertical one meets only
    // the bracket and keeps its -9.
    EXPECT_DOUBLE_EQ(p.x, 0.15);
    EXPECT_DOUBLE_EQ(p.y, -9);

    // Element 2 of three, and fields beyond the seventh ignored.
    p = Parse(2,
              L"[1.000,,,1.00,0.000,0.000,0.000,][-0.300,A,S,0.20,0.500,0.100,0.200,][0.000,B,T,0.30,1.000,"
              L"0.400,0.600,9,9,]");
    // Index 2 picks the third bracket pair, whose dash is 0.000. The two 9s behind its seventh
    // field leave the vertical offset at 0.6.
    EXPECT_DOUBLE_EQ(p.dash, 0);
    EXPECT_EQ(p.text, L"B");
    EXPECT_EQ(p.style, L"T");
    EXPECT_DOUBLE_EQ(p.scale, 0.3);
    EXPECT_DOUBLE_EQ(p.rotation, 1);
    EXPECT_DOUBLE_EQ(p.y, 0.6);
}

TEST(LinetypeTextElement, AMissingOrEmptyElementSetsNothing)
{
    // The cases are an index past three elements, an element with nothing in it, a bracket that is
    // not closed, an index past a single element, and an empty content.
    for (auto [n, content] :
         std::vector<std::pair<int, const wchar_t*>>{{3, L"[1,,,1,0,0,0,][2,,,1,0,0,0,][3,,,1,0,0,0,]"},
                                                     {0, L"[]"},
                                                     {0, L"[0.5,TV"},
                                                     {1, L"[0.5,,,1,0,0,0,]"},
                                                     {0, L""}})
    {
        SCOPED_TRACE(testing::Message() << n << " " << content);
        Parsed p = Parse(n, content);
        // The first, second and last fields stand for the whole element.
        EXPECT_DOUBLE_EQ(p.dash, -9);
        EXPECT_EQ(p.text, L"?");
        EXPECT_DOUBLE_EQ(p.y, -9);
    }
    // An element without a comma is a dash of 0 and nothing else.
    Parsed p = Parse(0, L"[0.5]");
    EXPECT_DOUBLE_EQ(p.dash, 0);
    EXPECT_EQ(p.text, L"?");
}

TEST(LinetypeTextElement, AnyTextSurvivesTheContentField)
{
    // A comma or bracket stored as it is would end the field or the element, and a text that
    // already reads "%2C" must not come back as a comma, so the percent sign needs care too.
    for (const wchar_t* text : {L"A,B", L"x]y", L"[1]", L"%2C", L"100%", L"%%c20", L"文字,线型]"})
    {
        SCOPED_TRACE(testing::Message() << text);
        // The text sits between two plain elements, so reading index 2 afterwards shows whether it
        // upset the count of elements.
        CString content = FormatLinetypeTextElement(1, L"", L"", 1, 0, 0, 0) +
                          FormatLinetypeTextElement(-0.3, text, L"LU_LINETYPE", 0.1, 0, -0.2, -0.1) +
                          FormatLinetypeTextElement(0, L"", L"", 1, 0, 0, 0);
        Parsed p = Parse(1, content);
        EXPECT_EQ(p.text, text);
        EXPECT_EQ(p.style, L"LU_LINETYPE");
        // The offset went in as -0.1 and reads as 0.1: the formatter writes it negated, and the
        // parser returns the stored number without turning it back.
        EXPECT_DOUBLE_EQ(p.y, 0.1);
        EXPECT_DOUBLE_EQ(Parse(2, content).dash, 0);
    }
    // Records written before the escapes read as they always did.
    EXPECT_EQ(Parse(0, L"[0.5,%%c,S,1,0,0,0,]").text, L"%%c");
    // A percent sign that begins no escape is kept as a plain character.
    EXPECT_EQ(Parse(0, L"[0.5,50%,S,1,0,0,0,]").text, L"50%");
}

TEST(LinetypeTextElement, TheOffsetKeepsItsSign)
{
    // Text on the negative side, as the module's text line types have it,
    // is written as it always was.
    EXPECT_EQ(FormatLinetypeTextElement(0.5, L"TV", L"LU_LINETYPE", 0.1, 0, -0.15, -0.15),
              L"[0.500,TV,LU_LINETYPE,0.10,0.000,0.150,0.150,]");
    // Both offsets are negated on writing, so -0.15 becomes 0.150 and 0.15 becomes -0.150. The
    // scale has two decimals, the other numbers three.
    EXPECT_EQ(FormatLinetypeTextElement(0.5, L"TV", L"LU_LINETYPE", 0.1, 0, -0.15, 0.15),
              L"[0.500,TV,LU_LINETYPE,0.10,0.000,0.150,-0.150,]");
    // Negating the horizontal 0 gives a floating-point minus zero, which would print as -0.000;
    // both offsets have to come out as 0.000.
    EXPECT_EQ(FormatLinetypeTextElement(-0.2, L"", L"", 1, 0, 0, -0.0),
              L"[-0.200,,,1.00,0.000,0.000,0.000,]");
}

TEST(LinetypeTextElement, AShapeFileIsNamedWithShxInAnyCase)
{
    // The name must hold ".shx" behind at least one other character, but not necessarily at its
    // end: "a.shx.bak" counts and a bare ".shx" does not. A null pointer is accepted and gives
    // false.
    for (auto [style, shape] : std::vector<std::pair<const wchar_t*, bool>>{{L"ltypeshp.shx", true},
                                                                            {L"LTYPESHP.SHX", true},
                                                                            {L"Ltypeshp.Shx", true},
                                                                            {L"a.shx.bak", true},
                                                                            {L".shx", false},
                                                                            {L"LU_LINETYPE", false},
                                                                            {L"", false},
                                                                            {nullptr, false}})
    {
        SCOPED_TRACE(testing::Message() << (style ? style : L"(null)"));
        EXPECT_EQ(IsLinetypeShapeFile(style), shape);
    }
}

class LineTypeLibTest : public LineTypeSessionTest
{
protected:
    // Looks the line type up by name and converts it while it is open for reading. If the name is
    // missing, the expectation fails and an empty record comes back, so the caller's comparisons
    // fail too instead of using a null pointer.
    SLineTypeRecord recordOf(const wchar_t* name)
    {
        SLineTypeRecord record;
        AcDbLinetypeTable* table = nullptr;
        EXPECT_EQ(db()->getLinetypeTable(table, AcDb::kForRead), Acad::eOk);
        AcDbLinetypeTableRecord* rec = nullptr;
        Acad::ErrorStatus es = table->getAt(name, rec, AcDb::kForRead);
        table->close();
        EXPECT_EQ(es, Acad::eOk);
        if (es == Acad::eOk)
        {
            GetLineTypeRecord(rec, record);
            rec->close();
        }
        return record;
    }
};

TEST_F(LineTypeLibTest, TheRecordOfADrawingLineTypeCarriesItsTextsAndShapes)
{
    InitLineTypeTextStyle();
    ASSERT_EQ(loadLin(kLinText, L"LU_TV"), Acad::eOk);
    ASSERT_EQ(loadLin(kLinText, L"LU_ZIG"), Acad::eOk);
    ASSERT_EQ(loadLin(kLinText, L"LU_ODD"), Acad::eOk);

    SLineTypeRecord tv = recordOf(L"LU_TV");
    EXPECT_EQ(tv.csName, L"LU_TV");
    EXPECT_EQ(tv.csComment, L"----TV----TV----");
    EXPECT_EQ(tv.csNum, L"3");
    EXPECT_EQ(tv.csScale, L"0");
    // The length adds the dashes without their signs: 0.5 + 0.3 + 0 = 0.8.
    EXPECT_EQ(tv.csLength, L"0.800");
    // One element per dash. A dash without text still gets all seven fields, with empty text and
    // style, scale 1 and zero offsets.
    EXPECT_EQ(tv.csContent, L"[0.500,,,1.00,0.000,0.000,0.000,]"
                            L"[-0.300,TV,LU_LINETYPE,0.10,0.000,0.150,-0.150,]"
                            L"[0.000,,,1.00,0.000,0.000,0.000,]");

    // Shapes by number, with the shape file as the drawing recorded it.
    SLineTypeRecord zig = recordOf(L"LU_ZIG");
    // For a shape the text field carries the shape number and the style field the shape file. The
    // ".SHX" in that name is what IsLinetypeShapeFile recognises.
    EXPECT_EQ(zig.csContent, L"[0.200,132,ltypeshp.SHX,0.20,0.500,-0.100,0.100,]"
                             L"[-0.200,133,ltypeshp.SHX,1.00,0.000,0.050,-0.050,]"
                             L"[-0.100,,,1.00,0.000,0.000,0.000,]");

    SLineTypeRecord odd = recordOf(L"LU_ODD");
    // In the text field %2C stands for a comma, %5D for a closing bracket and %25 for a percent
    // sign, so "%2525" reads back as "%25".
    EXPECT_EQ(odd.csContent, L"[1.000,,,1.00,0.000,0.000,0.000,]"
                             L"[-0.600,A%2CB%5DC%2525,LU_LINETYPE,0.10,0.000,-0.200,-0.300,]"
                             L"[0.000,,,1.00,0.000,0.000,0.000,]");
}

TEST_F(LineTypeLibTest, OpenReportsAMissingOrReadOnlyTable)
{
    DbfHandle handle;
    EXPECT_EQ(OpenLineTypeLib(handle), nullptr);
    handle.Close();
    // No table has been written yet, so the first open fails with the message for a missing file.
    EXPECT_EQ(records(L"messagebox"), std::vector<std::wstring>{L"对不起，没有发现linetype.dbf文件！"});

    writeLib({});
    ASSERT_TRUE(SetFileAttributesW(kLibPath, FILE_ATTRIBUTE_READONLY));
    CString path;
    // The open fails, yet the path is still filled in; the message below is built from it.
    EXPECT_EQ(OpenLineTypeLib(handle, nullptr, &path), nullptr);
    handle.Close();
    EXPECT_EQ(records(L"messagebox").back(), std::wstring(path) + L"文件只读或损坏！");
    EXPECT_EQ(path.CompareNoCase(kLibPath), 0);

    ASSERT_TRUE(SetFileAttributesW(kLibPath, FILE_ATTRIBUTE_NORMAL));
    EXPECT_NE(OpenLineTypeLib(handle), nullptr);
    handle.Close();
    // The successful open added no message, so the two from the failed ones are still the whole
    // list.
    EXPECT_EQ(records(L"messagebox").size(), 2u);
}

TEST_F(LineTypeLibTest, RecordsAreFoundIgnoringCaseSkippingDeletedOnes)
{
    // The second argument lists the rows to mark as deleted, here row 0. The comments differ so
    // that the test can tell which of the three matching names was found.
    writeLib({{L"LU_A", L"deleted"}, {L"lu_a", L"first"}, {L"LU_A", L"second"}, {L"LU_B", L"b"}}, {0});
    DbfHandle handle;
    DbfTable* table = OpenLineTypeLib(handle);
    ASSERT_NE(table, nullptr);
    // A successful search returns 1 and leaves the table on the match, which is the row that the
    // read below takes.
    ASSERT_EQ(FindLineTypeLibRecord(table, L"Lu_A"), 1);
    SLineTypeRecord record;
    ReadLineTypeLibRecord(table, record);
    EXPECT_EQ(record.csName, L"lu_a");
    EXPECT_EQ(record.csComment, L"first");
    EXPECT_EQ(FindLineTypeLibRecord(table, L"LU_C"), 0);
    // A failed search leaves the table at its end, so there is no current record to read or update
    // afterwards.
    EXPECT_TRUE(table->IsEOF());
    handle.Close();
}

TEST_F(LineTypeLibTest, RecordsAreUpdatedAndAppendedWhole)
{
    writeLib({{L"LU_A", L"old", L"1", L"0", L"1.000", L"[1.000,,,1.00,0.000,0.000,0.000,]"}});
    // A Content over 255 characters: one element per dash, up to about
    // sixty characters each.
    SLineTypeRecord added{L"LU_新", L"新线型", L"12", L"1", L"12.500", L""};
    // The comma and the bracket in the text take three characters each once escaped, which makes
    // 52 characters per element and 624 for the twelve.
    for (int i = 0; i < 12; ++i)
        added.csContent += FormatLinetypeTextElement(1, L"文字,]", L"LU_LINETYPE", 0.1, 0, -0.2, -0.3);
    SLineTypeRecord changed{L"LU_A",  L"new",
                            L"2",     L"1",
                            L"2.250", L"[1.000,,,1.00,0.000,0.000,0.000,][-1.250,,,1.00,0.000,0.000,0.000,]"};

    DbfHandle handle;
    DbfTable* table = OpenLineTypeLib(handle);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(FindLineTypeLibRecord(table, L"lu_a"), 1);
    // The update goes to the row the search stopped at, so the search has to come first and
    // succeed.
    UpdateLineTypeLibRecord(table, changed);
    AppendLineTypeLibRecord(table, added);
    // Closed before the file is read back through a separate reader.
    handle.Close();

    std::optional<DbfTableRows> back = ReadDbfTable(kLibPath);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->rows.size(), 2u);
    // The changed record keeps its place as row 0, and the new one follows it.
    EXPECT_EQ(back->rows[0],
              (DbfFixtureRow{L"LU_A", L"new", L"2", L"1", L"2.250", changed.csContent.GetString()}));
    EXPECT_EQ(back->rows[1],
              (DbfFixtureRow{L"LU_新", L"新线型", L"12", L"1", L"12.500", added.csContent.GetString()}));
}

class LineTypeExportTest : public LineTypeSessionTest
{
protected:
    void SetUp() override
    {
        LineTypeSessionTest::SetUp();
        oldSysPath = g_csSysPath;
        // The global path is replaced for the test and put back in TearDown, so other tests do not
        // see it. It ends in a backslash, and the folder it names is root + "/C/Sys" on disk.
        g_csSysPath = L"C:\\Sys\\";
        std::filesystem::create_directories(root + "/C/Sys");
    }
    void TearDown() override
    {
        g_csSysPath = oldSysPath;
        LineTypeSessionTest::TearDown();
    }
    // Reads in binary mode so that the "\r\n" line ends are compared as written. A file that is
    // not there gives an empty string.
    std::string exported()
    {
        std::ifstream in(root + "/C/Sys/linetype.lt", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    CString oldSysPath;
};

TEST_F(LineTypeExportTest, WritesTheHeaderAndEveryLiveRecord)
{
    writeLib({{L"LU_A", L"线,A", L"3", L"0", L"2.300", L"[2.000,,,1.00,0.000,0.000,0.000,]"},
              {L"LU_GONE", L"x", L"1", L"0", L"1.000", L""},
              {L"LU_B", L"", L"1", L"1", L"0.500", L"[0.500,,,1.00,0.000,0.000,0.000,]"}},
             {1}, L"C:\\Sys\\linetype.dbf");
    ExportLineTypeLib();
    // The deleted row 1 is left out. Lengths lose their trailing zeros, 2.300 becoming 2.3, an
    // empty comment leaves two separators side by side, and the text is GBK.
    EXPECT_EQ(exported(), WideToGbk(L"LU_LINETYPE|&|HZTXT|&|SIMPLEX|&|0|&|3.5|&|0.8\r\n"
                                    L"LU_A|&|线,A|&|3|&|0|&|2.3|&|[2.000,,,1.00,0.000,0.000,0.000,]\r\n"
                                    L"LU_B|&||&|1|&|1|&|0.5|&|[0.500,,,1.00,0.000,0.000,0.000,]\r\n"));
    EXPECT_TRUE(records(L"messagebox").empty());
}

TEST_F(LineTypeExportTest, AnEmptyTableGivesTheHeaderAndAMissingOneNothing)
{
    ExportLineTypeLib();
    // Without a table in the system folder no file is made, not even one with just the header.
    EXPECT_FALSE(std::filesystem::exists(root + "/C/Sys/linetype.lt"));
    // The copy on the search path is not the one exported.
    writeLib({{L"LU_A"}});
    ExportLineTypeLib();
    EXPECT_FALSE(std::filesystem::exists(root + "/C/Sys/linetype.lt"));

    writeLib({{L"LU_A"}}, {0}, L"C:\\Sys\\linetype.dbf");
    ExportLineTypeLib();
    // The only row is deleted, so the header stands alone.
    EXPECT_EQ(exported(), "LU_LINETYPE|&|HZTXT|&|SIMPLEX|&|0|&|3.5|&|0.8\r\n");
    EXPECT_TRUE(records(L"messagebox").empty());
}
TEST_F(LineTypeExportTest, AnExportKeepsTheFileBeforeAsItsBackupAndAFailedOneLosesNeither)
{
    writeLib({{L"LU_A", L"a", L"1", L"0", L"1.000", L"[1.000,,,1.00,0.000,0.000,0.000,]"}}, {0},
             L"C:\\Sys\\linetype.dbf");
    ExportLineTypeLib();
    // Kept in memory because the next export replaces the file on disk.
    const std::string first = exported();
    writeLib({{L"LU_A", L"a", L"1", L"0", L"1.000", L"[1.000,,,1.00,0.000,0.000,0.000,]"},
              {L"LU_B", std::wstring(70, L'b'), L"1", L"0", L"1.000", L""}},
             {0, 0}, L"C:\\Sys\\linetype.dbf");
    ExportLineTypeLib();
    const std::string lt = root + "/C/Sys/linetype.lt";
    // The table changed between the two exports, so the backup can be matched to the earlier one.
    EXPECT_EQ(zfaults::Bytes(lt + ".bak"), first);
    // Killed half-way through a long export, among others, the file stays whole.
    writeLib({{L"LU_C"}}, {0}, L"C:\\Sys\\linetype.dbf");
    for (zfaults::Fault f : zfaults::kAllFaults)
        zfaults::ExpectSurvives(f, lt, lt + ".bak",
                                [&]
                                {
                                    // Read just before the export, so the returned value says
                                    // whether this run changed the file.
                                    const std::string before = exported();
                                    ExportLineTypeLib();
                                    return exported() != before;
                                });
}
} // namespace
