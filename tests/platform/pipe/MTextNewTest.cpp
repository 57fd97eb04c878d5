// The pipe library's multi-row text: its edit method hook, the host's edits
// reaching it, and its class in a drawing file.
#include "../host/session_fixture.h"
#include "../kernel/TDbFixture.h"

#include "platform/host/curves.h"
#include "platform/host/entities.h"
#include "platform/host/sysvars.h"

#include "platform/pipe/mtextnew.h"

using namespace tdbtest;

namespace
{
// An edit method is a plain function and can't carry state of its own, so it leaves its calls
// here. The globals outlive a test; a test that counts calls sets g_calls to zero first.
int g_calls = 0;
AcDbObjectId g_lastId;
int FirstMethod(AcDbObjectId id)
{
    ++g_calls;
    g_lastId = id;
    // Edit hands this value back, so 7 shows that this method ran; with none installed the answer
    // is 0.
    return 7;
}
// Installed only for its address, to tell one method from another; the tests never call it.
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
        // The method belongs to the class, not to an object, so it would stay installed for the
        // next test. The first check of the test below counts on finding none.
        TDbMTextNew::SetEditMethod(nullptr);
        TDbTest::TearDown();
    }
};

TEST_F(MTextNewTest, SetEditMethodHandsBackTheMethodItReplaces)
{
    EXPECT_EQ(TDbMTextNew::SetEditMethod(FirstMethod), nullptr);
    EXPECT_EQ(TDbMTextNew::SetEditMethod(SecondMethod), &FirstMethod);
    EXPECT_EQ(TDbMTextNew::GetEditMethod(), &SecondMethod);
    // Null uninstalls and, like any other change, returns the method that was in place.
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

TEST_F(MTextNewTest, PagesLayoutAndContentSurviveTheDrawingFile)
{
    auto* text = new TDbMTextNew();
    // The scale links drawing units to paper units, so the height of 8000 given below reads back
    // as 8000 / 100 = 80 on paper.
    text->SetPScale(100);
    text->SetText(L"$255|5.0|1$给水\r\n$|3.5|0$ab");
    text->SetPageWidth(150);
    text->SetPageHeight(8000, 0); // drawing units: 80 on paper
    text->SetPageDist(0);         // pages may touch
    text->SetPageStyle(1);
    text->SetLineSpace(7);
    text->SetAlignment(14);
    text->SetRotation(0.5);
    text->SetLocation(P(1, 2));
    text->setLayer(L"0");
    Add(text);
    AcDbDatabase* back = SaveAndReload("mtextnew_pages.dxf");
    TDbMTextNew* read = OpenFirst<TDbMTextNew>(back);
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->GetText(), L"$255|5.0|1$给水\r\n$|3.5|0$ab");
    EXPECT_DOUBLE_EQ(read->GetPageWidth(1), 150);
    // The argument picks the unit: 1 reads paper units, 0 drawing units. The same stored height
    // thus answers 80 here and 8000 below.
    EXPECT_DOUBLE_EQ(read->GetPageHeight(1), 80);
    EXPECT_DOUBLE_EQ(read->GetPageHeight(0), 8000);
    EXPECT_DOUBLE_EQ(read->GetPageDist(1), 0);
    EXPECT_EQ(read->GetPageStyle(), 1);
    EXPECT_DOUBLE_EQ(read->GetLineSpace(1), 7);
    EXPECT_EQ(read->GetAlignment(), 14);
    EXPECT_DOUBLE_EQ(read->GetRotation(), 0.5);
    EXPECT_TRUE(Near(read->GetLocation(), P(1, 2)));
    read->close();
}

// A refused value is ignored without an error and the default stays: pages of 200 by 200, a
// distance of 7 and style 0. A distance of 0 is accepted, as the test above shows; a size of 0 is
// not.
TEST_F(MTextNewTest, RefusesPagesOfNoSizeAndUnknownLayouts)
{
    TDbMTextNew text;
    text.SetPageWidth(0);
    text.SetPageHeight(-5);
    text.SetPageDist(-1);
    text.SetPageStyle(2);
    EXPECT_DOUBLE_EQ(text.GetPageWidth(1), 200);
    EXPECT_DOUBLE_EQ(text.GetPageHeight(1), 200);
    EXPECT_DOUBLE_EQ(text.GetPageDist(1), 7);
    EXPECT_EQ(text.GetPageStyle(), 0);
}

