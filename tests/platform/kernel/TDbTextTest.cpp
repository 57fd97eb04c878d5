// The kernel's single-line text: heights in paper and drawing units,
// alignment, outline, conversion from and to the host text, file round trip.
#include "TDbFixture.h"

#include "platform/host/entities.h"

#include <cmath>
#include <memory>

using namespace tdbtest;

class TDbTextTest : public TDbTest
{
};

// One object serves the whole table, so a refused row must leave the heights of the row before it.
// Paper height times scale gives drawing height: 2.5 x 50 = 125, and 250 set in drawing units
// reads back as 250 / 50 = 5 on paper.
TEST_F(TDbTextTest, HeightFlagOneIsPaperUnitsAndZeroDrawingUnits)
{
    TDbText t;
    t.SetPScale(50.0);
    const struct
    {
        double set;
        int flag;
        double paper;
        double world;
    } cases[] = {
        {2.5, 1, 2.5, 125.0},
        {250.0, 0, 5.0, 250.0},
        {0.0, 1, 5.0, 250.0}, // refused
        {-1.0, 0, 5.0, 250.0},
    };
    for (const auto& c : cases)
    {
        t.SetHeight(c.set, c.flag);
        EXPECT_DOUBLE_EQ(t.GetHeight(1), c.paper) << c.set << " flag " << c.flag;
        EXPECT_DOUBLE_EQ(t.GetHeight(0), c.world) << c.set << " flag " << c.flag;
    }
}

TEST_F(TDbTextTest, OnlyKnownAlignmentCodesAreTaken)
{
    TDbText t;
    for (int code : {1, 5, 9, 10, 11, 12, 14})
    {
        t.SetAlignment(code);
        EXPECT_EQ(t.GetAlignment(), code);
    }
    // Gives the refused codes a known value to leave in place; a code that was taken, or replaced
    // by a default, would show.
    t.SetAlignment(12);
    for (int code : {0, 13, 15, -1})
    {
        t.SetAlignment(code);
        EXPECT_EQ(t.GetAlignment(), 12) << code;
    }
}

// The location stays at (100, 200) and the alignment says which point of the box lies there. Code
// 2 centres the width: 100 - 40 / 2 = 80. Code 5 also centres the height, 195 to 205, and code 9
// puts the top right corner on the point. At a quarter turn the width runs up and the height to
// the left: (100 - 10, 200 + 40) = (90, 240).
TEST_F(TDbTextTest, OutlineFollowsAlignmentAndRotation)
{
    // "ABCD" at height 2 paper x scale 5 = 10, so the box is 40 x 10.
    const struct
    {
        int alignment;
        double rotation;
        AcGePoint3d lowerLeft;
        AcGePoint3d upperRight;
    } cases[] = {
        {1, 0.0, P(100, 200), P(140, 210)},     {10, 0.0, P(100, 200), P(140, 210)},
        {2, 0.0, P(80, 200), P(120, 210)},      {11, 0.0, P(80, 200), P(120, 210)},
        {3, 0.0, P(60, 200), P(100, 210)},      {12, 0.0, P(60, 200), P(100, 210)},
        {5, 0.0, P(80, 195), P(120, 205)},      {9, 0.0, P(60, 190), P(100, 200)},
        {1, M_PI / 2, P(100, 200), P(90, 240)}, // turned: x along +y
    };
    for (const auto& c : cases)
    {
        TDbText t;
        t.SetPScale(5.0);
        t.SetText(L"ABCD");
        t.SetHeight(2.0, 1);
        t.SetLocation(P(100, 200));
        t.SetAlignment(c.alignment);
        t.SetRotation(c.rotation);
        AcGePoint3d box[4];
        t.GetOutline(box);
        // Corners 0 and 2 are lower left and upper right in the text's own frame, so in the turned
        // row corner 2 lies to the left of corner 0.
        EXPECT_TRUE(Near(box[0], c.lowerLeft, 1e-9)) << "alignment " << c.alignment;
        EXPECT_TRUE(Near(box[2], c.upperRight, 1e-9)) << "alignment " << c.alignment;
    }
}

