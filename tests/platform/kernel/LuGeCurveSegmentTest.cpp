/*
 * Checks one segment type that can be a line, an arc, a circle or empty. An arc is given by its
 * two ends and a bulge, whose sign is the turning direction, positive for counter-clockwise. That
 * direction runs through the tests: it orders crossings, decides left and right, sets the tangent,
 * and changes sign under a mirror. Points are compared within a tolerance, since most results come
 * from trigonometry. The last test builds segments from database entities and turns one back into
 * a curve.
 */
#include "LuGeTestUtil.h"
#include "TDbFixture.h"

#include "platform/host/curves.h"
#include "platform/host/entities.h"
#include "platform/kernel/entset.h"

#include <memory>

using lugetest::kPi;
using lugetest::Near;

namespace
{
TADSGePoint3d T(double x = 0.0, double y = 0.0, double z = 0.0)
{
    return TADSGePoint3d(x, y, z);
}
} // namespace

TEST(LuGeCurveSegment, BulgeIsTheTangentOfAQuarterOfTheIncludedAngle)
{
    // From (0,0) to (2,0) with bulge 1: a half circle turning counter-
    // clockwise, so it passes below the chord.
    LUGeCurveSegment half(T(0, 0), T(2, 0), 1.0);
    // Is() gives the kind: 0 for a line, 1 for an arc, 2 for a circle.
    EXPECT_EQ(half.Is(), 1);
    // Bulge 1 is tan(45°), so the included angle is 180°. The chord of 2 is then the diameter,
    // which gives radius 1 and a length of pi.
    EXPECT_TRUE(Near(half.Center(), T(1, 0)));
    EXPECT_DOUBLE_EQ(half.Radius(), 1.0);
    EXPECT_TRUE(Near(half.MidPoint(), T(1, -1)));
    EXPECT_NEAR(half.Length(), kPi, 1e-12);
    // A quarter clockwise from (1,0) to (0,1): bulge -tan(pi/8), centre (1,1).
    LUGeCurveSegment q(T(1, 0), T(0, 1), -std::tan(kPi / 8));
    EXPECT_TRUE(Near(q.Center(), T(1, 1)));
    EXPECT_NEAR(q.Radius(), 1.0, 1e-12);
    // The midpoint lies one radius from the centre (1,1) towards the origin, at about (0.293,
    // 0.293).
    EXPECT_TRUE(Near(q.MidPoint(), T(1 - std::sqrt(0.5), 1 - std::sqrt(0.5)), 1e-12));
    EXPECT_DOUBLE_EQ(LUGeBulgeFromAngle(kPi), 1.0);
    // The sign passes through the conversion: bulge -1 is a half turn clockwise.
    EXPECT_DOUBLE_EQ(LUGeAngleFromBulge(-1.0), -kPi);
    // Kinds: a tiny bulge is a line; circle and empty segments.
    EXPECT_EQ(LUGeCurveSegment(T(0, 0), T(1, 0), 1e-12).Is(), 0);
    EXPECT_EQ(LUGeCurveSegment(LUGeCircle(T(0, 0), 2)).Is(), 2);
    LUGeCurveSegment empty(1);
    // An empty segment reports the same kind as a line, so only IsEmpty or the ! operator tells
    // them apart.
    EXPECT_EQ(empty.Is(), 0);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(!empty);
    EXPECT_TRUE(LUGeCurveSegment().IsEmpty());
    EXPECT_EQ(empty.GetTempCurve(), nullptr);
}

