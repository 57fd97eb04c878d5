// Fixture tables for tests: a dBASE III file written byte by byte from a
// table of rows, independently of the recordset's own writer, so that tests
// of the reader do not lean on it.
//
//   WriteDbfFixture(L"C:\\Data\\userlayer.dbf",
//                   {{L"NAME", 'C', 20}, {L"COLOR", 'N', 3}},
//                   {{L"墙线", L"1"}, {L"门窗", L"4"}},
//                   {1}); // the second row is marked deleted
//
// Text is given wide and stored as code page 936. Character, date and
// logical cells are left-aligned and blank-padded; numeric cells are stored
// right-aligned exactly as written ("12.50" stays "12.50"). A row may have
// fewer cells than there are fields (the rest are blank). A cell wider than
// its field, or a row with too many cells, fails the write. Character fields
// wider than 255 bytes are stored with the width over the length and
// decimals bytes. The update date is 2024-01-15, so files compare equal.
#pragma once

#include "platform/win/codepage.h"
#include "platform/win/path.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <set>
#include <string>
#include <vector>

struct DbfFixtureField
{
    std::wstring name;
    char type = 'C';
    int length = 0;
    int decimals = 0;
};

using DbfFixtureRow = std::vector<std::wstring>;

// The file's bytes; empty when a cell does not fit.
inline std::string DbfFixtureBytes(const std::vector<DbfFixtureField>& fields,
                                   const std::vector<DbfFixtureRow>& rows,
                                   const std::set<int>& deletedRows = {})
{
    auto put16 = [](std::string& s, size_t at, unsigned v)
    {
        s[at] = static_cast<char>(v & 0xFF);
        s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
    };
    size_t headerLength = 32 + 32 * fields.size() + 1;
    size_t recordLength = 1;
    for (const DbfFixtureField& f : fields)
        recordLength += static_cast<size_t>(f.length);
    std::string out(headerLength, '\0');
    out[0] = 0x03;
    out[1] = static_cast<char>(124); // 2024
    out[2] = 1;
    out[3] = 15;
    uint32_t count = static_cast<uint32_t>(rows.size());
    for (int i = 0; i < 4; ++i)
        out[4 + i] = static_cast<char>((count >> (8 * i)) & 0xFF);
    put16(out, 8, static_cast<unsigned>(headerLength));
    put16(out, 10, static_cast<unsigned>(recordLength));
    for (size_t i = 0; i < fields.size(); ++i)
    {
        const DbfFixtureField& f = fields[i];
        size_t at = 32 + 32 * i;
        std::string name = WideToGbk(f.name).substr(0, 10);
        std::copy(name.begin(), name.end(), out.begin() + static_cast<long>(at));
        out[at + 11] = f.type;
        if (f.type == 'C')
            put16(out, at + 16, static_cast<unsigned>(f.length));
        else
        {
            out[at + 16] = static_cast<char>(f.length);
            out[at + 17] = static_cast<char>(f.decimals);
        }
    }
    out[headerLength - 1] = 0x0D;
    for (size_t r = 0; r < rows.size(); ++r)
    {
        if (rows[r].size() > fields.size())
            return {};
        out += deletedRows.count(static_cast<int>(r)) ? '*' : ' ';
        for (size_t i = 0; i < fields.size(); ++i)
        {
            const DbfFixtureField& f = fields[i];
            std::string cell = i < rows[r].size() ? WideToGbk(rows[r][i]) : std::string();
            size_t width = static_cast<size_t>(f.length);
            if (cell.size() > width)
                return {};
            std::string pad(width - cell.size(), ' ');
            out += (f.type == 'N' || f.type == 'F') ? pad + cell : cell + pad;
        }
    }
    out += '\x1A';
    return out;
}

// Writes the table to a Windows path (folders must exist); false on failure.
inline bool WriteDbfFixture(const std::wstring& path, const std::vector<DbfFixtureField>& fields,
                            const std::vector<DbfFixtureRow>& rows, const std::set<int>& deletedRows = {})
{
    std::string bytes = DbfFixtureBytes(fields, rows, deletedRows);
    if (bytes.empty())
        return false;
    std::ofstream out(WinPathToHost(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}
