// "gjt": the quick toolbar dialog over zordata.dbf and the product's
// aliases in acad.pgp, driven as a person would; what it leaves in the
// table, the alias file and the toolbar.
#include "ToolbarFixture.h"

#include "frame/CmdAlias.h"
#include "frame/QuickToolbarDlg.h"
#include "frame/QuickToolbarDlgRes.h"
#include "platform/host/arxload.h"
#include "platform/win/files.h"
#include "platform/win/path.h"
#include "tests/support/UserFileFaults.h"

#include <gmock/gmock.h>

#include <map>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using zmfc::DialogDriver;
using zmfc::DialogScript;

namespace
{
// Checks reading and rewriting of the alias file first through direct calls to ReadPgpAliases and
// WritePgpAliases, then through the dialog that CmdSetToolbar opens. SetUp gives each test a fresh
// table and alias file. A dialog test queues a handler which acts on the controls while the dialog
// runs, and afterwards the test compares file bytes, table flags, the built toolbar and the
// collected messages. The last test loads the module and runs the typed command instead of calling
// the function.
const std::wstring kPgp = L"C:\\Support\\acad.pgp";

// The alias file is compared byte by byte, so Chinese text has to be turned into GBK before it is
// joined to the plain ASCII parts.
std::string Gbk(const std::wstring& s)
{
    return WideToGbk(s);
}

// A comment longer than any line buffer, and a host alias line as long.
const std::string kLongComment = ";" + std::string(400, '-') + " end";
// 13 characters of prefix and 300 of filler make 313 bytes. It stands before the marker, so a
// rewrite has to carry it through whole.
const std::string kLongHostLine = "LONGCMD,    *" + std::string(300, 'x');
// 8 characters of prefix and 280 of filler make 288 bytes. It stands after the marker, so the
// reader has to return all 280 characters as the command.
const std::string kLongProductLine = "LA,    *" + std::string(280, 'y');

// acad.pgp as a person's machine has it: the host's part, then the
// product's lines after the marker.
std::string PgpFixture()
{
    // Each line tests one rule: TCYS names a product command before the marker, XG and XG2 both
    // name xgwz, and XX has extra text after the command. The last line has no line end, so
    // anything appended must first supply one.
    return Gbk(L";  acad.pgp - 命令别名文件\r\n") + kLongComment + "\r\n" +
           "\r\n"
           "A,         *ARC\r\n" +
           Gbk(L"图层,   *LAYER\r\n") + "TCYS,    *tcys\r\n" + kLongHostLine + "\r\n" +
           ";  Halvern command aliases\r\n"
           "TC,    *tcys\r\n"
           "XG,    *xgwz\r\n"
           "XX,    *xgwz extra\r\n" +
           Gbk(L"CYWZ,    *常用文字\r\n") + "XG2,    *xgwz\r\n" + kLongProductLine + "\r\n" +
           "  \r\n"
           "; the end";
}

// Gives (alias, command) pairs in list order, so that a matcher checks the order as well as the
// contents.
std::vector<std::pair<std::wstring, std::wstring>> AliasPairs(const TDPtrList<CBlockStruct>& aliases)
{
    std::vector<std::pair<std::wstring, std::wstring>> out;
    for (int i = 0; i < aliases.Length(); ++i)
        out.emplace_back(aliases[i]->m_csName.str(), aliases[i]->m_csDescription.str());
    return out;
}

// Turns the control's strings into std::wstring, so they can be matched against wide literals.
std::vector<std::wstring> Texts(const std::vector<CString>& items)
{
    std::vector<std::wstring> out;
    for (const CString& s : items)
        out.push_back(s.str());
    return out;
}

class QuickToolbarTest : public ToolbarTest
{
protected:
    // QuickToolbarCommandTest overrides this again with 15, the value used when the module is
    // loaded.
    void customise(zhost::SessionOptions& o) override { o.productId = 16; }
    void SetUp() override
    {
        // The base is set up first; the table and the alias file are then written over whatever it
        // prepared.
        ToolbarTest::SetUp();
        // Records with flag 0 are listed later-first: the table order reversed.
        WriteZordata({{L"图层", L"tcys", L"图层颜色", L"设定图层颜色", L"ICON_TCYS", L"0"},
                      {L"文字", L"xgwz", L"修改文字", L"", L"ICON_XGWZ", L"0"},
                      {L"文字", L"常用文字", L"常用文字", L"", L"ICON_ZYWZ", L"0"},
                      {L"图层", L"glxz2", L"过滤 选择", L"", L"ICON_GLXZ", L"0"},
                      {L"图层", L"dead", L"已删除", L"", L"", L"0"}},
                     {4});
        // Written as bytes so that the line ends and the missing one at the end stay exactly as
        // given.
        WriteBytes(kPgp, PgpFixture());
    }
    // Runs "gjt" with the handler acting on the dialog.
    void RunGjt(zmfc::DialogHandler handler)
    {
        // The handler must be queued before the command runs, because the modal dialog takes it
        // while CmdSetToolbar is still executing. A count of 0 afterwards shows that the dialog
        // really took it.
        DialogScript::push(IDD_SETTOOLBAR, std::move(handler));
        CmdSetToolbar();
        EXPECT_EQ(DialogScript::pending(), 0u) << "the dialog was shown";
    }
    // The position in this result is the row number that select and dblclick expect.
    std::vector<std::wstring> CommandItems(DialogDriver& d) { return Texts(d.items(IDC_COMMAND_LIST)); }
    std::vector<std::wstring> ToolbarItems(DialogDriver& d) { return Texts(d.items(IDC_TOOLBAR_LIST)); }
};
} // namespace

