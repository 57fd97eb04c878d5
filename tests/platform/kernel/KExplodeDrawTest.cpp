// The explode drawing: what an entity draws arrives as host entities with
// the given properties, its own traits and transforms applied.
#include "platform/host/curves.h"
#include "platform/host/entities.h"
#include "platform/kernel/explodedraw.h"
#include "platform/kernel/kentities.h"
#include "tests/platform/kernel/KSessionFixture.h"

#include <cmath>

namespace
{
// Draws entities through LUGiExplodeDraw, which puts host entities into an array instead of
// painting them. The fixture keeps a source line on layer BAND in colour 3; its properties are
// handed over before the drawing starts and show up on the pieces. TSampleDrawn issues a fixed
// sequence of primitives, and the tests look at the pieces by their position in that sequence. The
// static m_bFullExplode decides whether a kernel entity drawn in place is broken down or copied.
constexpr double kPi = 3.14159265358979323846;

AcGePoint3d P(double x, double y, double z = 0)
{
    return AcGePoint3d(x, y, z);
}

// Draws one of each primitive; then colour 1 and, moved 100 along x, a
// circle; then a band rectangle of the kernel in place.
class TSampleDrawn : public AcDbEntity
{
    ACRX_DECLARE_MEMBERS(TSampleDrawn)
public:
    // The order of the calls fixes the indices used by the tests: a new primitive belongs at the
    // end, or the expected types and numbers must change with it.
    int subWorldDraw(AcGiWorldDraw* wd) override
    {
        AcGiWorldGeometry& g = wd->geometry();
        const AcGePoint3d seg[2] = {P(0, 0), P(10, 0)};
        g.polyline(2, seg);
        const AcGePoint3d tri[3] = {P(0, 0), P(4, 0), P(0, 3)};
        g.polygon(3, tri);
        // The arc starts at 90 degrees and sweeps -90, so it runs clockwise to 0. Host arcs run
        // counter-clockwise, hence the expected start 0 and end 90 degrees.
        g.circularArc(P(0, 0), 5, AcGeVector3d::kZAxis, AcGeVector3d(0, 1, 0), -kPi / 2);
        g.text(P(1, 2), AcGeVector3d::kZAxis, AcGeVector3d(0, 1, 0), 2.5, 0.8, 0.0, L"标注");
        // The colour holds from here on: pieces 0 to 3 keep the source's 3, and the circle gets 1.
        wd->subEntityTraits().setColor(1);
        g.pushModelTransform(AcGeMatrix3d::translation(AcGeVector3d(100, 0, 0)));
        g.circle(P(0, 0), 1, AcGeVector3d::kZAxis);
        // Each push needs its pop, otherwise the band below would be moved by 100 as well.
        g.popModelTransform();
        // The rectangle is a local, so the array must receive a copy or its parts and not its
        // address, which TearDown would delete.
        TDbRect band(P(500, 0), 0.0, 1000, 10);
        g.draw(&band);
        return 1;
    }
};
ACRX_NO_CONS_DEFINE_MEMBERS(TSampleDrawn, AcDbEntity)

class KExplodeDrawTest : public KSessionTest
{
protected:
    void SetUp() override
    {
        KSessionTest::SetUp();
        // The flag is static and outlives the test, so its value is saved here and put back in
        // TearDown.
        saved = LUGiExplodeDraw::m_bFullExplode;
        source = addLine(0, 0, 1, 1, L"BAND");
        AcDbEntity* e = nullptr;
        ASSERT_EQ(acdbOpenObject(e, source, AcDb::kForWrite), Acad::eOk);
        e->setColorIndex(3);
        e->close();
    }
    void TearDown() override
    {
        // The pieces are in no database; the fixture owns them and deletes them even after a
        // failed ASSERT.
        for (void* p : pieces)
            delete static_cast<AcDbEntity*>(p);
        LUGiExplodeDraw::m_bFullExplode = saved;
        KSessionTest::TearDown();
    }
    void drawSample()
    {
        LUGiExplodeDraw draw(pieces);
        AcDbEntity* e = nullptr;
        ASSERT_EQ(acdbOpenObject(e, source, AcDb::kForRead), Acad::eOk);
        draw.SetPropertiesFrom(e);
        // The source is closed before anything is drawn, so the properties must have been taken
        // over by now.
        e->close();
        TSampleDrawn sample;
        sample.worldDraw(&draw);
    }
    AcDbEntity* piece(int i) const { return static_cast<AcDbEntity*>(pieces[i]); }

    AcDbObjectId source;
    AcDbVoidPtrArray pieces;
    int saved = 0;
};
} // namespace

