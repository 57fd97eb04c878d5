// The pipe library's multi-row text: its edit method hook, the host's edits
// reaching it, and its class in a drawing file.
#include "../host/session_fixture.h"
#include "../kernel/TDbFixture.h"

#include "platform/host/curves.h"
#include "platform/host/entities.h"

#include "platform/pipe/mtextnew.h"

using namespace tdbtest;

namespace
{
int g_calls = 0;
AcDbObjectId g_lastId;
int FirstMethod(AcDbObjectId id)
{
    ++g_calls;
    g_lastId = id;
    return 7;
}
int SecondMethod(AcDbObjectId)
{
    return 9;
}
} // namespace

class MTextNewTest : public TDbTest
{
protected:
    void TearDown() override
    {
        TDbMTextNew::SetEditMethod(nullptr);
        TDbTest::TearDown();
    }
};

TEST_F(MTextNewTest, SetEditMethodHandsBackTheMethodItReplaces)
{
    EXPECT_EQ(TDbMTextNew::SetEditMethod(FirstMethod), nullptr);
    EXPECT_EQ(TDbMTextNew::SetEditMethod(SecondMethod), &FirstMethod);
    EXPECT_EQ(TDbMTextNew::GetEditMethod(), &SecondMethod);
    EXPECT_EQ(TDbMTextNew::SetEditMethod(nullptr), &SecondMethod);
    EXPECT_EQ(TDbMTextNew::GetEditMethod(), nullptr);
}

TEST_F(MTextNewTest, EditCallsTheInstalledMethodWithTheTextsId)
{
    AcDbObjectId id = Add(new TDbMTextNew());
    EXPECT_EQ(TDbMTextNew::Edit(id), 0); // nothing installed yet
    TDbMTextNew::SetEditMethod(FirstMethod);
    g_calls = 0;
    EXPECT_EQ(TDbMTextNew::Edit(id), 7);
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(g_lastId, id);
}

TEST_F(MTextNewTest, IsItsOwnClassInTheDrawingFile)
{
    EXPECT_STREQ(TDbMTextNew::desc()->dxfName(), L"ZOR_MTEXTNEW");
    EXPECT_TRUE(TDbMTextNew::desc()->isDerivedFrom(TDbEntity::desc()));
    auto* text = new TDbMTextNew();
    text->setLayer(L"0");
    Add(text);
    AcDbDatabase* back = SaveAndReload("mtextnew.dxf");
    TDbMTextNew* read = OpenFirst<TDbMTextNew>(back);
    ASSERT_NE(read, nullptr);
    read->close();
}

// ---------------------------------------------------------------- host edits

class MTextNewEditTest : public SessionTest
{
protected:
    void TearDown() override
    {
        TDbMTextNew::SetEditMethod(nullptr);
        TDbFloorRect::SetEditMethod(nullptr);
        SessionTest::TearDown();
    }
    AcDbObjectId Add(AcDbEntity* ent)
    {
        AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
        AcDbBlockTableRecord* btr = nullptr;
        EXPECT_EQ(acdbOpenObject(btr, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        EXPECT_EQ(btr->appendAcDbEntity(id, ent), Acad::eOk);
        ent->close();
        btr->close();
        return id;
    }
};

namespace
{
// Opens the edited object for write, as an editor writing back does.
int WritingMethod(AcDbObjectId id)
{
    AcDbObject* obj = nullptr;
    if (acdbOpenAcDbObject(obj, id, AcDb::kForWrite) != Acad::eOk)
        return -1;
    obj->close();
    return 21;
}
int FloorMethod(AcDbObjectId)
{
    return 22;
}
} // namespace

TEST_F(MTextNewEditTest, HostEditsReachTheMethodOfTheEntitysClass)
{
    AcDbObjectId text = Add(new TDbMTextNew());
    AcDbObjectId frame = Add(new TDbFloorRect());
    AcDbObjectId line = Add(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    TDbMTextNew::SetEditMethod(WritingMethod);
    TDbFloorRect::SetEditMethod(FloorMethod);
    EXPECT_EQ(doc()->editEntity(text), 21);
    EXPECT_EQ(doc()->editEntity(frame), 22);
    EXPECT_EQ(doc()->editEntity(line), RTERROR);
    EXPECT_EQ(doc()->editEntity(AcDbObjectId()), RTERROR);
}
