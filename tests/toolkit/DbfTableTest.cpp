// The access layer of the data tables: opening, walking, reading fields,
// editing, appending, deleting and making tables, checked against the
// tables' bytes.
#include "toolkit/DbfTable.h"

#include "platform/win/files.h"
#include "tests/platform/win/TempRoot.h"
#include "tests/support/DbfTables.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace
{

// Layer table shape: text, integer and real numbers, and a date and a
// logical field, which have no text form.
const DbfTableRows kLayers{
    {{L"NAME", 'C', 20}, {L"COLOR", 'N', 3}, {L"WIDTH", 'N', 8, 2}, {L"MADE", 'D', 8}, {L"ON", 'L', 1}},
    {{L"墙线", L"1", L"12.50", L"20240115", L"T"},
     {L"门窗", L"4", L"0.25", L"20240116", L"F"},
     {L"标注", L"3", L"3.00", L"", L""}}};

// Fixture for tests that lay a table down in a temporary root, drive it through a DbfHandle and
// its DbfTable, and compare the file with what an independent reader finds in it. The handle owns
// the table: Open and CreateTable fill handle.table, Close empties it, and the DbfTable pointer is
// only borrowed until then. Changes go in a fixed order: move to a record and call Edit, or call
// BeginAppend, then SetFieldValue, then Update or EndAppend, which does the writing.
class DbfTableTest : public TempRootTest
{
protected:
    void SetUp() override
    {
        TempRootTest::SetUp();
        // The host's C/Data is the folder that the code under test sees as C:\Data.
        MakeHostDir("C/Data");
    }
    void TearDown() override
    {
        // Both tables are let go while the temporary root is still set up.
        handle.Close();
        other.Close();
        TempRootTest::TearDown();
    }

    // Gives the path as the toolkit takes it; the host-side helpers name the same file
    // C/Data/t.dbf.
    static std::wstring Win(const std::wstring& name = L"t.dbf") { return L"C:\\Data\\" + name; }

    // Writes the rows as t.dbf and opens it in the handle.
    DbfTable* Open(const DbfTableRows& rows, int mode = 0)
    {
        // A failed write gives null just as a failed open does, so one ASSERT in the test covers
        // both.
        if (!WriteDbfTable(Win(), rows))
            return nullptr;
        // The mode has to be set before opening, which is when it takes effect: 0 allows changes,
        // 1 only reading. It is assigned on every call because the handle is reused.
        handle.mode = mode;
        return handle.Open(Win().c_str());
    }

    // Reads the file from disk, even while a handle has it open. An unreadable file becomes an
    // empty table, which fails the comparison instead of stopping the test program.
    DbfTableRows File() const { return ReadDbfTable(Win()).value_or(DbfTableRows{}); }

    // The field's text along a walk, the way the readers walk.
    static std::vector<std::wstring> Walk(DbfTable* t, int skipDeleted, const wchar_t* field = L"NAME")
    {
        std::vector<std::wstring> seen;
        // The loop asks IsEOF and ignores what the moves return, because MoveFirst answers 1 even
        // on a table without records.
        for (t->MoveFirst(skipDeleted); !t->IsEOF(); t->MoveNext(skipDeleted))
        {
            CString text;
            t->GetFieldValue(field, text);
            seen.emplace_back(text.GetString());
        }
        return seen;
    }

    DbfHandle handle;
    DbfHandle other;
};

using Names = std::vector<std::wstring>;

// ---------------------------------------------------------------- the support writer and reader

TEST_F(DbfTableTest, SupportTablesReadBackAsWritten)
{
    // The first field is wider than a single length byte can express, and 150 characters of two
    // bytes each fill its 300 bytes exactly. The set {1} marks the second record as deleted,
    // counting from zero.
    const DbfTableRows rows{{{L"NAME", 'C', 300}, {L"PRICE", 'N', 9, 3}},
                            {{std::wstring(150, L'长'), L"-1.250"}, {L"x", L""}},
                            {1}};
    ASSERT_TRUE(WriteDbfTable(Win(), rows));
    std::optional<DbfTableRows> back = ReadDbfTable(Win());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->fields, rows.fields);
    EXPECT_EQ(back->rows, rows.rows);
    EXPECT_EQ(back->deleted, rows.deleted);
    // A missing file is told apart from an empty table.
    EXPECT_FALSE(ReadDbfTable(Win(L"none.dbf")));
}

