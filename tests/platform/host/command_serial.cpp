// The number each outermost command run takes.

#include "platform/host/commands.h"
#include "session_fixture.h"

namespace
{
std::vector<int> g_serials;

void CmdInner()
{
    g_serials.push_back(zhost::commandSerial());
}

void CmdOuterSerial()
{
    // The number is noted on both sides of the nested call, so one outer run pushes three entries:
    // outer, inner, outer.
    g_serials.push_back(zhost::commandSerial());
    zhost::executeCommandInput(L"'zserialin");
    g_serials.push_back(zhost::commandSerial());
}

class CommandSerialTest : public SessionTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before the commands are added, and the shared list is emptied
        // so each test sees just its own numbers.
        SessionTest::SetUp();
        g_serials.clear();
        acedRegCmds->addCommand(L"ZS", L"zserialout", L"zserialout", ACRX_CMD_MODAL, CmdOuterSerial);
        acedRegCmds->addCommand(L"ZS", L"zserialin", L"zserialin", ACRX_CMD_TRANSPARENT, CmdInner);
    }
};

TEST_F(CommandSerialTest, EachOutermostRunTakesTheNextNumberAndNestedRunsShareIt)
{
    const int before = zhost::commandSerial();
    run(L"zserialout");
    run(L"zserialout");
    run(L"zserialin");
    // If before is 4, the list is 5, 5, 5, 6, 6, 6, 7: zserialin takes a number of its own when it
    // is outermost.
    EXPECT_EQ(g_serials, (std::vector<int>{before + 1, before + 1, before + 1, before + 2, before + 2,
                                           before + 2, before + 3}));
    // Between commands the number of the last run stays.
    EXPECT_EQ(zhost::commandSerial(), before + 3);
}

TEST_F(CommandSerialTest, ANewSessionNeverHandsOutANumberAgain)
{
    run(L"zserialin");
    // Copied now because the SetUp call below clears g_serials.
    const int first = g_serials.back();
    TearDown();
    SetUp();
    run(L"zserialin");
    EXPECT_GT(g_serials.back(), first);
}
} // namespace
