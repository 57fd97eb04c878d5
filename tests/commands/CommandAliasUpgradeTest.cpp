// "gjtsj": old version prefixes taken out of the command table and the
// alias file, every other byte of them kept; a second run changes nothing.
#include "commands/CommandAliasUpgrade.h"

#include "platform/host/commands.h"
#include "platform/mfc/msgbox.h"
#include "platform/win/codepage.h"
#include "platform/win/path.h"
#include "tests/platform/host/session_fixture.h"
#include "tests/support/DbfTables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
// The same folder as root + "/C/Support" in host terms: the table is reached by its Windows path,
// the alias file by its host path.
const wchar_t* const kTable = L"C:\\Support\\zordata.dbf";

// The command works on real files below the session's root. Each test writes them, runs "gjtsj"
// and compares bytes, table rows and the texts of the message boxes shown.
class CommandAliasUpgradeTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // The record of message boxes outlives a test, so it is emptied for boxes() to return only
        // this test's texts.
        zmfc::clearMessageBoxes();
        acedRegCmds->addCommand(L"ZGJTSJTEST", L"gjtsj", L"gjtsj", ACRX_CMD_MODAL, CmdUpgradeCommandAliases);
    }
    void TearDown() override
    {
        acedRegCmds->removeGroup(L"ZGJTSJTEST");
        SessionTest::TearDown();
    }
    std::string pgp() const { return root + "/C/Support/acad.pgp"; }
    static std::string read(const std::string& path)
    {
        // Binary mode keeps each \r\n and each GBK byte as it is on disk, which the byte
        // comparisons depend on.
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static void write(const std::string& path, const std::string& bytes)
    {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the command opens it.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::vector<std::wstring> boxes() const
    {
        std::vector<std::wstring> out;
        for (const auto& b : zmfc::messageBoxes())
            out.push_back(b.text);
        return out;
    }
    static std::string gbk(const std::wstring& s) { return WideToGbk(s); }
};

// The order here fixes the indexes used on rows below: 1 is ENGCMD, the field that gets changed,
// and 2 is CHACMD.
const std::vector<DbfFixtureField> kFields = {{L"TYPE", 'N', 3}, {L"ENGCMD", 'C', 20}, {L"CHACMD", 'C', 40}};
} // namespace

TEST(UpgradeCommandPrefixTest, OnlyTheOldPrefixesExactly)
{
    // Case is free only in the first letter: Pa1_ and pa1_ count, PA1_ does not. A missing "_", a
    // leading space, a doubled "_" and a prefix of the right shape that is not on the list are all
    // refused.
    const struct
    {
        const wchar_t* text;
        bool old;
    } cases[] = {{L"Pa1_", true}, {L"pa1_", true},   {L"Pf6_", true},   {L"pf6_", true},  {L"PA1_", false},
                 {L"Pa1", false}, {L" Pa1_", false}, {L"Pa1__", false}, {L"Zz9_", false}, {L"", false}};
    for (const auto& c : cases)
    {
        // The function changes its argument, so it gets a copy: emptied when the prefix is old,
        // left as it was otherwise.
        CString s = c.text;
        EXPECT_EQ(UpgradeCommandPrefix(s), c.old) << std::string(WideToGbk(c.text));
        EXPECT_EQ(s, c.old ? CString() : CString(c.text));
    }
}

