// Reading tables: the text, integer and real forms of each field type, names,
// and walking the records with and without the deleted ones.
#include "tests/platform/dbf/DbfTestUtil.h"

#include <vector>

namespace
{

using DbfRead = DbfTest;

// Each test writes a small table, opens it with a CDbfRecordset and compares what comes back with
// the rows it wrote. The first tests cover values and field lookup: how a stored cell turns into
// text, an integer or a real, and how names and indexes find a field. The later ones cover
// position: which record is current, what the moves return, and how deleted records and the two
// ends of the table behave. A getter that fails is expected to clear its output as well as return
// a status.
TEST_F(DbfRead, ValueFormsOfEachFieldType)
{
    // One stored cell and its three readings. Character text loses trailing blanks only, and its
    // number is whatever it starts with, so " 42abc" gives 42. Numeric text is rewritten in its
    // short form, "12.50" as "12.5" and "-0.00" as "0". Integers drop the fraction, so -0.50 gives
    // 0, and stop at the int limit, so 123456789012345 gives 2147483647. A logical T has no
    // numeric value and reads as 0.
    struct Case
    {
        char type;
        int length, decimals;
        std::wstring stored;
        std::string text;
        int asInt;
        double asDouble;
    } cases[] = {
        {'C', 6, 0, L"abc   ", "abc", 0, 0.0},
        {'C', 6, 0, L"  ab", "  ab", 0, 0.0}, // leading blanks are text
        {'C', 8, 0, L" 42abc", " 42abc", 42, 42.0},
        {'C', 6, 0, L"3.75", "3.75", 3, 3.75},
        {'N', 8, 2, L"12.50", "12.5", 12, 12.5},
        {'N', 8, 2, L"-0.50", "-0.5", 0, -0.5},
        {'N', 8, 2, L"-0.00", "0", 0, 0.0},
        {'N', 8, 2, L"007.00", "7", 7, 7.0},
        {'N', 8, 2, L"", "0", 0, 0.0}, // no value
        {'N', 1, 0, L"1", "1", 1, 1.0},
        {'N', 6, 0, L"+35", "35", 35, 35.0},
        {'N', 9, 3, L".250", "0.25", 0, 0.25},
        {'N', 18, 0, L"123456789012345", "123456789012345", 2147483647, 123456789012345.0},
        {'N', 8, 0, L"1.5E3", "1500", 1500, 1500.0},
        {'N', 8, 0, L"********", "0", 0, 0.0}, // another writer's overflow mark
        {'F', 10, 4, L"2.5000", "2.5", 2, 2.5},
        {'D', 8, 0, L"20240115", "20240115", 20240115, 20240115.0},
        {'L', 1, 0, L"T", "T", 0, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(1, c.type) + " '" + WideToUtf8(c.stored) + "'");
        ASSERT_TRUE(WriteDbfFixture(Win("t.dbf"), {{L"V", c.type, c.length, c.decimals}}, {{c.stored}}));
        CDbfRecordset rs;
        ASSERT_EQ(rs.Open(Win("t.dbf").c_str(), dbfOpenReadOnly), DBF_OK);
        std::string text;
        std::wstring wide;
        // Many rows expect 0, so the outputs start at -1 to show a getter that returned without
        // writing.
        int i = -1;
        double d = -1;
        // The four reads also take the four ways to name a field: narrow, wide, by index, and in
        // the other letter case.
        EXPECT_EQ(rs.GetFieldValue("V", text), DBF_OK);
        EXPECT_EQ(rs.GetFieldValue(L"v", wide), DBF_OK);
        EXPECT_EQ(rs.GetFieldValue(0, i), DBF_OK);
        EXPECT_EQ(rs.GetFieldValue("v", d), DBF_OK);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(wide, Utf8ToWide(c.text));
        EXPECT_EQ(i, c.asInt);
        EXPECT_DOUBLE_EQ(d, c.asDouble);
        std::string bytes;
        EXPECT_EQ(rs.GetFieldBytes("V", bytes), DBF_OK);
        // The raw bytes keep their padding: "12.50" in a field of width 8 comes back as 8 bytes.
        EXPECT_EQ(bytes.size(), static_cast<size_t>(c.length));
    }
}

// A blank number and a stored 0 both read as 0, so IsFieldNull is what tells them apart. An
// unknown field does not count as null.
TEST_F(DbfRead, BlankNumericFieldIsNull)
{
    ASSERT_TRUE(WriteDbfFixture(Win("t.dbf"), {{L"A", 'N', 5, 0}, {L"B", 'N', 5, 0}}, {{L"", L"0"}}));
    CDbfRecordset rs;
    ASSERT_EQ(rs.Open(Win("t.dbf").c_str()), DBF_OK);
    EXPECT_TRUE(rs.IsFieldNull("A"));
    EXPECT_FALSE(rs.IsFieldNull("B"));
    EXPECT_FALSE(rs.IsFieldNull("NOSUCH"));
}

TEST_F(DbfRead, CodePage936TextPassesThroughAndConverts)
{
    const std::wstring text = L"墙线 门窗≤";
    // The cell holds 11 bytes of text, two blanks written here and the fixture's padding up to 20.
    // Both kinds of trailing blank must go, while the blank inside the text stays.
    ASSERT_TRUE(WriteDbfFixture(Win("t.dbf"), {{L"层名", 'C', 20}}, {{text + L"  "}}));
    CDbfRecordset rs;
    ASSERT_EQ(rs.Open(Win("t.dbf").c_str()), DBF_OK);
    std::string bytes;
    std::wstring wide;
    EXPECT_EQ(rs.GetFieldValue(WideToGbk(L"层名"), bytes), DBF_OK);
    EXPECT_EQ(bytes, WideToGbk(text));
    EXPECT_EQ(rs.GetFieldValue(L"层名", wide), DBF_OK);
    EXPECT_EQ(wide, text);
    CDbfFieldInfo info;
    ASSERT_EQ(rs.GetFieldInfo(0, info), DBF_OK);
    EXPECT_EQ(info.m_strName, WideToGbk(L"层名"));
}

TEST_F(DbfRead, FieldNamesMatchIgnoringCaseOfLettersOnly)
{
    // 癮 is B0 61 and 癆 is B0 41 in code page 936: upper-casing every byte
    // would make them one name.
    ASSERT_TRUE(WriteDbfFixture(Win("t.dbf"), {{L"TYPENUMBER", 'N', 4}, {L"癮a", 'C', 4}}, {{L"7", L"x"}}));
    CDbfRecordset rs;
    ASSERT_EQ(rs.Open(Win("t.dbf").c_str()), DBF_OK);
    EXPECT_EQ(rs.GetFieldIndex("TypeNumber"), 0);
    EXPECT_EQ(rs.GetFieldIndex(L"typenumber"), 0);
    // This name is B0 61 61 in the table and B0 61 41 in the query. Only the last byte is a letter
    // of its own, so only that one is folded and the names match.
    EXPECT_EQ(rs.GetFieldIndex(std::wstring(L"癮A")), 1);
    EXPECT_EQ(rs.GetFieldIndex(L"癆a"), -1);
    // The whole name has to match; a leading part of it is not enough.
    EXPECT_EQ(rs.GetFieldIndex("TYPENUMBE"), -1);
    // An index passes through the same lookup: with two fields, 0 and 1 are valid and 2 is already
    // out of range.
    EXPECT_EQ(rs.GetFieldIndex(2), -1);
    EXPECT_EQ(rs.GetFieldIndex(-1), -1);
    int n = 0;
    EXPECT_EQ(rs.GetFieldValue("TypeNumber", n), DBF_OK);
    EXPECT_EQ(n, 7);
}

TEST_F(DbfRead, UnknownFieldReadsEmptyAndZero)
{
    ASSERT_TRUE(WriteDbfFixture(Win("t.dbf"), {{L"A", 'C', 4}}, {{L"x"}}));
    CDbfRecordset rs;
    ASSERT_EQ(rs.Open(Win("t.dbf").c_str()), DBF_OK);
    // The outputs start with other values, so the checks below prove that a failed read clears
    // them instead of leaving the previous field's value in place.
    std::string text = "old";
    std::wstring wide = L"old";
    int i = 5;
    double d = 5;
    EXPECT_EQ(rs.GetFieldValue("B", text), DBF_E_NOFIELD);
    EXPECT_EQ(rs.GetFieldValue(L"B", wide), DBF_E_NOFIELD);
    EXPECT_EQ(rs.GetFieldValue(1, i), DBF_E_NOFIELD);
    EXPECT_EQ(rs.GetFieldValue("B", d), DBF_E_NOFIELD);
    EXPECT_EQ(text, "");
    EXPECT_EQ(wide, L"");
    EXPECT_EQ(i, 0);
    EXPECT_EQ(d, 0.0);
}

TEST_F(DbfRead, FieldDescriptorsAndWideCharacterFields)
{
    // 300 does not fit in one length byte. The fixture stores it as 44 in the length byte and 1 in
    // the decimals byte (44 + 256), so the reader has to join the two for a character field and
    // still report 0 decimals.
    std::wstring wide(300, L'w');
    ASSERT_TRUE(WriteDbfFixture(
        Win("t.dbf"), {{L"NAME", 'C', 10}, {L"CONTENT", 'C', 300}, {L"QTY", 'N', 8, 2}, {L"DAY", 'D', 8}},
        {{L"a", wide, L"1.5", L"20240101"}}));
    CDbfRecordset rs;
    ASSERT_EQ(rs.Open(Win("t.dbf").c_str()), DBF_OK);
    ASSERT_EQ(rs.GetFieldCount(), 4);
    // The leading 1 is the deletion mark in front of the fields. Field offsets do not count it, so
    // the first field is at 0.
    EXPECT_EQ(rs.GetRecordLength(), 1 + 10 + 300 + 8 + 8);
    struct Expected
    {
        const char* name;
        char type;
        int length, decimals, offset;
    } expected[] = {{"NAME", 'C', 10, 0, 0},
                    {"CONTENT", 'C', 300, 0, 10},
                    {"QTY", 'N', 8, 2, 310},
                    {"DAY", 'D', 8, 0, 318}};
    for (int i = 0; i < 4; ++i)
    {
        CDbfFieldInfo info;
        ASSERT_EQ(rs.GetFieldInfo(i, info), DBF_OK);
        EXPECT_EQ(info.m_strName, expected[i].name);
        EXPECT_EQ(info.m_chType, expected[i].type);
        EXPECT_EQ(info.m_nLength, expected[i].length);
        EXPECT_EQ(info.m_nDecimals, expected[i].decimals);
        EXPECT_EQ(info.m_nOffset, expected[i].offset);
    }
    CDbfFieldInfo info;
    EXPECT_EQ(rs.GetFieldInfo(4, info), DBF_E_NOFIELD);
    std::wstring text;
    EXPECT_EQ(rs.GetFieldValue("CONTENT", text), DBF_OK);
    EXPECT_EQ(text, wide);
    double qty = 0;
    rs.GetFieldValue("QTY", qty);
    EXPECT_EQ(qty, 1.5);
}

// The names of the records met in a walk, "*" marking a deleted one.
std::vector<std::string> Walk(CDbfRecordset& rs, bool backward = false)
{
    std::vector<std::string> seen;
    // Each move returns whether it landed on a record, so the loop ends by stepping off the table.
    // It starts from one end each time, so a walk does not depend on where the last one stopped.
    for (bool on = backward ? rs.MoveLast() : rs.MoveFirst(); on;
         on = backward ? rs.MovePrev() : rs.MoveNext())
    {
        std::string name;
        rs.GetFieldValue("NAME", name);
        seen.push_back(name + (rs.IsDeleted() ? "*" : ""));
    }
    return seen;
}

using Names = std::vector<std::string>;

TEST_F(DbfRead, WalksWithAndWithoutDeletedRecords)
{
    ASSERT_TRUE(WriteDbfFixture(Win("t.dbf"), {{L"NAME", 'C', 4}}, {{L"a"}, {L"b"}, {L"c"}, {L"d"}, {L"e"}},
                                {0, 2, 4}));
    CDbfRecordset rs;
    ASSERT_EQ(rs.Open(Win("t.dbf").c_str()), DBF_OK);
    EXPECT_EQ(rs.GetRecordCount(), 5);
    EXPECT_FALSE(rs.GetSkipDeleted());
    EXPECT_EQ(rs.GetAbsolutePosition(), 0); // the open lands on record 0, deleted or not
    EXPECT_TRUE(rs.IsDeleted());
    EXPECT_EQ(Walk(rs), (Names{"a*", "b", "c*", "d", "e*"}));
    EXPECT_EQ(Walk(rs, true), (Names{"e*", "d", "c*", "b", "a*"}));
    // The setting takes effect on a table that is already open. It changes only where the moves
    // land: the record count stays 5.
    rs.SetSkipDeleted(true);
    EXPECT_EQ(Walk(rs), (Names{"b", "d"}));
    EXPECT_EQ(Walk(rs, true), (Names{"d", "b"}));
    EXPECT_EQ(rs.GetRecordCount(), 5);

    CDbfRecordset skipping;
    // Set before Open, it also governs the first landing: record 0 is deleted, so the table opens
    // on record 1.
    skipping.SetSkipDeleted(true);
    ASSERT_EQ(skipping.Open(Win("t.dbf").c_str()), DBF_OK);
    EXPECT_EQ(skipping.GetAbsolutePosition(), 1);
}

// A table with no records and one whose records are all skipped must look alike: both ends at
// once, position -1, no record buffer, and moves that fail without changing that state.
TEST_F(DbfRead, EmptyAndAllDeletedTablesAreAtBothEnds)
{
    ASSERT_TRUE(WriteDbfFixture(Win("empty.dbf"), {{L"NAME", 'C', 4}}, {}));
    ASSERT_TRUE(WriteDbfFixture(Win("gone.dbf"), {{L"NAME", 'C', 4}}, {{L"a"}, {L"b"}}, {0, 1}));
    for (const char* file : {"empty.dbf", "gone.dbf"})
    {
        SCOPED_TRACE(file);
        CDbfRecordset rs;
        rs.SetSkipDeleted(true);
        ASSERT_EQ(rs.Open(Win(file).c_str()), DBF_OK);
        EXPECT_TRUE(rs.IsEOF());
        EXPECT_TRUE(rs.IsBOF());
        EXPECT_EQ(rs.GetAbsolutePosition(), -1);
        EXPECT_EQ(rs.GetRecordBuffer(), nullptr);
        EXPECT_FALSE(rs.IsDeleted());
        EXPECT_FALSE(rs.MoveFirst());
        EXPECT_FALSE(rs.MoveNext());
        EXPECT_FALSE(rs.MoveLast());
        EXPECT_FALSE(rs.MovePrev());
        EXPECT_TRUE(rs.IsEOF() && rs.IsBOF());
        std::string text = "old";
        // The field exists here, so the status names the missing record, not the field. The output
        // is cleared all the same.
        EXPECT_EQ(rs.GetFieldValue("NAME", text), DBF_E_NOCURRENT);
        EXPECT_EQ(text, "");
        EXPECT_EQ(rs.Edit(), DBF_E_NOCURRENT);
        EXPECT_EQ(rs.Delete(), DBF_E_NOCURRENT);
    }
    // Without skipping, the deleted records are there to visit.
    CDbfRecordset rs;
    ASSERT_EQ(rs.Open(Win("gone.dbf").c_str()), DBF_OK);
    EXPECT_TRUE(rs.MoveFirst());
    EXPECT_TRUE(rs.IsDeleted());
    std::string text;
    EXPECT_EQ(rs.GetFieldValue("NAME", text), DBF_OK);
    EXPECT_EQ(text, "a");
}

TEST_F(DbfRead, MovesPastTheEndsAndBack)
{
    ASSERT_TRUE(WriteDbfFixture(Win("t.dbf"), {{L"NAME", 'C', 4}}, {{L"a"}, {L"b"}, {L"c"}}));
    CDbfRecordset rs;
    ASSERT_EQ(rs.Open(Win("t.dbf").c_str()), DBF_OK);
    EXPECT_FALSE(rs.IsBOF());
    EXPECT_FALSE(rs.IsEOF());
    // Puts the whole position in one string: "2c" is record 2 holding c, "-1E" is past the end,
    // where the name reads empty.
    auto at = [&]
    {
        std::string name;
        rs.GetFieldValue("NAME", name);
        return std::to_string(rs.GetAbsolutePosition()) + name + (rs.IsBOF() ? "B" : "") +
               (rs.IsEOF() ? "E" : "");
    };
    // The steps run on one recordset, each from where the one before it stopped, so their order
    // matters. The ends act as places just outside the table: from before the first record, next
    // or +1 lands on record 0, and from past the last, prev lands on record 2. Moving further out
    // stays at that end, and an overshoot such as +5 or -9 stops there too.
    struct Step
    {
        const char* move;
        bool current;
        const char* where;
    } steps[] = {
        {"prev", false, "-1B"}, {"prev", false, "-1B"}, {"next", true, "0a"}, {"last", true, "2c"},
        {"next", false, "-1E"}, {"next", false, "-1E"}, {"prev", true, "2c"}, {"-2", true, "0a"},
        {"+2", true, "2c"},     {"+5", false, "-1E"},   {"-9", false, "-1B"}, {"+1", true, "0a"},
        {"0", true, "0a"},      {"first", true, "0a"},
    };
    for (const Step& s : steps)
    {
        std::string m = s.move;
        // Anything that is not a named move is a signed distance from the current place; stol
        // accepts the leading plus.
        bool current = m == "prev"    ? rs.MovePrev()
                       : m == "next"  ? rs.MoveNext()
                       : m == "last"  ? rs.MoveLast()
                       : m == "first" ? rs.MoveFirst()
                                      : rs.Move(std::stol(m));
        EXPECT_EQ(current, s.current) << m;
        EXPECT_EQ(at(), s.where) << m;
    }
}

} // namespace
