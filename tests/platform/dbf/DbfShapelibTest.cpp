// Cross-checks with an outside dBASE library (shapelib): tables written by
// one are read by the other with the same fields and values (character
// fields up to the 255 bytes that library handles).
#include "tests/platform/dbf/DbfTestUtil.h"

#include <shapefil.h>

#include <memory>
#include <vector>

namespace
{

using DbfShapelib = DbfTest;

// unique_ptr skips its deleter for a null handle, so a failed DBFOpen or DBFCreate is simply
// caught by the ASSERT_TRUE after it. DBFClose also writes out what the library still buffers, so
// a written table is complete on disk once its ShpTable is gone.
struct ShpCloser
{
    void operator()(DBFInfo* h) const { DBFClose(h); }
};
using ShpTable = std::unique_ptr<DBFInfo, ShpCloser>;

struct Field
{
    const char* name;
    char type;
    int width, decimals;
};

// The order matters: the reading loop compares column i with kFields[i], and the value checks
// address columns by the fixed numbers 0 to 5. NOTE has the widest character field the other
// library handles.
const Field kFields[] = {{"NAME", 'C', 20, 0}, {"NOTE", 'C', 255, 0}, {"COUNT", 'N', 9, 0},
                         {"LEN", 'N', 12, 3},  {"DAY", 'D', 8, 0},    {"OK", 'L', 1, 0}};

struct Row
{
    std::wstring name;
    std::string note;
    int count;
    double len;
    std::string day, ok;
    bool deleted;
};

// The values sit on the edges of kFields. 99999999.999 has 8 digits, a point and 3 decimals, which
// fills the 12 characters of LEN; the 255 x's fill NOTE; " lead" starts with a blank; "?" is the
// logical value for unknown. Row 1 is the one to be marked deleted.
std::vector<Row> Rows()
{
    return {{L"墙线", std::string(255, 'x'), 42, 1234.5, "20240115", "T", false},
            {L"", "", -7, -0.125, "", "F", true},
            {L"门窗 b", " lead", 0, 99999999.999, "19991231", "?", false}};
}

TEST_F(DbfShapelib, OurTablesReadThere)
{
    std::vector<CDbfFieldInfo> fields;
    for (const Field& f : kFields)
        fields.emplace_back(f.name, f.type, f.width, f.decimals);
    ASSERT_EQ(CDbfRecordset::CreateTable(Win("ours.dbf").c_str(), fields), DBF_OK);
    CDbfRecordset rs;
    ASSERT_EQ(rs.Open(Win("ours.dbf").c_str()), DBF_OK);
    for (const Row& r : Rows())
    {
        ASSERT_EQ(rs.AddNew(), DBF_OK);
        ASSERT_EQ(rs.SetFieldValue("NAME", r.name), DBF_OK);
        ASSERT_EQ(rs.SetFieldValue("NOTE", r.note), DBF_OK);
        ASSERT_EQ(rs.SetFieldValue("COUNT", r.count), DBF_OK);
        ASSERT_EQ(rs.SetFieldValue("LEN", r.len), DBF_OK);
        ASSERT_EQ(rs.SetFieldValue("DAY", r.day), DBF_OK);
        ASSERT_EQ(rs.SetFieldValue("OK", r.ok), DBF_OK);
        ASSERT_EQ(rs.Update(), DBF_OK);
        // Update does not make the appended record current, so MoveLast must come before Delete to
        // reach it.
        if (r.deleted)
        {
            ASSERT_TRUE(rs.MoveLast());
            ASSERT_EQ(rs.Delete(), DBF_OK);
        }
    }
    // The table is closed before the other library opens the same file through its host path.
    rs.Close();

    ShpTable t(DBFOpen(HostOf("ours.dbf").c_str(), "rb"));
    ASSERT_TRUE(t);
    ASSERT_EQ(DBFGetFieldCount(t.get()), 6);
    for (int i = 0; i < 6; ++i)
    {
        // The extra byte holds the terminating zero of a name of full length.
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0, decimals = 0;
        DBFGetFieldInfo(t.get(), i, name, &width, &decimals);
        EXPECT_STREQ(name, kFields[i].name);
        // The native type is the letter stored in the file. DBFGetFieldInfo returns just the
        // library's own broader type, which would not tell whether the exact letter was written.
        EXPECT_EQ(DBFGetNativeFieldType(t.get(), i), kFields[i].type);
        EXPECT_EQ(width, kFields[i].width);
        EXPECT_EQ(decimals, kFields[i].decimals);
    }
    std::vector<Row> rows = Rows();
    ASSERT_EQ(DBFGetRecordCount(t.get()), 3);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const Row& r = rows[static_cast<size_t>(i)];
        // That library trims blanks on both sides.
        auto trimmed = [](std::string s)
        {
            // For an empty or all-blank string find_first_not_of returns npos, and erase(0, npos)
            // then clears it. " lead" becomes "lead". Trimming the left side is enough, as no
            // expected value ends in a blank.
            s.erase(0, s.find_first_not_of(' '));
            return s;
        };
        // The library returns a pointer into a buffer it reuses, so the text is compared at once
        // and not kept.
        EXPECT_EQ(DBFReadStringAttribute(t.get(), i, 0), trimmed(WideToGbk(r.name)));
        EXPECT_EQ(DBFReadStringAttribute(t.get(), i, 1), trimmed(r.note));
        EXPECT_EQ(DBFReadIntegerAttribute(t.get(), i, 2), r.count);
        EXPECT_DOUBLE_EQ(DBFReadDoubleAttribute(t.get(), i, 3), r.len);
        EXPECT_EQ(DBFReadStringAttribute(t.get(), i, 4), r.day);
        EXPECT_EQ(DBFReadLogicalAttribute(t.get(), i, 5), r.ok);
        EXPECT_EQ(DBFIsRecordDeleted(t.get(), i) != 0, r.deleted);
    }
}