// ---------------------------------------------------------------- opening

TEST_F(DbfTableTest, OpenHoldsTheTableUntilClose)
{
    DbfTable* t = Open(kLayers);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(handle.table, t);
    EXPECT_TRUE(t->IsOpen());
    EXPECT_FALSE(t->IsEOF()); // on the first record
    handle.Close();
    // The table went with the handle's Close, so t must not be used from here on.
    EXPECT_EQ(handle.table, nullptr);
    handle.Close(); // harmless on an empty handle
}

TEST_F(DbfTableTest, OpenRefusesWhatIsNotAnOpenableTable)
{
    WriteHost("C/Data/junk.dbf", "not a table at all, but long enough to hold a header");
    MakeHostDir("C/Data/folder.dbf");
    ASSERT_TRUE(WriteDbfTable(Win(L"a.d"), kLayers));
    ASSERT_TRUE(WriteDbfTable(Win(L"a.db"), kLayers));
    // Makes the bare names a.d and a.db resolve to the tables just written. The three-character
    // path is thus refused for its length and not because the file is missing.
    ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\Data"));
    struct Case
    {
        const wchar_t* path;
        const char* why;
    } cases[] = {
        {L"C:\\Data\\missing.dbf", "missing file"},
        {L"C:\\Data\\junk.dbf", "unreadable header"},
        {L"C:\\Data\\folder.dbf", "a folder"},
        {L"a.d", "path under 4 characters"},
        {L"", "empty path"},
    };
    for (const Case& c : cases)
    {
        for (int mode : {0, 1})
        {
            DbfHandle h;
            h.mode = mode;
            EXPECT_EQ(h.Open(c.path), nullptr) << c.why << ", mode " << mode;
            EXPECT_EQ(h.table, nullptr) << c.why;
            // Closing after a failed open has to be harmless too.
            h.Close();
        }
    }
    EXPECT_EQ(handle.Open(nullptr), nullptr);
    EXPECT_NE(handle.Open(L"a.db"), nullptr); // four characters are enough
}

TEST_F(DbfTableTest, ReadOnlyFileOpensForAReadOnlyPassOnly)
{
    ASSERT_TRUE(WriteDbfTable(Win(), kLayers));
    ASSERT_TRUE(SetFileAttributesW(Win().c_str(), FILE_ATTRIBUTE_READONLY));

    handle.mode = 0;
    // A read-only file is refused in mode 0; there is no silent fall back to reading.
    EXPECT_EQ(handle.Open(Win().c_str()), nullptr);
    EXPECT_EQ(handle.table, nullptr);

    handle.mode = 1;
    DbfTable* t = handle.Open(Win().c_str());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Walk(t, 1), (Names{L"墙线", L"门窗", L"标注"}));

    // A read-only pass changes nothing, whatever it calls.
    t->MoveFirst(1);
    // Runs through editing, deleting and appending on a read-only table: none of it reaches the
    // file, and the calls need no check by the caller.
    t->Edit();
    t->SetFieldValue(L"NAME", L"改");
    t->Update();
    t->Delete();
    t->BeginAppend();
    t->EndAppend();
    EXPECT_EQ(File().rows, kLayers.rows);
    EXPECT_TRUE(File().deleted.empty());
}

TEST_F(DbfTableTest, ReadOnlyModeOpensAWritableFileForReading)
{
    // Here the file itself is writable, so it is the handle's mode alone that blocks the change.
    DbfTable* t = Open(kLayers, 1);
    ASSERT_NE(t, nullptr);
    t->Edit();
    t->SetFieldValue(L"NAME", L"改");
    t->Update();
    EXPECT_EQ(File().rows, kLayers.rows);
}