TEST(LuGeCurveSegment, IntersectionsOfLinesArcsAndCircles)
{
    LUGeCurveSegment line(T(-10, 0), T(10, 0));
    LUGeCurveSegment upper(T(5, 0), T(-5, 0), 1.0); // upper half of radius 5 about the origin
    LUGeCurveSegment circle(LUGeCircle(T(0, 0), 5));
    struct Case
    {
        const char* what;
        LUGeCurveSegment a, b;
        // 1 keeps to the segments as drawn; 0 extends a line to its carrier and an arc to its full
        // circle. At y = -3 the upper half has no crossing when bounded, but two when unbounded,
        // at x = ±√(25-9) = ±4.
        int flag;
        int count;
        // Crossings come in order along the first segment: the line starts at x = -10 and meets
        // (-5,0) first, the arc starts at (5,0) and meets that first. In the arc and arc row the
        // full circles, centres 6 apart, meet at (3,4) and (3,-4), and only the first lies on both
        // upper halves.
        TADSGePoint3d p1, p2;
    } cases[] = {
        {"line and line", line, LUGeCurveSegment(T(3, -1), T(3, 1)), 1, 1, T(3, 0), T()},
        {"line and line, bounded miss", line, LUGeCurveSegment(T(30, -1), T(30, 1)), 1, 0, T(), T()},
        {"parallel lines", line, LUGeCurveSegment(T(-10, 1), T(10, 1)), 1, 0, T(), T()},
        {"line and circle, in order along the line", line, circle, 1, 2, T(-5, 0), T(5, 0)},
        {"arc and line, in order along the arc", upper, line, 1, 2, T(5, 0), T(-5, 0)},
        {"line at y=3 and the upper half", LUGeCurveSegment(T(-10, 3), T(10, 3)), upper, 1, 2, T(-4, 3),
         T(4, 3)},
        {"line at y=-3 misses the upper half", LUGeCurveSegment(T(-10, -3), T(10, -3)), upper, 1, 0, T(),
         T()},
        {"unbounded: the arc's full circle", LUGeCurveSegment(T(-10, -3), T(10, -3)), upper, 0, 2, T(-4, -3),
         T(4, -3)},
        {"unbounded: the line's carrier", LUGeCurveSegment(T(0, 3), T(1, 3)), upper, 0, 2, T(-4, 3), T(4, 3)},
        {"arc and arc", upper, LUGeCurveSegment(T(11, 0), T(1, 0), 1.0), 1, 1, T(3, 4), T()},
        {"concentric arcs", upper, LUGeCurveSegment(T(3, 0), T(-3, 0), 1.0), 1, 0, T(), T()},
        {"tangent circles", circle, LUGeCurveSegment(LUGeCircle(T(8, 0), 3)), 1, 1, T(5, 0), T()},
        {"zero-length line", LUGeCurveSegment(T(5, 0), T(5, 0)), circle, 1, 0, T(), T()},
        {"empty segment", LUGeCurveSegment(1), line, 1, 0, T(), T()},
    };
    for (const auto& c : cases)
    {
        // Filled with a point that no row expects, so an output left unwritten cannot pass by
        // chance.
        TADSGePoint3d p1(-99, -99), p2(-99, -99);
        ASSERT_EQ(c.a.Intersection(c.b, p1, p2, c.flag), c.count) << c.what;
        if (c.count > 0)
        {
            EXPECT_TRUE(Near(p1, c.p1, 1e-9)) << c.what;
        }
        if (c.count > 1)
        {
            EXPECT_TRUE(Near(p2, c.p2, 1e-9)) << c.what;
        }
    }
}

TEST(LuGeCurveSegment, ProjectionSideAndTangent)
{
    LUGeCurveSegment upper(T(5, 0), T(-5, 0), 1.0);
    EXPECT_TRUE(Near(upper.ProjectToMe(T(0, 10)), T(0, 5)));
    EXPECT_TRUE(Near(upper.ProjectToMe(T(6, -1)), T(5, 0))); // off the arc: the nearer end
    EXPECT_TRUE(Near(upper.ProjectToMe(T(0, 0)), T(5, 0)));  // the centre: defined, an end
    // The point is 7 from the centre and the radius is 5, which leaves 2.
    EXPECT_DOUBLE_EQ(upper.DistanceTo(T(0, 7)), 2.0);
    // Counter-clockwise: the inside is on the left.
    EXPECT_EQ(upper.OnWhichSide(T(0, 1)), 0);
    // The results are 0 for left, 1 for right and -1 for a point on the curve itself.
    EXPECT_EQ(upper.OnWhichSide(T(0, 9)), 1);
    EXPECT_EQ(upper.OnWhichSide(T(0, 5)), -1);
    // The same arc travelled clockwise: the inside is now on the right, so the same point changes
    // side.
    LUGeCurveSegment back = upper;
    back.Reverse();
    EXPECT_EQ(back.OnWhichSide(T(0, 1)), 1);
    // At the top a counter-clockwise arc heads towards negative x, an angle of pi; reversed, it
    // heads towards positive x, an angle of 0.
    EXPECT_NEAR(upper.TangentAngleAt(T(0, 5)), kPi, 1e-12);
    EXPECT_NEAR(back.TangentAngleAt(T(0, 5)), 0.0, 1e-12);
    EXPECT_EQ(LUGeCurveSegment(T(0, 0), T(10, 0)).OnWhichSide(T(5, -2)), 1);
}