TEST_F(DbfShapelib, TheirTablesReadHere)
{
    {
        // The inner block ends the life of this handle. That closes the table and flushes the last
        // record and the header before CDbfRecordset opens the file.
        ShpTable t(DBFCreate(HostOf("theirs.dbf").c_str()));
        ASSERT_TRUE(t);
        // DBFAddField returns the index of the new column, or -1 on failure. Checking for 0, 1, 2
        // and so on also pins the column numbers used by the writes below.
        ASSERT_EQ(DBFAddField(t.get(), "NAME", FTString, 255, 0), 0);
        ASSERT_EQ(DBFAddField(t.get(), "Id", FTInteger, 9, 0), 1);
        ASSERT_EQ(DBFAddField(t.get(), "LEN", FTDouble, 14, 4), 2);
        ASSERT_EQ(DBFAddNativeFieldType(t.get(), "DAY", 'D', 8, 0), 3);
        ASSERT_EQ(DBFAddField(t.get(), "OK", FTLogical, 1, 0), 4);
        const std::string names[] = {WideToGbk(L"给水管"), std::string(255, 'y'), "gone"};
        for (int i = 0; i < 3; ++i)
        {
            ASSERT_TRUE(DBFWriteStringAttribute(t.get(), i, 0, names[i].c_str()));
            // Record 1 gets nulls in both number columns, while its text column is filled to the
            // full 255 bytes.
            if (i == 1)
            {
                ASSERT_TRUE(DBFWriteNULLAttribute(t.get(), i, 1));
                ASSERT_TRUE(DBFWriteNULLAttribute(t.get(), i, 2));
            }
            else
            {
                // Record 0 gets 999 and -12.0625, record 2 gets 2999 and -36.1875. These fractions
                // are exact in binary and fit in 4 decimals, so the value read back can be
                // compared without a tolerance.
                ASSERT_TRUE(DBFWriteIntegerAttribute(t.get(), i, 1, 1000 * (i + 1) - 1));
                ASSERT_TRUE(DBFWriteDoubleAttribute(t.get(), i, 2, -12.0625 * (i + 1)));
            }
            // The date goes in as its eight raw characters, which fill the field exactly.
            ASSERT_TRUE(DBFWriteAttributeDirectly(t.get(), i, 3, const_cast<char*>("20231130")));
            ASSERT_TRUE(DBFWriteLogicalAttribute(t.get(), i, 4, i == 0 ? 'T' : 'F'));
        }
        ASSERT_TRUE(DBFMarkRecordDeleted(t.get(), 2, TRUE));
    }

    CDbfRecordset rs;
    ASSERT_EQ(rs.Open(Win("theirs.dbf").c_str()), DBF_OK);
    ASSERT_EQ(rs.GetFieldCount(), 5);
    const Field expected[] = {
        {"NAME", 'C', 255, 0}, {"Id", 'N', 9, 0}, {"LEN", 'N', 14, 4}, {"DAY", 'D', 8, 0}, {"OK", 'L', 1, 0}};
    for (int i = 0; i < 5; ++i)
    {
        CDbfFieldInfo info;
        ASSERT_EQ(rs.GetFieldInfo(i, info), DBF_OK);
        EXPECT_EQ(info.m_strName, expected[i].name);
        EXPECT_EQ(info.m_chType, expected[i].type);
        EXPECT_EQ(info.m_nLength, expected[i].width);
        EXPECT_EQ(info.m_nDecimals, expected[i].decimals);
    }
    ASSERT_EQ(rs.GetRecordCount(), 3);
    std::wstring name;
    std::string text;
    int id = 0;
    double len = 0;
    // Field lookup ignores case, for wide and narrow names alike: "name" finds NAME and "ID" finds
    // Id, although GetFieldInfo reports the name as it is stored.
    rs.GetFieldValue(L"name", name);
    EXPECT_EQ(name, L"给水管");
    rs.GetFieldValue("ID", id);
    EXPECT_EQ(id, 999);
    // Reading a number as text drops the blanks that pad it to the field width: 999 in a field of
    // 9 comes back as three characters.
    rs.GetFieldValue("ID", text);
    EXPECT_EQ(text, "999");
    rs.GetFieldValue("LEN", len);
    EXPECT_EQ(len, -12.0625);
    rs.GetFieldValue("LEN", text);
    EXPECT_EQ(text, "-12.0625");
    rs.GetFieldValue("DAY", text);
    EXPECT_EQ(text, "20231130");
    rs.GetFieldValue("OK", text);
    EXPECT_EQ(text, "T");
    EXPECT_FALSE(rs.IsDeleted());

    ASSERT_TRUE(rs.MoveNext());
    rs.GetFieldValue("NAME", text);
    EXPECT_EQ(text, std::string(255, 'y'));
    rs.GetFieldValue("ID", id);
    rs.GetFieldValue("LEN", len);
    EXPECT_EQ(id, 0); // their null numbers read as 0
    EXPECT_EQ(len, 0.0);
    ASSERT_TRUE(rs.MoveNext());
    EXPECT_TRUE(rs.IsDeleted());
    rs.SetSkipDeleted(true);
    // Record 2 is already current and is the last one, so the move runs off the end. The count
    // below still includes the deleted record.
    EXPECT_FALSE(rs.MoveNext());
    EXPECT_EQ(rs.GetRecordCount(), 3);

    // Our changes to their table read there too.
    ASSERT_TRUE(rs.MoveFirst());
    ASSERT_EQ(rs.Edit(), DBF_OK);
    ASSERT_EQ(rs.SetFieldValue("LEN", 3.25), DBF_OK);
    ASSERT_EQ(rs.Update(), DBF_OK);
    // LEN is left unset here on purpose, so the blank field can be checked as a null through the
    // other library.
    ASSERT_EQ(rs.AddNew(), DBF_OK);
    ASSERT_EQ(rs.SetFieldValue("NAME", L"排水管"), DBF_OK);
    ASSERT_EQ(rs.SetFieldValue("ID", 12345), DBF_OK);
    ASSERT_EQ(rs.Update(), DBF_OK);
    rs.Close();
    ShpTable t(DBFOpen(HostOf("theirs.dbf").c_str(), "rb"));
    ASSERT_TRUE(t);
    ASSERT_EQ(DBFGetRecordCount(t.get()), 4);
    EXPECT_EQ(DBFReadDoubleAttribute(t.get(), 0, 2), 3.25);
    EXPECT_EQ(DBFReadStringAttribute(t.get(), 3, 0), WideToGbk(L"排水管"));
    EXPECT_EQ(DBFReadIntegerAttribute(t.get(), 3, 1), 12345);
    EXPECT_TRUE(DBFIsAttributeNULL(t.get(), 3, 2)); // never set: blank
    EXPECT_TRUE(DBFIsRecordDeleted(t.get(), 2));
    EXPECT_FALSE(DBFIsRecordDeleted(t.get(), 3));
}

} // namespace
