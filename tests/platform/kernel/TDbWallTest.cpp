// The wall entity: its side curves for straight and arc walls (both turning
// senses), the degenerate walls, transforms, pieces and the drawing file.
#include "TDbFixture.h"

#include "platform/host/curves.h"
#include "platform/kernel/kwall.h"

#include <cmath>
#include <memory>

using namespace tdbtest;

namespace
{
::testing::AssertionResult Same(const TADSGePoint3d& a, const AcGePoint3d& b)
{
    // The side curves return their own point type, which is copied into the host's so that Near
    // can compare the two.
    return Near(AcGePoint3d(a.x, a.y, a.z), b, 1e-9);
}
} // namespace

class TDbWallTest : public TDbTest
{
};

// Left and right are seen when looking from start to end, and the offset is added to both widths:
// 120 + 10 = 130 and 240 + 10 = 250. In the slanted row the direction is (0.6, 0.8), its left
// normal (-0.8, 0.6), and 50 times that is (-40, 30); the right width 0 leaves that side on the
// wall's own line.
TEST_F(TDbWallTest, StraightWallSidesAreOffsetLeftAndRight)
{
    const struct
    {
        AcGePoint3d s, e;
        double left, right, offset;
        AcGePoint3d s1, e1, s2, e2;
    } cases[] = {
        {P(0, 0), P(1000, 0), 120, 240, 0, P(0, 120), P(1000, 120), P(0, -240), P(1000, -240)},
        {P(0, 0), P(1000, 0), 120, 240, 10, P(0, 130), P(1000, 130), P(0, -250), P(1000, -250)},
        {P(0, 0), P(0, 500), 100, 100, 0, P(-100, 0), P(-100, 500), P(100, 0), P(100, 500)},
        {P(0, 0), P(300, 400), 50, 0, 0, P(-40, 30), P(260, 430), P(0, 0), P(300, 400)},
    };
    for (const auto& c : cases)
    {
        TWallData w(c.s, c.e, c.left, c.right);
        LUGeCurveSegment a, b;
        ASSERT_EQ(w.GetSideCurve(a, b, c.offset, 0, true), 1);
        // Is() gives 0 for a straight segment and 1 for an arc, as the arc test below expects.
        EXPECT_EQ(a.Is(), 0);
        EXPECT_TRUE(Same(a.StartPoint(), c.s1)) << c.e.x << " " << c.offset;
        EXPECT_TRUE(Same(a.EndPoint(), c.e1));
        EXPECT_TRUE(Same(b.StartPoint(), c.s2));
        EXPECT_TRUE(Same(b.EndPoint(), c.e2));
        // The standard curves must be the same pair as the side curves for the same offset.
        LUGeCurveSegment sa, sb;
        ASSERT_EQ(w.GetStandardCurve(sa, sb, c.offset, 0), 1);
        EXPECT_TRUE(sa == a && sb == b);
    }
}

TEST_F(TDbWallTest, ArcWallSidesKeepTheCentreAndTheTurn)
{
    // Half circles of radius 1000 about the origin; the left side of a
    // counter-clockwise arc is towards the centre, of a clockwise one away.
    const struct
    {
        AcGePoint3d s, e;
        // A bulge is the tangent of a quarter of the arc's angle, positive when counter-clockwise:
        // tan(180 / 4) = 1 for a half circle. So r1 is 1000 - 100 = 900 in the first row and 1000
        // + 100 = 1100 in the second.
        double bulge, r1, r2;
    } cases[] = {
        {P(1000, 0), P(-1000, 0), 1.0, 900, 1200},
        {P(-1000, 0), P(1000, 0), -1.0, 1100, 800},
    };
    for (const auto& c : cases)
    {
        TWallData w(c.s, c.e, 100, 200, c.bulge);
        LUGeCurveSegment a, b;
        ASSERT_EQ(w.GetSideCurve(a, b, 0.0, 0, true), 1);
        for (auto [side, r] : {std::pair{&a, c.r1}, std::pair{&b, c.r2}})
        {
            EXPECT_EQ(side->Is(), 1);
            // Both sides span the same angle as the wall about the same centre, so the bulge does
            // not change with the radius.
            EXPECT_DOUBLE_EQ(side->Bulge(), c.bulge);
            EXPECT_TRUE(Same(side->Center(), P(0, 0)));
            EXPECT_NEAR(side->Radius(), r, 1e-9);
            // c.s.x / 1000 is 1 or -1, which puts the expected end on the same ray from the centre
            // at radius r.
            EXPECT_TRUE(Same(side->StartPoint(), P(c.s.x / 1000 * r, 0)));
            EXPECT_TRUE(Same(side->EndPoint(), P(c.e.x / 1000 * r, 0)));
        }
    }
}

