/*
 * Runs SQL with bound values on one SQLite file through the connection in m_db. Prepare compiles
 * the text and binds the values; the calling method then steps the statement and finalizes it, so
 * none outlives its call. Text is turned from wide to UTF-8 on the way in and back on the way out.
 * Until InitADOServer succeeds, Prepare gives null and the queries return false.
 */
#include "platform/utility/sqliteserver.h"

#include "platform/win/codepage.h"
#include "platform/win/path.h"

#include <filesystem>

namespace
{
std::wstring ColumnText(sqlite3_stmt* st, int column)
{
    // SQLite gives a null pointer for a NULL value, which becomes an empty text here.
    const unsigned char* text = sqlite3_column_text(st, column);
    return text ? Utf8ToWide(reinterpret_cast<const char*>(text)) : std::wstring();
}
} // namespace

CUIISQLiteServer::~CUIISQLiteServer()
{
    Close();
}

void CUIISQLiteServer::Close()
{
    // sqlite3_close refuses while statements are open; the methods here finalize theirs before
    // returning.
    if (m_db)
        sqlite3_close(m_db);
    m_db = nullptr;
}

bool CUIISQLiteServer::InitADOServer(const wchar_t* path)
{
    Close();
    if (!path || !*path)
        return false;
    std::string host = WinPathToHost(path);
    std::error_code ec;
    // The overload with an error code reports a bad path as false instead of throwing.
    if (!std::filesystem::is_regular_file(host, ec))
        return false;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(host.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
    {
        // A failed open can still hand back a connection that has to be closed; closing null does
        // nothing.
        sqlite3_close(db);
        return false;
    }
    // A file that is no database opens; the first read tells.
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
    {
        sqlite3_close(db);
        return false;
    }
    // Stored only after both checks, so a failed call leaves the server closed.
    m_db = db;
    return true;
}

sqlite3_stmt* CUIISQLiteServer::Prepare(const wchar_t* sql, const std::vector<TSQLiteParam>& params)
{
    if (!m_db || !sql)
        return nullptr;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_db, WideToUtf8(sql).c_str(), -1, &st, nullptr) != SQLITE_OK)
        return nullptr;
    for (size_t i = 0; i < params.size(); ++i)
    {
        // SQLite counts parameters from 1: params[0] is ?1.
        int at = static_cast<int>(i) + 1;
        int rc;
        if (const auto* text = std::get_if<std::wstring>(&params[i]))
        {
            std::string utf8 = WideToUtf8(*text);
            // SQLITE_TRANSIENT makes SQLite copy the bytes, as utf8 is gone at the end of this
            // block.
            rc = sqlite3_bind_text(st, at, utf8.c_str(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
        }
        else
            rc = sqlite3_bind_int64(st, at, std::get<long long>(params[i]));
        if (rc != SQLITE_OK)
        {
            sqlite3_finalize(st);
            return nullptr;
        }
    }
    return st;
}

bool CUIISQLiteServer::GetColumn(const wchar_t* sql, const std::vector<TSQLiteParam>& params, int column,
                                 std::vector<std::wstring>& out)
{
    out.clear();
    sqlite3_stmt* st = Prepare(sql, params);
    if (!st)
        return false;
    int rc;
    // A column out of range adds nothing, yet the query still succeeds.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        if (column >= 0 && column < sqlite3_column_count(st))
            out.push_back(ColumnText(st, column));
    sqlite3_finalize(st);
    // An error midway returns false, with the rows read so far left in out.
    return rc == SQLITE_DONE;
}

bool CUIISQLiteServer::GetValue(const wchar_t* sql, const std::vector<TSQLiteParam>& params,
                                std::optional<long long>& out)
{
    out.reset();
    sqlite3_stmt* st = Prepare(sql, params);
    if (!st)
        return false;
    int rc = sqlite3_step(st);
    // NULL or no row leaves out empty while the call returns true, so a caller can tell that from
    // a failure.
    if (rc == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
        out = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

bool CUIISQLiteServer::Execute(const wchar_t* sql, const std::vector<TSQLiteParam>& params)
{
    sqlite3_stmt* st = Prepare(sql, params);
    if (!st)
        return false;
    int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}
