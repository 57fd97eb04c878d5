// What the module holds right after it is loaded, before start-up, and the
// load-time objects that reach outside: the unit table's path and the
// comparison log's place.
#include "../platform/host/session_fixture.h"

#include "commands/ScreenCapture.h"
#include "commands/UnitLib.h"
#include "drawings/CompareDwgLog.h"
#include "frame/ArxMain.h"
#include "frame/AttributeTextStyle.h"
#include "frame/ZAPI.h"
#include "layers/LayerManBar.h"
#include "layers/LineTypeFonts.h"
#include "layers/SelLayerNames.h"
#include "piping/KuvTextStyles.h"
#include "platform/win/codepage.h"
#include "platform/win/crt.h"
#include "text/FontCheck.h"
#include "text/MutiRowTextDlg.h"
#include "text/PhraseText.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace
{
// Taken while the test program starts, after the module's static objects
// are built and before any test could load the module or change them.
struct AtLoad
{
    // The initialisers of these members do the work: each runs once, when g_atLoad is built, and
    // stores the result, so later loads and unloads can't alter what the test sees.
    bool attached = g_ZapiExtensionModule.Attached();
    // Stores whether the handle is null, not the handle, so true means that no resource instance
    // has been set yet.
    bool defaultResource = g_ZapiExtensionModule.DefaultResourceInstance() == nullptr;
    bool moduleResource = g_ZapiExtensionModule.ModuleResourceInstance() == nullptr;
    // Four lengths are added up into one number. As a length is not negative, a sum of 0 means
    // that each list is empty.
    int fontLists = g_AttrTextFontList.Length() + g_LineTypeFontList.Length() + g_KuvTextFontList.Length() +
                    g_FontCheckFontList.Length();
    int layerNames = g_OpenCloseLayerNames.Length() + g_LockUnlockLayerNames.Length();
    bool noLayerBar = g_pLayerManBar == nullptr;
    std::wstring logFile = std::wstring(g_csCompareLogFile);
    // The text is copied into wstring objects. Keeping the c_str() pointers would leave them tied
    // to buffers that a later command may change.
    std::wstring phrase[2] = {g_PhraseTextMemory[0].c_str(), g_PhraseTextMemory[1].c_str()};
    std::wstring mtext[6] = {g_MutiRowTextMemory[0].c_str(), g_MutiRowTextMemory[1].c_str(),
                             g_MutiRowTextMemory[2].c_str(), g_MutiRowTextMemory[3].c_str(),
                             g_MutiRowTextMemory[4].c_str(), g_MutiRowTextMemory[5].c_str()};
    SCaptureCorner from = g_ptCaptureFrom, to = g_ptCaptureTo;
};
// At namespace scope, so it is built before main runs the tests. Made inside a test, it would see
// whatever earlier tests had left behind.
const AtLoad g_atLoad;
} // namespace

// Reads only the snapshot, never the live globals, so its result does not depend on the order in
// which the tests run.
TEST(LoadGlobalsTest, ObjectsBuiltAtLoadHoldTheirInitialValues)
{
    EXPECT_FALSE(g_atLoad.attached);
    EXPECT_TRUE(g_atLoad.defaultResource);
    EXPECT_TRUE(g_atLoad.moduleResource);
    EXPECT_EQ(g_atLoad.fontLists, 0);
    EXPECT_EQ(g_atLoad.layerNames, 0);
    EXPECT_TRUE(g_atLoad.noLayerBar);
    EXPECT_EQ(g_atLoad.logFile, L"C:\\DwgCompare_LogFile_图纸比对记录.txt");
    EXPECT_EQ(g_atLoad.phrase[0], L"");
    EXPECT_EQ(g_atLoad.phrase[1], L"");
    const wchar_t* mtext[6] = {L"0.4", L"200", L"", L"200", L"7.0", L"0"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(g_atLoad.mtext[i], mtext[i]) << i;
    // Both the flag and the coordinates are checked: an unset corner must also sit at 0,0.
    EXPECT_FALSE(g_atLoad.from.set);
    EXPECT_FALSE(g_atLoad.to.set);
    EXPECT_EQ(g_atLoad.from.pt.x, 0);
    EXPECT_EQ(g_atLoad.from.pt.y, 0);
    EXPECT_EQ(g_atLoad.to.pt.x, 0);
    EXPECT_EQ(g_atLoad.to.pt.y, 0);
}

class UnitLibTest : public SessionTest
{
};

TEST_F(UnitLibTest, FindsTheUnitTableOnTheSearchPathWithoutTheKernelStarted)
{
    // Spelled in lower case on disk: the lookup ignores case.
    std::ofstream(root + "/C/Support/unititem.dbf") << "x";
    // The stream above was a temporary, so the file is already written and closed when the object
    // is built.
    TUnitLib lib;
    std::wstring path = std::wstring(lib.GetDbfPath());
    ASSERT_FALSE(path.empty());
    // The comparison ignores case, as the returned path may carry the spelling on disk or the one
    // asked for.
    EXPECT_EQ(_wcsicmp(path.c_str(), L"C:\\Support\\UnitItem.DBF"), 0) << WideToUtf8(path);
    // Mode 0 asks only whether the file exists, which shows that the path can be used as returned.
    EXPECT_EQ(_waccess(path.c_str(), 0), 0);
}

// The file is deliberately not created here; the result must be an empty string and not a path to
// a file that is absent.
TEST_F(UnitLibTest, MissingUnitTableLeavesThePathEmpty)
{
    TUnitLib lib;
    EXPECT_TRUE(lib.GetDbfPath().IsEmpty());
}

// Opening with "w" creates the file, so this must come before the access check, which would fail
// on a missing one.
TEST_F(UnitLibTest, ComparisonLogLandsInAWritableFolderUnderTheDriveRoot)
{
    FILE* f = _wfopen(g_csCompareLogFile, L"w");
    ASSERT_NE(f, nullptr);
    std::fputs("log\n", f);
    std::fclose(f);
    // rfind with start position 0 can match only at the beginning, so 0 means that the host path
    // starts with the session's own C folder.
    EXPECT_EQ(WinPathToHost(std::wstring(g_csCompareLogFile)).rfind(root + "/C/", 0), 0u);
    // Mode 6 asks for reading and writing together.
    EXPECT_EQ(_waccess(g_csCompareLogFile, 6), 0);
}