TEST_F(TDbWallTest, DegenerateWallsGiveNoSides)
{
    // Both segments start out valid, so finding them empty proves that the failed call cleared
    // them.
    LUGeCurveSegment a(P(0, 0), P(1, 0)), b(P(0, 0), P(1, 0));
    TWallData zero(P(5, 5), P(5, 5), 100, 100);
    EXPECT_EQ(zero.GetSideCurve(a, b, 0.0, 0, true), 0);
    EXPECT_TRUE(!a && !b) << "both sides empty";

    // Only the left side fails here, as the right one would have radius 100 + 10 = 110; still both
    // come back empty.
    TWallData thick(P(100, 0), P(-100, 0), 150, 10, 1.0); // inside radius -50
    EXPECT_EQ(thick.GetSideCurve(a, b, 0.0, 0, true), 0);
    EXPECT_TRUE(!a && !b);

    TWallData w(P(0, 0), P(10, 0), 1, 1);
    // One negative width refuses the pair: had the 5 been taken, the thickness would be 6.
    w.SetWidths(-1, 5);
    EXPECT_EQ(w.GetLeftWidth(), 1) << "negative widths refused";
    EXPECT_EQ(w.GetThickness(), 2);
}

// Both ends lie on the mirror line and stay put, while the arc now runs through the lower half,
// clockwise. Without the swap of widths the left radius would be 1000 + 100 = 1100 instead of
// 1200, and the faces would no longer be mirror images.
TEST_F(TDbWallTest, MirrorSwapsTheSidesAndTurnsTheArc)
{
    TDbWall wall(P(1000, 0), P(-1000, 0), 100, 200, 1.0);
    LUGeCurveSegment before1, before2;
    wall.GetSideCurve(before1, before2);
    AcGeMatrix3d mirror = AcGeMatrix3d::mirroring(AcGeLine3d(P(0, 0), AcGeVector3d(1, 0, 0)));
    ASSERT_EQ(wall.transformBy(mirror), Acad::eOk);
    EXPECT_DOUBLE_EQ(wall.GetBulge(), -1.0);
    EXPECT_EQ(wall.GetLeftWidth(), 200);
    LUGeCurveSegment a, b;
    ASSERT_EQ(wall.GetSideCurve(a, b), 1);
    // the drawn faces are the mirror images: the old right (outer) face is
    // now on the left of the direction of travel
    EXPECT_NEAR(a.Radius(), before2.Radius(), 1e-9);
    EXPECT_NEAR(b.Radius(), before1.Radius(), 1e-9);
    EXPECT_TRUE(Same(a.MidPoint(), P(0, -1200)));
}

TEST_F(TDbWallTest, ExplodesIntoItsSidesAndTheFileKeepsIt)
{
    TDbWall arc(P(1000, 0), P(-1000, 0), 100, 200, 1.0);
    AcDbVoidPtrArray pieces;
    ASSERT_EQ(arc.explode(pieces), Acad::eOk);
    ASSERT_EQ(pieces.length(), 2);
    // The left side comes first, which for this counter-clockwise arc is the inner one, 1000 - 100
    // = 900. The smart pointers take over the pieces, which the caller has to delete.
    std::unique_ptr<AcDbArc> inner(AcDbArc::cast(static_cast<AcDbEntity*>(pieces[0])));
    std::unique_ptr<AcDbArc> outer(AcDbArc::cast(static_cast<AcDbEntity*>(pieces[1])));
    ASSERT_TRUE(inner && outer);
    EXPECT_NEAR(inner->radius(), 900, 1e-9);
    EXPECT_NEAR(inner->startAngle(), 0.0, 1e-9);
    EXPECT_NEAR(inner->endAngle(), M_PI, 1e-9);
    AcDbExtents e;
    ASSERT_EQ(arc.getGeomExtents(e), Acad::eOk);
    // The outer face sets the extents: radius 1200 reaches x 1200 at the start and y 1200 at the
    // top.
    EXPECT_TRUE(Near(e.maxPoint(), P(1200, 1200), 1e-6));

    auto* w = new TDbWall(P(0, 0), P(3000, 0), 120, 120);
    w->SetWallHeight(2800);
    w->setLayer(L"0");
    Add(w);
    AcDbDatabase* back = SaveAndReload("wall.dwg");
    TDbWall* r = OpenFirst<TDbWall>(back);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->dxfTypeName(), L"ZOR_WALL");
    EXPECT_TRUE(Near(r->GetEndPoint(), P(3000, 0)));
    EXPECT_EQ(r->GetWallData().GetRightWidth(), 120);
    EXPECT_EQ(r->GetWallHeight(), 2800);
    // The sides are worked out again from the reloaded wall, so this also checks the left width: y
    // = 120.
    LUGeCurveSegment a, b;
    ASSERT_EQ(r->GetSideCurve(a, b, 0.0, 0, true), 1);
    EXPECT_TRUE(Same(a.StartPoint(), P(0, 120)));
    r->close();
}
