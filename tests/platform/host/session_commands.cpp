// The command stack and running commands: registration, look-up, the
// command prompt, transparent commands, pick-first, locks, undo steps and
// posted command lines.

#include "platform/host/arxload.h"
#include "platform/host/commands.h"
#include "platform/host/docman.h"
#include "platform/host/editor.h"
#include "session_fixture.h"

namespace
{
// Registers small commands that write to a shared log, runs them through the session and checks
// the order and the context they ran in. The log, the last point and the last prompt status are
// globals because command functions take no arguments. Setup clears the log and the status and
// registers the ZT group before each test. A test queues its answers first, then runs a command,
// then reads the globals, the transcript or the records.
std::vector<std::wstring> g_log;
ads_point g_point;
int g_status;

// Whatever is logged between the two entries ran while the point prompt was waiting.
void CmdOuter()
{
    g_log.push_back(L"outer start");
    g_status = acedGetPoint(nullptr, L"\n外层点: ", g_point);
    g_log.push_back(L"outer end");
}

// Logs depth 1 when run by itself and 2 when run inside another command's prompt.
void CmdPeek()
{
    g_log.push_back(L"peek depth " + std::to_wstring(zhost::commandDepth()));
    acutPrintf(L"\n看一眼");
}

// The order of entries matters: tests read the lock, context and callback entries by index 0 to 2,
// and the pick-first count as the last one.
void CmdRecordContext()
{
    AcApDocument* d = acDocManager->curDocument();
    g_log.push_back(std::wstring(L"lock ") + (d->myLockMode() == AcAp::kWrite ? L"write" : L"other"));
    g_log.push_back(std::wstring(L"app ") + (acDocManager->isApplicationContext() ? L"yes" : L"no"));
    // The lambda captures nothing, so it converts to a plain function pointer and gets the log
    // through its data argument. It runs before the call returns, which keeps its entry ahead of
    // the pick-first one.
    acDocManager->executeInApplicationContext(
        [](void* data)
        {
            static_cast<std::vector<std::wstring>*>(data)->push_back(
                std::wstring(L"callback app ") + (acDocManager->isApplicationContext() ? L"yes" : L"no"));
        },
        &g_log);
    g_log.push_back(L"pickfirst " + std::to_wstring(d->state().pickFirst.size()));
}

// Logs after posting, so "post" coming before the peek entry shows that posted text waits until
// this command ends.
void CmdPostNext()
{
    acedPostCommand(L"zpeek\n");
    g_log.push_back(L"post");
}

void CmdNothing() {}

class CommandTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // The globals outlive the fixture. g_point is not reset, so it is meaningful only after a
        // prompt has returned RTNORM.
        g_log.clear();
        g_status = 0;
        acedRegCmds->addCommand(L"ZT", L"zouter", L"外层", ACRX_CMD_MODAL, CmdOuter);
        acedRegCmds->addCommand(L"ZT", L"zpeek", L"zpeek", ACRX_CMD_TRANSPARENT, CmdPeek);
        acedRegCmds->addCommand(L"ZT", L"zctx", L"zctx", ACRX_CMD_MODAL, CmdRecordContext);
        acedRegCmds->addCommand(L"ZT", L"zctxpick", L"zctxpick", ACRX_CMD_USEPICKSET, CmdRecordContext);
        acedRegCmds->addCommand(L"ZT", L"zctxkeep", L"zctxkeep", ACRX_CMD_USEPICKSET | ACRX_CMD_REDRAW,
                                CmdRecordContext);
        acedRegCmds->addCommand(L"ZT", L"zctxredraw", L"zctxredraw", ACRX_CMD_REDRAW, CmdRecordContext);
        acedRegCmds->addCommand(L"ZT", L"zpost", L"zpost", ACRX_CMD_MODAL, CmdPostNext);
    }
};