TEST_F(DbfTableTest, OpenAgainReleasesTheTableHeld)
{
    ASSERT_NE(Open(kLayers), nullptr);
    ASSERT_TRUE(WriteDbfTable(Win(L"b.dbf"), {{{L"CODE", 'C', 4}}, {{L"B1"}}}));
    DbfTable* b = handle.Open(Win(L"b.dbf").c_str()); // the leak checker sees the first one go
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Walk(b, 1, L"CODE"), Names{L"B1"});
    // A failed open also lets go of the table held before, so the handle ends up empty and b is no
    // longer valid.
    EXPECT_EQ(handle.Open(Win(L"missing.dbf").c_str()), nullptr);
    EXPECT_EQ(handle.table, nullptr);
}

// ---------------------------------------------------------------- moving

TEST_F(DbfTableTest, WalksPassOverDeletedRecordsOnlyWhenAsked)
{
    const DbfTableRows five{{{L"NAME", 'C', 4}}, {{L"a"}, {L"b"}, {L"c"}, {L"d"}, {L"e"}}};
    struct Case
    {
        std::set<int> deleted;
        Names skipping;
    } cases[] = {
        {{}, {L"a", L"b", L"c", L"d", L"e"}}, {{0}, {L"b", L"c", L"d", L"e"}}, {{0, 1, 3}, {L"c", L"e"}},
        {{4}, {L"a", L"b", L"c", L"d"}},      {{2, 3, 4}, {L"a", L"b"}},       {{0, 1, 2, 3, 4}, {}},
    };
    // The deleted records lie at the start, in the middle, at the end and everywhere. With {0, 1,
    // 3}, MoveFirst has to pass two records to reach c, and MoveNext has to pass d to reach e.
    for (const Case& c : cases)
    {
        DbfTableRows rows = five;
        rows.deleted = c.deleted;
        DbfTable* t = Open(rows);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(Walk(t, 1), c.skipping) << "deleted: " << c.deleted.size();
        EXPECT_EQ(Walk(t, 0), (Names{L"a", L"b", L"c", L"d", L"e"}));
        // Closed so that the next pass can write t.dbf afresh.
        handle.Close();
    }
}

TEST_F(DbfTableTest, MoveResultsAndTheEndFlag)
{
    DbfTableRows rows{{{L"NAME", 'C', 4}}, {{L"a"}, {L"b"}, {L"c"}}, {0, 1, 2}};
    DbfTable* t = Open(rows);
    ASSERT_NE(t, nullptr);

    // Every record deleted: nothing to read when skipping.
    EXPECT_EQ(t->MoveFirst(1), 0);
    // With each record deleted, a skipping walk is at its end straight away, although the table
    // holds three.
    EXPECT_TRUE(t->IsEOF());
    EXPECT_EQ(t->MoveNext(1), 0);

    // Not skipping: the deleted first record is current, and says so.
    EXPECT_EQ(t->MoveFirst(0), 1);
    EXPECT_FALSE(t->IsEOF());
    EXPECT_EQ(t->IsDeleted(), 1);
    // From the first of three records two moves succeed; the third passes the last record, answers
    // 0 and sets the end flag.
    EXPECT_EQ(t->MoveNext(0), 1);
    EXPECT_EQ(t->MoveNext(0), 1);
    EXPECT_EQ(t->MoveNext(0), 0);
    EXPECT_TRUE(t->IsEOF());
    EXPECT_EQ(t->MoveNext(0), 0); // at the end it stays there
    EXPECT_TRUE(t->IsEOF());
}

TEST_F(DbfTableTest, EmptyTableIsAtItsEndAtOnce)
{
    DbfTable* t = Open({{{L"NAME", 'C', 4}}, {}});
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->IsEOF());
    // An empty table answers 1, while a table whose records are all deleted answers 0 when
    // skipping, so the result is no test for data.
    EXPECT_EQ(t->MoveFirst(1), 1); // callers test IsEOF, not this
    EXPECT_TRUE(t->IsEOF());
    // At the end there is no current record, and so none that could be deleted.
    EXPECT_EQ(t->IsDeleted(), 0);
    EXPECT_EQ(t->MoveNext(1), 0);
    EXPECT_TRUE(Walk(t, 1).empty());
}

