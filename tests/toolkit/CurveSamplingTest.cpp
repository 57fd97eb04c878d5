/*
 * Checks the helpers that lay points along a line or arc, find the polyline segment under a point,
 * and read the direction of a wire. Three ways of laying points share the name GetPointList and
 * are told apart by their arguments: an int count with an int mode divides evenly, a double is a
 * fixed step, and a count followed by two doubles uses the building grid. They append to the
 * caller's list. Most line cases run along the X axis, so a plain list of x values describes the
 * result.
 */
#include "toolkit/CurveSampling.h"

#include "platform/host/curves.h"
#include "platform/host/entities.h"
#include "tests/platform/kernel/KSessionFixture.h"
#include "tests/toolkit/EntityBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace
{
constexpr double kPi = std::numbers::pi;
// Pi over two rounded to single precision, about 4.4e-8 above the double value. The arc tangent
// test below compares against exactly this.
constexpr double kHalfPiF = 1.5707963705062866;

LUGeCurveSegment Line(double x1, double y1, double x2, double y2)
{
    return LUGeCurveSegment(TADSGePoint3d(x1, y1), TADSGePoint3d(x2, y2));
}

// The upper half circle of radius r about the origin, counter-clockwise
// from (r, 0) to (-r, 0).
LUGeCurveSegment UpperHalfCircle(double r)
{
    // The last argument is the bulge, the tangent of a quarter of the included angle: tan(180 / 4
    // degrees) = 1 makes a half circle, counter-clockwise because it is positive.
    return LUGeCurveSegment(TADSGePoint3d(r, 0), TADSGePoint3d(-r, 0), 1.0);
}

// The x of each point (points on the X axis).
std::vector<double> Xs(const TADSGePointList& points)
{
    std::vector<double> xs;
    for (const TADSGePoint3d& p : points)
    {
        // A point off the axis fails here, so comparing x alone loses nothing.
        EXPECT_NEAR(p.y, 0.0, 1e-9);
        xs.push_back(p.x);
    }
    return xs;
}

void ExpectXs(const TADSGePointList& points, const std::vector<double>& want, double tol = 1e-6)
{
    std::vector<double> got = Xs(points);
    // The sizes must agree before the loop indexes both lists.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(got[i], want[i], tol) << "point " << i;
}
} // namespace

// ---------------------------------------------------------------- equal division

struct DivisionCase
{
    int count;
    int mode;
    std::vector<double> xs;
};

TEST(CurveSamplingDivision, DividesALineByMode)
{
    // With 4 points on 100, mode 0 leaves half a spacing at each end (25, so the first is at 12.5)
    // and mode 1 puts points on both ends (spacing 33.3). Mode 2 leaves a quarter of a spacing: 3
    // + 2 * 0.25 = 3.5 spacings of 28.57, so the first is at 7.14. Mode 9 gives the same result as
    // mode 1.
    const std::vector<DivisionCase> cases = {
        {4, 0, {12.5, 37.5, 62.5, 87.5}},
        {4, 1, {0, 100.0 / 3, 200.0 / 3, 100}},
        {4, 2, {100 / 3.5 * 0.25, 100 / 3.5 * 1.25, 100 / 3.5 * 2.25, 100 / 3.5 * 3.25}},
        {4, 9, {0, 100.0 / 3, 200.0 / 3, 100}},
        {1, 0, {50}},
        {1, 1, {50}},
        // No margin and a single point: the middle, not a division by zero.
        {1, 5, {50}},
        {0, 0, {}},
        {-3, 1, {}},
    };
    for (const DivisionCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "count " << c.count << " mode " << c.mode);
        TADSGePointList points;
        GetPointList(Line(0, 0, 100, 0), c.count, points, c.mode);
        ExpectXs(points, c.xs);
    }
}

// The point at -7 was there before the call and must stay in front. An empty segment adds nothing,
// even though three points are asked for.
TEST(CurveSamplingDivision, AppendsWithoutEmptyingAndSkipsEmptySegments)
{
    TADSGePointList points;
    points.Append(TADSGePoint3d(-7, 0));
    GetPointList(Line(0, 0, 10, 0), 2, points, 1);
    ExpectXs(points, {-7, 0, 10});

    GetPointList(LUGeCurveSegment(), 3, points, 0);
    EXPECT_EQ(points.Length(), 3);
}

// The division goes by arc length: a third of the points falls at 0, 5 pi and 10 pi, which puts
// the middle one at the top of the circle.
TEST(CurveSamplingDivision, DividesAnArcAlongItsLength)
{
    TADSGePointList points;
    GetPointList(UpperHalfCircle(10), 3, points, 1);
    ASSERT_EQ(points.Length(), 3);
    EXPECT_NEAR(points[0].DistanceTo({10, 0}), 0.0, 1e-6);
    EXPECT_NEAR(points[1].DistanceTo({0, 10}), 0.0, 1e-6);
    EXPECT_NEAR(points[2].DistanceTo({-10, 0}), 0.0, 1e-6);
}

