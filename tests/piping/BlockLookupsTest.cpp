// Block definitions by name and id, and the call of the sibling
// block-library manager through its AutoLISP function.
#include "piping/BlockLookups.h"

#include "platform/host/arxload.h"
#include "tests/piping/WaterLibraryFixture.h"

namespace
{
const std::string kBlkLib = ZAPI_BIN_DIR "/zor_blklib.arx";

class BlockLookupsTest : public WaterLibTest
{
protected:
    // The folder C under the test root plays the part of drive C:, so "App" matches the
    // application path C:\App\.
    void installModule(const std::string& winFolder)
    {
        std::filesystem::create_directories(root + "/C/" + winFolder);
        std::filesystem::copy_file(kBlkLib, root + "/C/" + winFolder + "/zor_blklib.arx",
                                   std::filesystem::copy_options::overwrite_existing);
    }
};
} // namespace

TEST_F(BlockLookupsTest, BlockDefinitionsByNameAndById)
{
    const AcDbObjectId pump = blockOf(L"PUMP");
    EXPECT_EQ(GetBlkIdByName(L"PUMP"), pump);
    // Names are found regardless of case, and an unknown or empty name gives the null id.
    EXPECT_EQ(GetBlkIdByName(L"pump"), pump);
    EXPECT_TRUE(GetBlkIdByName(L"VALVE").isNull());
    EXPECT_TRUE(GetBlkIdByName(L"").isNull());

    EXPECT_EQ(GetBlkNameById(pump), CString(L"PUMP"));
    // Model space is itself a block record and so has a name. A layer, a line and the null id are
    // not, and give an empty string.
    EXPECT_EQ(GetBlkNameById(db()->modelSpaceId()), CString(L"*Model_Space"));
    EXPECT_EQ(GetBlkNameById(db()->layerZero()), CString(L""));
    EXPECT_EQ(GetBlkNameById(addLine(0, 0, 1, 1)), CString(L""));
    EXPECT_EQ(GetBlkNameById(AcDbObjectId()), CString(L""));
    // Nothing is left open.
    AcDbObject* obj = nullptr;
    // Opening for write fails while an object is still open elsewhere, so success here shows that
    // the lookups closed the record.
    ASSERT_EQ(acdbOpenObject(obj, pump, AcDb::kForWrite), Acad::eOk);
    obj->close();
}

TEST_F(BlockLookupsTest, TheManagerGetsItsFourArgumentsAndItsTextAnswerIsTaken)
{
    installModule("App");
    TWCString text(L"old");
    EXPECT_EQ(InvokeTkwMan(L"KuvSys", 1, text), 1);
    // The answer echoes what arrived: the library, the flag 1 as T, and the text passed in.
    EXPECT_STREQ(text.c_str(), L"KuvSys|T|old");
    EXPECT_TRUE(zhost::isModuleLoaded(L"zor_blklib"));
    EXPECT_EQ(InvokeTkwMan(L"equip", 0, text), 1);
    // The text goes both ways: the first answer is sent along with the second call and returns
    // behind "equip|nil|".
    EXPECT_STREQ(text.c_str(), L"equip|nil|KuvSys|T|old");
    // Loaded once, called twice.
    EXPECT_EQ(count(L"zor_blklib: init"), 1u);
    EXPECT_EQ(count(L"ITkw "), 2u);
}

TEST_F(BlockLookupsTest, AnswersThatAreNoTextLeaveTheTextAlone)
{
    installModule("App");
    // A number still counts as success and returns 1, yet the text stays as it was.
    const struct
    {
        const wchar_t* library;
        int result;
    } cases[] = {{L"NUM", 1}, {L"FAIL", 0}, {L"NIL", 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.library);
        TWCString text(L"kept");
        EXPECT_EQ(InvokeTkwMan(c.library, 1, text), c.result);
        EXPECT_STREQ(text.c_str(), L"kept");
    }
}

TEST_F(BlockLookupsTest, TheManagerModuleIsLoadedFromTheApplicationFolderOnly)
{
    // A module of that name on the search path is not run.
    installModule("Support");
    TWCString text(L"kept");
    EXPECT_EQ(InvokeTkwMan(L"KuvSys", 1, text), 0);
    EXPECT_STREQ(text.c_str(), L"kept");
    EXPECT_FALSE(zhost::isModuleLoaded(L"zor_blklib"));
    EXPECT_FALSE(transcriptHas(L"zor_blklib: init"));

    // With no application path the call must fail too, not fall back on the copy in Support.
    ZorGeLib::g_sAppPath = L"";
    EXPECT_EQ(InvokeTkwMan(L"KuvSys", 1, text), 0);
    EXPECT_FALSE(zhost::isModuleLoaded(L"zor_blklib"));

    // Once loaded, from wherever the host took it, it is called as it is.
    ZorGeLib::g_sAppPath = L"C:\\App\\";
    // App holds no module in this test, so the call below can succeed only through the one loaded
    // here.
    ASSERT_TRUE(acrxLoadModule(Utf8ToWide(kBlkLib).c_str(), false));
    EXPECT_EQ(InvokeTkwMan(L"KuvSys", 0, text), 1);
    EXPECT_STREQ(text.c_str(), L"KuvSys|nil|kept");
    // One init in total: the call used the loaded module and did not load it again.
    EXPECT_EQ(count(L"zor_blklib: init"), 1u);
}