// ---------------------------------------------------------------- reading fields

TEST_F(DbfTableTest, FieldsReadAsTextIntegersAndReals)
{
    // The blanks after abc are padding and are dropped on reading. The long text takes 199 times 2
    // plus 1, or 399 bytes of its 400.
    const DbfTableRows rows{{{L"NAME", 'C', 6},
                             {L"TYPENUMBER", 'N', 6, 2},
                             {L"LONGTEXT", 'C', 400},
                             {L"MADE", 'D', 8},
                             {L"ON", 'L', 1},
                             {L"BLANKNUM", 'N', 4}},
                            {{L"abc   ", L"12.50", std::wstring(199, L'宽') + L"x", L"20240115", L"T", L""}}};
    DbfTable* t = Open(rows);
    ASSERT_NE(t, nullptr);
    struct Case
    {
        const wchar_t* field;
        std::wstring text;
        int integer;
        double real;
        int read; // what the text read returns
    } cases[] = {
        {L"NAME", L"abc", 0, 0.0, 1},
        {L"TypeNumber", L"12.5", 12, 12.5, 1}, // names in any case
        {L"typenumber", L"12.5", 12, 12.5, 1},
        {L"LongText", std::wstring(199, L'宽') + L"x", 0, 0.0, 1},
        {L"MADE", L"", 0, 0.0, 0}, // dates and logicals have no text form
        {L"ON", L"", 0, 0.0, 0},
        {L"BLANKNUM", L"0", 0, 0.0, 1},
        {L"NOSUCH", L"", 0, 0.0, 0},
    };
    for (const Case& c : cases)
    {
        // Stale values on purpose: a read that finds nothing must still overwrite them, with empty
        // text or zero.
        CString text = L"stale";
        int integer = -7;
        double real = -7.5;
        EXPECT_EQ(t->GetFieldValue(c.field, text), c.read) << c.field;
        t->GetFieldValue(c.field, integer);
        t->GetFieldValue(c.field, real);
        EXPECT_EQ(std::wstring(text.GetString()), c.text) << c.field;
        EXPECT_EQ(integer, c.integer) << c.field;
        EXPECT_DOUBLE_EQ(real, c.real) << c.field;
    }
}

TEST_F(DbfTableTest, FieldCountAndExistenceIgnoreCase)
{
    DbfTable* t = Open({{{L"Item", 'C', 10}, {L"UNIT1", 'C', 10}, {L"层名", 'C', 10}}, {}});
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->FieldCount(), 3);
    EXPECT_TRUE(t->FieldExists(L"ITEM"));
    EXPECT_TRUE(t->FieldExists(L"Unit1"));
    EXPECT_TRUE(t->FieldExists(L"层名"));
    EXPECT_FALSE(t->FieldExists(L"Explain1"));
    // The whole name has to match; UNIT is only the start of UNIT1.
    EXPECT_FALSE(t->FieldExists(L"UNIT"));
}

TEST_F(DbfTableTest, ReadsAtTheEndGiveNothing)
{
    DbfTable* t = Open(kLayers);
    ASSERT_NE(t, nullptr);
    // Steps on until MoveNext answers 0, which leaves the table past its last record.
    while (t->MoveNext(1))
        ;
    CString text = L"stale";
    int colour = 9;
    EXPECT_EQ(t->GetFieldValue(L"NAME", text), 0);
    // As with an unknown field, the variable is set to 0 and does not keep its 9.
    t->GetFieldValue(L"COLOR", colour);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(colour, 0);
}

// ---------------------------------------------------------------- changing records

