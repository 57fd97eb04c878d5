/*
 * Checks the point helpers: angle and polar against each other around the circle, then distance,
 * and the conversions between the plain arrays and the class forms. Angles are in radians, run
 * counterclockwise from the X axis and stay below a full turn. Angle and polar work in the XY
 * plane, while distance uses all three coordinates.
 */
#include "platform/host/ads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
constexpr double kPi = std::numbers::pi;
}

TEST(AdsPoints, AngleAndPolarInEveryQuadrant)
{
    struct Case
    {
        double dx, dy;
        double angle;
    };
    // In the last case dy/dx is the square root of 3, the tangent of 60 degrees, so the angle is
    // not a multiple of 45.
    const Case cases[] = {
        {1, 0, 0},
        {1, 1, kPi / 4},
        {0, 1, kPi / 2},
        {-1, 1, 3 * kPi / 4},
        {-1, 0, kPi},
        {-1, -1, 5 * kPi / 4},
        {0, -1, 3 * kPi / 2},
        {1, -1, 7 * kPi / 4},
        {3, std::sqrt(3.0) * 3, kPi / 3},
    };
    const ads_point base = {10, 20, 5};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        // z differs: the angle is taken in the XY plane.
        const ads_point to = {base[X] + c.dx, base[Y] + c.dy, -40};
        EXPECT_NEAR(acutAngle(base, to), c.angle, 1e-12);

        ads_point out;
        const double dist = std::hypot(c.dx, c.dy);
        EXPECT_EQ(acutPolar(base, c.angle, dist, out), RTNORM);
        EXPECT_NEAR(out[X], to[X], 1e-12);
        EXPECT_NEAR(out[Y], to[Y], 1e-12);
        EXPECT_EQ(out[Z], base[Z]); // polar keeps the base elevation
    }
}

TEST(AdsPoints, EdgeCases)
{
    const ads_point p = {1, 1, 0};
    const ads_point above = {1, 1, 9};
    EXPECT_EQ(acutAngle(p, above), 0.0); // coincident in XY
    const ads_point justBelowAxis = {2, 1 - 1e-17, 0};
    EXPECT_LT(acutAngle(p, justBelowAxis), 2 * kPi);

    // Negative angles and distances go the other way round.
    ads_point out;
    acutPolar(p, -kPi / 2, 2, out);
    EXPECT_NEAR(out[Y], -1, 1e-12);
    // 1 + (-2) gives -1: a negative distance steps backwards along the angle.
    acutPolar(p, 0, -2, out);
    EXPECT_NEAR(out[X], -1, 1e-12);

    // The result may be the point itself.
    ads_point q = {0, 0, 3};
    // Base and result are the same array here, so the base must be read before it is overwritten.
    acutPolar(q, kPi / 2, 5, q);
    EXPECT_NEAR(q[X], 0, 1e-12);
    EXPECT_NEAR(q[Y], 5, 1e-12);
    EXPECT_EQ(q[Z], 3);

    const ads_point a = {1, 2, 3}, b = {4, 6, 15};
    // The differences are 3, 4 and 12, and 9 + 16 + 144 = 169 is 13 squared.
    EXPECT_DOUBLE_EQ(acutDistance(a, b), 13.0);
}

TEST(AdsPoints, ConversionsToTheClassForms)
{
    const ads_point a = {1, 2, 3};
    AcGePoint3d p = asPnt3d(a);
    EXPECT_TRUE(p.isEqualTo(AcGePoint3d(1, 2, 3)));
    p.x = 7;
    ads_point back;
    asAdsPoint(p, back);
    EXPECT_EQ(back[X], 7);
    EXPECT_EQ(asDblArray(p)[Z], 3);
    EXPECT_TRUE(asPnt2d(a).isEqualTo(AcGePoint2d(1, 2)));

    ads_name n = {3, 4}, m;
    // Copies the first name into the second.
    ads_name_set(n, m);
    EXPECT_TRUE(ads_name_equal(n, m));
    ads_name_clear(m);
    EXPECT_TRUE(ads_name_nil(m));
}
