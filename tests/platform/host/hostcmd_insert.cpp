// INSERT with a block name the drawing lacks: the definition comes from the
// drawing file of that name on the search path, even though the module
// cancels the insertion at the insertion point prompt.

#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/hostcmd.h"
#include "platform/host/symtab.h"
#include "session_fixture.h"

#include <gtest/gtest.h>

namespace
{
class HostInsertTest : public SessionTest
{
protected:
    AcDbDatabase* db() const { return acdbHostApplicationServices()->workingDatabase(); }

    // A drawing with one line in model space, written as a support file.
    void writeDrawing(const wchar_t* path)
    {
        AcDbDatabase side(true, true);
        AcDbBlockTableRecord* ms = nullptr;
        ASSERT_EQ(acdbOpenObject(ms, side.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0));
        ASSERT_EQ(ms->appendAcDbEntity(line), Acad::eOk);
        line->close();
        ms->close();
        ASSERT_EQ(side.saveAs(path), Acad::eOk);
    }

    // The number of entities of the block, -1 when the drawing lacks it.
    int blockSize(const wchar_t* name)
    {
        AcDbBlockTable* table = nullptr;
        EXPECT_EQ(db()->getBlockTable(table, AcDb::kForRead), Acad::eOk);
        AcDbBlockTableRecord* rec = nullptr;
        Acad::ErrorStatus es = table->getAt(name, rec, AcDb::kForRead);
        table->close();
        if (es != Acad::eOk)
            return -1;
        int n = 0;
        AcDbBlockTableRecordIterator* it = nullptr;
        rec->newIterator(it);
        for (; !it->done(); it->step())
            ++n;
        delete it;
        rec->close();
        return n;
    }

    void insertAndCancel(const wchar_t* name)
    {
        acedCommand(RTSTR, L".INSERT", RTSTR, name, RTNONE);
        acedCommand(RTNONE);
        EXPECT_STREQ(zhost::pendingHostCommand(), L"");
    }
};

TEST_F(HostInsertTest, APlainNameLoadsTheDrawingFileOfThatName)
{
    writeDrawing(L"C:\\Support\\DOOR.dwg");
    insertAndCancel(L"door");
    EXPECT_EQ(blockSize(L"DOOR"), 1);
    // Nothing is inserted: the command was cancelled.
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(acdbOpenObject(ms, db()->modelSpaceId(), AcDb::kForRead), Acad::eOk);
    AcDbBlockTableRecordIterator* it = nullptr;
    ms->newIterator(it);
    EXPECT_TRUE(it->done());
    delete it;
    ms->close();
}

TEST_F(HostInsertTest, OtherFormsAndMissingFilesLoadNothing)
{
    writeDrawing(L"C:\\Support\\DOOR.dwg");
    for (const wchar_t* name : {L"GATE", L"GATE=DOOR", L"*DOOR", L"~", L" DOOR"})
    {
        SCOPED_TRACE(testing::Message() << name);
        insertAndCancel(name);
    }
    EXPECT_EQ(blockSize(L"GATE"), -1);
    EXPECT_EQ(blockSize(L"DOOR"), -1);
}
} // namespace
