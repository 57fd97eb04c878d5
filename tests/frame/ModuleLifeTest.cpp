// The module's whole life through the host's own loader, per product: load,
// start-up, the commands in "ZAPI_CMD", the AutoLISP functions of each
// drawing, the edit methods, shut-down and what it saves.
#include "../platform/host/session_fixture.h"

#include "drawings/FloorRect.h"
#include "frame/ArxMain.h"
#include "frame/CmdTable.h"
#include "frame/Globals.h"
#include "platform/host/arxload.h"
#include "platform/host/commands.h"
#include "platform/host/lisp.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/kregistry.h"
#include "platform/kernel/zorexport.h"
#include "platform/pipe/mtextnew.h"
#include "platform/win/codepage.h"
#include "platform/win/fonts.h"
#include "text/MutiRowTextDlg.h"

#include <string>
#include <vector>

namespace
{
std::wstring ModulePath()
{
    // The folder is a macro set by the build, so the tests load the module just built, whatever
    // the working directory is.
    return Utf8ToWide(std::string(ZAPI_BINARY_DIR) + "/bin/zor_public.arx");
}

// Gives the group's commands in the order in which the host lists them, which the registration
// test compares with the table. The pointers refer to the host's own entries, so use them before
// the module is unloaded.
std::vector<const AcEdCommand*> GroupCommands()
{
    std::vector<const AcEdCommand*> out;
    for (const AcEdCommand* c : acedRegCmds->zhostCommands())
        if (std::wstring(c->groupName()) == L"ZAPI_CMD")
            out.push_back(c);
    return out;
}

// Edit methods that stand for those of other modules, installed before ours.
int OtherMTextEdit(AcDbObjectId)
{
    // The return value is never checked; the tests compare only the addresses of these two
    // functions.
    return 11;
}
int OtherFloorEdit(AcDbObjectId)
{
    return 12;
}
} // namespace

class ModuleLifeTest : public SessionTest, public ::testing::WithParamInterface<int>
{
protected:
    // The product is fixed in the session options, so each test runs once per product with no
    // further set-up of its own.
    void customise(zhost::SessionOptions& o) override { o.productId = GetParam(); }
    void SetUp() override
    {
        SessionTest::SetUp();
        // The attribute style enumerates the fonts: keep the machine's out.
        zwin::SetFontList({{L"SimSun", L"SimSun", {ANSI_CHARSET, GB2312_CHARSET}}});
        // These two globals are written by tests below and outlive a session, so their values are
        // kept for TearDown.
        oldBusWidth = g_dBusLineWidth;
        oldToolbar = g_bToolbar;
    }
    void TearDown() override
    {
        zhost::unloadAllModules();
        TDbMTextNew::SetEditMethod(nullptr);
        TDbFloorRect::SetEditMethod(nullptr);
        g_dBusLineWidth = oldBusWidth;
        g_bToolbar = oldToolbar;
        zwin::UseSystemFonts();
        SessionTest::TearDown();
    }
    // Uses EXPECT and returns the pointer because ASSERT macros work only in functions returning
    // void. Callers therefore assert on the result before using it.
    zhost::Module* Load()
    {
        std::wstring error;
        zhost::Module* m = session().loadModule(ModulePath(), &error);
        EXPECT_NE(m, nullptr) << WideToUtf8(error);
        return m;
    }
    bool HasTextStyle(const wchar_t* name) { return !ZorExport::GetTextStyleId(name).isNull(); }
    double oldBusWidth = 0;
    int oldToolbar = 0;
};

