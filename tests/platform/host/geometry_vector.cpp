/*
 * Checks the vector and point types on values that can be worked out by hand: angles, parallel and
 * perpendicular tests, rotation, tolerance comparison and conversions. Comparisons called without
 * a tolerance read AcGeContext::gTol, which is state shared by the tests. A test that changes it
 * therefore holds a GlobalTolGuard first, so that later tests start from the earlier value.
 */
#include "platform/host/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
constexpr double kPi = std::numbers::pi;

// Restores the global tolerance whatever a test does to it.
struct GlobalTolGuard
{
    // Copied when the guard is constructed, so the guard has to be declared before the first
    // change to gTol.
    AcGeTol saved = AcGeContext::gTol;
    ~GlobalTolGuard() { AcGeContext::gTol = saved; }
};
} // namespace

TEST(GeometryVector, AngleToWithReferenceCoversTheFullTurn)
{
    struct Case
    {
        AcGeVector3d to;
        AcGeVector3d ref;
        // Lies in [0, 2 pi). The unsigned angle is folded from it: 5 pi / 4 becomes 2 pi - 5 pi /
        // 4 = 3 pi / 4.
        double expected;
    };
    // Either component of a unit vector at 45 degrees to the axes.
    const double r = 1.0 / std::sqrt(2.0);
    const Case cases[] = {
        {{1, 0, 0}, {0, 0, 1}, 0.0},
        {{r, r, 0}, {0, 0, 1}, kPi / 4},
        {{0, 1, 0}, {0, 0, 1}, kPi / 2},
        {{-r, r, 0}, {0, 0, 1}, 3 * kPi / 4},
        {{-1, 0, 0}, {0, 0, 1}, kPi},
        {{-r, -r, 0}, {0, 0, 1}, 5 * kPi / 4},
        {{0, -1, 0}, {0, 0, 1}, 3 * kPi / 2},
        {{r, -r, 0}, {0, 0, 1}, 7 * kPi / 4},
        // Seen from below, counter-clockwise is the other way round.
        {{0, 1, 0}, {0, 0, -1}, 3 * kPi / 2},
        {{r, -r, 0}, {0, 0, -1}, kPi / 4},
        // Lengths do not matter.
        {{0, -5, 0}, {0, 0, 3}, 3 * kPi / 2},
    };
    for (const Case& c : cases)
    {
        const double a = AcGeVector3d::kXAxis.angleTo(c.to, c.ref);
        EXPECT_NEAR(a, c.expected, 1e-12) << "to (" << c.to.x << "," << c.to.y << ") ref z " << c.ref.z;
        EXPECT_GE(a, 0.0);
        EXPECT_LT(a, 2 * kPi);
        // Without a reference the angle is unsigned.
        EXPECT_NEAR(AcGeVector3d::kXAxis.angleTo(c.to), std::min(c.expected, 2 * kPi - c.expected), 1e-12);
    }
}

TEST(GeometryVector, AngleToNearlyCoincidentStaysBelowFullTurn)
{
    // The exact angle is a full turn less 1e-17, which a double rounds to 2 pi itself. The result
    // still has to stay below 2 pi.
    const AcGeVector3d v(1, -1e-17, 0);
    const double a = AcGeVector3d::kXAxis.angleTo(v, AcGeVector3d::kZAxis);
    EXPECT_LT(a, 2 * kPi);
    EXPECT_GE(a, 0.0);
}

TEST(GeometryVector, TwoDimensionalAngleRunsFromZeroToFullTurn)
{
    EXPECT_DOUBLE_EQ(AcGeVector2d(1, 0).angle(), 0.0);
    EXPECT_DOUBLE_EQ(AcGeVector2d(0, 1).angle(), kPi / 2);
    EXPECT_DOUBLE_EQ(AcGeVector2d(-1, 0).angle(), kPi);
    // Not -pi / 2 as std::atan2 would give: the range starts at zero.
    EXPECT_DOUBLE_EQ(AcGeVector2d(0, -1).angle(), 3 * kPi / 2);
    EXPECT_DOUBLE_EQ(AcGeVector2d(0, 0).angle(), 0.0);
    // Between two 2D vectors the angle is unsigned, so this is the quarter turn and not 3 pi / 2.
    EXPECT_NEAR(AcGeVector2d(1, 0).angleTo(AcGeVector2d(0, -1)), kPi / 2, 1e-15);
}

TEST(GeometryVector, ParallelUsesTheVectorToleranceOnDirections)
{
    GlobalTolGuard guard;
    const AcGeVector3d x(10, 0, 0);
    // Off by 1e-4 radians; lengths must not change the answer.
    const AcGeVector3d nearly(1000 * std::cos(1e-4), 1000 * std::sin(1e-4), 0);
    // The default vector tolerance of 1e-10 is far below the 1e-4 between the directions, while
    // the loose 1e-3 is above it.
    EXPECT_FALSE(x.isParallelTo(nearly));
    AcGeTol loose;
    loose.setEqualVector(1e-3);
    EXPECT_TRUE(x.isParallelTo(nearly, loose));
    EXPECT_TRUE(x.isParallelTo(-nearly, loose)); // opposite still parallel
    EXPECT_FALSE(x.isCodirectionalTo(-nearly, loose));
    EXPECT_TRUE(x.isCodirectionalTo(nearly, loose));

    // The same call without a tolerance changes its answer with the global: 1e-3 admits the 1e-4
    // difference and 1e-5 does not.
    AcGeContext::gTol.setEqualVector(1e-3);
    EXPECT_TRUE(x.isParallelTo(nearly)); // the default follows the global
    AcGeContext::gTol.setEqualVector(1e-5);
    EXPECT_FALSE(x.isParallelTo(nearly));
}

