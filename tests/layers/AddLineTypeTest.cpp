// Loading a standard line type by name from the host's definition files in
// the sys folder beside the application folder.

#include "layers/LineTypes.h"
#include "platform/host/database.h"
#include "platform/host/symtab.h"
#include "platform/kernel/kglobals.h"
#include "tests/platform/host/session_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
// Points the application path at a folder below the test root and creates the sys folder beside
// it, where each test writes the definition files it needs before it calls AddLineType.
class AddLineTypeTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // The path is a global, so TearDown restores it for the tests that follow.
        oldAppPath = ZorGeLib::g_sAppPath;
        ZorGeLib::g_sAppPath = L"C:\\Prog\\bin01\\";
        std::filesystem::create_directories(root + "/C/Prog/sys");
    }
    void TearDown() override
    {
        ZorGeLib::g_sAppPath = oldAppPath;
        SessionTest::TearDown();
    }

    void writeLin(const std::string& file, const std::string& text)
    {
        // The stream closes at the end of the statement, so the text is on disk before AddLineType
        // looks for it.
        std::ofstream(root + "/C/Prog/sys/" + file) << text;
    }

    bool hasLineType(const wchar_t* name)
    {
        AcDbLinetypeTable* table = nullptr;
        EXPECT_EQ(acdbHostApplicationServices()->workingDatabase()->getLinetypeTable(table, AcDb::kForRead),
                  Acad::eOk);
        bool has = table->has(name);
        // Closed at once, because a table left open for read could not be opened for write when a
        // line type is added.
        table->close();
        return has;
    }

    CString oldAppPath;
};

const char kAcad[] =
    "*DASH,Dashed __ __ __\nA,.5,-.25\n*CENTER2,Center (.5x) ___ _ ___\nA,.75,-.125,.125,-.125\n";
// DOT stands only in this text, so loading it proves that the second file is searched.
const char kIso[] = "*DOT,Dot . . .\nA,0,-.25\n";

TEST_F(AddLineTypeTest, LoadsFromAcadThenFromAcadIso)
{
    writeLin("ACAD.lin", kAcad);
    writeLin("ACADISO.lin", kIso);
    // The lower-case request must find the CENTER2 entry, so case does not matter.
    EXPECT_EQ(AddLineType(L"center2"), 1);
    EXPECT_TRUE(hasLineType(L"CENTER2"));
    EXPECT_EQ(AddLineType(L"DOT"), 1);
    EXPECT_TRUE(hasLineType(L"DOT"));
    EXPECT_TRUE(records(L"messagebox").empty());
}

TEST_F(AddLineTypeTest, ALineTypeInTheDrawingNeedsNoFile)
{
    writeLin("ACAD.lin", kAcad);
    ASSERT_EQ(AddLineType(L"DASH"), 1);
    // With the file gone, the second success can only come from the drawing's own table.
    std::filesystem::remove(root + "/C/Prog/sys/ACAD.lin");
    EXPECT_EQ(AddLineType(L"DASH"), 1);
    EXPECT_EQ(AddLineType(L"Continuous"), 1);
    EXPECT_TRUE(records(L"messagebox").empty());
}

TEST_F(AddLineTypeTest, ALineTypeInNeitherFileIsReportedOnce)
{
    writeLin("ACAD.lin", kAcad);
    writeLin("ACADISO.lin", kIso);
    EXPECT_EQ(AddLineType(L"HIDDEN"), 0);
    // Two files were searched, but exactly one message is expected.
    EXPECT_EQ(records(L"messagebox"), std::vector<std::wstring>{L"加载acad.lin不成功！"});
    EXPECT_FALSE(hasLineType(L"HIDDEN"));
}

TEST_F(AddLineTypeTest, TheSysFolderIsBesideTheApplicationFolderWhateverItsName)
{
    writeLin("ACAD.lin", kAcad);
    // The folder names differ in length and ending, yet all three lead to C:\Prog\sys.
    for (const wchar_t* app : {L"C:\\Prog\\bin\\", L"C:\\Prog\\bin01\\", L"C:\\Prog\\application\\"})
    {
        SCOPED_TRACE(testing::Message() << app);
        ZorGeLib::g_sAppPath = app;
        EXPECT_EQ(AddLineType(L"DASH"), 1);
        EXPECT_TRUE(records(L"messagebox").empty());
        // Start again without the line type.
        AcDbLinetypeTable* table = nullptr;
        ASSERT_EQ(acdbHostApplicationServices()->workingDatabase()->getLinetypeTable(table, AcDb::kForRead),
                  Acad::eOk);
        AcDbLinetypeTableRecord* rec = nullptr;
        ASSERT_EQ(table->getAt(L"DASH", rec, AcDb::kForWrite), Acad::eOk);
        table->close();
        // Erased so that the next pass has to load DASH from the file instead of finding it in the
        // drawing.
        rec->erase();
        rec->close();
    }
}
} // namespace