TEST_F(CommandTest, RegistrationRefusesDuplicatesAndBadNames)
{
    // Names clash regardless of case within a group.
    EXPECT_EQ(acedRegCmds->addCommand(L"ZT", L"ZOUTER", L"other", 0, CmdNothing), Acad::eDuplicateKey);
    // The global name is new here; the local name, already taken by zouter, is enough to refuse
    // it.
    EXPECT_EQ(acedRegCmds->addCommand(L"ZT", L"other", L"外层", 0, CmdNothing), Acad::eDuplicateKey);
    EXPECT_EQ(acedRegCmds->addCommand(L"ZT", L"two words", L"two", 0, CmdNothing), Acad::eInvalidInput);
    EXPECT_EQ(acedRegCmds->addCommand(L"ZT", L"", L"x", 0, CmdNothing), Acad::eInvalidInput);
    EXPECT_EQ(acedRegCmds->addCommand(L"ZT", L"nofn", L"nofn", 0, nullptr), Acad::eInvalidInput);

    // Another group may use the name: the group added last is found first.
    AcEdCommand* cmd = nullptr;
    ASSERT_EQ(
        acedRegCmds->addCommand(L"ZT2", L"zouter", L"zouter2", 0, CmdNothing, nullptr, 7, nullptr, &cmd),
        Acad::eOk);
    EXPECT_EQ(acedRegCmds->lookupGlobalCmd(L"ZOuter"), cmd);
    EXPECT_EQ(cmd->functionCode(), 7);
    // The ZT2 command has the local name zouter2, so this local name still leads to the ZT group.
    EXPECT_STREQ(acedRegCmds->lookupLocalCmd(L"外层")->groupName(), L"ZT");

    EXPECT_EQ(acedRegCmds->removeGroup(L"zt2"), Acad::eOk);
    EXPECT_EQ(acedRegCmds->removeGroup(L"zt2"), Acad::eKeyNotFound);
    // Removing ZT2 uncovers the ZT command of the same name, which had stayed registered.
    EXPECT_STREQ(acedRegCmds->lookupGlobalCmd(L"zouter")->groupName(), L"ZT");
    EXPECT_EQ(acedRegCmds->removeCmd(L"ZT", L"zouter"), Acad::eOk);
    EXPECT_EQ(acedRegCmds->lookupGlobalCmd(L"zouter"), nullptr);

    // The command stack is what the system registry holds.
    EXPECT_EQ(acrxSysRegistry()->at(ACRX_COMMAND_DOCK), acedRegCmds);
}

TEST_F(CommandTest, CommandsRunByNameIgnoringCase)
{
    input().text(L"1,2");
    EXPECT_EQ(run(L"ZOUTER"), RTNORM);
    EXPECT_EQ(g_status, RTNORM);
    EXPECT_DOUBLE_EQ(g_point[Y], 2);
    input().text(L"3,4");
    EXPECT_EQ(run(L"外层"), RTNORM);
    input().text(L"5,6");
    // The underscore prefix marks a global name and is not part of the name looked up.
    EXPECT_EQ(run(L"_zouter"), RTNORM);
    EXPECT_DOUBLE_EQ(g_point[X], 5);
    EXPECT_TRUE(transcriptHas(L"命令: ZOUTER\n外层点: 1,2\n"));

    EXPECT_EQ(run(L"nosuch"), RTERROR);
    EXPECT_TRUE(transcriptHas(L"未知命令\"NOSUCH\"。按 F1 查看帮助。"));
}

TEST_F(CommandTest, TransparentCommandRunsInsideAPromptAndThePromptResumes)
{
    // The apostrophe runs zpeek from within the point prompt. The prompt is then shown a second
    // time and takes 7,8, hence the count of 2 below.
    input().text(L"'zpeek").text(L"7,8");
    ASSERT_EQ(run(L"zouter"), RTNORM);
    EXPECT_EQ(g_log, (std::vector<std::wstring>{L"outer start", L"peek depth 2", L"outer end"}));
    EXPECT_EQ(g_status, RTNORM);
    EXPECT_DOUBLE_EQ(g_point[X], 7);
    EXPECT_EQ(count(L"外层点: "), 2u);
    EXPECT_TRUE(transcriptHas(L"看一眼"));
    EXPECT_TRUE(transcriptHas(L"正在恢复执行 zouter 命令。"));
    // One undo step: the transparent command is part of the outer one.
    EXPECT_EQ(records(L"undo"), (std::vector<std::wstring>{L"zouter"}));
    EXPECT_EQ(doc()->state().undoSteps, 1);

    // A modal command cannot be entered transparently.
    g_log.clear();
    // The refused command does not use up the prompt: 1,1 still answers it and zouter ends
    // normally.
    input().text(L"'zctx").text(L"1,1");
    ASSERT_EQ(run(L"zouter"), RTNORM);
    EXPECT_TRUE(transcriptHas(L"** 不能透明使用该命令 **"));
    EXPECT_EQ(g_log, (std::vector<std::wstring>{L"outer start", L"outer end"}));
}