TEST_P(ModuleLifeTest, RegistersTheProductsCommandsInTableOrderAndRemovesThemAtUnload)
{
    const int product = GetParam();
    zhost::Module* m = Load();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(g_nProductId, product);
    EXPECT_TRUE(g_ZapiExtensionModule.Attached());
    EXPECT_FALSE(m->locked);
    EXPECT_TRUE(m->mdiAware);

    // Builds the expected list from the table itself: product 14 goes without tjcx and hbtj, so 66
    // rows become 64, and the others keep all 66.
    std::vector<const SCmdRow*> rows;
    for (const SCmdRow& row : g_CmdTable)
        if (product != 14 || (std::wstring(row.name) != L"tjcx" && std::wstring(row.name) != L"hbtj"))
            rows.push_back(&row);
    // Products 14 and 16 get one command beyond the table, so the group holds 65 commands for 14,
    // 67 for 16 and 66 for 15 and 1.
    const bool loadConfig = product == 14 || product == 16;
    std::vector<const AcEdCommand*> cmds = GroupCommands();
    // Has to be an ASSERT: the loop below indexes cmds by table row and would run past its end if
    // commands were missing.
    ASSERT_EQ(cmds.size(), rows.size() + (loadConfig ? 1 : 0));
    EXPECT_EQ(rows.size(), product == 14 ? 64u : 66u);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE(WideToUtf8(rows[i]->name));
        EXPECT_STREQ(cmds[i]->globalName(), rows[i]->name);
        EXPECT_STREQ(cmds[i]->localName(), rows[i]->name);
        EXPECT_EQ(cmds[i]->commandFlags(), rows[i]->flags);
        EXPECT_EQ(cmds[i]->functionAddr(), rows[i]->handler);
        // Table commands carry their own handler address and the code -1, whereas TLoadConfig is
        // registered with a code of 67.
        EXPECT_EQ(cmds[i]->functionCode(), -1);
        EXPECT_EQ(cmds[i]->zhostModule(), m);
    }
    if (loadConfig)
    {
        // Last in the group, so it is registered after the table rows and does not shift their
        // positions.
        const AcEdCommand* c = cmds.back();
        EXPECT_STREQ(c->globalName(), L"TLoadConfig");
        EXPECT_EQ(c->commandFlags(), ACRX_CMD_TRANSPARENT);
        EXPECT_EQ(c->functionCode(), 67);
    }
    // Asks in capitals for a name the table spells in small letters, which also shows that the
    // lookup ignores case.
    EXPECT_EQ(acedRegCmds->lookupGlobalCmd(L"TJCX") != nullptr, product != 14);
    EXPECT_EQ(acedRegCmds->lookupGlobalCmd(L"hbtj") != nullptr, product != 14);
    EXPECT_EQ(run(L"yszt"), RTNORM);
    EXPECT_EQ(run(L"TLoadConfig"), loadConfig ? RTNORM : RTERROR);

    // Unloading must succeed before the checks that follow, which expect the whole group gone and
    // not just single names.
    ASSERT_TRUE(zhost::unloadModule(m, false));
    EXPECT_TRUE(GroupCommands().empty());
    EXPECT_EQ(acedRegCmds->lookupGlobalCmd(L"yszt"), nullptr);
    EXPECT_EQ(acedRegCmds->lookupGlobalCmd(L"TLoadConfig"), nullptr);
    EXPECT_FALSE(g_ZapiExtensionModule.Attached());
}

TEST_P(ModuleLifeTest, DefinesTheAutoLispFunctionsInEveryDrawingAndLeavesThemAtUnload)
{
    zhost::Module* m = Load();
    ASSERT_NE(m, nullptr);
    const wchar_t* names[] = {L"ILINETYPEMAN", L"ITYPELIBCMD", L"ILUDWGLIB", L"IDATASTORE"};
    AcApDocument* first = doc();
    // Made after the module was loaded, so it gets the functions only if the module also defines
    // them for new drawings.
    AcApDocument* second = session().newDrawing();
    for (AcApDocument* d : {first, second})
    {
        auto& lisp = d->state().lisp;
        for (int i = 0; i < 4; ++i)
        {
            auto it = lisp.find(names[i]);
            ASSERT_NE(it, lisp.end()) << i;
            // The code is the position in names: ILINETYPEMAN is 0 and IDATASTORE is 3. Reordering
            // the names here breaks the match.
            EXPECT_EQ(it->second.code, i);
            EXPECT_EQ(it->second.app, m);
        }
    }
    // The handler's status is not the call's: the function runs and gives nil.
    resbuf* value = nullptr;
    EXPECT_EQ(session().callLisp(L"ILineTypeMan", nullptr, &value), RTNORM);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->restype, RTNIL);
    // The result list belongs to the caller and has to be released here.
    acutRelRb(value);

    // Unlike the commands, the definitions stay in both drawings after the module is gone.
    ASSERT_TRUE(zhost::unloadModule(m, false));
    for (AcApDocument* d : {first, second})
        for (const wchar_t* name : names)
            EXPECT_EQ(d->state().lisp.count(name), 1u) << WideToUtf8(name);
}