// ---------------------------------------------------------------- fixed step

struct StepCase
{
    double length;
    double step;
    std::vector<double> xs;
};

TEST(CurveSamplingStep, StepsForwardAndBackwardWithoutRepeatingTheLastPoint)
{
    // A negative step starts from the far end and walks back: 10, 7, 4, 1, and the next place, -2,
    // is dropped. A step longer than the line leaves just the point it starts from.
    const std::vector<StepCase> cases = {
        // 12 lies beyond the end: no second copy of the point at 9.
        {10, 3, {0, 3, 6, 9}},
        {10, 5, {0, 5, 10}},
        {10, -5, {10, 5, 0}},
        {10, -3, {10, 7, 4, 1}},
        {10, 20, {0}},
        {10, -20, {10}},
        // 3 * 0.1 is a hair above 0.3 in floating point: still the far end.
        {0.3, 0.1, {0, 0.1, 0.2, 0.3}},
        {0.3, -0.1, {0.3, 0.2, 0.1, 0}},
    };
    for (const StepCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "length " << c.length << " step " << c.step);
        TADSGePointList points;
        GetPointList(Line(0, 0, c.length, 0), c.step, points);
        ExpectXs(points, c.xs, 1e-9);
    }
}

// A step of zero would never reach the end. Negative zero compares equal to zero, but NaN is
// unequal to everything, so a plain test for zero would let it through.
TEST(CurveSamplingStep, AStepOfZeroOrNotANumberAppendsNothing)
{
    TADSGePointList points;
    GetPointList(Line(0, 0, 10, 0), 0.0, points);
    GetPointList(Line(0, 0, 10, 0), -0.0, points);
    GetPointList(Line(0, 0, 10, 0), std::nan(""), points);
    EXPECT_EQ(points.Length(), 0);
}

TEST(CurveSamplingStep, StepsAlongAnArc)
{
    const double r = 10;
    TADSGePointList points;
    // The step is half of the arc's length of 10 pi, so the third point must fall on the far end
    // in spite of rounding.
    GetPointList(UpperHalfCircle(r), kPi * r / 2, points);
    ASSERT_EQ(points.Length(), 3);
    EXPECT_NEAR(points[1].DistanceTo({0, 10}), 0.0, 1e-6);
    EXPECT_NEAR(points[2].DistanceTo({-10, 0}), 0.0, 1e-6);
}

// ---------------------------------------------------------------- building grid

TEST(CurveSamplingGrid, GridStepRoundsWithinTheHundred)
{
    // The value is split at its hundreds and the rest is rounded to the step: 12.4 goes down to 0,
    // while 12.5 is exactly half of 25 and goes up. In the last line -20 rounds to 0 and leaves
    // -100.
    EXPECT_EQ(GridStep(512.4, 25), 500);
    EXPECT_EQ(GridStep(512.5, 25), 525);
    EXPECT_EQ(GridStep(1047.2, 50), 1050);
    EXPECT_EQ(GridStep(520.8, 50), 500);
    EXPECT_EQ(GridStep(-120, 50), -100);
}

struct GridCase
{
    double length;
    int count;
    // Half of the smallest spacing allowed, so 600 asks for points at least 1200 apart.
    double minHalf;
    // The points are spread further apart until the margin at the ends is no more than this.
    double maxMargin;
    std::vector<double> xs;
    bool equalMargins = true; // false where the margin is rounded onto the grid
};

TEST(CurveSamplingGrid, LaysPointsOnALineWithEqualEndMargins)
{
    // The first case is the plain one: 3000 / 3 gives a spacing of 1000 and margins of 500. In the
    // case with 600 the spacing rises to 1200 and the margins become (3000 - 2 * 1200) / 2 = 300.
    const std::vector<GridCase> cases = {
        {3000, 3, 0, 1000, {500, 1500, 2500}},
        // Widening by 25 takes 50 off each margin: 450, then 400.
        {3000, 3, 0, 400, {400, 1500, 2600}},
        // 375 -> 75 in four steps of 75, then 100 on the grid of 50.
        {3000, 4, 0, 100, {100, 1050, 2000, 2950}, false},
        // At least twice the minimum half spacing.
        {3000, 3, 600, 1000, {300, 1500, 2700}},
        // One point cannot be widened towards the margin: it stays centred.
        {3000, 1, 0, 100, {1500}},
        {3000, 0, 0, 100, {}},
    };
    for (const GridCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "count " << c.count << " max margin " << c.maxMargin);
        TADSGePointList points;
        GetPointList(Line(0, 0, c.length, 0), c.count, points, c.minHalf, c.maxMargin);
        ExpectXs(points, c.xs, 1e-6);
        // Rounding the first margin moves the whole row. In the case with four points the margins
        // are 100 in front and 50 behind, so that case is left out of this check.
        if (points.Length() > 1 && c.equalMargins)
        {
            EXPECT_NEAR(points[0].x, c.length - points.Last().x, 1e-6) << "margins differ";
        }
    }
}

