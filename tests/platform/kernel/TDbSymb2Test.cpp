// The symbols carrying a text: text height in paper and drawing units,
// the elevation mark's rows, the drawing index's circle, file round trip.
#include "TDbFixture.h"

#include "platform/host/curves.h"
#include "platform/host/entities.h"
#include "platform/kernel/ksymbols.h"

#include <memory>
#include <vector>

using namespace tdbtest;

namespace
{
// Holds the result of an explode and deletes the entities when it goes out of scope, so they are
// freed even when an ASSERT leaves the test early.
struct Parts
{
    AcDbVoidPtrArray a;
    ~Parts()
    {
        for (int i = 0; i < a.length(); ++i)
            delete static_cast<AcDbEntity*>(a[i]);
    }
    // The pointers are borrowed from the array and are good for as long as this object lives.
    // Their order is that of the explode, which lets a test take the first text as the first row.
    std::vector<AcDbText*> Texts() const
    {
        std::vector<AcDbText*> out;
        for (int i = 0; i < a.length(); ++i)
            if (auto* t = AcDbText::cast(static_cast<AcDbEntity*>(a[i])))
                out.push_back(t);
        return out;
    }
    // Counts by isKindOf, so entities of derived classes are included.
    int Count(AcRxClass* cls) const
    {
        int n = 0;
        for (int i = 0; i < a.length(); ++i)
            n += static_cast<AcDbEntity*>(a[i])->isKindOf(cls) ? 1 : 0;
        return n;
    }
};
} // namespace

class TDbSymb2Test : public TDbTest
{
};

TEST_F(TDbSymb2Test, DxfNames)
{
    EXPECT_STREQ(TDbSymbArrow::desc()->dxfName(), L"ZOR_ARROW");
    EXPECT_STREQ(TDbSymbElevation::desc()->dxfName(), L"ZOR_ELEVATION");
    EXPECT_STREQ(TDbSymbDrawingIndex::desc()->dxfName(), L"ZOR_DRAWINGINDEX");
    // The elevation mark takes its text handling from the shared base class.
    EXPECT_TRUE(TDbSymbElevation::desc()->isDerivedFrom(TDbSymbWithText::desc()));
}

TEST_F(TDbSymb2Test, TextHeightFlagOneIsPaperUnits)
{
    TDbSymbArrow a;
    a.SetPScale(20.0);
    // The cases build on each other. 100 in drawing units at scale 20 is 5 on paper; zero and
    // negative heights are then refused, and that 5 stays in force.
    const struct
    {
        double set;
        int flag;
        double paper;
    } cases[] = {{2.5, 1, 2.5}, {100.0, 0, 5.0}, {0.0, 1, 5.0}, {-3.0, 0, 5.0}};
    for (const auto& c : cases)
    {
        a.SetTextHeight(c.set, c.flag);
        EXPECT_DOUBLE_EQ(a.GetTextHeight(1), c.paper) << c.set;
        EXPECT_DOUBLE_EQ(a.GetTextHeight(0), c.paper * 20.0) << c.set;
    }
}

TEST_F(TDbSymb2Test, ElevationExplodesToLinesAndOneTextPerRow)
{
    TDbSymbElevation e;
    e.SetPScale(100.0);
    e.SetLocation(P(1000, 2000));
    // Each line break starts a new row, and each row becomes a text of its own.
    e.SetText(L"±0.000\n3.000\n6.000");
    e.SetTextHeight(3.0);
    Parts p;
    ASSERT_EQ(e.explode(p.a), Acad::eOk);
    EXPECT_EQ(p.Count(AcDbLine::desc()), 4);
    std::vector<AcDbText*> texts = p.Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0]->textString(), L"±0.000");
    EXPECT_EQ(texts[2]->textString(), L"6.000");
    // rows run downwards, all above the tip, the last one over the base line
    EXPECT_GT(texts[0]->position().y, texts[1]->position().y);
    EXPECT_GT(texts[1]->position().y, texts[2]->position().y);
    // 300 is one text height, 3 on paper at scale 100. Even the lowest row stays more than that
    // above the location at y = 2000.
    EXPECT_GT(texts[2]->position().y, 2000.0 + 300.0);
    EXPECT_DOUBLE_EQ(texts[0]->height(), 300.0);
    // the triangle's tip is the location
    bool tip = false;
    // Neither the order nor the direction of the lines is taken for granted, so both ends of every
    // line are tried.
    for (int i = 0; i < p.a.length(); ++i)
        if (auto* l = AcDbLine::cast(static_cast<AcDbEntity*>(p.a[i])))
            tip = tip || Near(l->startPoint(), P(1000, 2000)) || Near(l->endPoint(), P(1000, 2000));
    EXPECT_TRUE(tip);
}

