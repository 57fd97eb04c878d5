// Point-on-curve tests, position codes, the inside test, and the small
// point and angle operations.
#include "platform/kernel/ktypes.h"
#include "platform/kernel/zorgelib.h"
#include "toolkit/PickHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Pins down the exact limits of the geometry helpers: which points count as on a curve, which code
// describes a point's place on it, and whether a point is inside an outline. The values sit just
// within and just beyond each tolerance, so a changed limit or a strict comparison made loose
// shows up as a failure. The functions are called directly on small shapes, with no drawing behind
// them. Only the inside test depends on shared state, a global calculation mode, and it runs once
// in each mode.
constexpr double kPi = 3.14159265358979323846;
// About 1.7e-7 more than the double 2pi. NormalizeAngle is checked to 1e-12, so its expected
// values have to be built from this turn.
constexpr double kT = 6.2831854820251465; // 2pi in single precision

TADSGePoint3d P(double x, double y, double z = 0.0)
{
    return TADSGePoint3d(x, y, z);
}

// The circle is centred on the origin, so this only suits arcs and circles placed there.
TADSGePoint3d onCircle(double r, double angle)
{
    return P(r * std::cos(angle), r * std::sin(angle));
}

// ---------------------------------------------------------------- point on curve

TEST(PickHelpersGeomTest, PointOnLineAllowsHalfTheToleranceBeyondTheEnds)
{
    LUGeLine line(P(0, 0), P(10, 0));
    struct Case
    {
        TADSGePoint3d pt;
        int expected;
        const char* what;
    };
    // Two limits are at work. Past an end, the distances to both ends may exceed the length by
    // less than 1, and an overshoot counts twice: 0.4 gives 0.8. Beside the line that sum hardly
    // grows, only about 0.24 at (5, 1.1), so the distance from the line is what rejects that
    // point.
    const Case cases[] = {
        {P(5, 0), 1, "middle"},
        {P(0, 0), 1, "start"},
        {P(5, 0.9), 1, "beside, within tol"},
        {P(5, 1.1), 0, "beside, beyond tol"},
        {P(10.4, 0), 1, "overshoot 0.4: sum exceeds the length by 0.8"},
        {P(10.6, 0), 0, "overshoot 0.6: by 1.2"},
        {P(-0.45, 0), 1, "before the start"},
        {P(-0.55, 0), 0, "too far before the start"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPtOnLine(c.pt, line, 1.0), c.expected) << c.what;
}

TEST(PickHelpersGeomTest, PointOnCircleIsStrictlyWithinTolerance)
{
    LUGeCircle circle(P(0, 0), 10);
    EXPECT_EQ(IsPtOnCircle(P(0, 10), circle, 0.5), 1);
    EXPECT_EQ(IsPtOnCircle(P(10.4, 0), circle, 0.5), 1);
    EXPECT_EQ(IsPtOnCircle(P(9.6, 0), circle, 0.5), 1);
    // Off by exactly 0.5, the tolerance itself, which is already too far.
    EXPECT_EQ(IsPtOnCircle(P(10.5, 0), circle, 0.5), 0);
    EXPECT_EQ(IsPtOnCircle(P(0, 0), circle, 0.5), 0);
}

TEST(PickHelpersGeomTest, PointOnArcExcludesTheEndAngles)
{
    // 350 degrees to 10 degrees: across angle 0.
    LUGeArc across(P(0, 0), 10, 350 * kPi / 180, 10 * kPi / 180);
    // The start angle is larger than the end angle, so a plain start < angle < end comparison
    // would reject this point.
    EXPECT_EQ(IsPtOnArc(P(10, 0), across, 0.1), 1) << "0 degrees";
    EXPECT_EQ(IsPtOnArc(onCircle(10, 355 * kPi / 180), across, 0.1), 1);
    EXPECT_EQ(IsPtOnArc(onCircle(10, 5 * kPi / 180), across, 0.1), 1);
    EXPECT_EQ(IsPtOnArc(P(-10, 0), across, 0.1), 0) << "180 degrees";
    EXPECT_EQ(IsPtOnArc(P(10.5, 0), across, 0.1), 0) << "off the radius";

    // Ends at angles the host gives exactly (0, pi/2, pi).
    LUGeArc quarter(P(0, 0), 10, 0, kPi / 2);
    EXPECT_EQ(IsPtOnArc(P(10, 0), quarter, 0.1), 0) << "at the start angle";
    EXPECT_EQ(IsPtOnArc(P(0, 10), quarter, 0.1), 0) << "at the end angle";
    EXPECT_EQ(IsPtOnArc(onCircle(10, kPi / 4), quarter, 0.1), 1);
    LUGeArc wrapping(P(0, 0), 10, kPi, kPi / 2);
    EXPECT_EQ(IsPtOnArc(P(-10, 0), wrapping, 0.1), 0) << "at the start angle";
    EXPECT_EQ(IsPtOnArc(P(0, 10), wrapping, 0.1), 0) << "at the end angle";
    // The arc runs three quarters of a turn from pi to pi/2, and this point at 3pi/2 is inside the
    // sweep.
    EXPECT_EQ(IsPtOnArc(P(0, -10), wrapping, 0.1), 1);
}

TEST(PickHelpersGeomTest, LineOnLineLooksAtTheFirstLinesEnds)
{
    LUGeLine base(P(0, 0), P(10, 0));
    // No tolerance is passed: the limit is built in and strict, so 1.9 apart passes and 2.0 does
    // not. Both ends of the first line have to lie on the second.
    EXPECT_EQ(Is2LineOnLine(LUGeLine(P(2, 0), P(8, 0)), base), 1);
    EXPECT_EQ(Is2LineOnLine(LUGeLine(P(0, 1.9), P(10, 1.9)), base), 1);
    EXPECT_EQ(Is2LineOnLine(LUGeLine(P(0, 2), P(10, 2)), base), 0) << "2.0 apart";
    EXPECT_EQ(Is2LineOnLine(LUGeLine(P(0, 3), P(10, 3)), base), 0);
    EXPECT_EQ(Is2LineOnLine(LUGeLine(P(0, 0), P(10, 5)), base), 0) << "one end off";
    // Not symmetric: the longer line does not lie on the shorter one.
    LUGeLine longer(P(0, 0), P(20, 0));
    EXPECT_EQ(Is2LineOnLine(base, longer), 1);
    // The end at (20, 0) lies 10 beyond the shorter line, so swapping the arguments changes the
    // answer.
    EXPECT_EQ(Is2LineOnLine(longer, base), 0);
}

TEST(PickHelpersGeomTest, ArcOnArcComparesCentresAndRadiiOnly)
{
    // The angles play no part. Radii may differ by 0.05 but not by 0.2, while the centres must
    // agree far more closely: 0.0005 passes and 0.01 fails.
    LUGeArc a(P(5, 5), 10, 0, kPi / 2);
    EXPECT_EQ(Is2ArcOnArc(a, LUGeArc(P(5, 5), 10, kPi, 3 * kPi / 2)), 1) << "no overlap, same circle";
    EXPECT_EQ(Is2ArcOnArc(a, LUGeArc(P(5, 5), 10.05, 0, kPi / 2)), 1);
    EXPECT_EQ(Is2ArcOnArc(a, LUGeArc(P(5, 5), 10.2, 0, kPi / 2)), 0);
    EXPECT_EQ(Is2ArcOnArc(a, LUGeArc(P(5.0005, 5), 10, 0, kPi / 2)), 1) << "within the point tolerance";
    EXPECT_EQ(Is2ArcOnArc(a, LUGeArc(P(5.01, 5), 10, 0, kPi / 2)), 0);
}

// ---------------------------------------------------------------- position codes

TEST(PickHelpersGeomTest, PositionOnLine)
{
    LUGeLine line(P(0, 0), P(10, 0));
    struct Case
    {
        TADSGePoint3d pt;
        int code;
    };
    // Code 1 is the start, 2 the end, 3 between them, 4 on the line's extension and 0 off the
    // line. The ends take precedence: (0.0005, 0) lies between them but is close enough to the
    // start to give 1.
    const Case cases[] = {
        {P(5, 0), 3},  {P(0.0005, 0), 1}, {P(0, 0.0009), 1}, {P(10, 0.0002), 2},
        {P(20, 0), 4}, {P(-3, 0), 4},     {P(5, 1), 0},      {P(20, 0.002), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetPtPosOnLine(c.pt, line), c.code) << c.pt.x << "," << c.pt.y;
}

TEST(PickHelpersGeomTest, PositionOnArc)
{
    LUGeArc quarter(P(0, 0), 10, 0, kPi / 2);
    EXPECT_EQ(GetPtPosOnArc(P(10, 0), quarter), 1);
    EXPECT_EQ(GetPtPosOnArc(P(0, 10.0005), quarter), 2);
    EXPECT_EQ(GetPtPosOnArc(onCircle(10, kPi / 4), quarter), 3);
    EXPECT_EQ(GetPtPosOnArc(P(-10, 0), quarter), 0);
    // The radius there is about 9.9, so the point misses the arc by 0.1, which is too much for
    // this test though IsPtOnArc takes its tolerance from the caller.
    EXPECT_EQ(GetPtPosOnArc(P(7, 7), quarter), 0) << "off the radius";
    TADSGePoint3d above = onCircle(10, kPi / 4);
    // Seen from above the point is on the arc; only its height rules it out.
    above.z = 1;
    EXPECT_EQ(GetPtPosOnArc(above, quarter), 0) << "another level";

    // Runs from 270 degrees through 0 to 90, so the start angle is again the larger one and the
    // codes for start, end and middle must still hold.
    LUGeArc across(P(0, 0), 10, 3 * kPi / 2, kPi / 2);
    EXPECT_EQ(GetPtPosOnArc(P(10, 0), across), 3);
    EXPECT_EQ(GetPtPosOnArc(P(-10, 0), across), 0);
    EXPECT_EQ(GetPtPosOnArc(P(0, -10), across), 1);
    EXPECT_EQ(GetPtPosOnArc(P(0, 10), across), 2);
}

TEST(PickHelpersGeomTest, PositionOnCircle)
{
    LUGeCircle circle(P(1, 1), 5);
    // For a circle, 1 means on the circumference and 3 anywhere inside, the centre included; 0 is
    // outside.
    EXPECT_EQ(GetPtPosOnCircle(P(1, 1), circle), 3) << "the centre";
    EXPECT_EQ(GetPtPosOnCircle(P(6, 1), circle), 1);
    EXPECT_EQ(GetPtPosOnCircle(P(1, 6.0005), circle), 1);
    EXPECT_EQ(GetPtPosOnCircle(P(3, 3), circle), 3);
    EXPECT_EQ(GetPtPosOnCircle(P(7, 1), circle), 0);
}

TEST(PickHelpersGeomTest, PositionOnCurveGoesByTheKindOfSegment)
{
    LUGeCurveSegment line(P(10, 0), P(-10, 0), 0.0);
    LUGeCurveSegment upper(P(10, 0), P(-10, 0), 1.0); // half circle through (0, 10)
    LUGeCurveSegment circle{LUGeCircle(P(0, 0), 10)};
    // The origin gets a different answer from each kind: it is the middle of the line, the centre
    // of the arc and so off it, and inside the circle.
    EXPECT_EQ(GetPtPosOnCurve(P(0, 0), line), 3);
    EXPECT_EQ(GetPtPosOnCurve(P(-10, 0), line), 2);
    EXPECT_EQ(GetPtPosOnCurve(P(0, 10), line), 0);
    EXPECT_EQ(GetPtPosOnCurve(P(0, 10), upper), 3);
    EXPECT_EQ(GetPtPosOnCurve(P(0, -10), upper), 0);
    EXPECT_EQ(GetPtPosOnCurve(P(0, 0), upper), 0);
    EXPECT_EQ(GetPtPosOnCurve(P(0, 0), circle), 3);
    EXPECT_EQ(GetPtPosOnCurve(P(0, -10), circle), 1);
    EXPECT_EQ(GetPtPosOnCurve(P(0, 0), LUGeCurveSegment(1)), 1) << "the empty segment counts as a line";
}

// ---------------------------------------------------------------- inside test

LUGePoly2D polygon(std::initializer_list<TADSGePoint3d> pts)
{
    TADSGePointList list;
    for (const TADSGePoint3d& p : pts)
        list += p;
    // The flag closes the outline, so callers list each corner once and do not repeat the first.
    return LUGePoly2D(list, true);
}

// Runs each inside test with the global calculation mode off and on, expecting the same answers.
// The previous mode is kept and put back afterwards, since other tests share the global.
class InsideTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        m_fast = ZorGeLib::g_bFastCalMode;
        ZorGeLib::g_bFastCalMode = GetParam();
    }
    void TearDown() override { ZorGeLib::g_bFastCalMode = m_fast; }

private:
    bool m_fast = false;
};