TEST_F(QuickToolbarTest, ReadsTheProductsAliasesFromTheMarkerOnWholeLinesOnly)
{
    TDPtrList<CBlockStruct> aliases;
    // Stands for contents from an earlier read. A successful read has to drop it, which is why OLD
    // is not among the expected pairs.
    aliases.Append(new CBlockStruct(L"", L"OLD", L"old"));
    // Of the lines after the marker, XG and XG2 share one record: it keeps the place of XG, second
    // in the list, but takes the later name XG2. XX is left out because "xgwz extra" is not a
    // command alone. TCYS, before the marker, does not appear either.
    ASSERT_EQ(ReadPgpAliases(kPgp.c_str(), aliases), 1);
    // A line over 254 bytes is one line: it gives one record and no stray second one.
    EXPECT_THAT(AliasPairs(aliases),
                ElementsAre(std::pair<std::wstring, std::wstring>{L"TC", L"tcys"},
                            std::pair<std::wstring, std::wstring>{L"XG2", L"xgwz"},
                            std::pair<std::wstring, std::wstring>{L"CYWZ", L"常用文字"},
                            std::pair<std::wstring, std::wstring>{L"LA", std::wstring(280, L'y')}));
    TDPtrList<CBlockStruct> none;
    none.Append(new CBlockStruct(L"", L"KEEP", L"keep"));
    EXPECT_EQ(ReadPgpAliases(L"C:\\Support\\missing.pgp", none), 0);
    EXPECT_EQ(none.Length(), 1) << "a file that does not open changes nothing";
}

