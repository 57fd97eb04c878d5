// The SQLite access over libsqlite3: opening only existing databases, the
// column and value reads, bound parameters that stay data, and a
// transaction that keeps its statements together.
#include "platform/utility/sqliteserver.h"
#include "tests/platform/win/TempRoot.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
class SQLiteServerTest : public TempRootTest
{
protected:
    void SetUp() override
    {
        TempRootTest::SetUp();
        // The tests open this directory as C:\Data: the drive letter becomes a directory below the
        // temporary root.
        std::filesystem::create_directories(root + "/C/Data");
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((root + "/C/Data/t.db3").c_str(), &db), SQLITE_OK);
        // The three rows serve different reads: two have numbers to sort by, and HZ has a NULL to
        // tell apart from a value.
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE t (name TEXT, n INTEGER);"
                               "INSERT INTO t VALUES ('宋体', 1), ('HZ', NULL), ('TXT', 3);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // Closed here so that each test works only through the connections it opens itself.
        sqlite3_close(db);
    }
};

TEST_F(SQLiteServerTest, OpensOnlyAnExistingDatabase)
{
    CUIISQLiteServer s;
    // Plain sqlite3_open creates a missing file, so refusing one takes a deliberate check or open
    // flag.
    EXPECT_FALSE(s.InitADOServer(L"C:\\Data\\missing.db3"));
    EXPECT_FALSE(std::filesystem::exists(root + "/C/Data/missing.db3")) << "no empty database is made";
    std::ofstream(root + "/C/Data/text.db3") << "this is no database at all, just some words";
    // SQLite does not read the file's header on opening but on first use, so refusing this file
    // means that InitADOServer has to touch its content.
    EXPECT_FALSE(s.InitADOServer(L"C:\\Data\\text.db3"));
    EXPECT_FALSE(s.InitADOServer(L""));
    EXPECT_TRUE(s.InitADOServer(L"C:\\DATA\\T.DB3")) << "found without regard to case";
    EXPECT_TRUE(s.IsOpen());
}

TEST_F(SQLiteServerTest, ReadsColumnsAndValuesWithBoundParameters)
{
    CUIISQLiteServer s;
    ASSERT_TRUE(s.InitADOServer(L"C:\\Data\\t.db3"));
    std::vector<std::wstring> names;
    // The condition drops HZ and the order by n puts the row with 1 before the row with 3.
    ASSERT_TRUE(s.GetColumn(L"SELECT name FROM t WHERE n IS NOT NULL ORDER BY n", {}, 0, names));
    EXPECT_EQ(names, (std::vector<std::wstring>{L"宋体", L"TXT"}));

    std::optional<long long> v;
    EXPECT_TRUE(s.GetValue(L"SELECT n FROM t WHERE name = ?1", {std::wstring(L"TXT")}, v));
    EXPECT_EQ(v, 3);
    // v still holds 3 from the read before, so the call must clear it and not merely leave it
    // alone. The return value is true for NULL and for no row alike; it reports whether the
    // statement ran.
    EXPECT_TRUE(s.GetValue(L"SELECT n FROM t WHERE name = ?1", {std::wstring(L"HZ")}, v));
    EXPECT_FALSE(v.has_value()) << "NULL reads as no value";
    EXPECT_TRUE(s.GetValue(L"SELECT n FROM t WHERE name = ?1", {std::wstring(L"none")}, v));
    EXPECT_FALSE(v.has_value()) << "no row reads as no value";

    // A name that would be SQL if pasted into the statement stays a name.
    const std::wstring hostile = L"x'); DROP TABLE t; --";
    // The parameter list takes text and integers side by side, bound to ?1 and ?2 in order.
    ASSERT_TRUE(s.Execute(L"INSERT INTO t VALUES (?1, ?2)", {hostile, 9LL}));
    EXPECT_TRUE(s.GetValue(L"SELECT n FROM t WHERE name = ?1", {hostile}, v));
    EXPECT_EQ(v, 9);
    // A statement that cannot be prepared, for an unknown table here and an unknown column below,
    // is reported as false.
    EXPECT_FALSE(s.Execute(L"INSERT INTO nowhere VALUES (?1)", {1LL}));
    EXPECT_FALSE(s.GetColumn(L"SELECT nothing FROM t", {}, 0, names));
}

TEST_F(SQLiteServerTest, ATransactionIsSeenByOthersOnlyOnCommit)
{
    CUIISQLiteServer s, other;
    ASSERT_TRUE(s.InitADOServer(L"C:\\Data\\t.db3"));
    ASSERT_TRUE(other.InitADOServer(L"C:\\Data\\t.db3"));
    ASSERT_TRUE(s.BeginTrans());
    ASSERT_TRUE(s.Execute(L"UPDATE t SET n = ?1 WHERE name = ?2", {5LL, std::wstring(L"TXT")}));
    std::optional<long long> v;
    // The second connection reads while the first has a change pending, and must see the committed
    // 3.
    other.GetValue(L"SELECT n FROM t WHERE name = 'TXT'", {}, v);
    EXPECT_EQ(v, 3);
    // In rollback journal mode a reader that still holds its lock makes a commit fail as busy, so
    // GetValue must have finished its statement by now.
    ASSERT_TRUE(s.CommitTrans());
    other.GetValue(L"SELECT n FROM t WHERE name = 'TXT'", {}, v);
    EXPECT_EQ(v, 5);
}
} // namespace