TEST_F(DbfTableTest, EditAndUpdateRewriteTheCurrentRecordInPlace)
{
    DbfTable* t = Open(kLayers);
    ASSERT_NE(t, nullptr);
    t->MoveFirst(1);
    // Now on the second record, which is rows[1] in the expected table.
    t->MoveNext(1);
    t->Edit();
    t->SetFieldValue(L"name", L"一二三四五六七八九十一"); // 22 bytes into 20: cut whole characters
    t->SetFieldValue(L"COLOR", 7);
    t->SetFieldValue(L"WIDTH", 3.14159);
    // An unknown field is passed over and does not spoil the rest of the edit.
    t->SetFieldValue(L"NOSUCH", L"ignored");
    t->Update();

    DbfTableRows expected = kLayers;
    // Ten characters of two bytes fill the 20; the eleventh is dropped whole and not cut in half.
    expected.rows[1][0] = L"一二三四五六七八九十";
    expected.rows[1][1] = L"7";
    expected.rows[1][2] = L"3.14"; // the field's two decimals
    EXPECT_EQ(File().rows, expected.rows);
    std::string bytes = ReadHost("C/Data/t.dbf");
    // The header takes 32 bytes, 32 more for each of five fields and 1 end mark. Then come the
    // first record's 41 bytes, deletion flag included, and the second record's own flag. The sum,
    // 235, is where its NAME begins.
    size_t record1 = 32 + 32 * 5 + 1 + 1 + (1 + 20 + 3 + 8 + 8 + 1);
    // Skipping the 20 bytes of NAME leads to COLOR and WIDTH, 3 and 8 bytes wide, padded with
    // blanks on the left.
    EXPECT_EQ(bytes.substr(record1 + 20, 3 + 8), "  7    3.14"); // numbers right-aligned
}

TEST_F(DbfTableTest, AMoveDropsAnEditThatWasNotUpdated)
{
    DbfTable* t = Open(kLayers);
    ASSERT_NE(t, nullptr);
    t->MoveFirst(1);
    t->Edit();
    t->SetFieldValue(L"NAME", L"lost");
    // The move throws the pending edit away, so the Update that follows has nothing to write.
    t->MoveNext(1);
    t->Update(); // nothing pending any more
    t->MoveFirst(1);
    CString name;
    t->GetFieldValue(L"NAME", name);
    EXPECT_EQ(std::wstring(name.GetString()), L"墙线");
    EXPECT_EQ(File().rows, kLayers.rows);
}

TEST_F(DbfTableTest, AppendWritesTheRecordOnlyAtEndAppend)
{
    DbfTable* t = Open(kLayers);
    ASSERT_NE(t, nullptr);
    t->BeginAppend();
    // The field writer of existing records, brackets and all.
    for (const auto& [field, value] : {std::pair{L"NAME", L"管线"}, std::pair{L"COLOR", L"5"}})
    {
        // During an append, Edit and Update neither restart nor finish it; the values gather in
        // the new record until EndAppend.
        t->Edit();
        t->SetFieldValue(field, value);
        t->Update();
    }
    t->Edit();
    t->SetFieldValue(L"WIDTH", 0.5);
    t->Update();
    // Still the three old records on disk, despite three calls of Update.
    EXPECT_EQ(File().rows.size(), 3u);
    t->EndAppend();

    DbfTableRows expected = kLayers;
    // 0.5 is stored with the field's two decimals, and fields that were never set stay blank.
    expected.rows.push_back({L"管线", L"5", L"0.50", L"", L""});
    EXPECT_EQ(File().rows, expected.rows);
    EXPECT_TRUE(File().deleted.empty());
    EXPECT_EQ(Walk(t, 1), (Names{L"墙线", L"门窗", L"标注", L"管线"}));
}

TEST_F(DbfTableTest, AppendToAnEmptyTableAndReadItBack)
{
    DbfTable* t = Open({{{L"NAME", 'C', 4}}, {}});
    ASSERT_NE(t, nullptr);
    t->BeginAppend();
    t->SetFieldValue(L"NAME", L"one");
    t->EndAppend();
    // Closes the table but leaves the handle holding the object, so handle.Close() is still due
    // below.
    t->CloseRecordset(); // as a few writers do at once
    EXPECT_FALSE(t->IsOpen());
    EXPECT_EQ(File().rows, (std::vector<DbfFixtureRow>{{L"one"}}));
    handle.Close();

    // A fresh open shows that the record and the record count really reached the file.
    t = handle.Open(Win().c_str());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Walk(t, 1), Names{L"one"});
}