TEST_F(QuickToolbarTest, RewritesOnlyTheLinesOfCommandsWithRecordsAndKeepsABackup)
{
    TDPtrList<CBlockStruct> aliases;
    ASSERT_EQ(ReadPgpAliases(kPgp.c_str(), aliases), 1);
    // The record was read as "tcys", so the lookup has to ignore case to find it; with a null
    // result this line would crash the test.
    FindCommandAlias(aliases, L"TCYS")->m_csName = L"TT";   // changed
    // An empty name means the command loses its alias. Both the XG and the XG2 line must go,
    // although the record only held XG2.
    FindCommandAlias(aliases, L"xgwz")->m_csName = L"";     // cleared
    aliases.Append(new CBlockStruct(L"", L"ZY", L"zywz"));  // new
    aliases.Append(new CBlockStruct(L"", L"", L"nothing")); // new but empty
    // Taken before the write, to be compared with the backup later.
    const std::string before = ReadBytes(kPgp);
    ASSERT_EQ(WritePgpAliases(kPgp.c_str(), aliases), 1);

    // Both tcys lines become TT, the one before the marker included, since the rewrite matches by
    // command and not by place. Lines whose command has no record, such as ARC and LAYER, pass
    // through unchanged. "; the end" gains a line end so that ZY starts on its own line, and the
    // record without a name adds nothing.
    const std::string expected = Gbk(L";  acad.pgp - 命令别名文件\r\n") + kLongComment + "\r\n" +
                                 "\r\n"
                                 "A,         *ARC\r\n" +
                                 Gbk(L"图层,   *LAYER\r\n") + "TT,    *tcys\r\n" + kLongHostLine + "\r\n" +
                                 ";  Halvern command aliases\r\n"
                                 "TT,    *tcys\r\n"
                                 "XX,    *xgwz extra\r\n" +
                                 Gbk(L"CYWZ,    *常用文字\r\n") + kLongProductLine + "\r\n" +
                                 "  \r\n"
                                 "; the end\r\n"
                                 "ZY,    *zywz\r\n";
    EXPECT_EQ(ReadBytes(kPgp), expected);
    // The backup holds the bytes from before the rewrite, and the temporary .new file must not be
    // left behind.
    EXPECT_EQ(ReadBytes(kPgp + L".bak"), before);
    EXPECT_FALSE(Exists(kPgp + L".new"));

    // Read back, the file gives what was written.
    TDPtrList<CBlockStruct> again;
    ASSERT_EQ(ReadPgpAliases(kPgp.c_str(), again), 1);
    EXPECT_EQ(FindCommandAlias(again, L"zywz")->m_csName, L"ZY");
    // With both of its lines gone, xgwz has no record at all on the next read, rather than a
    // record with an empty name.
    EXPECT_EQ(FindCommandAlias(again, L"xgwz"), nullptr);
}