TEST_F(TDbTextTest, ConvertsFromAHostTextAndExplodesIntoOne)
{
    AcDbText host(P(10, 20), L"泵房", db->textstyle(), 350.0, 0.5);
    host.setHorizontalMode(AcDb::kTextCenter);
    host.setVerticalMode(AcDb::kTextVertMid);
    // With these modes the host places the text by its alignment point, so the conversion must
    // take (15, 25) and not the position (10, 20).
    host.setAlignmentPoint(P(15, 25));
    host.setColorIndex(3);

    TDbText t;
    t.SetPScale(100.0);
    ASSERT_EQ(t.ConvertFrom(&host), Acad::eOk);
    EXPECT_STREQ(t.GetText(), L"泵房");
    // 350 / 100: the host height is in drawing units, and the scale set before the conversion is
    // kept.
    EXPECT_DOUBLE_EQ(t.GetHeight(1), 3.5);
    EXPECT_DOUBLE_EQ(t.GetRotation(), 0.5);
    EXPECT_EQ(t.GetAlignment(), 5) << "centre, middle";
    EXPECT_TRUE(Near(t.GetLocation(), P(15, 25)));
    EXPECT_EQ(t.GetStyleId(), db->textstyle());
    EXPECT_EQ(t.colorIndex(), 3);
    // The failed call must leave t as it was, since the explode below still expects the converted
    // text.
    EXPECT_EQ(t.ConvertFrom(nullptr), Acad::eNullObjectPointer);

    AcDbVoidPtrArray pieces;
    ASSERT_EQ(t.explode(pieces), Acad::eOk);
    ASSERT_EQ(pieces.length(), 1);
    // The caller owns the exploded pieces, so the smart pointer deletes this one.
    std::unique_ptr<AcDbText> back(AcDbText::cast(static_cast<AcDbEntity*>(pieces[0])));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->textString(), L"泵房");
    EXPECT_DOUBLE_EQ(back->height(), 350.0);
    EXPECT_EQ(back->horizontalMode(), AcDb::kTextCenter);
    EXPECT_EQ(back->verticalMode(), AcDb::kTextVertMid);
    EXPECT_TRUE(Near(back->alignmentPoint(), P(15, 25)));
}

TEST_F(TDbTextTest, TransformMovesTurnsAndScales)
{
    TDbText* t = new TDbText();
    t->SetPScale(10.0);
    t->SetHeight(2.0, 1);
    t->SetLocation(P(1, 0));
    // The right-hand factor applies first: (1, 0) is scaled to (3, 0), then turned to (0, 3). The
    // drawing height grows from 2 x 10 = 20 to 60.
    AcGeMatrix3d m = AcGeMatrix3d::rotation(M_PI / 2, AcGeVector3d(0, 0, 1), P(0, 0)) *
                     AcGeMatrix3d::scaling(3.0, P(0, 0));
    ASSERT_EQ(t->transformBy(m), Acad::eOk);
    EXPECT_TRUE(Near(t->GetLocation(), P(0, 3)));
    EXPECT_NEAR(t->GetRotation(), M_PI / 2, 1e-12);
    EXPECT_NEAR(t->GetHeight(0), 60.0, 1e-9);
    delete t;
}

TEST_F(TDbTextTest, RoundTripThroughTheDrawingFile)
{
    auto* t = new TDbText();
    t->SetPScale(50.0);
    t->SetText(L"一层平面图 1:100");
    t->SetStyleId(db->textstyle());
    t->SetHeight(5.0, 1);
    t->SetWidthFactor(0.8);
    t->SetRotation(0.25);
    t->SetLocation(P(1000, 2000, 0));
    t->SetAlignment(14);
    t->SetLayoutRotation(0.125);
    Add(t);

    AcDbDatabase* back = SaveAndReload("text.dwg");
    TDbText* r = OpenFirst<TDbText>(back);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->GetText(), L"一层平面图 1:100");
    // Object ids belong to one drawing, so the style is compared with the reloaded drawing's own
    // text style, not with db's.
    EXPECT_EQ(r->GetStyleId(), back->textstyle());
    EXPECT_DOUBLE_EQ(r->GetPScale(), 50.0);
    EXPECT_DOUBLE_EQ(r->GetHeight(1), 5.0);
    EXPECT_DOUBLE_EQ(r->GetWidthFactor(), 0.8);
    EXPECT_NEAR(r->GetRotation(), 0.25, 1e-12);
    EXPECT_NEAR(r->GetLayoutRotation(), 0.125, 1e-12);
    EXPECT_TRUE(Near(r->GetLocation(), P(1000, 2000)));
    EXPECT_EQ(r->GetAlignment(), 14);
    EXPECT_EQ(r->dxfTypeName(), L"ZOR_TEXT");
    r->close();
}
