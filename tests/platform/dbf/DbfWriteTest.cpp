// Changing tables: edit and add states, updates, deletion marks, the dBASE
// forms values are written in, and two recordsets on one file.
#include "tests/platform/dbf/DbfTestUtil.h"

#include <cmath>
#include <ctime>
#include <fstream>
#include <limits>
#include <variant>

namespace
{

using DbfWrite = DbfTest;

// A record of this table takes 15 bytes: the deletion mark, 6 for NAME and 8 for QTY. RecordAt and
// the sizes in the tests repeat these widths as plain numbers, so a change here must be carried
// through to them.
const std::vector<DbfFixtureField> kFields = {{L"NAME", 'C', 6}, {L"QTY", 'N', 8, 2}};

// Record `i`'s bytes in a table made from kFields.
std::string RecordAt(const std::string& file, int i)
{
    // The header is 32 bytes, plus 32 for each of the two fields, plus one terminator: 97. Record
    // 1 therefore starts at 97 + 15 = 112.
    const size_t header = 32 + 32 * 2 + 1, record = 1 + 6 + 8;
    return file.substr(header + record * static_cast<size_t>(i), record);
}

// Reads through the recordset, so it shows pending changes too, whereas RecordAt shows what has
// reached the file.
std::string TextOf(CDbfRecordset& rs, const char* field)
{
    std::string text;
    rs.GetFieldValue(field, text);
    return text;
}

TEST_F(DbfWrite, EditUpdateRewritesOnlyThatRecord)
{
    ASSERT_TRUE(WriteDbfFixture(Win("t.dbf"), kFields, {{L"a", L"1"}, {L"b", L"2"}, {L"c", L"3"}}));
    std::string before = Bytes("t.dbf");
    CDbfRecordset rs;
    ASSERT_EQ(rs.Open(Win("t.dbf").c_str()), DBF_OK);
    ASSERT_TRUE(rs.MoveNext());
    ASSERT_EQ(rs.Edit(), DBF_OK);
    EXPECT_EQ(rs.GetEditMode(), dbfEditInProgress);
    EXPECT_EQ(rs.SetFieldValue("name", L"门窗"), DBF_OK);
    EXPECT_EQ(rs.SetFieldValue("QTY", 12.5), DBF_OK);
    EXPECT_EQ(TextOf(rs, "NAME"), WideToGbk(L"门窗"));           // reads see the pending change
    EXPECT_EQ(RecordAt(Bytes("t.dbf"), 1), RecordAt(before, 1)); // nothing written yet
    ASSERT_EQ(rs.Update(), DBF_OK);
    EXPECT_EQ(rs.GetEditMode(), dbfEditNone);

    std::string after = Bytes("t.dbf");
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(RecordAt(after, 0), RecordAt(before, 0));
    // The name takes 4 bytes in GBK, two for each character. The first 2 of the 5 blanks after it
    // pad NAME to 6, and the other 3 right-align 12.50 in the 8 bytes of QTY.
    EXPECT_EQ(RecordAt(after, 1), " " + WideToGbk(L"门窗") + "     12.50");
    EXPECT_EQ(RecordAt(after, 2), RecordAt(before, 2));
    EXPECT_EQ(after.back(), '\x1A');
    // The update stamps today's date.
    time_t now = time(nullptr);
    struct tm tm;
    localtime_r(&now, &tm);
    // Header byte 1 counts years from 1900, as tm_year does. The cast is needed because char may
    // be signed and years from 2028 on give values of 128 or more.
    EXPECT_EQ(static_cast<unsigned char>(after[1]), tm.tm_year);
    // The month is stored from 1, while tm_mon counts from 0.
    EXPECT_EQ(after[2], tm.tm_mon + 1);
    EXPECT_EQ(after[3], tm.tm_mday);
}

TEST_F(DbfWrite, UnupdatedChangesAreLostOnMoveOrCancel)
{
    ASSERT_TRUE(WriteDbfFixture(Win("t.dbf"), kFields, {{L"a", L"1"}, {L"b", L"2"}}));
    std::string before = Bytes("t.dbf");
    CDbfRecordset rs;
    ASSERT_EQ(rs.Open(Win("t.dbf").c_str()), DBF_OK);
    ASSERT_EQ(rs.Edit(), DBF_OK);
    ASSERT_EQ(rs.SetFieldValue("NAME", "x"), DBF_OK);
    // Moving succeeds and silently drops the pending edit; going back then reads the old value
    // from the file.
    ASSERT_TRUE(rs.MoveNext());
    EXPECT_EQ(rs.GetEditMode(), dbfEditNone);
    ASSERT_TRUE(rs.MovePrev());
    EXPECT_EQ(TextOf(rs, "NAME"), "a");

    ASSERT_EQ(rs.Edit(), DBF_OK);
    ASSERT_EQ(rs.SetFieldValue("NAME", "y"), DBF_OK);
    EXPECT_EQ(rs.CancelUpdate(), DBF_OK);
    EXPECT_EQ(TextOf(rs, "NAME"), "a"); // the buffer is the record again
    // The first cancel ended the edit, so there is nothing left to cancel or update.
    EXPECT_EQ(rs.CancelUpdate(), DBF_E_STATE);
    EXPECT_EQ(rs.Update(), DBF_E_STATE);
    // Whole files are compared, date stamp included, so an abandoned edit must not touch even the
    // header.
    EXPECT_EQ(Bytes("t.dbf"), before);
}

TEST_F(DbfWrite, AddNewAppendsBehindTheLastRecord)
{
    ASSERT_TRUE(WriteDbfFixture(Win("t.dbf"), kFields, {{L"a", L"1"}, {L"b", L"2"}}, {1}));
    std::string before = Bytes("t.dbf");
    CDbfRecordset rs;
    ASSERT_EQ(rs.Open(Win("t.dbf").c_str()), DBF_OK);
    ASSERT_EQ(rs.AddNew(), DBF_OK);
    EXPECT_EQ(rs.GetEditMode(), dbfEditAdd);
    // 15 bytes are the whole record with its deletion mark in front; a blank mark means live.
    EXPECT_EQ(std::string(rs.GetRecordBuffer(), 15), std::string(15, ' ')); // all blank, live
    EXPECT_FALSE(rs.IsDeleted());
    ASSERT_EQ(rs.SetFieldValue("NAME", "new"), DBF_OK);
    ASSERT_EQ(rs.SetFieldValue("QTY", 3), DBF_OK);
    EXPECT_EQ(Bytes("t.dbf"), before); // nothing before Update
    ASSERT_EQ(rs.Update(), DBF_OK);

    std::string after = Bytes("t.dbf");
    EXPECT_EQ(U32At(after, 4), 3u);
    // The file grows by exactly one record, because the new record starts where the old end mark
    // stood and a fresh mark is written behind it.
    EXPECT_EQ(after.size(), before.size() + 15);
    // Skips the first 8 bytes, which hold the date and the count that must change, and the last
    // byte, the old end mark. That is 8 + 1 = 9 bytes left out of the comparison.
    EXPECT_EQ(after.substr(8, before.size() - 9), before.substr(8, before.size() - 9)); // records kept
    EXPECT_EQ(RecordAt(after, 2), std::string(" new   ") + "    3.00");
    EXPECT_EQ(after.back(), '\x1A');
    // The record that was current stays current; the new one is last.
    EXPECT_EQ(rs.GetAbsolutePosition(), 0);
    EXPECT_EQ(TextOf(rs, "NAME"), "a");
    EXPECT_EQ(rs.GetRecordCount(), 3);
    ASSERT_TRUE(rs.MoveLast());
    EXPECT_EQ(TextOf(rs, "NAME"), "new");
    // Stored as "    3.00", the number reads back as text without blanks or needless zeros.
    EXPECT_EQ(TextOf(rs, "QTY"), "3");
}

TEST_F(DbfWrite, AppendsToAnEmptyTableAndAfterTheEnd)
{
    ASSERT_TRUE(WriteDbfFixture(Win("t.dbf"), kFields, {}));
    CDbfRecordset rs;
    ASSERT_EQ(rs.Open(Win("t.dbf").c_str()), DBF_OK);
    for (const char* name : {"one", "two"})
    {
        ASSERT_EQ(rs.AddNew(), DBF_OK);
        ASSERT_EQ(rs.SetFieldValue("NAME", name), DBF_OK);
        ASSERT_EQ(rs.Update(), DBF_OK);
        // An empty table opens with no current record, and AddNew works from there. Update goes
        // back to the position held before the append, which was the end.
        EXPECT_TRUE(rs.IsEOF()); // at the end before, at the end after
    }
    // From the end, MovePrev steps onto the last record, the one appended most recently.
    EXPECT_TRUE(rs.MovePrev());
    EXPECT_EQ(TextOf(rs, "NAME"), "two");
    EXPECT_TRUE(rs.MoveFirst());
    EXPECT_EQ(TextOf(rs, "NAME"), "one");
    EXPECT_EQ(Bytes("t.dbf").size(), 32 + 64 + 1 + 2 * 15 + 1u);
}

// Delete needs neither Edit nor Update. It sets the mark in the buffer and in the file, stays on
// the record and leaves the field bytes as they were.
TEST_F(DbfWrite, DeleteMarksTheRecordInTheFileAtOnce)
{
    ASSERT_TRUE(WriteDbfFixture(Win("t.dbf"), kFields, {{L"a", L"1"}, {L"b", L"2"}}));
    CDbfRecordset rs;
    ASSERT_EQ(rs.Open(Win("t.dbf").c_str()), DBF_OK);
    ASSERT_TRUE(rs.MoveNext());
    ASSERT_EQ(rs.Delete(), DBF_OK);
    EXPECT_TRUE(rs.IsDeleted());
    EXPECT_EQ(rs.GetAbsolutePosition(), 1);
    EXPECT_EQ(rs.GetRecordBuffer()[0], '*');
    std::string file = Bytes("t.dbf");
    EXPECT_EQ(RecordAt(file, 0)[0], ' ');
    EXPECT_EQ(RecordAt(file, 1), std::string("*b     ") + "       2");
    EXPECT_EQ(U32At(file, 4), 2u); // never packed
    rs.SetSkipDeleted(true);
    EXPECT_TRUE(rs.MoveFirst());
    // The remaining record is the deleted one, so skipping it leads to the end.
    EXPECT_FALSE(rs.MoveNext());
}

// Walks one recordset through its states in turn: not open, open without an edit, editing, adding,
// and past the end. Refused calls must leave the state and the file unchanged, which the later
// steps and the final comparison rely on.
TEST_F(DbfWrite, EditStatesRefuseWhatTheyCannotDo)
{
    ASSERT_TRUE(WriteDbfFixture(Win("t.dbf"), kFields, {{L"a", L"1"}}));
    std::string before = Bytes("t.dbf");
    CDbfRecordset rs;
    EXPECT_EQ(rs.Edit(), DBF_E_NOTOPEN);
    EXPECT_EQ(rs.SetFieldValue("NAME", "x"), DBF_E_NOTOPEN);
    ASSERT_EQ(rs.Open(Win("t.dbf").c_str()), DBF_OK);
    EXPECT_EQ(rs.SetFieldValue("NAME", "x"), DBF_E_STATE); // no Edit
    EXPECT_EQ(rs.Update(), DBF_E_STATE);

    ASSERT_EQ(rs.Edit(), DBF_OK);
    ASSERT_EQ(rs.SetFieldValue("NAME", "x"), DBF_OK);
    // A second Edit during an edit is accepted and must not reload the buffer, or the pending "x"
    // would be lost.
    EXPECT_EQ(rs.Edit(), DBF_OK); // still the same edit
    EXPECT_EQ(TextOf(rs, "NAME"), "x");
    EXPECT_EQ(rs.Delete(), DBF_E_STATE);
    EXPECT_EQ(rs.AddNew(), DBF_E_STATE);
    EXPECT_EQ(rs.SetFieldValue("NOSUCH", "x"), DBF_E_NOFIELD);
    rs.CancelUpdate();

    ASSERT_EQ(rs.AddNew(), DBF_OK);
    // An add cannot be turned into an edit. It has to end with Update or CancelUpdate first.
    EXPECT_EQ(rs.Edit(), DBF_E_STATE);
    EXPECT_EQ(rs.Delete(), DBF_E_STATE);
    rs.CancelUpdate();
    EXPECT_FALSE(rs.IsDeleted());

    // The table has one record, so this moves past the end, where no record is current.
    ASSERT_FALSE(rs.MoveNext());
    EXPECT_EQ(rs.Edit(), DBF_E_NOCURRENT);
    EXPECT_EQ(rs.Delete(), DBF_E_NOCURRENT);
    EXPECT_EQ(Bytes("t.dbf"), before);
}

TEST_F(DbfWrite, ReadOnlyOpenRefusesChanges)
{
    ASSERT_TRUE(WriteDbfFixture(Win("t.dbf"), kFields, {{L"a", L"1"}}));
    std::string before = Bytes("t.dbf");
    CDbfRecordset rs;
    // The open mode alone makes the table read-only here; the file's own permissions are not
    // changed.
    ASSERT_EQ(rs.Open(Win("t.dbf").c_str(), dbfOpenReadOnly), DBF_OK);
    EXPECT_FALSE(rs.CanUpdate());
    EXPECT_EQ(rs.Edit(), DBF_E_READONLY);
    EXPECT_EQ(rs.AddNew(), DBF_E_READONLY);
    EXPECT_EQ(rs.Delete(), DBF_E_READONLY);
    EXPECT_EQ(Bytes("t.dbf"), before);
}

using Value = std::variant<std::string, std::wstring, int, double>;

// Writes one value into a one-field table per case and compares the raw bytes. Numbers are
// right-aligned and rounded to the field's decimals, and must fit: 123.4 with 2 decimals becomes
// "123.40", 6 characters, too many for a width of 5. Text that is too long is cut to whole
// characters, but a number too long for a character field is refused. A value that rounds to zero
// loses its minus sign, so -0.001 gives "0.00".
TEST_F(DbfWrite, ValuesTakeTheFieldsDbaseForm)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        char type;
        int length, decimals;
        Value value;
        DbfStatus status;
        std::string stored; // the field after the write ("" when refused: unchanged "old")
    } cases[] = {
        {'N', 8, 2, 12.5, DBF_OK, "   12.50"},
        {'N', 1, 0, 1, DBF_OK, "1"},
        {'N', 5, 0, -3, DBF_OK, "   -3"},
        {'N', 6, 2, -0.001, DBF_OK, "  0.00"},
        {'N', 6, 2, 1.005, DBF_OK, "  1.00"}, // binary 1.00499..., as "%.2f"
        {'N', 6, 1, 2.25, DBF_OK, "   2.2"},
        {'N', 3, 0, 1000, DBF_E_OVERFLOW, ""},
        {'N', 5, 2, 123.4, DBF_E_OVERFLOW, ""},
        {'N', 5, 1, std::string("12"), DBF_OK, " 12.0"},
        {'N', 6, 2, std::string(" 3.25 "), DBF_OK, "  3.25"},
        {'N', 6, 2, std::wstring(L"-1e1"), DBF_OK, "-10.00"},
        {'N', 6, 2, std::string("abc"), DBF_E_VALUE, ""},
        {'N', 6, 2, std::string("12abc"), DBF_E_VALUE, ""},
        {'N', 6, 2, std::string(""), DBF_OK, "      "},
        {'N', 6, 2, nan, DBF_E_VALUE, ""},
        {'F', 6, 2, 2.5, DBF_OK, "  2.50"},
        {'C', 5, 0, 42, DBF_OK, "42   "},
        {'C', 3, 0, 12345, DBF_E_OVERFLOW, ""},
        {'C', 9, 0, 12.5, DBF_OK, "12.5     "},
        {'C', 9, 0, 1e6, DBF_OK, "1000000  "},
        {'C', 4, 0, std::string("abcdef"), DBF_OK, "abcd"},
        {'C', 5, 0, std::wstring(L"墙线墙"), DBF_OK, "\xC7\xBD\xCF\xDF "}, // never half a character
        {'C', 4, 0, std::string("\xC7\xBD\xCF\xDF\xC7\xBD"), DBF_OK, "\xC7\xBD\xCF\xDF"},
        {'D', 8, 0, std::string("20240115"), DBF_OK, "20240115"},
        {'D', 8, 0, 20240115, DBF_E_TYPE, ""},
        {'L', 1, 0, std::string("T"), DBF_OK, "T"},
        {'L', 1, 0, 1.0, DBF_E_TYPE, ""},
    };
    for (const Case& c : cases)
    {
        // The pointer difference is the index of the case, so a failure in the first one is
        // labelled "N8.2 #0".
        SCOPED_TRACE(std::string(1, c.type) + std::to_string(c.length) + "." + std::to_string(c.decimals) +
                     " #" + std::to_string(&c - cases));
        // One character, because some fields are one byte wide, and a digit for the numeric types.
        std::wstring old = c.type == 'N' || c.type == 'F' ? L"9" : L"o";
        ASSERT_TRUE(WriteDbfFixture(Win("t.dbf"), {{L"V", c.type, c.length, c.decimals}}, {{old}}));
        // The value starts at byte 66: 32 for the header, 32 for the single field, 1 for the
        // terminator and 1 for the deletion mark.
        std::string oldBytes = Bytes("t.dbf").substr(32 + 32 + 1 + 1, static_cast<size_t>(c.length));
        CDbfRecordset rs;
        ASSERT_EQ(rs.Open(Win("t.dbf").c_str()), DBF_OK);
        ASSERT_EQ(rs.Edit(), DBF_OK);
        // The visit calls the SetFieldValue overload for the type held, so int, double and both
        // string kinds are tested apart. For a date field the text "20240115" is accepted while
        // the int 20240115 is refused.
        DbfStatus s = std::visit([&](const auto& v) { return rs.SetFieldValue("V", v); }, c.value);
        EXPECT_EQ(s, c.status);
        // A refused value does not end the edit. Update still succeeds and writes the old bytes
        // back.
        ASSERT_EQ(rs.Update(), DBF_OK);
        std::string stored = Bytes("t.dbf").substr(32 + 32 + 1 + 1, static_cast<size_t>(c.length));
        EXPECT_EQ(stored, c.status == DBF_OK ? c.stored : oldBytes);
    }
}

