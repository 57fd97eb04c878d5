// The rules every reader and writer of the phrase library keeps: walks pass
// over deleted rows, matches are exact, appends leave the remark empty, a
// delete marks the first matching row only, and a table that cannot be had
// is said so.
#include "tests/text/TextSessionFixture.h"
#include "text/DataStore.h"

namespace
{
using Rows = std::vector<std::wstring>;

// Works on the table functions directly, without a dialog. A test opens the table through a
// DbfHandle, stops at once if it gets none, calls the function under test and closes the handle
// before the file is read back. Apart from the deleted row and the one from another list, the rows
// are near copies of the first, each differing in the remark, the case of the value, the number or
// the name. A match that ignored one of these parts would therefore pick a wrong row.
class DataStoreTest : public TextSessionTest
{
protected:
    void SetUp() override
    {
        TextSessionTest::SetUp();
        WriteTable(Table({{L"0", L"配线方式", L"SC", L"穿焊接钢管敷设"},
                          {L"0", L"配线方式", L"PC", L"穿硬塑料管敷设"}, // deleted
                          {L"5", L"给排水", L"DN100"},
                          {L"0", L"配线方式", L"SC", L"重复的一行"},
                          {L"0", L"配线方式", L"sc", L"小写"},
                          {L"7", L"配线方式", L"SC", L"别的组"},
                          {L"0", L"敷设部位", L"SC", L"别的表"}},
                         {1}));
    }
    // The table's rows as the walk gives them.
    Rows Walk(DbfTable* table, int stopAfter = 100)
    {
        // The callback's result decides whether the walk goes on. The row is stored before the
        // count is compared, so a limit of 2 gives two rows. The default of 100 is well above the
        // table's size and lets the walk reach the end.
        Rows out;
        WalkDataStore(table,
                      [&](const SDataStoreRow& row)
                      {
                          CString line;
                          line.Format(L"%d|%s|%s|%s", row.number, row.name.GetString(), row.value.GetString(),
                                      row.remark.GetString());
                          out.push_back(line.GetString());
                          return static_cast<int>(out.size()) < stopAfter;
                      });
        return out;
    }
};
} // namespace

TEST_F(DataStoreTest, TheWalkGivesTheLiveRowsInTableOrderAndStopsWhenAsked)
{
    DbfHandle handle;
    DbfTable* table = OpenDataStore(handle, nullptr);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(Walk(table),
              (Rows{L"0|配线方式|SC|穿焊接钢管敷设", L"5|给排水|DN100|", L"0|配线方式|SC|重复的一行",
                    L"0|配线方式|sc|小写", L"7|配线方式|SC|别的组", L"0|敷设部位|SC|别的表"}));
    // The second walk over the same open table begins again at the first row; had it gone on from
    // the end of the first walk, it would give none.
    EXPECT_EQ(Walk(table, 2).size(), 2u);
    handle.Close();
    EXPECT_TRUE(zmfc::messageBoxes().empty());
}

// Changes one part of the key at a time: case, number, then name. The last check uses the
// beginning of the real name, which must not count as a match.
TEST_F(DataStoreTest, ARowMatchesOnlyItsOwnListAndValueExactly)
{
    SDataStoreRow row;
    row.number = 0;
    row.name = L"配线方式";
    row.value = L"SC";
    EXPECT_TRUE(IsDataStoreRow(row, 0, L"配线方式", L"SC"));
    EXPECT_FALSE(IsDataStoreRow(row, 0, L"配线方式", L"sc"));
    EXPECT_FALSE(IsDataStoreRow(row, 7, L"配线方式", L"SC"));
    EXPECT_FALSE(IsDataStoreRow(row, 0, L"敷设部位", L"SC"));
    EXPECT_FALSE(IsDataStoreRow(row, 0, L"配线", L"SC"));
}

// The return value is the number of rows marked. A value that is already deleted and one that was
// never there both give 0.
TEST_F(DataStoreTest, ADeleteMarksTheFirstMatchingRowOnly)
{
    DbfHandle handle;
    DbfTable* table = OpenDataStore(handle, nullptr);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(DeleteDataStoreRow(table, 0, L"配线方式", L"SC"), 1);
    EXPECT_EQ(DeleteDataStoreRow(table, 0, L"配线方式", L"PC"), 0) << "already deleted";
    EXPECT_EQ(DeleteDataStoreRow(table, 0, L"配线方式", L"FC"), 0);
    handle.Close();
    // Row 3 has the same number, name and value as row 0 and is still live, so the delete stopped
    // at its first match.
    EXPECT_EQ(ReadTable().deleted, (std::set<int>{0, 1}));
    EXPECT_EQ(LiveRows(), (Rows{L"5|给排水|DN100|", L"0|配线方式|SC|重复的一行", L"0|配线方式|sc|小写",
                                L"7|配线方式|SC|别的组", L"0|敷设部位|SC|别的表"}));
}

// The fixture leaves six live rows, so the two new ones stand at 6 and 7, in the order they were
// added. The number and name need not exist in the table beforehand.
TEST_F(DataStoreTest, AnAppendedRowHasItsListAndValueAndAnEmptyRemark)
{
    DbfHandle handle;
    DbfTable* table = OpenDataStore(handle, nullptr);
    ASSERT_NE(table, nullptr);
    AppendDataStoreRow(table, 42, L"100", L"1.2");
    AppendDataStoreRow(table, 5, L"电气", L"照明配电箱");
    handle.Close();
    Rows rows = LiveRows();
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[6], L"42|100|1.2|");
    EXPECT_EQ(rows[7], L"5|电气|照明配电箱|");
}

// Both failures give a null table and one message each. A damaged file does exist, so there the
// handle is checked too: its table must be null after the failed opening.
TEST_F(DataStoreTest, ATableThatCannotBeHadIsSaidSoAndNothingStaysOpen)
{
    struct Case
    {
        const char* what;
        bool damaged;
        const wchar_t* message;
    } cases[] = {
        {"missing", false, L"对不起，没有发现DataStore.dbf文件！"},
        {"no table", true, L"DataStore.dbf文件出错！"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(root + "/C/Support/DataStore.dbf");
        if (c.damaged)
            WriteDamagedTable();
        zmfc::clearMessageBoxes();
        DbfHandle handle;
        EXPECT_EQ(OpenDataStore(handle, nullptr), nullptr);
        EXPECT_EQ(handle.table, nullptr);
        EXPECT_EQ(MessageBoxTexts(), (Rows{c.message}));
    }
}
