// The utility library's access to an SQLite database file, over libsqlite3:
// open a file, read one column of the rows a query gives, read one value,
// execute a statement, and a transaction around a group of statements.
// Every value from outside travels as a bound parameter (?1, ?2 ...), never
// inside the statement's text.
#pragma once

#include <sqlite3.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

// A bound parameter: a text or an integer.
using TSQLiteParam = std::variant<std::wstring, long long>;

class CUIISQLiteServer
{
public:
    CUIISQLiteServer() = default;
    ~CUIISQLiteServer();
    CUIISQLiteServer(const CUIISQLiteServer&) = delete;
    CUIISQLiteServer& operator=(const CUIISQLiteServer&) = delete;

    // Opens an existing database file (a Windows path) for reading and
    // writing; false when it is missing or is no database. A database open
    // before is closed first.
    bool InitADOServer(const wchar_t* path);
    bool IsOpen() const { return m_db != nullptr; }
    void Close();

    // The texts of one column (0-based) of every row; false on a failing query.
    bool GetColumn(const wchar_t* sql, const std::vector<TSQLiteParam>& params, int column,
                   std::vector<std::wstring>& out);
    // The first column of the first row as an integer: no value when there is
    // no row or the value is NULL.
    bool GetValue(const wchar_t* sql, const std::vector<TSQLiteParam>& params, std::optional<long long>& out);
    // Runs one statement; false when it fails.
    bool Execute(const wchar_t* sql, const std::vector<TSQLiteParam>& params = {});
    bool BeginTrans() { return Execute(L"BEGIN TRANSACTION"); }
    bool CommitTrans() { return Execute(L"COMMIT TRANSACTION"); }

private:
    sqlite3_stmt* Prepare(const wchar_t* sql, const std::vector<TSQLiteParam>& params);

    sqlite3* m_db = nullptr;
};