TEST_F(QuickToolbarTest, AFileThatCannotBeReplacedStaysAsItWas)
{
    TDPtrList<CBlockStruct> aliases;
    ASSERT_EQ(ReadPgpAliases(kPgp.c_str(), aliases), 1);
    FindCommandAlias(aliases, L"tcys")->m_csName = L"TT";
    const std::string before = ReadBytes(kPgp);
    // The read-only attribute makes the replacement fail although the file can still be read.
    ASSERT_TRUE(SetFileAttributesW(kPgp.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(WritePgpAliases(kPgp.c_str(), aliases), 0);
    // The attribute is cleared again so that it does not affect later steps.
    SetFileAttributesW(kPgp.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadBytes(kPgp), before);
    EXPECT_FALSE(Exists(kPgp + L".new"));
    // A rewrite needs an existing file to work from; it must not create one out of the records
    // alone.
    EXPECT_EQ(WritePgpAliases(L"C:\\Support\\missing.pgp", aliases), 0);
    EXPECT_FALSE(Exists(L"C:\\Support\\missing.pgp"));
}

TEST_F(QuickToolbarTest, AFailedRewriteLeavesAcadPgpAndItsOldBackupAsTheyWere)
{
    TDPtrList<CBlockStruct> aliases;
    ASSERT_EQ(ReadPgpAliases(kPgp.c_str(), aliases), 1);
    FindCommandAlias(aliases, L"tcys")->m_csName = L"TT";
    // An older backup exists beforehand, so a failed rewrite that had already replaced it would be
    // noticed.
    WriteBytes(kPgp + L".bak", "the backup before");
    // The same changed list is used for every fault. The callback reports success only when the
    // write returns 1, and the paths are converted because the helper is given host paths.
    for (zfaults::Fault f : zfaults::kAllFaults)
        zfaults::ExpectSurvives(f, WinPathToHost(kPgp), WinPathToHost(kPgp + L".bak"),
                                [&] { return WritePgpAliases(kPgp.c_str(), aliases) == 1; });
}

TEST_F(QuickToolbarTest, ShowsTheGroupsTheirCommandsWithAliasesAndTheToolbar)
{
    RunGjt(
        [&](DialogDriver& d)
        {
            EXPECT_EQ(d.caption(), L"定制璇枢工具条");
            // Each group is listed once, although two of the live records belong to each.
            EXPECT_THAT(Texts(d.items(IDC_MENU_GROUP)), ElementsAre(L"图层", L"文字"));
            EXPECT_EQ(d.selection(IDC_MENU_GROUP), 0);
            // The two live 图层 rows, first and fourth in the table, appear in reverse order. The
            // alias follows the name after a run of blanks, and the deleted row is not shown.
            EXPECT_THAT(CommandItems(d), ElementsAre(L"过滤 选择", L"图层颜色      TC"));
            // Every record has flag 0, which means that it is not on the toolbar.
            EXPECT_TRUE(ToolbarItems(d).empty());
            EXPECT_TRUE(d.select(IDC_COMMAND_LIST, 1));
            EXPECT_EQ(d.text(IDC_COMMAND_TEXT), L"tcys");
            EXPECT_EQ(d.text(IDC_ALIAS_TEXT), L"TC");
            // A group change clears the edits and lists that group.
            EXPECT_TRUE(d.select(IDC_MENU_GROUP, 1));
            EXPECT_EQ(d.text(IDC_COMMAND_TEXT), L"");
            EXPECT_EQ(d.text(IDC_ALIAS_TEXT), L"");
            // The alias shown for xgwz is XG2, the last of its two lines in the file.
            EXPECT_THAT(CommandItems(d), ElementsAre(L"常用文字      CYWZ", L"修改文字      XG2"));
            // A name with a blank is still the record's: its command shows.
            EXPECT_TRUE(d.select(IDC_MENU_GROUP, 0));
            EXPECT_TRUE(d.select(IDC_COMMAND_LIST, 0));
            EXPECT_EQ(d.text(IDC_COMMAND_TEXT), L"glxz2");
            EXPECT_TRUE(d.cancel());
        });
    // Opening, browsing and cancelling must not report anything.
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(QuickToolbarTest, CommandsAddedInTurnGetFlagsOfTheirOwnAtOnce)
{
    // The dialog object is made here rather than by CmdSetToolbar, so that its records can still
    // be inspected after it has closed.
    CSetToolbarDlg dlg;
    ASSERT_TRUE(dlg.IsReady());
    DialogScript::push(IDD_SETTOOLBAR,
                       [&](DialogDriver& d)
                       {
                           // One command is added with the button and the other by double click,
                           // to cover both ways in.
                           EXPECT_TRUE(d.select(IDC_COMMAND_LIST, 1));
                           EXPECT_TRUE(d.click(IDC_TOOLBAR_ADD));
                           EXPECT_TRUE(d.dblclick(IDC_COMMAND_LIST, 0));
                           EXPECT_TRUE(d.cancel());
                       });
    // Cancel ends the dialog but does not undo the records in memory, so the flags given by the
    // handler can be read below.
    ASSERT_EQ(dlg.DoModal(), IDCANCEL);
    std::map<std::wstring, int> flags;
    for (int i = 0; i < dlg.Records().Length(); ++i)
        flags[dlg.Records()[i]->m_csChaCmd.str()] = dlg.Records()[i]->m_iFlag;
    // Flags of toolbar commands start at 2 and give the order: the first one added has 2, the next
    // 3. Two equal flags would leave the order undefined.
    EXPECT_EQ(flags[L"图层颜色"], 2);
    EXPECT_EQ(flags[L"过滤 选择"], 3) << "a name with a blank is added too";
    EXPECT_EQ(flags[L"修改文字"], 0);
    // The change is remembered as soon as a command is added, without waiting for OK.
    EXPECT_TRUE(dlg.ToolbarChanged());
}

TEST_F(QuickToolbarTest, AddMoveAndRemoveThenOkWritesTheTableAndRebuildsTheToolbar)
{
    RunGjt(
        [&](DialogDriver& d)
        {
            EXPECT_TRUE(d.select(IDC_COMMAND_LIST, 1));
            EXPECT_TRUE(d.click(IDC_TOOLBAR_ADD)); // 图层颜色
            // A second click on the same selected command must not produce a second entry.
            EXPECT_TRUE(d.click(IDC_TOOLBAR_ADD));
            EXPECT_THAT(ToolbarItems(d), ElementsAre(L"图层颜色")) << "already there: nothing added";
            // Changing the group refills the command list but leaves the toolbar list alone, so
            // commands from both groups can be collected.
            EXPECT_TRUE(d.select(IDC_MENU_GROUP, 1));
            EXPECT_TRUE(d.dblclick(IDC_COMMAND_LIST, 1)); // 修改文字
            EXPECT_TRUE(d.dblclick(IDC_COMMAND_LIST, 0)); // 常用文字
            EXPECT_THAT(ToolbarItems(d), ElementsAre(L"图层颜色", L"修改文字", L"常用文字"));

            // The last one up: it changes place with the middle one only.
            EXPECT_TRUE(d.select(IDC_TOOLBAR_LIST, 2));
            EXPECT_TRUE(d.click(IDC_TOOLBAR_UP));
            EXPECT_THAT(ToolbarItems(d), ElementsAre(L"图层颜色", L"常用文字", L"修改文字"));
            EXPECT_EQ(d.selection(IDC_TOOLBAR_LIST), 1) << "the moved item stays selected";
            // No new selection is made here: the click relies on the moved item still being
            // selected, now at row 1.
            EXPECT_TRUE(d.click(IDC_TOOLBAR_UP));
            EXPECT_THAT(ToolbarItems(d), ElementsAre(L"常用文字", L"图层颜色", L"修改文字"));
            EXPECT_TRUE(d.click(IDC_TOOLBAR_UP));
            EXPECT_THAT(ToolbarItems(d), ElementsAre(L"常用文字", L"图层颜色", L"修改文字"))
                << "first stays first";

            // Removing the first moves the others up; a move then still swaps neighbours.
            EXPECT_TRUE(d.dblclick(IDC_TOOLBAR_LIST, 0));
            EXPECT_THAT(ToolbarItems(d), ElementsAre(L"图层颜色", L"修改文字"));
            EXPECT_TRUE(d.select(IDC_TOOLBAR_LIST, 0));
            EXPECT_TRUE(d.click(IDC_TOOLBAR_DOWN));
            EXPECT_THAT(ToolbarItems(d), ElementsAre(L"修改文字", L"图层颜色"));
            EXPECT_TRUE(d.click(IDC_TOOLBAR_DOWN));
            EXPECT_THAT(ToolbarItems(d), ElementsAre(L"修改文字", L"图层颜色")) << "last stays last";
            EXPECT_TRUE(d.ok());
            EXPECT_TRUE(d.ended());
        });
    // These pairs come in table order, not in the dialog's order, and include the deleted row.
    // 修改文字 was left first and has 2, 图层颜色 second and has 3; 常用文字 was added and then removed, so it
    // is back at 0.
    EXPECT_THAT(TableFlags(), ElementsAre(std::pair<std::wstring, std::wstring>{L"图层颜色", L"3"},
                                          std::pair<std::wstring, std::wstring>{L"修改文字", L"2"},
                                          std::pair<std::wstring, std::wstring>{L"常用文字", L"0"},
                                          std::pair<std::wstring, std::wstring>{L"过滤 选择", L"0"},
                                          std::pair<std::wstring, std::wstring>{L"已删除", L"0"}));
    std::optional<SToolbarState> bar = ReadProductToolbar();
    ASSERT_TRUE(bar) << "OK after a change builds the toolbar";
    // Five fixed buttons come first, then the chosen commands in flag order with a separator
    // between these two.
    EXPECT_THAT(bar->names(), ElementsAre(L"初始设置", L"图形导出", L"璇枢拷贝", L"过滤选择", L"工 具 条",
                                          L"修改文字", L"|", L"图层颜色"));
    EXPECT_FALSE(Exists(kPgp + L".bak")) << "no alias changed: acad.pgp untouched";
    EXPECT_TRUE(MessageTexts().empty());

    // The next run shows the toolbar as it was left.
    RunGjt(
        [&](DialogDriver& d)
        {
            // This is a new dialog, so the order can only come from the flags written to the
            // table.
            EXPECT_THAT(ToolbarItems(d), ElementsAre(L"修改文字", L"图层颜色"));
            EXPECT_TRUE(d.ok());
        });
}

TEST_F(QuickToolbarTest, AnAliasIsSetUnlessAnotherCommandHasItAndOkRewritesAcadPgp)
{
    RunGjt(
        [&](DialogDriver& d)
        {
            EXPECT_TRUE(d.select(IDC_COMMAND_LIST, 1)); // 图层颜色, tcys, TC
            // Its own alias again: no conflict.
            EXPECT_TRUE(d.type(IDC_ALIAS_TEXT, L"tc"));
            EXPECT_TRUE(d.click(IDC_SET_ALIAS));
            EXPECT_TRUE(MessageTexts().empty());
            // Another command's alias: refused.
            EXPECT_TRUE(d.type(IDC_ALIAS_TEXT, L"xg2"));
            EXPECT_TRUE(d.click(IDC_SET_ALIAS));
            EXPECT_THAT(MessageTexts(), ElementsAre(L"与xgwz命令有冲突！"));
            EXPECT_THAT(CommandItems(d), ElementsAre(L"过滤 选择", L"图层颜色      tc"));
            EXPECT_TRUE(d.type(IDC_ALIAS_TEXT, L"TY"));
            EXPECT_TRUE(d.click(IDC_SET_ALIAS));
            EXPECT_THAT(CommandItems(d), ElementsAre(L"过滤 选择", L"图层颜色      TY"));
            EXPECT_EQ(d.selection(IDC_COMMAND_LIST), 1) << "reselected";
            // A command without an alias gets one.
            EXPECT_TRUE(d.select(IDC_COMMAND_LIST, 0));
            EXPECT_EQ(d.text(IDC_ALIAS_TEXT), L"");
            EXPECT_TRUE(d.type(IDC_ALIAS_TEXT, L"GL"));
            // glxz2 has no line in the file, so on OK it is appended at the end instead of
            // replacing one.
            EXPECT_TRUE(d.click(IDC_SET_ALIAS));
            // Clearing one takes its lines out.
            EXPECT_TRUE(d.select(IDC_MENU_GROUP, 1));
            // Row 1 of the second group is 修改文字, whose command is xgwz.
            EXPECT_TRUE(d.select(IDC_COMMAND_LIST, 1));
            EXPECT_TRUE(d.type(IDC_ALIAS_TEXT, L""));
            EXPECT_TRUE(d.click(IDC_SET_ALIAS));
            EXPECT_THAT(CommandItems(d), ElementsAre(L"常用文字      CYWZ", L"修改文字"));
            EXPECT_TRUE(d.ok());
        });
    // Messages accumulate over the run: the refused alias comes first, then the notice after the
    // file is written on OK.
    EXPECT_THAT(MessageTexts(),
                ElementsAre(L"与xgwz命令有冲突！",
                            L"已经成功修改ACAD.PGP文件！注意，只有重新启动ACAD，新快捷命令才有效！"));
    const std::string pgp = ReadBytes(kPgp);
    EXPECT_THAT(pgp, HasSubstr("TY,    *tcys\r\n" + kLongHostLine)) << "before the marker too";
    // TY directly followed by XX shows that the XG line between them is gone, while XX stays since
    // its command text is not exactly xgwz.
    EXPECT_THAT(pgp, HasSubstr("Halvern command aliases\r\nTY,    *tcys\r\nXX,    *xgwz extra\r\n"));
    EXPECT_THAT(pgp, HasSubstr(kLongProductLine + "\r\n"));
    EXPECT_EQ(pgp.find("XG2"), std::string::npos);
    EXPECT_TRUE(pgp.ends_with("; the end\r\nGL,    *glxz2\r\n")) << pgp;
    // The backup equals the file as SetUp wrote it, so all changes were written in a single
    // rewrite.
    EXPECT_EQ(ReadBytes(kPgp + L".bak"), PgpFixture());
    EXPECT_FALSE(ReadProductToolbar()) << "the toolbar did not change";
}

TEST_F(QuickToolbarTest, CancelAfterChangesLeavesEverythingAsItWas)
{
    // The bytes are read before the dialog opens, so any write to the table, even of equal values,
    // would have to reproduce them exactly.
    const std::string table = ReadBytes(kZordata);
    RunGjt(
        [&](DialogDriver& d)
        {
            // One toolbar change and one alias change are both pending at Cancel, so neither may
            // reach its file.
            EXPECT_TRUE(d.dblclick(IDC_COMMAND_LIST, 1));
            EXPECT_TRUE(d.select(IDC_COMMAND_LIST, 0));
            EXPECT_TRUE(d.type(IDC_ALIAS_TEXT, L"GL"));
            EXPECT_TRUE(d.click(IDC_SET_ALIAS));
            EXPECT_TRUE(d.cancel());
        });
    EXPECT_EQ(ReadBytes(kZordata), table);
    EXPECT_EQ(ReadBytes(kPgp), PgpFixture());
    EXPECT_FALSE(Exists(kPgp + L".bak"));
    EXPECT_FALSE(ReadProductToolbar());
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(QuickToolbarTest, ATableThatDoesNotOpenAtOkKeepsTheDialogOpen)
{
    RunGjt(
        [&](DialogDriver& d)
        {
            EXPECT_TRUE(d.dblclick(IDC_COMMAND_LIST, 1));
            // Set while the dialog is open: the table could be read at the start but cannot be
            // written at OK.
            ASSERT_TRUE(SetFileAttributesW(kZordata, FILE_ATTRIBUTE_READONLY));
            d.ok();
            // The dialog stays open, so the person's changes are not lost and OK can be tried
            // again.
            EXPECT_TRUE(d.isOpen());
            EXPECT_FALSE(d.ended());
            SetFileAttributesW(kZordata, FILE_ATTRIBUTE_NORMAL);
            EXPECT_TRUE(d.cancel());
        });
    // Row 0 is the command added in the dialog; its flag in the file is still 0.
    EXPECT_THAT(TableFlags()[0], (std::pair<std::wstring, std::wstring>{L"图层颜色", L"0"}));
}

TEST_F(QuickToolbarTest, MissingFilesAreReported)
{
    // Without acad.pgp the dialog still opens, without aliases.
    std::filesystem::remove(Host(kPgp));
    RunGjt(
        [&](DialogDriver& d)
        {
            EXPECT_THAT(CommandItems(d), ElementsAre(L"过滤 选择", L"图层颜色"));
            EXPECT_TRUE(d.select(IDC_COMMAND_LIST, 0));
            EXPECT_TRUE(d.type(IDC_ALIAS_TEXT, L"GL"));
            EXPECT_TRUE(d.click(IDC_SET_ALIAS));
            // OK has one alias to write but no file to write it to.
            EXPECT_TRUE(d.ok());
        });
    // Nothing could be written, and the user is told so rather than told it worked.
    ASSERT_EQ(MessageTexts().size(), 2u);
    EXPECT_EQ(MessageTexts()[0], L"对不起，没有发现acad.pgp文件！");
    EXPECT_THAT(MessageTexts()[1], HasSubstr(L"没能修改"));
    // The failed save must not leave a new acad.pgp holding only the product's line.
    EXPECT_FALSE(Exists(kPgp));

    struct Case
    {
        const wchar_t* file;
        const wchar_t* message;
    } cases[] = {{L"C:\\Support\\ZOR.DLL", L"对不起，没有发现ZOR.DLL文件！"},
                 {kZordata, L"对不起，没有发现zordata.dbf文件！"}};
    // Files removed in one round stay removed in the next. In the second round ZOR.DLL is gone as
    // well, yet only the table is reported, so one message is enough to stop the command.
    for (const Case& c : cases)
    {
        zmfc::clearMessageBoxes();
        std::filesystem::remove(Host(c.file));
        DialogScript::push(IDD_SETTOOLBAR, [](DialogDriver& d) { d.ok(); });
        CmdSetToolbar();
        // The handler is still queued because no dialog took it; it is cleared so that the next
        // dialog does not run it.
        EXPECT_EQ(DialogScript::pending(), 1u) << "no dialog";
        DialogScript::clear();
        EXPECT_THAT(MessageTexts(), ElementsAre(c.message));
    }
}

TEST_F(QuickToolbarTest, AToolbarCommandWithoutItsBitmapIsNamedInAMessage)
{
    // Replaces the table from SetUp. Flags 2 and 3 put both commands on the toolbar from the
    // start.
    WriteZordata({{L"图层", L"tcys", L"图层颜色", L"", L"NO_SUCH_BITMAP", L"2"},
                  {L"图层", L"glxz2", L"过滤 选择", L"", L"ICON_GLXZ", L"3"}});
    RunGjt(
        [&](DialogDriver& d)
        {
            EXPECT_THAT(ToolbarItems(d), ElementsAre(L"图层颜色", L"过滤 选择"));
            d.cancel();
        });
    // The message is just the name of the bitmap. The command stays in the list, and the one whose
    // bitmap exists is not mentioned.
    EXPECT_THAT(MessageTexts(), ElementsAre(L"NO_SUCH_BITMAP"));
}

namespace
{
// "gjt" as the draughtsman types it, in the module the host loaded.
class QuickToolbarCommandTest : public QuickToolbarTest
{
protected:
    void customise(zhost::SessionOptions& o) override { o.productId = 15; }
    void TearDown() override
    {
        // Modules are unloaded while the base fixture is still in place, and only then is that
        // taken down.
        zhost::unloadAllModules();
        QuickToolbarTest::TearDown();
    }
};
} // namespace

TEST_F(QuickToolbarCommandTest, GjtRunsTheDialogAndRebuildsTheToolbarAfterOk)
{
    std::wstring error;
    ASSERT_NE(session().loadModule(Utf8ToWide(std::string(ZAPI_BINARY_DIR) + "/bin/zor_public.arx"), &error),
              nullptr)
        << WideToUtf8(error);
    // Loading the module already builds the toolbar, with just the five fixed items because all
    // flags are 0.
    ASSERT_TRUE(ReadProductToolbar()) << "start-up built it";
    EXPECT_EQ(ReadProductToolbar()->items.size(), 5u);

    DialogScript::push(IDD_SETTOOLBAR,
                       [](DialogDriver& d)
                       {
                           // Row 1 of the first group is 图层颜色, as in the tests above.
                           d.dblclick(IDC_COMMAND_LIST, 1);
                           d.ok();
                       });
    EXPECT_EQ(run(L"gjt"), RTNORM);
    EXPECT_EQ(DialogScript::pending(), 0u);
    std::optional<SToolbarState> bar = ReadProductToolbar();
    ASSERT_TRUE(bar);
    // Index 5 is the first place after the five fixed items, 0 to 4; no separator comes before a
    // single command.
    EXPECT_EQ(bar->names().at(5), L"图层颜色");
    // Two escapes cancel a command that may be running, then the name and a newline start this
    // one. The \x1B escape ends before "t" only because "t" is not a hex digit.
    EXPECT_EQ(bar->items.at(5).macro, L"\x1B\x1Btcys\n");
    // The rebuild replaces the toolbar made at start-up instead of adding a second one.
    EXPECT_EQ(CountProductToolbars(), 1);
    EXPECT_FALSE(transcriptHas(L"尚不可用")) << WideToUtf8(transcript());
}