TEST_P(InsideTest, UnitSquare)
{
    LUGePoly2D square = polygon({P(0, 0), P(1, 0), P(1, 1), P(0, 1)});
    // Code 3 is inside, 0 outside and 5 on the outline itself, corners included.
    EXPECT_EQ(IsPointInPolygon(P(0.5, 0.5), square), 3);
    EXPECT_EQ(IsPointInPolygon(P(0.99, 0.01), square), 3);
    EXPECT_EQ(IsPointInPolygon(P(2, 0.5), square), 0);
    EXPECT_EQ(IsPointInPolygon(P(-0.5, -0.5), square), 0);
    EXPECT_EQ(IsPointInPolygon(P(1, 1), square), 5) << "a corner";
    EXPECT_EQ(IsPointInPolygon(P(0.5, 0), square), 5) << "middle of an edge";
    EXPECT_EQ(IsPointInPolygon(P(0, 0.7), square), 5);
    // The same answers on a second call: nothing is carried over.
    EXPECT_EQ(IsPointInPolygon(P(0.5, 0.5), square), 3);
}

TEST_P(InsideTest, ConcaveAndBulgedOutlines)
{
    // An L: the notch is outside.
    LUGePoly2D ell = polygon({P(0, 0), P(10, 0), P(10, 4), P(4, 4), P(4, 10), P(0, 10)});
    EXPECT_EQ(IsPointInPolygon(P(2, 8), ell), 3);
    EXPECT_EQ(IsPointInPolygon(P(8, 2), ell), 3);
    // Within the 10 by 10 extents of the L but beyond both arms, so a test against the bounding
    // box alone would get it wrong.
    EXPECT_EQ(IsPointInPolygon(P(8, 8), ell), 0);

    // The top edge bulges out into a half circle through (0.5, 1.5).
    LUGePoly2D dome = polygon({P(0, 0), P(1, 0), P(1, 1), P(0, 1)});
    // Index 2 is the edge from (1, 1) to (0, 1). Bulge 1 makes it a half circle about (0.5, 1)
    // with radius 0.5, so y = 1.3 is inside, 1.5 on the outline and 1.6 outside.
    dome.SetBulge(2, 1.0);
    EXPECT_EQ(IsPointInPolygon(P(0.5, 1.3), dome), 3);
    EXPECT_EQ(IsPointInPolygon(P(0.5, 1.6), dome), 0);
    EXPECT_EQ(IsPointInPolygon(P(0.5, 1.5), dome), 5);
}