TEST(LuGeCurveSegment, TransformsAndMirrorsFlipTheBulge)
{
    LUGeCurveSegment s(T(0, 0), T(2, 0), 0.5);
    LUGeCurveSegment moved = s;
    moved.transformBy(AcGeMatrix3d::translation(AcGeVector3d(1, 1, 0)));
    EXPECT_TRUE(Near(moved.StartPoint(), T(1, 1)));
    EXPECT_DOUBLE_EQ(moved.Bulge(), 0.5);
    LUGeCurveSegment mirrored = s;
    // The plane's normal is the y axis, so this flips y. Both ends lie on y = 0 and stay put,
    // while the arc moves from below the chord to above it: the midpoint goes from (1,-0.5) to
    // (1,0.5).
    mirrored.transformBy(AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 1, 0))));
    EXPECT_DOUBLE_EQ(mirrored.Bulge(), -0.5);
    EXPECT_TRUE(Near(mirrored.MidPoint(), T(s.MidPoint().x, -s.MidPoint().y)));
    LUGeCurveSegment c(LUGeCircle(T(1, 0), 2));
    // Scales about the origin, so the centre moves from x = 1 to x = 3 as the radius grows from 2
    // to 6.
    c.transformBy(AcGeMatrix3d::scaling(3.0));
    EXPECT_TRUE(Near(c.Center(), T(3, 0)));
    EXPECT_DOUBLE_EQ(c.Radius(), 6.0);
}

TEST(LuGeCurveSegment, EqualityTakesALineAsItsReversal)
{
    LUGeCurveSegment a(T(0, 0), T(10, 0));
    // Reversed and also short by 0.0005 at one end; equality accepts both at once. An end that is
    // off by 1 is not accepted.
    LUGeCurveSegment b(T(10, 0), T(0.0005, 0));
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == LUGeCurveSegment(T(0, 0), T(10, 1)));
    LUGeCurveSegment arc(T(5, 0), T(-5, 0), 1.0);
    LUGeCurveSegment arcBack = arc;
    // Reversal swaps the ends along with the turn, so the arc still covers the upper half.
    // Negating the bulge alone, as in the next check, gives the lower half.
    arcBack.Reverse();
    EXPECT_TRUE(arc == arcBack);                                    // the same arc travelled the other way
    EXPECT_FALSE(arc == LUGeCurveSegment(T(5, 0), T(-5, 0), -1.0)); // the lower half
    EXPECT_FALSE(arc == LUGeCurveSegment(T(5, 0), T(-5, 0)));
    EXPECT_TRUE(LUGeCurveSegment(LUGeCircle(T(1, 1), 2)) == LUGeCurveSegment(LUGeCircle(T(1, 1), 2.0004)));
    // Two empty segments are equal, whichever constructor made them.
    EXPECT_TRUE(LUGeCurveSegment(1) == LUGeCurveSegment());
}

class LuGeCurveSegmentDb : public tdbtest::TDbTest
{
};

TEST_F(LuGeCurveSegmentDb, FromEntitiesWithFlagOneAndBackAsATemporaryCurve)
{
    AcDbObjectId line = Add(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(3, 4, 0)));
    AcDbObjectId arc = Add(new AcDbArc(AcGePoint3d(0, 0, 0), 2, 0, kPi / 2));
    AcDbObjectId circle = Add(new AcDbCircle(AcGePoint3d(5, 5, 0), AcGeVector3d::kZAxis, 1));
    // A point entity, despite the variable's name. It is no curve, so the segment built from it is
    // empty.
    AcDbObjectId text = Add(new AcDbPoint(AcGePoint3d(1, 1, 0)));
    LUGeCurveSegment sl(TEntitySet(line), 1), sa(TEntitySet(arc), 1), sc(TEntitySet(circle), 1),
        sp(TEntitySet(text), 1);
    EXPECT_EQ(sl.Is(), 0);
    EXPECT_DOUBLE_EQ(sl.Length(), 5.0);
    EXPECT_EQ(sa.Is(), 1);
    EXPECT_TRUE(Near(sa.StartPoint(), T(2, 0)));
    // A quarter turn has bulge tan(90°/4), which is tan(pi/8), and it is positive because the
    // entity runs counter-clockwise.
    EXPECT_NEAR(sa.Bulge(), std::tan(kPi / 8), 1e-12);
    EXPECT_EQ(sc.Is(), 2);
    EXPECT_TRUE(sp.IsEmpty());
    // The caller owns the temporary curve, so it is held in a smart pointer that deletes it.
    std::unique_ptr<AcDbCurve> back(sa.GetTempCurve());
    // The cast gives null if the curve is not an arc, so that is asserted before hostArc is used.
    AcDbArc* hostArc = AcDbArc::cast(back.get());
    ASSERT_NE(hostArc, nullptr);
    EXPECT_NEAR(hostArc->radius(), 2.0, 1e-12);
    EXPECT_NEAR(hostArc->startAngle(), 0.0, 1e-12);
    EXPECT_NEAR(hostArc->endAngle(), kPi / 2, 1e-12);
}
