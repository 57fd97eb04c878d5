// Modules loaded from disk and sibling-module fakes: the messages they get,
// what they register, and the failures a load can meet.

#include "platform/host/arxload.h"
#include "platform/host/commands.h"
#include "platform/host/docman.h"
#include "platform/host/lisp.h"
#include "platform/win/codepage.h"
#include "session_fixture.h"

namespace
{
// Loads modules in two ways, from files in ZAPI_BIN_DIR and as plain entry functions registered
// under a module name, and follows them from the first message to the unload. The file modules are
// judged by what they print, register and compute. The fakes count their messages in
// g_fakeMessages, which outlives a test, so a test that reads the counts clears them first. The
// last test makes its own session, because it checks what is left after one ends.
const std::wstring kTestModule = L"" ZAPI_BIN_DIR "/ztestmodule.arx";
const std::wstring kNoEntry = L"" ZAPI_BIN_DIR "/znoentry.arx";

class ModuleTest : public SessionTest
{
};

TEST_F(ModuleTest, LoadedModuleGetsItsMessagesAndItsCommandsRun)
{
    std::wstring error;
    zhost::Module* m = session().loadModule(kTestModule, &error);
    ASSERT_NE(m, nullptr) << error;
    EXPECT_TRUE(zhost::isModuleLoaded(L"ZTESTMODULE"));
    // Not locked, which is what lets the unforced unload at the end of this test succeed.
    EXPECT_FALSE(m->locked);
    EXPECT_TRUE(m->mdiAware);
    EXPECT_TRUE(transcriptHas(L"ztest: init"));
    EXPECT_TRUE(transcriptHas(L"ztest: load Drawing1.dwg"));
    ASSERT_NE(acedRegCmds->lookupGlobalCmd(L"ZTMEASURE"), nullptr);
    EXPECT_EQ(acedRegCmds->lookupGlobalCmd(L"ZTMEASURE")->zhostModule(), m);

    // Queued before the command starts, to answer its two point prompts. From 0,0 to 3,4 the
    // distance is the root of 9 + 16, so 5.00.
    input().text(L"0,0").text(L"3,4");
    ASSERT_EQ(run(L"ztmeasure"), RTNORM);
    EXPECT_TRUE(transcriptHas(L"距离 = 5.00"));

    std::wstring printed;
    ASSERT_EQ(zhost::evalLispInput(L"(ztadd 1 2.5)", &printed), RTNORM);
    EXPECT_EQ(printed, L"3.5");

    // A second drawing is announced to the loaded module.
    session().newDrawing();
    EXPECT_TRUE(transcriptHas(L"ztest: load Drawing2.dwg"));
    // Sends a non-ASCII string through the module and back; a string prints with its quotes.
    EXPECT_EQ(zhost::evalLispInput(L"(ztecho \"好\")", &printed), RTNORM);
    EXPECT_EQ(printed, L"\"好\"");

    // Loading again gives the module already loaded, without a second init.
    EXPECT_EQ(session().loadModule(L"ztestmodule.arx"), m);
    // The second load used the bare file name, not the full path, and still must not send init
    // again.
    EXPECT_EQ(count(L"ztest: init"), 1u);

    ASSERT_TRUE(zhost::unloadModule(m, false, &error)) << error;
    EXPECT_TRUE(transcriptHas(L"ztest: unload app"));
    // The module's command must leave with it, or the table would keep an entry for code that is
    // gone.
    EXPECT_EQ(acedRegCmds->lookupGlobalCmd(L"ZTMEASURE"), nullptr);
}

TEST_F(ModuleTest, ModulesAreFoundOnTheSearchPath)
{
    // C:\Support is the fixture's search path, so the bare name can be found there. The new file
    // name keeps it apart from the original module.
    std::filesystem::copy_file(WideToUtf8(kTestModule), root + "/C/Support/ztcopy.arx");
    EXPECT_TRUE(acrxLoadModule(L"ztcopy.arx", true));
    EXPECT_TRUE(acrxDynamicLinker->unloadModule(L"ztcopy.arx"));
}

TEST_F(ModuleTest, LoadFailuresAreReported)
{
    struct Case
    {
        std::wstring name;
        const wchar_t* message;
    } cases[] = {
        {kNoEntry, L"没有入口点 acrxEntryPoint"},
        {L"C:\\nowhere\\absent.arx", L"无法找到模块"},
        {L"", L"no module name"},
    };
    for (const Case& c : cases)
    {
        // A new string for each case, so the text of one failure cannot satisfy the check of the
        // next.
        std::wstring error;
        EXPECT_EQ(session().loadModule(c.name, &error), nullptr);
        EXPECT_NE(error.find(c.message), std::wstring::npos) << error;
    }
    EXPECT_FALSE(acrxLoadModule(L"absent.arx", false));
}

int g_fakeMessages[6];
AcRx::AppRetCode SiblingEntry(AcRx::AppMsgCode msg, void* appId)
{
    // Codes outside the array are skipped, which keeps the index in range.
    if (msg >= 0 && msg < 6)
        ++g_fakeMessages[msg];
    // Unlocks the module with the id that came with the init message.
    if (msg == AcRx::kInitAppMsg)
        acrxUnlockApplication(appId);
    return AcRx::kRetOK;
}

AcRx::AppRetCode FailingEntry(AcRx::AppMsgCode msg, void*)
{
    // Refuses init alone, which must be enough to make the whole load fail.
    return msg == AcRx::kInitAppMsg ? AcRx::kRetError : AcRx::kRetOK;
}

TEST_F(ModuleTest, SiblingModulesAreFakesRegisteredByTests)
{
    std::fill(std::begin(g_fakeMessages), std::end(g_fakeMessages), 0);
    zhost::registerFakeModule(L"zor_blklib.arx", SiblingEntry);
    // Registering only makes the name known; the module is not loaded until acrxLoadModule asks
    // for it.
    EXPECT_FALSE(zhost::isModuleLoaded(L"zor_blklib"));
    ASSERT_TRUE(acrxLoadModule(L"zor_blklib.arx", true, true));
    EXPECT_TRUE(zhost::isModuleLoaded(L"ZOR_BLKLIB.ARX"));
    EXPECT_EQ(g_fakeMessages[AcRx::kInitAppMsg], 1);
    // One drawing was open at the load, so it is announced once. The new drawing below makes it 2,
    // and closing that one gives a single unload message.
    EXPECT_EQ(g_fakeMessages[AcRx::kLoadDwgMsg], 1);
    session().newDrawing();
    EXPECT_EQ(g_fakeMessages[AcRx::kLoadDwgMsg], 2);
    acDocManager->closeDocument(curDoc());
    EXPECT_EQ(g_fakeMessages[AcRx::kUnloadDwgMsg], 1);

    zhost::registerFakeModule(L"zfail.arx", FailingEntry);
    EXPECT_FALSE(acrxLoadModule(L"zfail.arx", false));
    // A module that refused init must not stay in the list of loaded ones.
    EXPECT_FALSE(zhost::isModuleLoaded(L"zfail"));
}

TEST(ModuleSession, EndingTheSessionUnloadsModulesAndClosesDrawings)
{
    std::fill(std::begin(g_fakeMessages), std::end(g_fakeMessages), 0);
    {
        // The block ends the session before the counts are read. One drawing is open in it, so one
        // drawing unload and one application unload are expected.
        zhost::Session s;
        zhost::registerFakeModule(L"zsib", SiblingEntry);
        ASSERT_NE(s.loadModule(L"zsib"), nullptr);
    }
    EXPECT_EQ(g_fakeMessages[AcRx::kUnloadDwgMsg], 1);
    EXPECT_EQ(g_fakeMessages[AcRx::kUnloadAppMsg], 1);
    // Both globals are still used after the session has gone, and must then be empty.
    EXPECT_EQ(acDocManager->documentCount(), 0);
    EXPECT_TRUE(acedRegCmds->zhostCommands().empty());
}
} // namespace
