// Doors and windows: opening size and outline, number and its switch,
// the two block ids (writes need the object open for write), file round trip.
#include "TDbFixture.h"

#include "platform/host/curves.h"
#include "platform/host/entities.h"
#include "platform/kernel/kopenings.h"

#include <cmath>
#include <cstdio>
#include <numbers>

using namespace tdbtest;

// Builds doors, windows and corner windows in memory and compares what they report, draw and store
// with values worked out by hand. The geometry and number tests work on objects that belong to no
// drawing; the write, transform and file tests hand the object to a database and reach it again
// through an open call, which must be paired with a close. Tests that explode an object own the
// resulting entities, so they count them with CountTexts and delete them with Free.
class TDbOpening2Test : public TDbTest
{
protected:
    // The wall thickness goes in as the full one. It reads back whole with flag 1 and halved with
    // flag 0.
    static TOpeningData Data(double w, double h, double t)
    {
        TOpeningData d;
        d.SetWidth(w);
        d.SetHeight(h);
        d.SetWallThickness(t);
        return d;
    }
    // The cast yields null for an entity of another class, so just the texts add to the sum.
    static int CountTexts(const AcDbVoidPtrArray& a)
    {
        int n = 0;
        for (int i = 0; i < a.length(); ++i)
            n += AcDbText::cast(static_cast<AcDbEntity*>(a[i])) ? 1 : 0;
        return n;
    }
    // Exploded entities belong to the caller, not to a drawing, so they are deleted here. Setting
    // the length back to 0 drops the dead pointers and lets the same array take a second explode.
    static void Free(AcDbVoidPtrArray& a)
    {
        for (int i = 0; i < a.length(); ++i)
            delete static_cast<AcDbEntity*>(a[i]);
        a.setLogicalLength(0);
    }
};

TEST_F(TDbOpening2Test, DxfNames)
{
    EXPECT_STREQ(TDbOpening::desc()->dxfName(), L"ZOR_OPENING");
    EXPECT_STREQ(TDbCornerWin::desc()->dxfName(), L"ZOR_CORNER_WINDOW");
}

TEST_F(TDbOpening2Test, SizeTextAsTheScheduleFormatsIt)
{
    TDbOpening o;
    o.SetOpeningData(Data(1500, 1800, 370));
    wchar_t buf[64];
    const TOpeningData& d = o.GetOpeningData();
    std::swprintf(buf, 64, L"%.0f×%.0f×%.0f", d.GetWidth(), d.GetHeight(), d.GetWallThickness(1));
    EXPECT_STREQ(buf, L"1500×1800×370");
    // Half the wall, measured from its middle line: 370 / 2 = 185.
    EXPECT_DOUBLE_EQ(d.GetWallThickness(0), 185.0);
}

TEST_F(TDbOpening2Test, OutlineIsTheCutAcrossTheWall)
{
    TDbOpening o;
    o.SetOpeningData(Data(1000, 2100, 200));
    o.SetPosition(P(500, 0));
    // The width now runs along y and the thickness along x. The local corner (-500, -100) turns to
    // (100, -500), and adding the position (500, 0) gives the first expected point (600, -500).
    o.SetAngle(std::numbers::pi / 2); // a wall running up the y axis
    AcGePoint3d c[4];
    o.GetOutline(c);
    EXPECT_TRUE(Near(c[0], P(600, -500), 1e-9));
    EXPECT_TRUE(Near(c[2], P(400, 500), 1e-9));
    // After an exact quarter turn the outline is parallel to the axes, so the box has the same
    // corners: x is 500 ± 100 and y is 0 ± 500. The height of 2100 plays no part in plan.
    AcDbExtents ext;
    ASSERT_EQ(o.getGeomExtents(ext), Acad::eOk);
    EXPECT_TRUE(Near(ext.minPoint(), P(400, -500), 1e-9));
    EXPECT_TRUE(Near(ext.maxPoint(), P(600, 500), 1e-9));
}