TEST_F(DbfTableTest, DeleteMarksTheRecordAtOnceUnlessAChangeIsPending)
{
    DbfTable* t = Open(kLayers);
    ASSERT_NE(t, nullptr);
    t->MoveFirst(1);
    // Edit alone makes a change pending, even before a field is set.
    t->Edit();
    t->Delete(); // an edit is pending: ignored
    EXPECT_TRUE(File().deleted.empty());
    // Ends the edit, so that the append below starts with nothing pending.
    t->Update();

    t->BeginAppend();
    t->Delete(); // an append is pending: ignored
    EXPECT_TRUE(File().deleted.empty());
    // No field was set, so a blank fourth record is written; it is the empty name at the end of
    // the last walk.
    t->EndAppend();
    EXPECT_EQ(File().rows.size(), 4u);

    t->MoveFirst(1);
    // On the second record, which is number 1 in the deleted set.
    t->MoveNext(1);
    t->Delete();
    EXPECT_EQ(File().deleted, std::set<int>{1});
    EXPECT_EQ(t->IsDeleted(), 1);      // it stays current
    EXPECT_EQ(File().rows.size(), 4u); // marked, never removed
    EXPECT_EQ(Walk(t, 1), (Names{L"墙线", L"标注", L""}));
}

TEST_F(DbfTableTest, TwoHandlesShareATableAndTheLastUpdateWins)
{
    ASSERT_NE(Open(kLayers), nullptr);
    DbfTable* a = handle.table;
    DbfTable* b = other.Open(Win().c_str());
    ASSERT_NE(b, nullptr);
    a->MoveFirst(1);
    b->MoveFirst(1);
    // Each table object keeps its own pending copy of the record and there is no lock between
    // them. Both edits begin from the same state, and the later Update overwrites 甲 with 乙.
    a->Edit();
    b->Edit();
    a->SetFieldValue(L"NAME", L"甲");
    b->SetFieldValue(L"NAME", L"乙");
    a->Update();
    b->Update();
    EXPECT_EQ(File().rows[0][0], L"乙");

    a->BeginAppend();
    a->SetFieldValue(L"NAME", L"丙");
    a->EndAppend();
    // The walk through b, opened before the append, reaches the record that a has added.
    EXPECT_EQ(Walk(b, 1).back(), L"丙"); // nothing cached: the other handle sees it
}

// ---------------------------------------------------------------- making tables

TEST_F(DbfTableTest, CreateTableMakesAnEmptyOpenTable)
{
    ASSERT_TRUE(WriteDbfTable(Win(), kLayers)); // replaced
    const DbfFieldDesc fields[] = {
        {L"NAME", 'C', 300, 0}, {L"COUNT", 'N', 5, 0}, {L"PRICE", 'N', 10, 3},
        {L"MADE", 'D', 8, 0},   {L"ON", 'L', 1, 0},    {L"名称", 'C', 8, 0},
    };
    // The existing file is replaced: its three records are gone, and the handle holds the new
    // table, open at its end.
    DbfTable* t = handle.CreateTable(Win().c_str(), fields, 6);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(handle.table, t);
    EXPECT_TRUE(t->IsEOF());
    EXPECT_EQ(t->FieldCount(), 6);

    std::optional<DbfTableRows> made = ReadDbfTable(Win());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->fields, (std::vector<DbfFixtureField>{{L"NAME", 'C', 300},
                                                          {L"COUNT", 'N', 5},
                                                          {L"PRICE", 'N', 10, 3},
                                                          {L"MADE", 'D', 8},
                                                          {L"ON", 'L', 1},
                                                          {L"名称", 'C', 8}}));
    EXPECT_TRUE(made->rows.empty());
    std::string bytes = ReadHost("C/Data/t.dbf");
    // The first byte of a dBASE file tells its version; the next is the year of the last change,
    // counted from 1900 just as tm_year is.
    EXPECT_EQ(bytes[0], '\x03');
    std::time_t now = std::time(nullptr);
    std::tm today = *std::localtime(&now);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), today.tm_year);

    t->BeginAppend();
    t->SetFieldValue(L"NAME", std::wstring(150, L'长').c_str());
    t->SetFieldValue(L"COUNT", 42);
    t->SetFieldValue(L"PRICE", 1.5);
    t->SetFieldValue(L"名称", L"名");
    t->EndAppend();
    // 1.5 comes back with the three decimals of its field, and the date and logical fields that
    // were not set are blank.
    EXPECT_EQ(ReadDbfTable(Win())->rows,
              (std::vector<DbfFixtureRow>{{std::wstring(150, L'长'), L"42", L"1.500", L"", L"", L"名"}}));
}

