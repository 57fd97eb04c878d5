#include "LuGeTestUtil.h"
#include "TDbFixture.h"

#include "platform/host/curves.h"
#include "platform/host/entities.h"
#include "platform/host/entname.h"
#include "platform/kernel/entset.h"

using lugetest::kPi;
using lugetest::Near;

namespace
{
TADSGePoint3d T(double x = 0.0, double y = 0.0, double z = 0.0)
{
    return TADSGePoint3d(x, y, z);
}
} // namespace

TEST(LuGeArc, ThroughThreePointsIsHeldCounterClockwise)
{
    struct Case
    {
        const char* what;
        TADSGePoint3d p1, p2, p3;
        bool valid;
        TADSGePoint3d center;
        double radius, start, end;
    } cases[] = {
        {"counter-clockwise", T(1, 0), T(0, 1), T(-1, 0), true, T(0, 0), 1, 0, kPi},
        {"clockwise: starts at the third point", T(-1, 0), T(0, 1), T(1, 0), true, T(0, 0), 1, 0, kPi},
        {"lower half", T(12, 5), T(10, 3), T(8, 5), true, T(10, 5), 2, kPi, 0},
        {"collinear", T(0, 0), T(1, 1), T(2, 2), false, T(), 0, 0, 0},
        {"middle point off the chord by less than the tolerance", T(0, 0), T(5, 0.0005), T(10, 0), false, T(),
         0, 0, 0},
        {"ends on one spot", T(1, 1), T(3, 3), T(1, 1), false, T(), 0, 0, 0},
        {"middle point on an end", T(0, 0), T(0, 0), T(2, 0), false, T(), 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        LUGeArc a(c.p1, c.p2, c.p3);
        ASSERT_EQ(a.IsValid(), c.valid) << c.what;
        if (!c.valid)
        {
            EXPECT_TRUE(!a) << c.what;
            EXPECT_EQ(LUGeCurveSegment(a).Is(), 0) << c.what;
            EXPECT_TRUE(LUGeCurveSegment(a).IsEmpty()) << c.what;
            continue;
        }
        EXPECT_TRUE(Near(a.Center(), c.center)) << c.what;
        EXPECT_NEAR(a.Radius(), c.radius, 1e-12) << c.what;
        EXPECT_NEAR(a.StartAngle(), c.start, 1e-12) << c.what;
        EXPECT_NEAR(a.EndAngle(), c.end, 1e-12) << c.what;
        EXPECT_NEAR(a.IncludedAngle(), kPi, 1e-12) << c.what;
        EXPECT_NEAR(a.Bulge(), 1.0, 1e-12) << c.what;
    }
}

TEST(LuGeArc, FromTwoPointsAndAnIncludedAngle)
{
    // A quarter turn counter-clockwise from (1,0) to (0,1): centre at the origin.
    LUGeArc ccw(T(1, 0), T(0, 1), kPi / 2);
    ASSERT_TRUE(ccw.IsValid());
    EXPECT_TRUE(Near(ccw.Center(), T(0, 0)));
    EXPECT_NEAR(ccw.Radius(), 1.0, 1e-12);
    EXPECT_TRUE(Near(ccw.StartPoint(), T(1, 0)));
    EXPECT_TRUE(Near(ccw.EndPoint(), T(0, 1)));
    // The same ends turning clockwise by a quarter: centre (1,1), held
    // counter-clockwise from the second point.
    LUGeArc cw(T(1, 0), T(0, 1), -kPi / 2);
    ASSERT_TRUE(cw.IsValid());
    EXPECT_TRUE(Near(cw.Center(), T(1, 1)));
    EXPECT_TRUE(Near(cw.StartPoint(), T(0, 1)));
    EXPECT_TRUE(Near(cw.EndPoint(), T(1, 0)));
    // Three quarters: the major arc, centre on the other side.
    LUGeArc major(T(1, 0), T(0, 1), 1.5 * kPi);
    EXPECT_TRUE(Near(major.Center(), T(1, 1)));
    EXPECT_NEAR(major.IncludedAngle(), 1.5 * kPi, 1e-12);
    EXPECT_NEAR(major.Length(), 1.5 * kPi, 1e-12);
    EXPECT_FALSE(LUGeArc(T(1, 0), T(0, 1), 0.0).IsValid());
    EXPECT_FALSE(LUGeArc(T(1, 0), T(1, 0), kPi).IsValid());
}

TEST(LuGeArc, CrossingsWithALine)
{
    LUGeArc upper(T(0, 0), 5, 0, kPi);
    TADSGePoint3d p1, p2;
    // A horizontal line at y = 3 meets the upper half twice, in order along the line.
    EXPECT_EQ(upper.Intersection(LUGeLine(T(10, 3), T(-10, 3)), p1, p2), 2);
    EXPECT_TRUE(Near(p1, T(4, 3)));
    EXPECT_TRUE(Near(p2, T(-4, 3)));
    // At y = -3 only the lower half: none.
    EXPECT_EQ(upper.Intersection(LUGeLine(T(-10, -3), T(10, -3)), p1, p2), 0);
    // Bounded: a segment ending inside the circle meets it once.
    TADSGePoint3d first;
    EXPECT_EQ(upper.Intersection(LUGeLine(T(0, 3), T(10, 3)), first), 1);
    EXPECT_TRUE(Near(first, T(4, 3)));
    EXPECT_EQ(upper.Intersection(LUGeLine(T(0, 3), T(1, 3)), first, 1), 0);
    EXPECT_EQ(upper.Intersection(LUGeLine(T(0, 3), T(1, 3)), first, 0), 2);
    // Tangent at the top.
    EXPECT_EQ(upper.Intersection(LUGeLine(T(-9, 5), T(9, 5)), p1, p2), 1);
    EXPECT_TRUE(Near(p1, T(0, 5)));
}

TEST(LuGeCircle, CrossingsWithLinesAndArcs)
{
    LUGeCircle c(T(0, 0), 5);
    TADSGePoint3d p1, p2;
    EXPECT_EQ(c.Intersection(LUGeLine(T(-10, 0), T(10, 0)), p1, p2), 2);
    EXPECT_TRUE(Near(p1, T(-5, 0)));
    EXPECT_TRUE(Near(p2, T(5, 0)));
    EXPECT_EQ(c.Intersection(LUGeLine(T(-10, 6), T(10, 6)), p1, p2), 0);
    EXPECT_EQ(c.Intersection(LUGeLine(T(3, 4), T(3, 4)), p1, p2), 0); // zero length: no crossing
    // Two circles of radius 5 with centres 6 apart meet at (3, +-4).
    EXPECT_EQ(c.Intersection(LUGeArc(T(6, 0), 5, 0, 2 * kPi - 1e-9), p1, p2), 2);
    // The arc of the second circle covering only its upper half meets once.
    EXPECT_EQ(c.Intersection(LUGeArc(T(6, 0), 5, 0, kPi), p1, p2), 1);
    EXPECT_TRUE(Near(p1, T(3, 4)));
    // Concentric: no single crossing.
    EXPECT_EQ(c.Intersection(LUGeArc(T(0, 0), 5, 0, kPi), p1, p2), 0);
}

class LuGeArcDb : public tdbtest::TDbTest
{
};

TEST_F(LuGeArcDb, FromArcAndCircleEntities)
{
    AcDbObjectId id = Add(new AcDbArc(AcGePoint3d(10, 0, 0), 2, 0, kPi / 2));
    ads_name name;
    ASSERT_EQ(acdbGetAdsName(name, id), Acad::eOk);
    LUGeArc a(name, 1);
    ASSERT_TRUE(a.IsValid());
    EXPECT_TRUE(Near(a.StartPoint(), T(12, 0)));
    EXPECT_TRUE(Near(a.EndPoint(), T(10, 2)));
    // An arc whose normal points down runs clockwise seen from above.
    AcDbObjectId down = Add(new AcDbArc(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, -1), 1, 0, kPi / 2));
    LUGeArc b(TEntitySet(down), 1);
    ASSERT_TRUE(b.IsValid());
    EXPECT_NEAR(b.IncludedAngle(), kPi / 2, 1e-12);
    LUGeCurveSegment sb(TEntitySet(down), 1);
    EXPECT_EQ(sb.Is(), 1);
    // The segment keeps the entity's own direction: from its start point
    // (-1,0) clockwise to (0,1).
    EXPECT_TRUE(Near(sb.StartPoint(), T(-1, 0)));
    EXPECT_TRUE(Near(sb.EndPoint(), T(0, 1)));
    EXPECT_NEAR(sb.Bulge(), -std::tan(kPi / 8), 1e-12);
    AcDbObjectId circle = Add(new AcDbCircle(AcGePoint3d(1, 1, 0), AcGeVector3d::kZAxis, 3));
    LUGeCircle c(TEntitySet(circle), 1);
    EXPECT_TRUE(Near(c.Center(), T(1, 1)));
    EXPECT_DOUBLE_EQ(c.Radius(), 3.0);
}