TEST_F(DbfWrite, SingleDigitNumericReadsBackExactly)
{
    ASSERT_TRUE(WriteDbfFixture(Win("t.dbf"), {{L"FLAG", 'N', 1, 0}}, {{L"0"}}));
    CDbfRecordset rs;
    ASSERT_EQ(rs.Open(Win("t.dbf").c_str()), DBF_OK);
    ASSERT_EQ(rs.Edit(), DBF_OK);
    ASSERT_EQ(rs.SetFieldValue("FLAG", 1), DBF_OK);
    ASSERT_EQ(rs.Update(), DBF_OK);
    rs.Close();
    // Closing and opening again makes the value come from the file and not from the record buffer.
    ASSERT_EQ(rs.Open(Win("t.dbf").c_str(), dbfOpenReadOnly), DBF_OK);
    std::wstring text;
    rs.GetFieldValue(L"FLAG", text);
    EXPECT_EQ(text, L"1");
}

TEST_F(DbfWrite, TwoRecordsetsShareOneFile)
{
    ASSERT_TRUE(WriteDbfFixture(Win("t.dbf"), kFields, {{L"a", L"1"}}));
    CDbfRecordset one, two;
    ASSERT_EQ(one.Open(Win("t.dbf").c_str()), DBF_OK);
    // The same file under other letter case, since paths are matched as on Windows.
    ASSERT_EQ(two.Open(L"c:\\DATA\\T.DBF"), DBF_OK);
    // Appends through both keep both records.
    ASSERT_EQ(two.AddNew(), DBF_OK);
    two.SetFieldValue("NAME", "two");
    ASSERT_EQ(two.Update(), DBF_OK);
    // The count is up to date at once, although this recordset has not moved since the other one
    // appended.
    EXPECT_EQ(one.GetRecordCount(), 2);
    // This append must go behind the record just added through the other recordset. Working from
    // the count seen at Open would overwrite it.
    ASSERT_EQ(one.AddNew(), DBF_OK);
    one.SetFieldValue("NAME", "one");
    ASSERT_EQ(one.Update(), DBF_OK);
    EXPECT_EQ(two.GetRecordCount(), 3);
    ASSERT_TRUE(two.MoveLast());
    EXPECT_EQ(TextOf(two, "NAME"), "one");
    ASSERT_TRUE(two.MovePrev());
    EXPECT_EQ(TextOf(two, "NAME"), "two");
    // An update through one is seen by the other when it reads the record again.
    ASSERT_TRUE(one.MoveFirst());
    ASSERT_EQ(one.Edit(), DBF_OK);
    one.SetFieldValue("QTY", 7);
    ASSERT_EQ(one.Update(), DBF_OK);
    // Moving reads the record from the file again, which brings in the change made through the
    // other recordset.
    ASSERT_TRUE(two.MoveFirst());
    EXPECT_EQ(TextOf(two, "QTY"), "7");
}

