// Wire dimensions: text height in drawing units (open for write), extents,
// the multi-run dimension's text flag, file round trip.
#include "TDbFixture.h"

#include "platform/host/curves.h"
#include "platform/host/entities.h"
#include "platform/kernel/ksymbols.h"

using namespace tdbtest;

class TDbWireDim2Test : public TDbTest
{
protected:
    // Deletes each piece while counting, so an array can be counted only once. Its length stays,
    // but its pointers must not be used afterwards.
    static int CountTexts(AcDbVoidPtrArray& a)
    {
        int n = 0;
        for (int i = 0; i < a.length(); ++i)
        {
            n += AcDbText::cast(static_cast<AcDbEntity*>(a[i])) ? 1 : 0;
            delete static_cast<AcDbEntity*>(a[i]);
        }
        return n;
    }
};

TEST_F(TDbWireDim2Test, DxfNamesAndKinds)
{
    EXPECT_STREQ(TWireDim::desc()->dxfName(), L"ZOR_WIREDIM");
    EXPECT_STREQ(TMutiWireDim::desc()->dxfName(), L"ZOR_WIREDIM2");
    // Because of this derivation, a multi-run dimension also passes as a TWireDim; the file test
    // below therefore compares exact classes.
    EXPECT_TRUE(TMutiWireDim::desc()->isDerivedFrom(TWireDim::desc()));
    EXPECT_TRUE(TWireDim::desc()->isDerivedFrom(TDbSymbWithText::desc()));
}

// SetHeight takes drawing units, so 350 at scale 100 reads back as 3.5 on paper. Both kinds of
// refusal, a zero height and an object open only for reading, return their own error and leave 350
// in place.
TEST_F(TDbWireDim2Test, HeightIsInDrawingUnitsAndNeedsWrite)
{
    auto* d = new TWireDim();
    d->SetPScale(100.0);
    EXPECT_EQ(d->SetHeight(350.0), Acad::eOk);
    EXPECT_DOUBLE_EQ(d->GetTextHeight(1), 3.5);
    EXPECT_EQ(d->SetHeight(0.0), Acad::eInvalidInput);
    EXPECT_DOUBLE_EQ(d->GetHeight(), 350.0);
    AcDbObjectId id = Add(d);

    TWireDim* r = nullptr;
    ASSERT_EQ(acdbOpenObject(r, id, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(r->SetHeight(500.0), Acad::eNotOpenForWrite);
    EXPECT_DOUBLE_EQ(r->GetHeight(), 350.0);
    r->close();
    zhost::violations().clear(); // on purpose
}

TEST_F(TDbWireDim2Test, ExtendCoversTickAndText)
{
    TWireDim d;
    // At scale 1, paper and drawing units are the same.
    d.SetPScale(1.0);
    d.SetStartPoint(P(0, 0));
    d.SetEndPoint(P(10, 10));
    AcGePoint3d lo, hi;
    // Without a text the box is just the one spanned by the two points.
    ASSERT_TRUE(d.GetExtend(lo, hi));
    EXPECT_TRUE(Near(lo, P(0, 0)));
    EXPECT_TRUE(Near(hi, P(10, 10)));
    d.SetText(L"BV-3x2.5");
    d.SetTextHeight(3.0);
    ASSERT_TRUE(d.GetExtend(lo, hi));
    // The text must push the box past the end point in both directions; how far is left open.
    EXPECT_GT(hi.x, 10.0);
    EXPECT_GT(hi.y, 10.0);
}

TEST_F(TDbWireDim2Test, MultiRunTextShowsOnlyWithItsFlag)
{
    TMutiWireDim d;
    d.SetStartPoint(P(0, 0));
    d.SetEndPoint(P(0, 50));
    d.SetText(L"3");
    AcDbVoidPtrArray on;
    ASSERT_EQ(d.explode(on), Acad::eOk);
    EXPECT_EQ(CountTexts(on), 1);
    d.SetTextFlag(false);
    AcDbVoidPtrArray off;
    ASSERT_EQ(d.explode(off), Acad::eOk);
    // Without its text the dimension still gives one piece, and the count below shows that it is
    // not a text.
    EXPECT_EQ(off.length(), 1);
    EXPECT_EQ(CountTexts(off), 0);
}

TEST_F(TDbWireDim2Test, WireDimsSurviveTheDrawingFile)
{
    auto* d = new TWireDim();
    d->SetText(L"WDZ-BYJ-3x4");
    d->SetStartPoint(P(1, 2));
    d->SetEndPoint(P(3, 4));
    d->SetTextHeight(2.5);
    Add(d);
    auto* m = new TMutiWireDim();
    // The text is hidden but not dropped: the file must keep both the flag and the "4".
    m->SetTextFlag(false);
    m->SetText(L"4");
    Add(m);

    AcDbDatabase* in = SaveAndReload("wiredim2.dxf");
    // The plain wire dimension was added first and is passed over, as it is not of the derived
    // class.
    TMutiWireDim* m2 = OpenFirst<TMutiWireDim>(in);
    ASSERT_NE(m2, nullptr);
    EXPECT_FALSE(m2->GetTextFlag());
    EXPECT_STREQ(m2->GetText(), L"4");
    m2->close();
    // the first wire dimension that is not the multi-run one
    AcDbBlockTableRecord* btr = nullptr;
    ASSERT_EQ(acdbOpenObject(btr, in->modelSpaceId(), AcDb::kForRead), Acad::eOk);
    AcDbBlockTableRecordIterator* it = nullptr;
    btr->newIterator(it);
    // Without this flag the test would pass even if the loop never met a plain wire dimension.
    bool seen = false;
    for (; !it->done(); it->step())
    {
        AcDbEntity* ent = nullptr;
        it->getEntity(ent, AcDb::kForRead);
        // isA() gives the object's exact class, so the derived multi-run dimension does not match
        // here.
        if (ent && ent->isA() == TWireDim::desc())
        {
            auto* w = static_cast<TWireDim*>(ent);
            EXPECT_STREQ(w->GetText(), L"WDZ-BYJ-3x4");
            EXPECT_TRUE(Near(w->GetStartPoint(), P(1, 2)));
            EXPECT_TRUE(Near(w->GetEndPoint(), P(3, 4)));
            EXPECT_DOUBLE_EQ(w->GetTextHeight(1), 2.5);
            seen = true;
        }
        // Every entity opened by the iterator is closed again, whether it matched or not.
        if (ent)
            ent->close();
    }
    // newIterator hands the iterator over to the caller, who deletes it.
    delete it;
    btr->close();
    EXPECT_TRUE(seen);
}