TEST_F(TDbSymb2Test, DrawingIndexCircleAndExtentsFollowTheRadius)
{
    TDbSymbDrawingIndex d;
    d.SetPScale(10.0);
    d.SetCenter(P(50, 50));
    d.SetRadius(4.0);
    d.SetRadius(0.0); // refused
    // The second call left the radius alone: 4 on paper at scale 10 is 40.
    EXPECT_DOUBLE_EQ(d.GetRadius(0), 40.0);
    d.SetText(L"3");
    AcDbExtents ext;
    ASSERT_EQ(d.getGeomExtents(ext), Acad::eOk);
    // The box is the circle's own, 50 - 40 and 50 + 40; the text inside does not widen it.
    EXPECT_TRUE(Near(ext.minPoint(), P(10, 10)));
    EXPECT_TRUE(Near(ext.maxPoint(), P(90, 90)));
    Parts p;
    ASSERT_EQ(d.explode(p.a), Acad::eOk);
    ASSERT_EQ(p.Count(AcDbCircle::desc()), 1);
    // Relies on the circle being the first piece of the explode.
    auto* c = AcDbCircle::cast(static_cast<AcDbEntity*>(p.a[0]));
    EXPECT_TRUE(Near(c->center(), P(50, 50)));
    EXPECT_DOUBLE_EQ(c->radius(), 40.0);
    ASSERT_EQ(p.Texts().size(), 1u);
}

TEST_F(TDbSymb2Test, ArrowExtentsComeFromItsPieces)
{
    TDbSymbArrow a;
    a.SetPScale(1.0);
    a.SetLength(10.0);
    a.SetLocation(P(0, 0));
    AcDbExtents ext;
    ASSERT_EQ(a.getGeomExtents(ext), Acad::eOk);
    // An arrow that is not turned starts at its location and runs its full length along x: from 0
    // to 10 at scale 1.
    EXPECT_DOUBLE_EQ(ext.minPoint().x, 0.0);
    EXPECT_DOUBLE_EQ(ext.maxPoint().x, 10.0);
}

TEST_F(TDbSymb2Test, ScalingKeepsPaperSizesAndChangesTheDrawingScale)
{
    auto* e = new TDbSymbElevation();
    e->SetPScale(100.0);
    e->SetTextHeight(3.0);
    e->SetLocation(P(10, 0));
    AcDbObjectId id = Add(e);
    TDbSymbElevation* w = nullptr;
    ASSERT_EQ(acdbOpenObject(w, id, AcDb::kForWrite), Acad::eOk);
    ASSERT_EQ(w->transformBy(AcGeMatrix3d::scaling(2.0, P(0, 0))), Acad::eOk);
    EXPECT_TRUE(Near(w->GetLocation(), P(20, 0)));
    EXPECT_DOUBLE_EQ(w->GetTextHeight(1), 3.0);
    // The factor 2 went into the drawing scale, from 100 to 200, so 3 on paper is now 600 in the
    // drawing.
    EXPECT_DOUBLE_EQ(w->GetTextHeight(0), 600.0);
    w->close();
}

TEST_F(TDbSymb2Test, SymbolsSurviveTheDrawingFile)
{
    auto* e = new TDbSymbElevation();
    // The line break is worth storing because DXF is itself made of lines; it has to come back as
    // part of one text.
    e->SetText(L"3.600\n(7.200)");
    e->SetLocation(P(1, 2));
    e->SetTextHeight(2.5);
    e->SetRotation(0.5);
    Add(e);
    auto* d = new TDbSymbDrawingIndex();
    d->SetRadius(6.0);
    d->SetCenter(P(7, 8));
    d->SetText(L"A");
    Add(d);
    auto* a = new TDbSymbArrow();
    a->SetLength(12.0);
    a->SetText(L"i=2%");
    Add(a);

    AcDbDatabase* in = SaveAndReload("symb2.dxf");
    TDbSymbElevation* e2 = OpenFirst<TDbSymbElevation>(in);
    ASSERT_NE(e2, nullptr);
    EXPECT_STREQ(e2->GetText(), L"3.600\n(7.200)");
    EXPECT_TRUE(Near(e2->GetLocation(), P(1, 2)));
    // Sizes are compared in paper units, as they were set, so the drawing scale does not enter
    // into the check.
    EXPECT_DOUBLE_EQ(e2->GetTextHeight(1), 2.5);
    EXPECT_NEAR(e2->GetRotation(), 0.5, 1e-12);
    e2->close();
    TDbSymbDrawingIndex* d2 = OpenFirst<TDbSymbDrawingIndex>(in);
    ASSERT_NE(d2, nullptr);
    EXPECT_DOUBLE_EQ(d2->GetRadius(1), 6.0);
    EXPECT_TRUE(Near(d2->GetCenter(), P(7, 8)));
    d2->close();
    TDbSymbArrow* a2 = OpenFirst<TDbSymbArrow>(in);
    ASSERT_NE(a2, nullptr);
    // The length is likewise a paper size and must come back as it was given.
    EXPECT_DOUBLE_EQ(a2->GetLength(1), 12.0);
    EXPECT_STREQ(a2->GetText(), L"i=2%");
    a2->close();
}