TEST_F(DbfTableTest, CreateTableOpensInTheHandlesMode)
{
    const DbfFieldDesc fields[] = {{L"NAME", 'C', 4, 0}};
    handle.mode = 1;
    DbfTable* t = handle.CreateTable(Win().c_str(), fields, 1);
    ASSERT_NE(t, nullptr);
    // The handle's mode holds for a table it has just made too: with mode 1 the new table can be
    // read but not filled.
    EXPECT_FALSE(t->CanUpdate());
}

// The fields are checked before the file is touched, so a refusal neither harms an existing table
// nor leaves a new file behind. The name limit counts bytes, not characters: six Chinese
// characters make 12 bytes and are refused, while five make 10 and fit.
TEST_F(DbfTableTest, CreateTableRefusesFieldsThatDoNotFit)
{
    struct Case
    {
        DbfFieldDesc field;
        const char* why;
    } cases[] = {
        {{L"ABCDEFGHIJK", 'C', 10, 0}, "name of 11 characters"},
        {{L"图层名称颜色", 'C', 10, 0}, "name of 12 bytes"},
        {{L"", 'C', 10, 0}, "empty name"},
        {{L"NAME", 'X', 10, 0}, "unknown type"},
        {{L"NAME", 'C', 0, 0}, "no width"},
        {{L"NAME", 'N', 300, 0}, "numeric wider than 255"},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(WriteDbfTable(Win(), kLayers));
        // The bad field follows a good one, so it is not enough to check the first.
        const DbfFieldDesc fields[] = {{L"FIRST", 'C', 4, 0}, c.field};
        EXPECT_EQ(handle.CreateTable(Win().c_str(), fields, 2), nullptr) << c.why;
        EXPECT_EQ(handle.table, nullptr) << c.why;
        EXPECT_EQ(File().rows, kLayers.rows) << c.why; // the old table is left alone
        EXPECT_EQ(handle.CreateTable(Win(L"new.dbf").c_str(), fields, 2), nullptr) << c.why;
        EXPECT_FALSE(HostExists("C/Data/new.dbf")) << c.why;
    }
    // Both names are exactly 10 bytes long, the longest that is accepted.
    const DbfFieldDesc ten[] = {{L"ABCDEFGHIJ", 'C', 4, 0}, {L"图层名称颜", 'C', 4, 0}};
    EXPECT_NE(handle.CreateTable(Win().c_str(), ten, 2), nullptr);
    EXPECT_TRUE(handle.table->FieldExists(L"abcdefghij"));
    // A table without fields is refused even though the array itself is valid.
    EXPECT_EQ(handle.CreateTable(Win().c_str(), ten, 0), nullptr);
}

TEST(DbfFieldDesc, DefaultsAndClear)
{
    DbfFieldDesc d(L"层", 'N', 8, 2);
    // The wide name is converted on construction and kept as bytes, which is why one character
    // takes two of the ten allowed.
    EXPECT_EQ(d.name, "\xB2\xE3"); // code page 936
    DbfFieldDesc copy;
    copy = d;
    EXPECT_EQ(copy.length, 8);
    EXPECT_EQ(copy.decimals, 2);
    // Clear empties the name and sets type, length and decimals to zero.
    d.Clear();
    EXPECT_TRUE(d.name.empty());
    EXPECT_EQ(d.type, 0);
    EXPECT_EQ(d.length, 0);
    EXPECT_EQ(d.decimals, 0);
}

} // namespace