TEST_F(CommandTest, CommandRunsLockedInDocumentContext)
{
    EXPECT_TRUE(acDocManager->isApplicationContext());
    ASSERT_EQ(run(L"zctx"), RTNORM);
    EXPECT_EQ(g_log[0], L"lock write");
    EXPECT_EQ(g_log[1], L"app no");
    EXPECT_EQ(g_log[2], L"callback app yes");
    EXPECT_EQ(doc()->myLockMode(), AcAp::kNotLocked);
    EXPECT_TRUE(acDocManager->isApplicationContext());
}

TEST_F(CommandTest, PickFirstSetOnlyForCommandsThatUseIt)
{
    // seen is the size of the pick-first set inside the command, after its size once the command
    // has ended.
    struct Case
    {
        const wchar_t* command;
        size_t seen;
        size_t after;
    } cases[] = {
        {L"zctx", 0, 0},       // cleared before the command starts
        {L"zctxpick", 2, 0},   // available, then used up
        {L"zctxkeep", 2, 2},   // available and kept (redraw flag)
        {L"zctxredraw", 2, 2}, // the redraw flag alone reads it too
    };
    for (const Case& c : cases)
    {
        g_log.clear();
        // Two null ids will do, since only the size of the set is checked.
        doc()->state().pickFirst = {AcDbObjectId(), AcDbObjectId()};
        ASSERT_EQ(run(c.command), RTNORM);
        EXPECT_EQ(g_log.back(), L"pickfirst " + std::to_wstring(c.seen)) << c.command;
        EXPECT_EQ(doc()->state().pickFirst.size(), c.after) << c.command;
    }
}

TEST_F(CommandTest, PostedCommandRunsAfterTheCurrentOne)
{
    ASSERT_EQ(run(L"zpost"), RTNORM);
    EXPECT_EQ(g_log, (std::vector<std::wstring>{L"post", L"peek depth 1"}));
    // A posted command gets an undo step of its own, unlike a transparent one.
    EXPECT_EQ(records(L"undo"), (std::vector<std::wstring>{L"zpost", L"zpeek"}));

    g_log.clear();
    // The trailing space ends the command name as Enter would. The text is recorded as sent, and
    // runQueued then carries it out.
    acDocManager->sendStringToExecute(doc(), L"zpeek ", true, false, false);
    EXPECT_EQ(records(L"sendstring"), (std::vector<std::wstring>{L"zpeek "}));
    EXPECT_EQ(session().runQueued(), RTNORM);
    EXPECT_EQ(g_log, (std::vector<std::wstring>{L"peek depth 1"}));
}

TEST_F(CommandTest, EnterAtTheCommandPromptRepeatsTheLastCommand)
{
    // One run by name and one for each of the two Enters make three log entries.
    input().text(L"zpeek").enter().enter();
    session().runQueued();
    EXPECT_EQ(g_log.size(), 3u);
}

TEST_F(CommandTest, TheRestOfACommandLineGoesToItsPrompts)
{
    // The text after the first space is left over as input, so 9,9 answers the point prompt
    // without anything queued.
    ASSERT_EQ(run(L"zouter 9,9"), RTNORM);
    EXPECT_DOUBLE_EQ(g_point[X], 9);
}

// Only RTNONE ends the loop; any other status, a cancel included, asks again.
void CmdEndless()
{
    int v;
    while (acedGetInt(L"\n等待: ", &v) != RTNONE)
    {
    }
}

TEST_F(CommandTest, EndlessPromptLoopStopsTheSession)
{
    acedRegCmds->addCommand(L"ZT", L"zendless", L"zendless", 0, CmdEndless);
    // No answer is queued, so each prompt is recorded as unanswered, and at 1000 the session stops
    // itself instead of hanging the test.
    EXPECT_EQ(run(L"zendless"), RTERROR);
    EXPECT_TRUE(session().stopped());
    EXPECT_EQ(records(L"unanswered").size(), 1000u);
    ASSERT_FALSE(records(L"error").empty());
    EXPECT_NE(records(L"error")[0].find(L"endless prompt loop"), std::wstring::npos);
    // The command's lock was released on the way out.
    EXPECT_EQ(doc()->myLockMode(), AcAp::kNotLocked);
    // A stopped session refuses further commands, even a registered one that needs no input.
    EXPECT_EQ(run(L"zpeek"), RTERROR);
}
} // namespace