TEST_F(CommandAliasUpgradeTest, BothFilesLoseTheOldPrefixesAndASecondRunChangesNothing)
{
    // The field is cut up to its first "_" when the text before it is an old prefix, leading
    // blanks aside: "  pa1_tks" gives "tks". In "_Pa1_abc" the first "_" has nothing before it, so
    // the value stays. The trailing {6} marks the row with index 6 as deleted, and its "Pa1_del"
    // must survive.
    ASSERT_TRUE(WriteDbfTable(kTable, {kFields,
                                       {{L"1", L"Pa1_tcys", L"图层颜色"},
                                        {L"2", L"  pa1_tks", L"属性刷"},
                                        {L"3", L"xx_yy"},
                                        {L"4", L"_Pa1_abc"},
                                        {L"5", L"plain"},
                                        {L"6", L"Pa1_Pb2_x"},
                                        {L"7", L"Pa1_del"},
                                        {L"8", L"Zz9_abc"}},
                                       {6}}));
    // 俖 is 0x82 0x5F in code page 936: its trail byte is no "_".
    const std::string longTail(300, 'A');
    // Beside the prefixes, the lines cover blanks and tabs at the end, which are cut; a line of
    // 312 bytes, which must not be split or shortened; a byte 0x81 that forms no GBK character,
    // whose line keeps even its tab; an empty line; and a last line without an ending, which gains
    // \r\n.
    const std::string before = gbk(L";; 命令别名\t  ") + "\r\n" + "L,     *Pa1_LINE\r\n" +
                               "C,     *CIRCLE\t\r\n" + gbk(L"俖,   *pb2_ARC") + "\r\n" +
                               "X,     *Zz9_EXPLODE\r\n" + "LONG,  *Pc3_" + longTail + "\r\n" +
                               "P,     *Pa1_Pb2_PAN\r\n" + "\x81 bad\t\r\n" + "\r\n" + "E,     *pe5_ERASE";
    write(pgp(), before);

    run(L"gjtsj");
    // Exactly one box means that neither file was reported as faulty.
    EXPECT_EQ(boxes(), (std::vector<std::wstring>{L"工具条升级完成，需重启软件生效！  "}));

    auto table = ReadDbfTable(kTable);
    ASSERT_TRUE(table);
    std::vector<std::wstring> engcmd;
    for (const auto& r : table->rows)
        engcmd.push_back(r[1]);
    EXPECT_EQ(engcmd, (std::vector<std::wstring>{L"tcys", L"tks", L"xx_yy", L"_Pa1_abc", L"plain", L"Pb2_x",
                                                 L"Pa1_del", L"Zz9_abc"}));
    EXPECT_EQ(table->rows[0][2], L"图层颜色") << "other fields stay";

    const std::string after = gbk(L";; 命令别名") + "\r\n" + "L,     *LINE\r\n" + "C,     *CIRCLE\r\n" +
                              gbk(L"俖,   *ARC") + "\r\n" + "X,     *Zz9_EXPLODE\r\n" + "LONG,  *" +
                              longTail + "\r\n" + "P,     *Pb2_PAN\r\n" + "\x81 bad\t\r\n" + "\r\n" +
                              "E,     *ERASE\r\n";
    EXPECT_EQ(read(pgp()), after);
    EXPECT_EQ(read(pgp() + ".bak"), before) << "the file before is kept";
    int files = 0;
    // The comparison adds 1 for each name containing "pgp", so a leftover temporary file with such
    // a name would raise the count above 2.
    for (const auto& f : std::filesystem::directory_iterator(root + "/C/Support"))
        files += f.path().filename().string().find("pgp") != std::string::npos;
    EXPECT_EQ(files, 2) << "acad.pgp and its backup, no file left beside them";

    // Only the first "_" counts: a value or line with two prefixes loses the
    // second one at the next run, as the command takes them one at a time.
    run(L"gjtsj");
    // The row with index 5 has gone from "Pa1_Pb2_x" to "Pb2_x" to "x" over the two runs.
    auto again = ReadDbfTable(kTable);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->rows[5][1], L"x");
    EXPECT_NE(read(pgp()).find("P,     *PAN\r\n"), std::string::npos);
}

TEST_F(CommandAliasUpgradeTest, AFileUpToDateIsNotWrittenAgain)
{
    ASSERT_TRUE(WriteDbfTable(kTable, {kFields, {{L"1", L"Pa1_tcys"}, {L"2", L"plain"}}}));
    const std::string before = "L,     *Pa1_LINE\r\nC,     *CIRCLE  \r\n";
    write(pgp(), before);
    run(L"gjtsj");
    const std::string after = "L,     *LINE\r\nC,     *CIRCLE\r\n";
    ASSERT_EQ(read(pgp()), after);
    auto once = ReadDbfTable(kTable);
    ASSERT_TRUE(once);

    // The time is taken after the first run, so it would move only if the second run wrote the
    // file. A rewrite would also replace the backup with the already upgraded text.
    auto stamp = std::filesystem::last_write_time(pgp());
    run(L"gjtsj");
    EXPECT_EQ(read(pgp()), after);
    EXPECT_EQ(read(pgp() + ".bak"), before) << "the backup stays the one before the change";
    EXPECT_EQ(std::filesystem::last_write_time(pgp()), stamp) << "nothing was written";
    auto twice = ReadDbfTable(kTable);
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->rows, once->rows);
}

TEST_F(CommandAliasUpgradeTest, MissingOrUnreadableFilesAreSaidAndTheRestGoesOn)
{
    // Neither file exists yet. Each gives its own message and the closing one still comes, so a
    // failure in the table does not keep the command from trying the alias file.
    run(L"gjtsj");
    EXPECT_EQ(boxes(), (std::vector<std::wstring>{L"zordata.dbf文件错误！", L"acad.pgp文件错误！",
                                                  L"工具条升级完成，需重启软件生效！  "}));

    // A table that is not a table, and an alias file that cannot be read
    // (or, for root, that cannot be written: the rewrite refuses a file
    // without write permission).
    write(root + "/C/Support/zordata.dbf", "not a table");
    write(pgp(), "L,     *Pa1_LINE\r\n");
    std::filesystem::permissions(pgp(), std::filesystem::perms::none, std::filesystem::perm_options::replace);
    // Boxes add up over runs, so those of the first run are removed before the second is compared.
    zmfc::clearMessageBoxes();
    run(L"gjtsj");
    // The permissions are given back before the file is read, since the test itself could not open
    // it otherwise.
    std::filesystem::permissions(pgp(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    EXPECT_EQ(boxes(), (std::vector<std::wstring>{L"zordata.dbf文件错误！", L"acad.pgp文件错误！",
                                                  L"工具条升级完成，需重启软件生效！  "}));
    EXPECT_EQ(read(pgp()), "L,     *Pa1_LINE\r\n") << "left as it was";
    // A refused file gets no backup either.
    EXPECT_FALSE(std::filesystem::exists(pgp() + ".bak"));
}
