// The editor's notices around the user's commands.

#include "platform/host/commands.h"
#include "session_fixture.h"

#include <string>
#include <vector>

namespace
{
// Runs two small commands and checks which start and end notices reach the reactors. The command
// bodies and LogReactor write to this one list, so its order is the order in which things
// happened. SetUp must empty it, since it outlives each test.
std::vector<std::wstring> g_events;

class LogReactor : public AcEditorReactor
{
public:
    void commandWillStart(const wchar_t* cmd) override { g_events.push_back(std::wstring(L"start ") + cmd); }
    void commandEnded(const wchar_t* cmd) override { g_events.push_back(std::wstring(L"end ") + cmd); }
};

// Takes itself off the editor while it is told a start.
class OneShotReactor : public AcEditorReactor
{
public:
    void commandWillStart(const wchar_t*) override
    {
        ++starts;
        // The editor is in the middle of telling its reactors here, so its walk has to stand a
        // list that shrinks.
        acedEditor->removeReactor(this);
    }
    int starts = 0;
};

void CmdInner()
{
    g_events.push_back(L"inner");
}

void CmdOuter()
{
    g_events.push_back(L"outer");
    // The leading apostrophe calls the command transparently, inside the one still running.
    zhost::executeCommandInput(L"'zreactin");
}

class EditorReactorTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        g_events.clear();
        acedRegCmds->addCommand(L"ZR", L"zreactout", L"zreactout", ACRX_CMD_MODAL, CmdOuter);
        acedRegCmds->addCommand(L"ZR", L"zreactin", L"zreactin", ACRX_CMD_TRANSPARENT, CmdInner);
    }
    void TearDown() override
    {
        // The commands go before the base class ends the session.
        acedRegCmds->removeGroup(L"ZR");
        SessionTest::TearDown();
    }
};

TEST_F(EditorReactorTest, OnlyTheOutermostCommandIsToldAndItsEndComesAfterItsBody)
{
    LogReactor log;
    acedEditor->addReactor(&log);
    acedEditor->addReactor(&log); // a second add changes nothing
    run(L"zreactout");
    run(L"zreactin");
    acedEditor->removeReactor(&log);
    run(L"zreactin");
    // Inside zreactout the inner command adds only its body. The last "inner" has no notices
    // because the reactor was already removed.
    EXPECT_EQ(g_events, (std::vector<std::wstring>{L"start zreactout", L"outer", L"inner", L"end zreactout",
                                                   L"start zreactin", L"inner", L"end zreactin", L"inner"}));
}

TEST_F(EditorReactorTest, AReactorMayRemoveItselfWhileItIsTold)
{
    OneShotReactor once;
    LogReactor log;
    acedEditor->addReactor(&once);
    acedEditor->addReactor(&log);
    run(L"zreactin");
    run(L"zreactin");
    acedEditor->removeReactor(&log);
    // Told once in two runs, while the log registered after it missed nothing.
    EXPECT_EQ(once.starts, 1);
    EXPECT_EQ(g_events, (std::vector<std::wstring>{L"start zreactin", L"inner", L"end zreactin",
                                                   L"start zreactin", L"inner", L"end zreactin"}));
}
} // namespace
