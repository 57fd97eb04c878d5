// The host's own commands typed or posted at the command line, and posted
// input waiting in a drawing that is not current.
#include "platform/host/commands.h"
#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/docman.h"
#include "platform/host/editor.h"
#include "platform/host/symtab.h"
#include "platform/host/view.h"
#include "session_fixture.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace
{
class BuiltinCommandTest : public SessionTest
{
protected:
    // A file that cannot be opened reads as an empty string, without failing the test.
    std::string slurp(const std::string& p)
    {
        std::ifstream in(p);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // The line spans x to x + 10, so a zoom to the extents centres on x + 5: 5000 gives 5005.
    void addLine(AcDbDatabase* db, double x)
    {
        AcDbBlockTableRecord* ms = nullptr;
        ASSERT_EQ(acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        auto* l = new AcDbLine(AcGePoint3d(x, 0, 0), AcGePoint3d(x + 10, 10, 0));
        ms->appendAcDbEntity(l);
        l->close();
        ms->close();
    }
};

TEST_F(BuiltinCommandTest, QsaveKeepsTheFormerFileAndCloseWaitsForItsCommandToEnd)
{
    fs::create_directories(root + "/C/Work");
    ASSERT_TRUE(session().saveDrawing(L"C:\\Work\\a.dwg"));
    // Read before the second save, which is expected to move exactly these bytes to a.bak.
    const std::string first = slurp(root + "/C/Work/a.dwg");
    addLine(doc()->database(), 5);
    run(L"QSAVE");
    EXPECT_EQ(slurp(root + "/C/Work/a.bak"), first);
    EXPECT_NE(slurp(root + "/C/Work/a.dwg"), first);
    EXPECT_EQ(records(L"qsave"), (std::vector<std::wstring>{L"C:\\Work\\a.dwg"}));

    AcApDocument* other = session().newDrawing();
    run(L"QSAVE");
    EXPECT_TRUE(transcriptHas(L"图形尚未命名，未保存。")) << "a drawing never saved has no file";
    EXPECT_EQ(acDocManager->documentCount(), 2);
    // Closes the current drawing, which is the unnamed one that newDrawing made current.
    run(L"close");
    EXPECT_EQ(acDocManager->documentCount(), 1);
    EXPECT_FALSE(acDocManager->zhostIsOpen(other));
}

TEST_F(BuiltinCommandTest, ZoomReadsItsOptionFromThePrompt)
{
    addLine(doc()->database(), 5000);
    input().text(L"e");
    run(L"zoom");
    EXPECT_NEAR(doc()->state().view.center.x, 5005, 1e-6);
}

TEST_F(BuiltinCommandTest, RegenPostedAfterACommandIsKnown)
{
    // Posted text waits for the running command, so the typed regen and the posted one each leave
    // a record.
    doc()->state().posted = L"REGEN\n";
    run(L"regen");
    EXPECT_EQ(records(L"unknowncommand"), std::vector<std::wstring>{});
    EXPECT_EQ(records(L"hostcommand"), (std::vector<std::wstring>{L"REGEN", L"REGEN"}));
}

TEST_F(BuiltinCommandTest, InputPostedToAnotherDrawingRunsThereAndTheCurrentOneComesBack)
{
    AcApDocument* home = doc();
    fs::create_directories(root + "/C/Work");
    AcApDocument* sheet = session().newDrawing();
    ASSERT_TRUE(session().saveDrawing(L"C:\\Work\\sheet.dwg"));
    addLine(sheet->database(), 300);
    // The new sheet had become current; switching back makes its posted text belong to a drawing
    // in the background.
    acDocManager->setCurDocument(home);
    // A space ends an entry as Enter does, so this is the zoom command, its option e, then QSAVE.
    sheet->state().posted = L"zoom e QSAVE\n";
    run(L"QSAVE"); // the home drawing has no file: only the message
    EXPECT_EQ(records(L"qsave"), (std::vector<std::wstring>{L"C:\\Work\\sheet.dwg"}));
    EXPECT_NEAR(sheet->state().view.center.x, 305, 1e-6);
    EXPECT_EQ(curDoc(), home);
}
} // namespace