TEST_F(TDbOpening2Test, NumberIsDrawnOnlyWhenSwitchedOn)
{
    TDbOpening o; // new: open for write by its maker
    o.SetOpeningData(Data(900, 2100, 240));
    // A text needs both a number and the switch: the last case has the switch on, but an empty
    // number draws nothing.
    const struct
    {
        const wchar_t* number;
        bool show;
        int texts;
    } cases[] = {{L"M0921", true, 1}, {L"M0921", false, 0}, {L"", true, 0}};
    for (const auto& c : cases)
    {
        // One opening serves all the cases, so each case sets both values and nothing is left over
        // from the one before.
        EXPECT_EQ(o.SetNumber(c.number), Acad::eOk);
        EXPECT_EQ(o.SetShowNumber(c.show), Acad::eOk);
        AcDbVoidPtrArray parts;
        ASSERT_EQ(o.explode(parts), Acad::eOk);
        // The four other pieces are there in every case, so the total is 5 with the number and 4
        // without.
        EXPECT_EQ(parts.length(), 4 + c.texts);
        EXPECT_EQ(CountTexts(parts), c.texts) << c.number << " " << c.show;
        Free(parts);
    }

    // The switch is not touched before the first explode, which shows that a new corner window
    // draws its number: two other pieces and one text.
    TDbCornerWin w;
    w.SetCorner(P(0, 0));
    w.SetFirstEnd(P(1000, 0));
    w.SetSecondEnd(P(0, 800));
    w.SetNumber(L"ZJC1");
    AcDbVoidPtrArray parts;
    ASSERT_EQ(w.explode(parts), Acad::eOk);
    EXPECT_EQ(parts.length(), 3);
    EXPECT_EQ(CountTexts(parts), 1);
    Free(parts);
    w.SetShowNumber(false);
    // The array can be filled again because Free has emptied it.
    ASSERT_EQ(w.explode(parts), Acad::eOk);
    EXPECT_EQ(CountTexts(parts), 0);
    Free(parts);
}

TEST_F(TDbOpening2Test, WritesOfAClosedOpeningAreRefused)
{
    AcDbObjectId id = Add(new TDbOpening());
    TDbOpening* o = nullptr;
    ASSERT_EQ(acdbOpenObject(o, id, AcDb::kForRead), Acad::eOk);
    // The model space id is used because it is a valid, non-null id. Had the refused call stored
    // it, the isNull check below would fail.
    EXPECT_EQ(o->SetFirstBlockId(db->modelSpaceId()), Acad::eNotOpenForWrite);
    EXPECT_EQ(o->SetNumber(L"C1"), Acad::eNotOpenForWrite);
    EXPECT_TRUE(o->GetFirstBlockId().isNull());
    EXPECT_STREQ(o->GetNumber(), L"");
    o->close();
    zhost::violations().clear(); // those were on purpose
}

TEST_F(TDbOpening2Test, TransformTurnsButKeepsTheSize)
{
    auto* o = new TDbOpening();
    o->SetOpeningData(Data(900, 2100, 240));
    o->SetPosition(P(100, 0));
    AcDbObjectId id = Add(o);
    // Once added, the object is reached through its id, and it must be open for write before it
    // may be transformed.
    TDbOpening* e = nullptr;
    ASSERT_EQ(acdbOpenObject(e, id, AcDb::kForWrite), Acad::eOk);
    // A quarter turn about the origin carries (100, 0) to (0, 100) and adds pi/2 to the angle,
    // while the width stays 900.
    AcGeMatrix3d m = AcGeMatrix3d::rotation(std::numbers::pi / 2, AcGeVector3d(0, 0, 1), P(0, 0));
    ASSERT_EQ(e->transformBy(m), Acad::eOk);
    EXPECT_TRUE(Near(e->GetPosition(), P(0, 100), 1e-9));
    EXPECT_NEAR(e->GetAngle(), std::numbers::pi / 2, 1e-12);
    EXPECT_DOUBLE_EQ(e->GetOpeningData().GetWidth(), 900.0);
    e->close();
}