TEST_F(DbfWrite, RecordWrittenWithoutItsCountIsIgnoredThenReplaced)
{
    // As a crash between writing an appended record and its count leaves it.
    ASSERT_TRUE(WriteDbfFixture(Win("t.dbf"), kFields, {{L"a", L"1"}, {L"b", L"2"}}));
    std::string bytes = Bytes("t.dbf");
    // Takes off the end mark, adds a full 15-byte record and puts the mark back. The count in the
    // header is left at 2, so the file is one record longer than it claims.
    bytes.pop_back();
    bytes += std::string(" lost  ") + "    9.00" + "\x1A";
    WriteHost("C/Data/t.dbf", bytes);
    CDbfRecordset rs;
    ASSERT_EQ(rs.Open(Win("t.dbf").c_str()), DBF_OK);
    EXPECT_EQ(rs.GetRecordCount(), 2);
    ASSERT_TRUE(rs.MoveLast());
    EXPECT_EQ(TextOf(rs, "NAME"), "b");
    ASSERT_EQ(rs.AddNew(), DBF_OK);
    rs.SetFieldValue("NAME", "c");
    ASSERT_EQ(rs.Update(), DBF_OK);
    std::string after = Bytes("t.dbf");
    // The size stays the same because the new record takes the very place of the uncounted one.
    EXPECT_EQ(after.size(), bytes.size());
    // QTY was not set, so it must be blank. A remaining 9.00 would mean that old bytes had shown
    // through.
    EXPECT_EQ(RecordAt(after, 2), std::string(" c     ") + "        ");
    EXPECT_EQ(U32At(after, 4), 3u);
}

TEST_F(DbfWrite, TableWithoutEndMarkAppends)
{
    ASSERT_TRUE(WriteDbfFixture(Win("t.dbf"), kFields, {{L"a", L"1"}}));
    std::string bytes = Bytes("t.dbf");
    // Without the mark the file ends with the last byte of the last record. An append that took
    // that byte for a mark would destroy data.
    bytes.pop_back();
    WriteHost("C/Data/t.dbf", bytes);
    CDbfRecordset rs;
    ASSERT_EQ(rs.Open(Win("t.dbf").c_str()), DBF_OK);
    ASSERT_EQ(rs.AddNew(), DBF_OK);
    ASSERT_EQ(rs.Update(), DBF_OK);
    std::string after = Bytes("t.dbf");
    EXPECT_EQ(U32At(after, 4), 2u);
    // No field was set, so the record is 15 blanks, followed by the end mark the table lacked
    // before. The comparison starts at byte 8, behind the date and the count.
    EXPECT_EQ(after.substr(8), bytes.substr(8) + std::string(15, ' ') + "\x1A");
}

} // namespace