TEST_P(ModuleLifeTest, CodeOutsideTheTableCallsNoHandler)
{
    zhost::Module* m = Load();
    ASSERT_NE(m, nullptr);
    // Definitions with codes the table does not have, as a host might send.
    doc()->state().lisp[L"ZBEYOND"] = zhost::LispDefinition{L"ZBEYOND", 4, m};
    // The known codes are 0 to 3, so 4 and -1 sit just outside either end and test both bounds.
    doc()->state().lisp[L"ZBELOW"] = zhost::LispDefinition{L"ZBELOW", -1, m};
    // Anything a handler printed would show up as a difference from this copy.
    const std::wstring before = transcript();
    for (const wchar_t* name : {L"ZBEYOND", L"ZBELOW"})
    {
        resbuf* value = nullptr;
        EXPECT_EQ(session().callLisp(name, nullptr, &value), RTNORM) << WideToUtf8(name);
        if (value)
            acutRelRb(value);
    }
    EXPECT_EQ(transcript(), before);
    // Outside any call, and for messages the module does not know.
    EXPECT_EQ(acrxEntryPoint(AcRx::kInvkSubrMsg, nullptr), AcRx::kRetOK);
    EXPECT_EQ(acrxEntryPoint(static_cast<AcRx::AppMsgCode>(6), nullptr), AcRx::kRetOK);
    EXPECT_EQ(acrxEntryPoint(static_cast<AcRx::AppMsgCode>(42), nullptr), AcRx::kRetOK);
    EXPECT_EQ(transcript(), before);
}

TEST_P(ModuleLifeTest, InstallsBothEditMethodsAndPutsThePreviousOnesBack)
{
    TDbMTextNew::SetEditMethod(OtherMTextEdit);
    TDbFloorRect::SetEditMethod(OtherFloorEdit);
    zhost::Module* m = Load();
    ASSERT_NE(m, nullptr);
    // Compares addresses, so it proves which function is installed without running an editor.
    EXPECT_EQ(TDbMTextNew::GetEditMethod(), &EditMTextNew);
    EXPECT_EQ(TDbFloorRect::GetEditMethod(), &EditFloorRect);
    // A frame or text that does not open is not edited.
    EXPECT_EQ(TDbFloorRect::Edit(AcDbObjectId()), 0);
    // The two methods answer a null id differently: 0 for the frame, -5001 for the text.
    EXPECT_EQ(TDbMTextNew::Edit(AcDbObjectId()), -5001);
    ASSERT_TRUE(zhost::unloadModule(m, false));
    EXPECT_EQ(TDbMTextNew::GetEditMethod(), &OtherMTextEdit);
    EXPECT_EQ(TDbFloorRect::GetEditMethod(), &OtherFloorEdit);

    // With none before, none after.
    TDbMTextNew::SetEditMethod(nullptr);
    TDbFloorRect::SetEditMethod(nullptr);
    m = Load();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(zhost::unloadModule(m, false));
    EXPECT_EQ(TDbMTextNew::GetEditMethod(), nullptr);
    EXPECT_EQ(TDbFloorRect::GetEditMethod(), nullptr);
}

TEST_P(ModuleLifeTest, SavesTheElectricalSettingsOnlyForTheElectricalProduct)
{
    const int product = GetParam();
    zhost::Module* m = Load();
    ASSERT_NE(m, nullptr);
    // Set after loading, so that the value is the one held at shut-down, when the settings are
    // saved.
    g_dBusLineWidth = 12.5;
    ASSERT_TRUE(zhost::unloadModule(m, false));
    double stored = 0;
    bool found = TRegProperty(GetRegLocation(), L"DorixConfig").GetValue(L"BusLineWidth", stored);
    // Only product 16 writes the value; for the others the lookup must fail, not return some
    // default.
    EXPECT_EQ(found, product == 16);
    if (found)
    {
        EXPECT_DOUBLE_EQ(stored, 12.5);
    }
}

TEST_P(ModuleLifeTest, ElectricalProductMakesTheAttributeStyleInEveryDrawing)
{
    const bool electrical = GetParam() == 16;
    ASSERT_NE(Load(), nullptr);
    EXPECT_EQ(HasTextStyle(g_csTextAttr), electrical);
    // The style belongs to a drawing, so the check is repeated after a new one is made.
    session().newDrawing();
    EXPECT_EQ(HasTextStyle(g_csTextAttr), electrical);
}