TEST(CurveSamplingGrid, AVeryLowMarginLimitEndsAtOnce)
{
    TADSGePointList points;
    // Taking 50 off the margin at a time would need some 2e10 rounds to get here, so the number of
    // widenings has to be calculated. The wider tolerance below allows for the spacing of doubles
    // near 1e12, about 1e-4.
    GetPointList(Line(0, 0, 3000, 0), 3, points, 0, -1e12);
    ASSERT_EQ(points.Length(), 3);
    EXPECT_NEAR(points[0].x, 3000 - points[2].x, 1e-3);
    // So many widenings that one more does not change the count.
    GetPointList(Line(0, 0, 3000, 0), 3, points, 0, -1e300);
    // The second call appended its three points to the first three; their places are not checked.
    EXPECT_EQ(points.Length(), 6);
}

// The point at arc distance d on the upper half circle of radius r.
TADSGePoint3d OnHalfCircle(double r, double d)
{
    // Arc distance divided by the radius is the angle from (r, 0).
    return {r * std::cos(d / r), r * std::sin(d / r)};
}

TEST(CurveSamplingGrid, LaysPointsOnAnArcByChords)
{
    const double r = 1000;
    // L = 3141.59: spacing 1047 -> 1050, margin 520.8 -> 500, as chords.
    TADSGePointList points;
    GetPointList(UpperHalfCircle(r), 3, points, 0, 1000);
    // Margin and spacing are straight distances. A chord c on radius r covers an arc of 2r *
    // asin(c / 2r), so the chord of 500 covers about 505.4 along the circle.
    const double e = 2 * r * std::asin(500 / (2 * r));
    const double h = 2 * r * std::asin(1050 / (2 * r));
    ASSERT_EQ(points.Length(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_LT(points[i].DistanceTo(OnHalfCircle(r, e + i * h)), 1e-6) << i;
}

TEST(CurveSamplingGrid, WideningOnAnArcTakesTheSameOffBothMargins)
{
    const double r = 1000;
    // Margin 520.8 goes down by 25 * (3 - 1) per widening of 50: five steps
    // to 270.8 (spacing 1300), then 250 on the grid.
    TADSGePointList points;
    // Four widenings leave a margin of 320.8, still above the limit of 300, so a fifth is needed.
    // Five times 50 on the first spacing of 1050 gives the 1300 used below.
    GetPointList(UpperHalfCircle(r), 3, points, 0, 300);
    const double e = 2 * r * std::asin(250 / (2 * r));
    const double h = 2 * r * std::asin(1300 / (2 * r));
    ASSERT_EQ(points.Length(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_LT(points[i].DistanceTo(OnHalfCircle(r, e + i * h)), 1e-6) << i;
}

TEST(CurveSamplingGrid, AChordLongerThanTheDiameterGivesHalfTheCircle)
{
    // Spacing 60 -> 50 on a circle of diameter 20.
    TADSGePointList points;
    // A chord of 50 on a diameter of 20 would need asin(2.5), which is NaN. It is taken as half
    // the circle instead, so the two points land on opposite ends.
    GetPointList(UpperHalfCircle(10), 2, points, 30, 1000);
    ASSERT_EQ(points.Length(), 2);
    for (const TADSGePoint3d& p : points)
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_LT(points[0].DistanceTo({10, 0}), 1e-6);
    EXPECT_LT(points[1].DistanceTo({-10, 0}), 1e-6);
}

TEST(CurveSamplingGrid, PointsBeyondTheArcStayOnItsCircle)
{
    // A spacing wider than the arc allows puts the first point before its
    // start and the last beyond its end.
    TADSGePointList points;
    // The spacing is 2000, the full diameter, and two of them need 4000 on an arc 3141.6 long. The
    // margin is then about -429 before rounding, so the row starts ahead of the arc.
    GetPointList(UpperHalfCircle(1000), 3, points, 1000, 1000);
    ASSERT_EQ(points.Length(), 3);
    for (const TADSGePoint3d& p : points)
        EXPECT_NEAR(p.DistanceTo({0, 0}), 1000, 1e-6);
    // The arc starts at (r, 0) and runs upwards, so a point before its start lies below the X
    // axis.
    EXPECT_LT(points[0].y, 0.0);
}

// A full circle, a count of zero and a negative count each append nothing. They share one list, so
// its length of zero covers all three calls.
TEST(CurveSamplingGrid, CirclesAndCountsBelowOneGiveNothing)
{
    TADSGePointList points;
    GetPointList(LUGeCurveSegment(LUGeCircle(TADSGePoint3d(0, 0), 1000)), 3, points, 0, 1000);
    GetPointList(UpperHalfCircle(1000), 0, points, 0, 1000);
    GetPointList(UpperHalfCircle(1000), -2, points, 0, 1000);
    EXPECT_EQ(points.Length(), 0);
}

// ---------------------------------------------------------------- segment under a point

class CurveSamplingSegByPt : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // (0,0) -> (10,0), then a counter-clockwise half circle about
        // (10,5) through (15,5) to (10,10).
        poly.Append(TADSGePoint3d(0, 0), 0.0);
        // The bulge belongs to the segment that starts at its vertex, so this one shapes the half
        // circle from (10,0) to (10,10).
        poly.Append(TADSGePoint3d(10, 0), 1.0);
        poly.Append(TADSGePoint3d(10, 10), 0.0);
    }
    LUGePoly2D poly;
};

TEST_F(CurveSamplingSegByPt, FindsTheLineAndItsDirection)
{
    // No direction in these tests comes near 99, so a value still standing there shows that the
    // angle was not written.
    double angle = 99;
    LUGeCurveSegment seg = GetSegByPt(poly, TADSGePoint3d(5, 0), angle);
    EXPECT_EQ(seg.Is(), LUGeCurveSegment::kLine);
    EXPECT_EQ(seg.EndPoint(), TADSGePoint3d(10, 0));
    EXPECT_NEAR(angle, 0.0, 1e-12);

    angle = 99;
    seg = GetSegByPt(poly, TADSGePoint3d(0, 0), angle);
    EXPECT_EQ(seg.StartPoint(), TADSGePoint3d(0, 0));
}

// The vertex (10,0) belongs to both the line and the arc. The earlier segment wins, so callers get
// the line that ends there.
TEST_F(CurveSamplingSegByPt, AVertexGivesTheSegmentEndingThere)
{
    double angle = 99;
    LUGeCurveSegment seg = GetSegByPt(poly, TADSGePoint3d(10, 0), angle);
    EXPECT_EQ(seg.Is(), LUGeCurveSegment::kLine);
    EXPECT_EQ(seg.StartPoint(), TADSGePoint3d(0, 0));
}

TEST_F(CurveSamplingSegByPt, OnTheArcTheDirectionIsItsTangent)
{
    double angle = 99;
    LUGeCurveSegment seg = GetSegByPt(poly, TADSGePoint3d(15, 5), angle);
    EXPECT_EQ(seg.Is(), LUGeCurveSegment::kArc);
    // At (15,5) the tangent points straight up. EXPECT_DOUBLE_EQ allows only a few units in the
    // last place, so the result must carry the single precision value and not the exact half pi.
    EXPECT_DOUBLE_EQ(angle, kHalfPiF);
}

// The caller's angle must be left alone when nothing is found, so the empty segment is the sign to
// test for.
TEST_F(CurveSamplingSegByPt, OffThePolylineGivesTheEmptySegment)
{
    double angle = 99;
    LUGeCurveSegment seg = GetSegByPt(poly, TADSGePoint3d(5, 3), angle);
    EXPECT_TRUE(seg.IsEmpty());
    EXPECT_EQ(angle, 99);
}

// ---------------------------------------------------------------- wire direction

class CurveSamplingLineAngle : public KSessionTest
{
protected:
    AcDbObjectId addArc(double x, double y, double r, double a1, double a2)
    {
        return AppendToModel(new AcDbArc(AcGePoint3d(x, y, 0), r, a1, a2));
    }
};

TEST_F(CurveSamplingLineAngle, ALineGivesItsDirectionWithoutAMessage)
{
    EXPECT_NEAR(GetLineAngle(TEntitySet(addLine(0, 0, 0, 10))), kPi / 2, 1e-12);
    // From (5,5) to (0,0) the direction is 225 degrees, given as 5 pi / 4 and not as the equal -3
    // pi / 4.
    EXPECT_NEAR(GetLineAngle(TEntitySet(addLine(5, 5, 0, 0))), 5 * kPi / 4, 1e-12);
    EXPECT_TRUE(records(L"messagebox").empty());
}

TEST_F(CurveSamplingLineAngle, AnArcGivesTheDirectionFromItsStartToItsEnd)
{
    // From (10,0) to (0,10) the chord points at 135 degrees. The tangent at the start would give
    // 90, so the two cannot be confused.
    EXPECT_NEAR(GetLineAngle(TEntitySet(addArc(0, 0, 10, 0, kPi / 2))), 3 * kPi / 4, 1e-12);
}
