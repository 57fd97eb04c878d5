// Data tables for tests, written from a table of rows and read back as one,
// both byte by byte (never through the recordset, so that the tests of a
// reader or a writer do not lean on the code they check).
//
//   const DbfTableRows zordata{
//       {{L"TYPE", 'N', 3}, {L"ENGCMD", 'C', 20}, {L"CHACMD", 'C', 40}, {L"PRICE", 'N', 8, 2}},
//       {{L"1", L"tcys", L"图层颜色", L"12.50"},
//        {L"2", L"tks"}},                         // missing cells are blank
//       {1}};                                     // row 1 is marked deleted
//   ASSERT_TRUE(WriteDbfTable(L"C:\\Support\\zordata.dbf", zordata)); // SessionTest's search folder
//   ... run the reader or the writer ...
//   std::optional<DbfTableRows> back = ReadDbfTable(L"C:\\Support\\zordata.dbf");
//   ASSERT_TRUE(back);
//   EXPECT_EQ(back->rows[0][2], L"图层颜色");
//
// Paths are Windows paths under the test's drive root (the folder must
// exist). Text is given and read back wide and stored as code page 936.
// Character, date and logical cells are left-aligned and blank-padded;
// numeric cells are right-aligned exactly as written ("12.50" stays "12.50",
// so the decimals of the field are the test's to respect). Character fields
// may be wider than 255 bytes. A cell wider than its field fails the write.
#pragma once

#include "platform/win/codepage.h"
#include "platform/win/path.h"
#include "tests/platform/dbf/DbfFixture.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct DbfTableRows
{
    DbfTableRows() = default;
    DbfTableRows(std::vector<DbfFixtureField> fields_, std::vector<DbfFixtureRow> rows_,
                 std::set<int> deleted_ = {})
        : fields(std::move(fields_)), rows(std::move(rows_)), deleted(std::move(deleted_))
    {
    }

    std::vector<DbfFixtureField> fields;
    std::vector<DbfFixtureRow> rows;
    std::set<int> deleted; // indices into rows
};

inline bool operator==(const DbfFixtureField& a, const DbfFixtureField& b)
{
    return a.name == b.name && a.type == b.type && a.length == b.length && a.decimals == b.decimals;
}

// Writes the table, replacing a file of that name; false on failure.
inline bool WriteDbfTable(const std::wstring& path, const DbfTableRows& table)
{
    return WriteDbfFixture(path, table.fields, table.rows, table.deleted);
}

// The table in the file: its fields, every record (deleted ones too, listed
// in `deleted`), each with one cell per field, the padding blanks cut
// (trailing ones of text, both sides of numbers, which keep their written
// form). Nothing when the file is missing or its layout is not a table's.
inline std::optional<DbfTableRows> ReadDbfTable(const std::wstring& path)
{
    std::ifstream in(WinPathToHost(path), std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u8 = [&b](size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(b[at])); };
    auto u16 = [&u8](size_t at) { return u8(at) | (u8(at + 1) << 8); };
    if (b.size() < 32 || (u8(0) & 0x07) != 3)
        return std::nullopt;
    uint32_t count = u16(4) | (static_cast<uint32_t>(u16(6)) << 16);
    size_t headerLength = u16(8);
    size_t recordLength = u16(10);
    if (headerLength > b.size() || recordLength < 1)
        return std::nullopt;

    DbfTableRows table;
    size_t used = 1;
    for (size_t at = 32; at < headerLength && b[at] != '\x0D'; at += 32)
    {
        if (at + 32 > headerLength)
            return std::nullopt;
        DbfFixtureField f;
        std::string name = b.substr(at, 11);
        f.name = GbkToWide(name.substr(0, name.find('\0')));
        f.type = b[at + 11];
        f.length = f.type == 'C' ? static_cast<int>(u16(at + 16)) : static_cast<int>(u8(at + 16));
        f.decimals = f.type == 'C' ? 0 : static_cast<int>(u8(at + 17));
        used += static_cast<size_t>(f.length);
        table.fields.push_back(f);
    }
    if (used != recordLength || headerLength + static_cast<uint64_t>(count) * recordLength > b.size())
        return std::nullopt;

    for (size_t r = 0; r < count; ++r)
    {
        size_t at = headerLength + r * recordLength;
        if (b[at] == '*')
            table.deleted.insert(static_cast<int>(r));
        ++at;
        DbfFixtureRow row;
        for (const DbfFixtureField& f : table.fields)
        {
            std::string cell = b.substr(at, static_cast<size_t>(f.length));
            at += static_cast<size_t>(f.length);
            cell.erase(cell.find_last_not_of(' ') + 1);
            if (f.type == 'N' || f.type == 'F')
                cell.erase(0, cell.find_first_not_of(' '));
            row.push_back(GbkToWide(cell));
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}