TEST_P(InsideTest, ARayThroughAVertexIsTurnedAway)
{
    // The first ray from the origin leaves 0.13 pi off the first vertex and
    // runs straight through the second one; counted there, both of its
    // segments would cross and the point would seem outside.
    TADSGePoint3d origin(0, 0, 0);
    // The angle is 0.13 times the single-precision pi, which puts the vertex near (9.18, 3.97). It
    // has to match the ray's own turn closely; with another value the ray would cross an edge in
    // its middle and the case would no longer be tested.
    TADSGePoint3d second = origin.Polar(0.40840705633163454, 10);
    LUGePoly2D poly = polygon({P(10, 0), second, P(-10, 10), P(-10, -10), P(10, -10)});
    EXPECT_EQ(IsPointInPolygon(origin, poly), 3);
}

TEST_P(InsideTest, TooFewSegmentsIsOutside)
{
    TADSGePointList two;
    two += P(0, 0);
    two += P(10, 0);
    // The point lies on the only segment, yet the answer is 0 and not 5: the segment count is
    // decisive before the outline is looked at.
    EXPECT_EQ(IsPointInPolygon(P(5, 0), LUGePoly2D(two, false)), 0) << "one segment";
    EXPECT_EQ(IsPointInPolygon(P(5, 0), LUGePoly2D()), 0);
}