TEST_F(TDbOpening2Test, OpeningAndCornerWindowSurviveTheDrawingFile)
{
    AcDbObjectId block1, block2;
    {
        AcDbBlockTable* table = nullptr;
        ASSERT_EQ(db->getSymbolTable(table, AcDb::kForWrite), Acad::eOk);
        // Each pair carries a pointer to one of the outer ids, so the ids written by add outlive
        // the loop although the pairs are temporary.
        for (auto [name, id] : {std::pair{L"M1", &block1}, std::pair{L"M1_ELEV", &block2}})
        {
            auto* rec = new AcDbBlockTableRecord();
            rec->setName(name);
            EXPECT_EQ(table->add(*id, rec), Acad::eOk);
            // The table owns the record after add, so it is closed here and not deleted.
            rec->close();
        }
        // Left open for write, the table would refuse later opens, the one needed for saving
        // included.
        table->close();
    }
    auto* o = new TDbOpening();
    o->SetOpeningData(Data(1200, 2400, 300));
    o->SetBlockName(L"M1");
    o->SetPosition(P(10, 20));
    o->SetAngle(0.75);
    o->SetNumber(L"M1224");
    // The switch is off here and left alone on the corner window below, so both states pass
    // through the file.
    o->SetShowNumber(false);
    o->SetFirstBlockId(block1);
    o->SetSecondBlockId(block2);
    Add(o);
    auto* w = new TDbCornerWin();
    w->SetCorner(P(1, 1));
    w->SetFirstEnd(P(5, 1));
    w->SetSecondEnd(P(1, 7));
    w->SetNumber(L"ZJC2");
    Add(w);

    AcDbDatabase* in = SaveAndReload("opening2.dxf");
    // The object comes back open, so it has to be closed after the checks.
    TDbOpening* o2 = OpenFirst<TDbOpening>(in);
    ASSERT_NE(o2, nullptr);
    EXPECT_EQ(o2->GetBlockName(), L"M1");
    EXPECT_DOUBLE_EQ(o2->GetOpeningData().GetWidth(), 1200.0);
    EXPECT_DOUBLE_EQ(o2->GetOpeningData().GetHeight(), 2400.0);
    EXPECT_DOUBLE_EQ(o2->GetOpeningData().GetWallThickness(1), 300.0);
    EXPECT_TRUE(Near(o2->GetPosition(), P(10, 20)));
    EXPECT_NEAR(o2->GetAngle(), 0.75, 1e-12);
    EXPECT_STREQ(o2->GetNumber(), L"M1224");
    EXPECT_FALSE(o2->GetShowNumber());
    // the ids point at the same definitions in the new drawing
    AcDbBlockTableRecord* rec = nullptr;
    // An id belongs to one database, so comparing it with block2 would prove nothing. The record
    // is opened and its name compared instead.
    ASSERT_EQ(acdbOpenObject(rec, o2->GetSecondBlockId(), AcDb::kForRead), Acad::eOk);
    const wchar_t* name = nullptr;
    rec->getName(name);
    EXPECT_STREQ(name, L"M1_ELEV");
    rec->close();
    // For the first block it is enough that the reference was resolved at all.
    EXPECT_FALSE(o2->GetFirstBlockId().isNull());
    o2->close();

    TDbCornerWin* w2 = OpenFirst<TDbCornerWin>(in);
    ASSERT_NE(w2, nullptr);
    EXPECT_STREQ(w2->GetNumber(), L"ZJC2");
    EXPECT_TRUE(w2->GetShowNumber());
    EXPECT_TRUE(Near(w2->GetSecondEnd(), P(1, 7)));
    w2->close();
}