TEST_F(KExplodeDrawTest, PrimitivesBecomeHostEntitiesWithTheGivenProperties)
{
    LUGiExplodeDraw::m_bFullExplode = 1;
    drawSample();
    ASSERT_EQ(pieces.length(), 6);
    std::vector<std::wstring> types;
    for (int i = 0; i < pieces.length(); ++i)
        types.push_back(piece(i)->dxfTypeName());
    EXPECT_EQ(types,
              (std::vector<std::wstring>{L"LINE", L"LWPOLYLINE", L"ARC", L"TEXT", L"CIRCLE", L"LWPOLYLINE"}));
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(piece(i)->layer(), L"BAND") << i;
        EXPECT_EQ(piece(i)->colorIndex(), 3) << i;
    }
    // The entity's own colour wins from where it set it.
    EXPECT_EQ(piece(4)->colorIndex(), 1);

    auto* tri = AcDbPolyline::cast(piece(1));
    EXPECT_TRUE(tri->isClosed());
    EXPECT_EQ(tri->numVerts(), 3u);
    auto* arc = AcDbArc::cast(piece(2));
    EXPECT_NEAR(arc->radius(), 5, 1e-12);
    EXPECT_NEAR(arc->startAngle(), 0, 1e-12);
    EXPECT_NEAR(arc->endAngle(), kPi / 2, 1e-12);
    auto* text = AcDbText::cast(piece(3));
    EXPECT_EQ(text->textString(), L"标注");
    EXPECT_NEAR(text->rotation(), kPi / 2, 1e-12);
    EXPECT_DOUBLE_EQ(text->height(), 2.5);
    EXPECT_DOUBLE_EQ(text->widthFactor(), 0.8);
    EXPECT_TRUE(AcDbCircle::cast(piece(4))->center().isEqualTo(P(100, 0)));
    // The kernel rectangle drawn in place is drawn down to its outline.
    auto* band = AcDbPolyline::cast(piece(5));
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->numVerts(), 4u);
    // After a full explode no kernel entity may be left, not even inside the last piece's place in
    // the array.
    for (int i = 0; i < pieces.length(); ++i)
        EXPECT_EQ(TEntityBase::cast(piece(i)), nullptr) << i;
}

TEST_F(KExplodeDrawTest, WithoutFullExplodeKernelEntitiesAreCopied)
{
    LUGiExplodeDraw::m_bFullExplode = 0;
    drawSample();
    ASSERT_EQ(pieces.length(), 6);
    auto* band = TDbRect::cast(piece(5));
    // With the flag at 0 the same sixth piece is still a kernel rectangle with its length, not an
    // outline.
    ASSERT_NE(band, nullptr);
    EXPECT_DOUBLE_EQ(band->GetLength(), 1000);
}

TEST_F(KExplodeDrawTest, AKernelEntityDrawsItsPiecesIntoTheArray)
{
    auto* rect = new TDbRect(P(500, 0), 0.0, 1000, 10);
    rect->setLayer(L"BAND");
    AcDbObjectId id = ZorExport::AddToModelSpace(rect);
    ASSERT_FALSE(id.isNull());
    AcDbEntity* e = nullptr;
    ASSERT_EQ(acdbOpenObject(e, id, AcDb::kForRead), Acad::eOk);
    LUGiExplodeDraw draw(pieces);
    draw.SetPropertiesFrom(e);
    EXPECT_EQ(draw.Draw(e), 1);
    e->close();
    ASSERT_EQ(pieces.length(), 1);
    auto* outline = AcDbPolyline::cast(piece(0));
    ASSERT_NE(outline, nullptr);
    EXPECT_TRUE(outline->isClosed());
    EXPECT_EQ(outline->layer(), L"BAND");
    AcGePoint2d ul;
    outline->getPointAt(3, ul);
    // The rectangle's point is its centre: vertex 3 lies at 500 - 1000/2 = 0 and 0 + 10/2 = 5.
    EXPECT_TRUE(ul.isEqualTo(AcGePoint2d(0, 5)));
}

TEST_F(KExplodeDrawTest, EveryTextAlignmentIsOneTheKernelTextTakes)
{
    using A = LUGiExplodeDrawBase;
    for (A::TextAlignment a :
         {A::kAlignBaseLeft, A::kAlignBaseCenter, A::kAlignBaseRight, A::kAlignMiddleLeft,
          A::kAlignMiddleCenter, A::kAlignMiddleRight, A::kAlignTopLeft, A::kAlignTopCenter,
          A::kAlignTopRight, A::kAlignParagraphLeft, A::kAlignParagraphCenter, A::kAlignParagraphRight,
          A::kAlignParagraphJustify})
    {
        TDbText t;
        // A different alignment is set first, so the check can't pass merely because the text
        // already had the value, as by default.
        t.SetAlignment(a == A::kAlignBaseLeft ? A::kAlignTopRight : A::kAlignBaseLeft);
        t.SetAlignment(a);
        EXPECT_EQ(t.GetAlignment(), static_cast<int>(a));
    }
}