INSTANTIATE_TEST_SUITE_P(PickHelpers, InsideTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "FastCal" : "Kernel"; });

// ---------------------------------------------------------------- comparators, small operations

TEST(PickHelpersGeomTest, ComparatorsSortBothWays)
{
    double values[] = {3, 1, 2};
    TDPtrList<double> list(false);
    for (double& v : values)
        list.Append(&v);
    list.QuickSort(DoubleCmp);
    EXPECT_EQ(*list[0], 1);
    EXPECT_EQ(*list[1], 2);
    EXPECT_EQ(*list[2], 3);
    // Starts from the ascending order left by the first sort, so the second comparator has to
    // reverse the whole list.
    list.QuickSort(DoubleCmp2);
    EXPECT_EQ(*list[0], 3);
    EXPECT_EQ(*list[1], 2);
    EXPECT_EQ(*list[2], 1);
    double a = 4, b = 4;
    EXPECT_EQ(DoubleCmp(&a, &b), 0);
    EXPECT_EQ(DoubleCmp2(&a, &b), 0);
}

TEST(PickHelpersGeomTest, PointOperationsWorkComponentByComponent)
{
    // The signs are mixed so that the largest and smallest points each take coordinates from both
    // inputs: the maximum has x and y from b but z from a.
    TADSGePoint3d a(1, -2, 3), b(4, 5, -6);
    TADSGePoint3d d = SubtractPoints(a, b);
    TADSGePoint3d s = AddVectorToPoint(a, b);
    TADSGePoint3d hi = MaxPoint(a, b);
    TADSGePoint3d lo = MinPoint(a, b);
    EXPECT_EQ(std::vector<double>({d.x, d.y, d.z}), std::vector<double>({-3, -7, 9}));
    EXPECT_EQ(std::vector<double>({s.x, s.y, s.z}), std::vector<double>({5, 3, -3}));
    EXPECT_EQ(std::vector<double>({hi.x, hi.y, hi.z}), std::vector<double>({4, 5, 3}));
    EXPECT_EQ(std::vector<double>({lo.x, lo.y, lo.z}), std::vector<double>({1, -2, -6}));
}

TEST(PickHelpersGeomTest, NormalizeAngle)
{
    struct Case
    {
        double in;
        double out;
        const char* what;
    };
    // Whole turns are the odd cases. One turn, within 1e-9, becomes 0, but two or three are
    // reduced only until one turn is left and stay there. Other values come into the range by
    // adding or taking away turns: -7 needs two added and ends near 5.57. A value a hair below 0
    // is kept as it is, so the result can be slightly negative.
    const Case cases[] = {
        {-kPi / 2, kT - kPi / 2, "a quarter turn back"},
        {kT, 0.0, "one turn"},
        {kT + 5e-10, 0.0, "one turn, within 1e-9"},
        {2 * kT, kT, "two turns come out as one: the one-turn test is made before the loop"},
        {3 * kT, kT, "and so do three"},
        {-1e-10, -1e-10, "a hair below 0 stays"},
        {0.0, 0.0, "zero"},
        {7.0, 7.0 - kT, "a little over a turn"},
        {-7.0, -7.0 + 2 * kT, "a little under minus a turn"},
        {1.0, 1.0, "within the turn"},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(NormalizeAngle(c.in), c.out, 1e-12) << c.what;
}
} // namespace
