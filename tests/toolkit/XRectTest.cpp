/*
 * Checks how a rectangle is worked out from two opposite corners and an angle in degrees, and how
 * a grid of points is laid inside it. The XRect tests build a rectangle and read its public
 * fields, its outline and the angles GetAngle writes. The GetRectInsPt tests pass the same kind of
 * corners with row and column counts, a list to fill and a mode, then check the return value
 * together with the list.
 */
#include "toolkit/XRect.h"
#include "tests/toolkit/PointMatchers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace
{
// Pi rounded to float precision and widened back to double. The start and end angles are compared
// exactly, so std::numbers::pi, about 9e-8 smaller, would fail.
constexpr double kPiF = 3.1415927410125732;
constexpr double kHalfPiF = 1.5707963705062866;
// Rounded on its own: 1.5 * kPiF gives 4.71238911..., which is not this value and would fail the
// exact comparison below.
constexpr double kThreeHalfPiF = 4.71238899230957;
constexpr double kTwoPiF = 6.2831854820251465;

::testing::AssertionResult Near(const TADSGePoint3d& a, const TADSGePoint3d& b, double tol = 1e-6)
{
    return NearPoint(a, b, tol);
}
} // namespace

TEST(XRectTest, WorksOutCornersAndSidesOfAnUprightRectangle)
{
    XRect r(TADSGePoint3d(0, 0), TADSGePoint3d(4, 3), 0.0);
    EXPECT_NEAR(r.m_dWidth, 4, 1e-9);
    EXPECT_NEAR(r.m_dHeight, 3, 1e-9);
    EXPECT_EQ(r.m_dStartAngle, 0.0);
    EXPECT_EQ(r.m_dEndAngle, kHalfPiF);
    EXPECT_TRUE(Near(r.m_ptA, {4, 0}));
    EXPECT_TRUE(Near(r.m_ptB, {0, 3}));

    LUGePoly2D poly;
    r.AsPoly2D(poly);
    EXPECT_TRUE(poly.IsClosed());
    ASSERT_EQ(poly.Length(), 4);
    // The outline starts at m_ptB, passes the opposite corner and m_ptA, and ends at the first
    // corner.
    const TADSGePoint3d want[] = {{0, 3}, {4, 3}, {4, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(Near(poly[i], want[i])) << i;
        EXPECT_EQ(poly.GetBulge(i), 0.0);
    }
}

TEST(XRectTest, TheSidesLeadFromTheFirstCornerTowardsTheOpposite)
{
    XRect r(TADSGePoint3d(4, 3), TADSGePoint3d(0, 0), 0.0);
    // From (4, 3) the width runs 4 to the left, to (0, 3), and the height 3 down, to (4, 0), hence
    // pi and three halves of pi.
    EXPECT_EQ(r.m_dStartAngle, kPiF);
    EXPECT_EQ(r.m_dEndAngle, kThreeHalfPiF);
    EXPECT_TRUE(Near(r.m_ptA, {0, 3}));
    EXPECT_TRUE(Near(r.m_ptB, {4, 0}));
}

TEST(XRectTest, ARotatedRectangleKeepsItsCornersOnTheSides)
{
    // A 30 degree rectangle 8 by 2 from the origin.
    const double a = 30 * std::numbers::pi / 180;
    TADSGePoint3d far = TADSGePoint3d(0, 0).Polar(a, 8).Polar(a + std::numbers::pi / 2, 2);
    XRect r(TADSGePoint3d(0, 0), far, 30.0);
    EXPECT_NEAR(r.m_dWidth, 8, 1e-5);
    EXPECT_NEAR(r.m_dHeight, 2, 1e-5);
    EXPECT_TRUE(Near(r.m_ptA, TADSGePoint3d(0, 0).Polar(a, 8), 1e-5));
    EXPECT_TRUE(Near(r.m_ptB, TADSGePoint3d(0, 0).Polar(a + std::numbers::pi / 2, 2), 1e-5));
}

TEST(XRectTest, ReducesTheAngleOnceAndFoldsTheSideLine)
{
    struct Case
    {
        double degrees;
        double stored;
        double fold;
    };
    // In degrees the expected folds are 280 for 100 (360 - 80), 20 for 200 (200 - 180), and the
    // angle itself for 90 and 300.
    const double rad100 = 100 * kPiF / 180;
    const std::vector<Case> cases = {
        {360.0, 0.0, 0.0},
        // -0.005 degrees has no folding case: the fold stays 0.
        {359.995, 359.995 - 360.0, 0.0},
        {100.0, 100.0, kTwoPiF - (kPiF - rad100)},
        {90.0, 90.0, kHalfPiF},
        {200.0, 200.0, 200 * kPiF / 180 - kPiF},
        {300.0, 300.0, 300 * kPiF / 180},
    };
    for (const Case& c : cases)
    {
        XRect r(TADSGePoint3d(0, 0), TADSGePoint3d(4, 3), c.degrees);
        EXPECT_DOUBLE_EQ(r.m_dAngle, c.stored) << c.degrees;
        EXPECT_NEAR(r.m_dFoldAngle, c.fold, 1e-12) << c.degrees;
    }
}

TEST(XRectTest, GetAngleLeavesOutputsWithNoCase)
{
    XRect r(TADSGePoint3d(0, 0), TADSGePoint3d(4, 3), 0.0);
    // 7, 8 and 9 are markers: an output that still holds its marker after the call was not
    // written.
    double start = 7, end = 8, fold = 9;
    r.GetAngle(-1.0, -0.5, start, end, fold);
    EXPECT_EQ(fold, 9);
    EXPECT_NEAR(start, -1.0, 1e-12);
    EXPECT_NEAR(end, -1.0 + kHalfPiF, 1e-12);

    start = 7, end = 8, fold = 9;
    r.GetAngle(0.5, 10.0, start, end, fold);
    EXPECT_EQ(start, 7);
    EXPECT_EQ(end, 8);
    EXPECT_EQ(fold, 0.5);
}

TEST(XRectInsPt, FillsRowByRowFromTheSideBP1)
{
    TADSGePointList points;
    // A point left over from earlier use must be dropped, so the length below is 6 and not 7.
    points.Append(TADSGePoint3d(99, 99));
    ASSERT_EQ(GetRectInsPt(TADSGePoint3d(0, 0), TADSGePoint3d(30, 20), 0.0, 2, 3, points, 0), 1);
    ASSERT_EQ(points.Length(), 6);
    // Rows at the centres of two parts of B-P1 (from the top down), points
    // at the centres of three parts of the width.
    const TADSGePoint3d want[] = {{5, 15}, {15, 15}, {25, 15}, {5, 5}, {15, 5}, {25, 5}};
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(Near(points[i], want[i])) << i;
}

TEST(XRectInsPt, ModeOneTakesTheCorners)
{
    TADSGePointList points;
    // Mode 0 would put these four points at x 7.5 and 22.5, y 15 and 5; mode 1 puts them on the
    // corners, top row first.
    ASSERT_EQ(GetRectInsPt(TADSGePoint3d(0, 0), TADSGePoint3d(30, 20), 0.0, 2, 2, points, 1), 1);
    ASSERT_EQ(points.Length(), 4);
    EXPECT_TRUE(Near(points[0], {0, 20}));
    EXPECT_TRUE(Near(points[1], {30, 20}));
    EXPECT_TRUE(Near(points[2], {0, 0}));
    EXPECT_TRUE(Near(points[3], {30, 0}));
}

TEST(XRectInsPt, AGridThatCannotBeLaidOutGivesZeroAndNoPoints)
{
    TADSGePointList points;
    // No height: no rows.
    EXPECT_EQ(GetRectInsPt(TADSGePoint3d(0, 0), TADSGePoint3d(30, 0), 0.0, 2, 3, points, 0), 0);
    EXPECT_EQ(points.Length(), 0);
    // No width: the rows cannot be filled; no partial grid is handed back.
    EXPECT_EQ(GetRectInsPt(TADSGePoint3d(0, 0), TADSGePoint3d(0, 20), 0.0, 2, 3, points, 0), 0);
    EXPECT_EQ(points.Length(), 0);
}

TEST(XRectInsPt, NoRowsOrNoColumnsGiveAnEmptyGrid)
{
    TADSGePointList points;
    // A count of zero returns 1, unlike a side of zero length, so a result of 1 does not promise
    // any points.
    EXPECT_EQ(GetRectInsPt(TADSGePoint3d(0, 0), TADSGePoint3d(30, 20), 0.0, 0, 3, points, 0), 1);
    EXPECT_EQ(points.Length(), 0);
    EXPECT_EQ(GetRectInsPt(TADSGePoint3d(0, 0), TADSGePoint3d(30, 20), 0.0, 2, 0, points, 0), 1);
    EXPECT_EQ(points.Length(), 0);
}
