// Scripts: reading, running through the session, the dialog-line hook, and
// zapi-host running a script end to end.

#include "platform/host/commands.h"
#include "platform/host/docman.h"
#include "platform/host/sysvars.h"
#include "platform/win/codepage.h"
#include "session_fixture.h"
#include "tests/support/HostRun.h"

#include <fstream>

namespace
{
// Checks scripts at two levels: runScript inside the test's own session, and the zapi-host program
// run as a separate process. The script tests install RecordDialogLine as the dialog hook and a
// command, zdlg, that notes which dialog line it found and what its prompt got. Both write to
// globals, which SetUp clears. The program tests write script and drawing files to the temporary
// folder and judge the run by its exit status, its output and the files it leaves.
std::vector<std::wstring> g_dialogLines;
std::wstring g_seenByCommand;

// Keeps a line as "target|actions" and shows nothing. The one action it refuses is "bad", whose
// error text must then reach the script's own error.
bool RecordDialogLine(const std::wstring& target, const std::wstring& actions, std::wstring& error)
{
    if (actions == L"bad")
    {
        error = L"no control 99";
        return false;
    }
    g_dialogLines.push_back(target + L"|" + actions);
    return true;
}

// Stands for a command that shows a modal dialog at once: its handler must
// already be there.
void CmdShowsDialog()
{
    // Taken before the prompt, so it shows what was there when the command started.
    g_seenByCommand = g_dialogLines.empty() ? L"no handler" : g_dialogLines.back();
    wchar_t name[133];
    // Enter gives RTNORM with an empty string, so " name=" is still added. Esc gives another code
    // and adds nothing, which lets the tests tell the two apart.
    if (acedGetString(1, L"\n名称: ", name) == RTNORM)
        g_seenByCommand += std::wstring(L" name=") + name;
}

class ScriptTest : public SessionTest
{
protected:
    void SetUp() override
    {
        // Comes first, because the command below is added to the table of a running session.
        SessionTest::SetUp();
        g_dialogLines.clear();
        g_seenByCommand.clear();
        zhost::setDialogLineHandler(RecordDialogLine);
        acedRegCmds->addCommand(L"ZT", L"zdlg", L"zdlg", 0, CmdShowsDialog);
    }
    void TearDown() override
    {
        // The hook is set outside the session, so it is taken off here to keep it from later
        // tests.
        zhost::setDialogLineHandler(nullptr);
        SessionTest::TearDown();
    }
};

TEST_F(ScriptTest, LinesThatDoNotReadNameTheirNumber)
{
    // Line numbers start at 1 and count comments and blank lines: in "# c", an empty line and then
    // the dialog line, the dialog line is number 3.
    struct Case
    {
        const wchar_t* script;
        const wchar_t* message;
    } cases[] = {
        {L"zdlg\n\"open text\n", L"t.scr:2: unterminated quoted text"},
        {L"# c\n\ndialog 100 ok\n", L"t.scr:3: a dialog line needs ':'"},
        {L"dialog : ok\n", L"t.scr:1: a dialog line needs the dialog's id or caption"},
        {L"dialog 100:\n", L"t.scr:1: a dialog line needs actions"},
        {L"zdlg\nx\nsave\n", L"t.scr:3: save needs a file name"},
    };
    for (const Case& c : cases)
    {
        std::wstring error;
        EXPECT_FALSE(session().runScript(c.script, L"t.scr", &error));
        EXPECT_NE(error.find(c.message), std::wstring::npos) << error;
        // Holds even where the first line is a good zdlg, since the whole script is read before
        // its first step runs.
        EXPECT_TRUE(records(L"run").empty()) << "nothing runs when a line does not read";
    }
    // With no hook set, even a well-formed dialog line cannot be read.
    zhost::setDialogLineHandler(nullptr);
    std::wstring error;
    EXPECT_FALSE(session().runScript(L"dialog 1: ok\n", L"t.scr", &error));
    EXPECT_NE(error.find(L"need the dialog layer"), std::wstring::npos);
}

TEST_F(ScriptTest, DialogLinesAreReadByTheDialogLayerWhenTheScriptIsRead)
{
    std::wstring error;
    EXPECT_FALSE(session().runScript(L"zdlg\ndialog 7: bad\n", L"t.scr", &error));
    EXPECT_NE(error.find(L"t.scr:2: no control 99"), std::wstring::npos) << error;
    EXPECT_TRUE(records(L"run").empty());
    // The hook returned before it stored anything, so the refused line leaves no trace.
    ASSERT_EQ(g_dialogLines.size(), 0u);
    // Read, the line waits for its dialog; a prompt does not take it.
    EXPECT_FALSE(session().runScript(L"zdlg\n"
                                     L"dialog \"图层设置\": select 1001 2; ok\n"
                                     L"\"  two  words \"\n",
                                     L"t.scr", &error));
    // The caption reaches the hook without its quotes, and the actions arrive as one string with
    // the semicolon still in it.
    EXPECT_EQ(g_dialogLines, std::vector<std::wstring>{L"图层设置|select 1001 2; ok"});
    EXPECT_EQ(g_seenByCommand, L"图层设置|select 1001 2; ok") << "the prompt went unanswered";
    EXPECT_NE(error.find(L"t.scr:2: dialog \"图层设置\": select 1001 2; ok (no dialog 图层设置 was shown"),
              std::wstring::npos)
        << error;
    // The quoted line keeps its inner spaces. No prompt took it, so it was tried as a command and
    // is reported as an unknown one.
    EXPECT_NE(error.find(L"t.scr:3: \"  two  words \" (unknown command)"), std::wstring::npos) << error;
    EXPECT_LT(error.find(L"t.scr:2"), error.find(L"t.scr:3")) << "named in the order of the script";
}

TEST_F(ScriptTest, RepliesWaitForTheirOwnKindAndAreNamedWhenNothingTakesThem)
{
    std::wstring error;
    // Only the prompt of zdlg is ever shown, and it takes ESC. The other replies are each for
    // something that never asks, so the run fails although every line could be read.
    EXPECT_FALSE(session().runScript(L"answer yes\nfolder C:\\Out\nfile cancel\nzdlg\nESC\npick 1,2\n",
                                     L"t.scr", &error));
    for (const wchar_t* named :
         {L"t.scr:1: answer yes (no messagebox asked for it)",
          L"t.scr:2: folder C:\\Out (no folder asked for it)", L"t.scr:3: file cancel (no file asked for it)",
          L"t.scr:6: pick 1,2 (no command used the pick-first set it made)"})
        EXPECT_NE(error.find(named), std::wstring::npos) << error;
    EXPECT_EQ(error.find(L"t.scr:4"), std::wstring::npos) << error;
    EXPECT_EQ(error.find(L"t.scr:5"), std::wstring::npos) << error;

    // Each line lacks its word or has one that does not fit: "folder out" is refused, while
    // "folder C:\Out" was read above.
    for (const wchar_t* bad : {L"answer maybe\n", L"answer\n", L"folder\n", L"folder out\n", L"file\n"})
    {
        EXPECT_FALSE(session().runScript(bad, L"t.scr", &error)) << bad;
        EXPECT_NE(error.find(L"t.scr:1:"), std::wstring::npos) << error;
    }
}

TEST_F(ScriptTest, AFailingStepStopsTheSessionAndNothingAfterItRuns)
{
    // The folder exists, so a missing after.dxf can only mean that the save never ran.
    std::filesystem::create_directories(root + "/C/Out");
    std::wstring script = L"zdlg\n"
                          L"x\n"
                          L"open C:\\Out\\absent.dxf\n"
                          L"zdlg\n"
                          L"save C:\\Out\\after.dxf\n";
    std::wstring error;
    EXPECT_FALSE(session().runScript(script, L"t.scr", &error));
    EXPECT_NE(error.find(L"absent.dxf"), std::wstring::npos) << error;
    EXPECT_TRUE(session().stopped());
    EXPECT_EQ(records(L"run").size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(root + "/C/Out/after.dxf"));
}

TEST_F(ScriptTest, EnterEscAndSaveLines)
{
    std::filesystem::create_directories(root + "/C/Out");
    // ESC cancels the first prompt, and the pair of quotes is an empty reply, the same as Enter,
    // to the second.
    std::wstring script = L"# a comment\n"
                          L"zdlg\n"
                          L"ESC\n"
                          L"zdlg\n"
                          L"\"\"\n"
                          L"save C:\\Out\\done.dxf\n";
    ASSERT_TRUE(session().runScript(script, L"t.scr"));
    // The comment, the replies and the save line are not commands, so two runs are recorded.
    EXPECT_EQ(records(L"run").size(), 2u);
    // Left by the second run: no dialog line was stored, and Enter gave an empty name.
    EXPECT_EQ(g_seenByCommand, L"no handler name=");
    EXPECT_TRUE(std::filesystem::exists(root + "/C/Out/done.dxf"));
    // The record keeps the path as the script wrote it, not the folder it maps to.
    EXPECT_EQ(records(L"save"), (std::vector<std::wstring>{L"C:\\Out\\done.dxf"}));
}

TEST_F(ScriptTest, ASaveOverAnExistingDrawingKeepsItAsBakWhileISaveBakIsOne)
{
    std::filesystem::create_directories(root + "/C/Out");
    ASSERT_TRUE(session().runScript(L"save C:\\Out\\plan.dxf\n", L"t.scr"));
    EXPECT_FALSE(std::filesystem::exists(root + "/C/Out/plan.bak")) << "nothing was replaced";
    // Read before the second save, which replaces this file. Binary mode compares the exact bytes.
    std::ifstream first(root + "/C/Out/plan.dxf", std::ios::binary);
    const std::string firstBytes((std::istreambuf_iterator<char>(first)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(session().runScript(L"save C:\\Out\\plan.dxf\n", L"t.scr"));
    std::ifstream bak(root + "/C/Out/plan.bak", std::ios::binary);
    const std::string bakBytes((std::istreambuf_iterator<char>(bak)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bakBytes, firstBytes);

    // Removed so that a plan.bak found later could only come from the save made with ISAVEBAK at
    // 0.
    std::filesystem::remove(root + "/C/Out/plan.bak");
    resbuf off;
    off.restype = RTSHORT;
    off.resval.rint = 0;
    ASSERT_EQ(acedSetVar(L"ISAVEBAK", &off), RTNORM);
    ASSERT_TRUE(session().runScript(L"save C:\\Out\\plan.dxf\n", L"t.scr"));
    EXPECT_FALSE(std::filesystem::exists(root + "/C/Out/plan.bak"));
    // Goes back to 1, the value under which a backup is kept.
    off.resval.rint = 1;
    acedSetVar(L"ISAVEBAK", &off);
}

// ---- zapi-host

HostRun runHost(const std::string& args)
{
    return RunZapiHost(ZAPI_BIN_DIR, args);
}

// Uses the fixture for its temporary folder. The host programs are given their own root and
// registry file inside it, so they do not share those of the session in this process.
class HostProgramTest : public SessionTest
{
protected:
    std::string write(const std::string& name, const std::string& text)
    {
        std::string path = root + "/" + name;
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before a program reads it.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string common() const
    {
        // Ends with a space, so that a script path or more options can follow directly.
        return "--root " + root + "/host --registry " + root +
               "/host.reg --module " ZAPI_BIN_DIR "/ztestmodule.arx ";
    }
};

TEST_F(HostProgramTest, RunsAScriptEndToEnd)
{
    std::string out = root + "/out.dxf";
    // 'ztview runs between the two points and must not end ztmeasure. The second point is relative
    // to the first, so @6,8 from 0,0 gives the root of 36 + 64, which is 10.00.
    std::string script = write("s.scr", "# measure, then a layer, then AutoLISP\n"
                                        "ztmeasure\n"
                                        "0,0\n"
                                        "'ztview\n"
                                        "@6,8\n"
                                        "ztlayer\n"
                                        "墙线\n"
                                        "(ztadd 1 2)\n"
                                        "save " +
                                            out + "\n");
    HostRun r = runHost("--product 16 " + common() + script);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("ztest: init"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("VIEWSIZE = 297.0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("距离 = 10.00"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("当前层: 墙线"), std::string::npos) << r.out;
    // The line breaks on both sides make sure that 3.0 is the whole printed value and not part of
    // another number.
    EXPECT_NE(r.out.find("\n3.0\n"), std::string::npos) << r.out;
    ASSERT_TRUE(std::filesystem::exists(out));

    // The saved drawing opens again with the layer the script made.
    std::string check = write("c.scr", "ztlayer\n墙线\n");
    // This is a new process, so the layer and the drawing's name can only come from the saved
    // file.
    r = runHost(common() + "--drawing " + out + " " + check);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("ztest: load out.dxf"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("当前层: 墙线"), std::string::npos) << r.out;
}

TEST_F(HostProgramTest, BadInputGivesAClearMessageAndStatus)
{
    std::string out = root + "/never.dxf";
    std::string bad = write("bad.scr", "ztmeasure\n\"0,0\nsave " + out + "\n");
    HostRun r = runHost(common() + bad);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("bad.scr:2: unterminated quoted text"), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(out));

    std::string ok = write("ok.scr", "ztmeasure\n");
    // Written out without common(), which would also load the good module. A module that fails to
    // load gives status 2, before the script matters.
    r = runHost("--root " + root + "/host --module " ZAPI_BIN_DIR "/znoentry.arx " + ok);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("acrxEntryPoint"), std::string::npos) << r.out;

    r = runHost("--root " + root + "/host --module " + root + "/absent.arx " + ok);
    EXPECT_EQ(r.status, 2);

    // An option without its value is a usage error, with a status of its own.
    r = runHost("--product");
    EXPECT_EQ(r.status, 64);
    EXPECT_NE(r.out.find("usage: zapi-host"), std::string::npos);

    // An unanswered prompt is Esc, and the script still ends normally.
    r = runHost(common() + ok);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("*取消*"), std::string::npos) << r.out;
}
TEST_F(HostProgramTest, ADrawingThatDoesNotOpenIsNamedWithItsReasonAndStatus3EitherWay)
{
    // Cut inside its entities section: the text ends at line 7.
    std::string cut = write("cut.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n");
    std::string ok = write("ok.scr", "ztmeasure\n");
    HostRun r = runHost(common() + "--drawing " + cut + " " + ok);
    EXPECT_EQ(r.status, 3) << r.out;
    EXPECT_NE(r.out.find("the DXF file is truncated at line 7"), std::string::npos) << r.out;
    // The output must give the reason in words and not fall back on a bare status code.
    EXPECT_EQ(r.out.find("status"), std::string::npos) << r.out;

    // The same file opened by a script line must give 3 as well, not the 1 of a script that cannot
    // be read.
    std::string opens = write("open.scr", "open " + cut + "\nztmeasure\n");
    r = runHost(common() + opens);
    EXPECT_EQ(r.status, 3) << r.out;
    EXPECT_NE(r.out.find("the DXF file is truncated at line 7"), std::string::npos) << r.out;

    std::string garbled = write("garbled.dxf", "0\nSECTION\nTWO\nENTITIES\n");
    r = runHost(common() + "--drawing " + garbled + " " + ok);
    EXPECT_EQ(r.status, 3) << r.out;
    EXPECT_NE(r.out.find("not a readable DXF file (malformed groups) at line 3"), std::string::npos) << r.out;
}

TEST_F(HostProgramTest, ARelativeDrawingIsTakenFromTheCurrentFolder)
{
    std::filesystem::create_directories(root + "/work");
    std::string made = write("made.scr", "save " + root + "/work/plan.dxf\n");
    // Makes the drawing for the second run, which proves nothing if this one fails.
    ASSERT_EQ(runHost(common() + made).status, 0);
    std::string check = write("c.scr", "ztlayer\n墙线\n");
    // The shell changes to the work folder first, so plan.dxf has to be found there. The other
    // paths start with root and stay valid from any folder.
    HostRun r = RunShell("cd " + root + "/work && " ZAPI_BIN_DIR "/zapi-host " + common() +
                         "--drawing plan.dxf " + check);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("ztest: load plan.dxf"), std::string::npos) << r.out;
}

TEST_F(HostProgramTest, ZapiSampleHelpPrintsItsUsageAndWritesNothing)
{
    // Run inside the temporary folder, so a file made from a relative name would land there.
    HostRun r = RunShell("cd " + root + " && " ZAPI_BIN_DIR "/zapi-sample --help");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("usage: zapi-sample FILE"), std::string::npos) << r.out;
    // The usage puts FILE where --help stands, so taking the option for a file name would leave
    // this file.
    EXPECT_FALSE(std::filesystem::exists(root + "/--help"));
}
} // namespace