TEST(GeometryVector, ZeroVectorHasNoDirection)
{
    const AcGeVector3d zero;
    EXPECT_TRUE(zero.isZeroLength());
    EXPECT_FALSE(zero.isParallelTo(AcGeVector3d::kXAxis));
    EXPECT_FALSE(AcGeVector3d::kXAxis.isParallelTo(zero));
    // The dot product is 0 here, so a test on that alone would call the two perpendicular.
    EXPECT_FALSE(zero.isPerpendicularTo(AcGeVector3d::kXAxis));
    AcGeVector3d v = zero;
    // Dividing by the zero length would give NaN; the vector stays zero instead.
    v.normalize();
    EXPECT_EQ(v.x, 0.0);
    EXPECT_FALSE(std::isnan(zero.normal().x));
}

TEST(GeometryVector, PerpendicularAndCross)
{
    const AcGeVector3d a(2, 0, 0), b(0, 3, 0);
    EXPECT_TRUE(a.isPerpendicularTo(b));
    EXPECT_TRUE(a.crossProduct(b).isCodirectionalTo(AcGeVector3d::kZAxis));
    EXPECT_DOUBLE_EQ(a.crossProduct(b).length(), 6.0);
    EXPECT_FALSE(a.isPerpendicularTo(AcGeVector3d(1, 1, 0)));
    // The first vector lies on the Z axis and the last close to it, where a cross product with Z
    // alone would be zero or very short.
    for (const AcGeVector3d& v : {AcGeVector3d(0, 0, 1), AcGeVector3d(1, 2, 3), AcGeVector3d(0.001, 0, -1)})
        EXPECT_TRUE(v.perpVector().isPerpendicularTo(v));
}

TEST(GeometryVector, RotateByTurnsRightHandedAboutTheAxis)
{
    AcGeVector3d v = AcGeVector3d::kXAxis;
    v.rotateBy(kPi / 2, AcGeVector3d::kZAxis);
    EXPECT_TRUE(v.isEqualTo(AcGeVector3d::kYAxis, AcGeTol(1e-12, 1e-12)));
    // The rotation works in place, so this one starts from the Y axis. The axis length of 7 has no
    // effect on the turn.
    v.rotateBy(kPi / 2, AcGeVector3d(1, 0, 0) * 7);
    EXPECT_TRUE(v.isEqualTo(AcGeVector3d::kZAxis, AcGeTol(1e-12, 1e-12)));

    AcGePoint3d p(2, 1, 5);
    // Half a turn about the vertical through (1, 1) takes x from 2 to 0 and leaves z at 5.
    p.rotateBy(kPi, AcGeVector3d::kZAxis, AcGePoint3d(1, 1, 0));
    EXPECT_TRUE(p.isEqualTo(AcGePoint3d(0, 1, 5), AcGeTol(1e-12, 1e-12)));

    AcGePoint2d q(2, 1);
    // The offset from the centre turns from (1, 0) to (0, 1), which gives (1, 2).
    q.rotateBy(kPi / 2, AcGePoint2d(1, 1));
    EXPECT_TRUE(q.isEqualTo(AcGePoint2d(1, 2), AcGeTol(1e-12, 1e-12)));
}

TEST(GeometryVector, PointEqualityUsesThePointTolerance)
{
    GlobalTolGuard guard;
    const AcGePoint3d a(1, 2, 3), b(1, 2, 3.001);
    EXPECT_FALSE(a.isEqualTo(b));
    // The points differ by 0.001 in z. The first argument of AcGeTol is the point tolerance, the
    // second the vector tolerance.
    EXPECT_TRUE(a.isEqualTo(b, AcGeTol(0.01, 1e-10)));
    EXPECT_FALSE(a.isEqualTo(b, AcGeTol(1e-10, 0.01))); // the vector tolerance is not used
    AcGeContext::gTol.setEqualPoint(0.01);
    EXPECT_TRUE(a == b);
    // A newly made AcGeTol keeps its own defaults and does not pick up the changed global.
    EXPECT_DOUBLE_EQ(AcGeTol().equalPoint(), 1e-10);
    EXPECT_DOUBLE_EQ(AcGeTol().equalVector(), 1e-10);
}

TEST(GeometryVector, PointVectorArithmeticAndConversions)
{
    const AcGePoint3d p(1, 2, 3), q(4, 6, 3);
    const AcGeVector3d d = q - p;
    EXPECT_DOUBLE_EQ(d.length(), 5.0);
    EXPECT_DOUBLE_EQ(d.lengthSqrd(), 25.0);
    EXPECT_DOUBLE_EQ(p.distanceTo(q), 5.0);
    EXPECT_TRUE((p + d).isEqualTo(q));
    EXPECT_TRUE((q - d).isEqualTo(p));
    EXPECT_DOUBLE_EQ(p[2], 3.0);
    EXPECT_TRUE(p.convert2d().isEqualTo(AcGePoint2d(1, 2)));
    EXPECT_TRUE(AcGePoint2d(1, 2).asPoint3d(7).isEqualTo(AcGePoint3d(1, 2, 7)));
    EXPECT_TRUE(AcGePoint3d(AcGePoint2d(1, 2)).isEqualTo(AcGePoint3d(1, 2, 0)));
}