TEST_F(MTextNewTest, TheWordUnderAPointIsGivenInBoxPositionsOfTheShownText)
{
    // Shown: "ab 给水" / "cd"; each character a height wide (the kernel's
    // multi-row layout), rows one line space apart.
    TDbMTextNew text;
    text.SetPScale(1);
    text.SetText(L"$255|5.0|1$ab $|3.5|0$给水\r\n$|3.5|1$cd");
    // With a height of 2 each character covers 2 units: a from 0 to 2, the blank from 4 to 6, 给
    // from 6 to 8. The second row lies 10 lower, so y = -9 falls in it and y = -4 in the gap.
    text.SetHeight(2, 1);
    text.SetLineSpace(10, 1);
    text.SetAlignment(10);
    text.SetLocation(P(0, 0));
    struct Case
    {
        AcGePoint3d at;
        bool hit;
        // The end is one past the word. 给水 starts at 3 and takes two positions a character, so it
        // ends at 7; CR and LF are 7 and 8, and "cd" runs from 9 to 11.
        int start, end;
    } cases[] = {
        {P(1, 1), true, 0, 2},     // a
        {P(3, 1), true, 0, 2},     // b
        {P(5, 1), false, -1, -1},  // the blank
        {P(7, 1), true, 3, 7},     // 给: "ab " is three positions, 给水 four
        {P(9, 1), true, 3, 7},     // 水
        {P(1, -9), true, 9, 11},   // c: CR and LF take a position each
        {P(13, 1), false, -1, -1}, // past the row
        {P(1, -4), false, -1, -1}, // between the rows
    };
    for (const Case& c : cases)
    {
        int start = -1, end = -1;
        EXPECT_EQ(text.GetCurWordPos(c.at, start, end), c.hit) << c.at.x << "," << c.at.y;
        EXPECT_EQ(start, c.start) << c.at.x << "," << c.at.y;
        EXPECT_EQ(end, c.end) << c.at.x << "," << c.at.y;
    }
}

// ---------------------------------------------------------------- host edits

class MTextNewEditTest : public SessionTest
{
protected:
    void TearDown() override
    {
        // Both classes keep a method of their own, and a test here may install either, so both are
        // cleared.
        TDbMTextNew::SetEditMethod(nullptr);
        TDbFloorRect::SetEditMethod(nullptr);
        SessionTest::TearDown();
    }
    // Appends to the model space of the working drawing. The entity then belongs to the database
    // and is closed here, so that an edit method can open it for write.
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
    // Opening for write fails while the entity is open elsewhere. The 21 expected below therefore
    // also shows that the host does not hold the entity open during the edit.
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
    // A line has no edit method and a null id has no entity; both end in RTERROR rather than in
    // one of the installed methods.
    EXPECT_EQ(doc()->editEntity(line), RTERROR);
    EXPECT_EQ(doc()->editEntity(AcDbObjectId()), RTERROR);
}

TEST_F(MTextNewEditTest, DdeditEditsThePickedEntityWithTheCursorAtThePick)
{
    AcDbObjectId text = Add(new TDbMTextNew());
    TDbMTextNew::SetEditMethod(FirstMethod);
    g_calls = 0;
    // Answers are queued before the command runs, which then takes them as its input.
    input().pick(text, AcGePoint3d(3, 4, 0));
    run(L"DDEDIT");
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(g_lastId, text);
    resbuf rb{};
    // The command leaves the pick in LASTPOINT, which is where the cursor position is read from
    // here.
    ASSERT_EQ(acedGetVar(L"LASTPOINT", &rb), RTNORM);
    EXPECT_DOUBLE_EQ(rb.resval.rpoint[0], 3);
    EXPECT_DOUBLE_EQ(rb.resval.rpoint[1], 4);
    EXPECT_TRUE(transcriptHas(L"选择注释对象"));

    // The count is not reset, so a value still at 1 means the cancelled command made no call.
    input().esc();
    run(L"DDEDIT");
    EXPECT_EQ(g_calls, 1) << "nothing picked, nothing edited";
}