TEST_P(ModuleLifeTest, StartUpReadsTheToolbarFlagWithoutTouchingTheGlobal)
{
    TRegObject::SetTopRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(TRegProperty(GetRegLocation(), GetProductKeyName(GetParam())).SetValue(L"Toolbar", 0));
    // Differs from the stored 0, so a start-up that copied the stored flag into the global would
    // be noticed.
    g_bToolbar = 7;
    ASSERT_NE(Load(), nullptr);
    if (GetParam() != 14) // the water settings carry the flag of their own
    {
        EXPECT_EQ(g_bToolbar, 7);
    }
}

// The suffix replaces the default index, so a failure reads as Product16 and not as a position in
// the list.
INSTANTIATE_TEST_SUITE_P(Products, ModuleLifeTest, ::testing::Values(14, 15, 16, 1),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return "Product" + std::to_string(info.param); });

// ---------------------------------------------------------------- folders

class ModuleFoldersTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // Both folders are static members that outlive the session, so they are saved here and
        // restored after the module is unloaded.
        oldApp = ZorGeLib::g_sAppPath;
        oldDwb = ZorGeLib::g_sDwbPath;
    }
    void TearDown() override
    {
        zhost::unloadAllModules();
        ZorGeLib::g_sAppPath = oldApp;
        ZorGeLib::g_sDwbPath = oldDwb;
        SessionTest::TearDown();
    }
    CString oldApp, oldDwb;
};

TEST_F(ModuleFoldersTest, StartUpTakesTheLibraryFolderAndTheSysFolderBesideTheApplication)
{
    // Set before loading, because start-up derives the module's folders from them: the last part,
    // bin, is replaced by sys.
    ZorGeLib::g_sAppPath = L"D:\\P\\bin\\";
    ZorGeLib::g_sDwbPath = L"D:\\P\\dwb\\";
    std::wstring error;
    ASSERT_NE(session().loadModule(ModulePath(), &error), nullptr) << WideToUtf8(error);
    EXPECT_EQ(std::wstring(g_csSysPath), L"D:\\P\\sys\\");
    EXPECT_EQ(std::wstring(g_csDwbPath), L"D:\\P\\dwb\\");
}

TEST_F(ModuleFoldersTest, ApplicationFolderWithoutBackslashStillGivesASysFolderEndingInOne)
{
    // With no backslash there is no parent folder to put sys in, so the name itself is kept and
    // only ended.
    ZorGeLib::g_sAppPath = L"App";
    std::wstring error;
    ASSERT_NE(session().loadModule(ModulePath(), &error), nullptr) << WideToUtf8(error);
    EXPECT_EQ(std::wstring(g_csSysPath), L"App\\");
}

TEST(SysPathTest, SysFolderIsBesideTheApplicationFolderAndEndsInABackslash)
{
    const struct
    {
        const wchar_t* app;
        const wchar_t* sys;
    } cases[] = {
        {L"D:\\P\\bin\\", L"D:\\P\\sys\\"},
        {L"C:\\App", L"C:\\sys\\"},
        {L"C:\\App\\\\", L"C:\\sys\\"},
        {L"C:\\", L"C:\\"},
        {L"App", L"App\\"},
        {L"App\\", L"App\\"},
        {L"\\App", L"\\sys\\"},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::wstring(SysPathFromAppPath(c.app)), c.sys) << WideToUtf8(c.app);
}

TEST(ProductKeyTest, EachProductHasItsKeyAndOthersNone)
{
    EXPECT_STREQ(GetProductKeyName(16), L"DorixConfig");
    EXPECT_STREQ(GetProductKeyName(14), L"KuvConfig");
    EXPECT_STREQ(GetProductKeyName(15), L"GlimoConfig");
    EXPECT_STREQ(GetProductKeyName(1), L"Settings");
    // An unknown product gives an empty string, not null; EXPECT_STREQ treats those two as
    // different.
    EXPECT_STREQ(GetProductKeyName(5), L"");
    EXPECT_STREQ(GetProductKeyName(0), L"");
}

TEST(AttachHookTest, AnswersTrueForEveryReason)
{
    // The module handle is null in each call, so the answer can't depend on it.
    for (DWORD reason : {2u, 3u, 7u})
        EXPECT_EQ(DllMain(nullptr, reason, nullptr), TRUE) << reason;
}
