/*
 * Checks the kernel point and point list: comparison within the shared snap tolerance, distances
 * and angles, conversion to the host's forms, matrices, and projection onto lines and arcs. The
 * point's == and ! and the list's Find allow for small differences, so the expected results are
 * instead compared through Near, which is far stricter. One test changes the global tolerance and
 * has to put it back.
 */
#include "LuGeTestUtil.h"

#include "platform/kernel/tpoint.h"
#include "platform/kernel/zorgelib.h"

using lugetest::kPi;
using lugetest::Near;

TEST(LuGePoint, TolerancesAreOneValueUnderTwoNames)
{
    EXPECT_DOUBLE_EQ(ZorGeLib::_DIST_SNAP, 0.001);
    EXPECT_DOUBLE_EQ(ZorGeLib::_angSnap, 0.001);
    // The tolerance is global, so a changed value would reach later tests. The checks in between
    // are EXPECT, not ASSERT, so a failure still gets to the line that restores it.
    double keep = ZorGeLib::_distSnap;
    ZorGeLib::_distSnap = 0.5;
    EXPECT_DOUBLE_EQ(ZorGeLib::_DIST_SNAP, 0.5);
    EXPECT_TRUE(TADSGePoint3d(0, 0) == TADSGePoint3d(0.4, 0));
    ZorGeLib::_distSnap = keep;
    EXPECT_FALSE(TADSGePoint3d(0, 0) == TADSGePoint3d(0.4, 0));
}

TEST(LuGePoint, EqualityIsWithinTheKernelToleranceInSpace)
{
    struct Case
    {
        TADSGePoint3d a, b;
        bool equal;
    } cases[] = {
        {{1, 2, 3}, {1, 2, 3}, true},
        {{1, 2, 3}, {1.0009, 2, 3}, true},
        {{1, 2, 3}, {1.0011, 2, 3}, false},
        {{0, 0, 0}, {0.0006, 0.0006, 0}, true},       // 0.00085 apart
        {{0, 0, 0}, {0.0006, 0.0006, 0.0006}, false}, // 0.00104 apart: z counts
        {{0, 0, 5}, {0, 0, 5.002}, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.a == c.b, c.equal) << c.b.x << "," << c.b.y << "," << c.b.z;
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
}

TEST(LuGePoint, NotOperatorTellsTheUnsetPoint)
{
    EXPECT_TRUE(!TADSGePoint3d());
    EXPECT_TRUE(!TADSGePoint3d(0.0005, 0, 0));
    EXPECT_FALSE(!TADSGePoint3d(0.002, 0, 0));
    EXPECT_FALSE(!TADSGePoint3d(0, 0, 1));
}

TEST(LuGePoint, DistancesInSpaceAndInPlan)
{
    TADSGePoint3d a(0, 0, 0), b(3, 4, 12);
    EXPECT_DOUBLE_EQ(a.DistanceTo(b), 13.0);
    EXPECT_DOUBLE_EQ(a.DistanceTo2d(b), 5.0);
    // Straight down gives 270 degrees, not -90: the angle is counted counter-clockwise from the X
    // axis.
    EXPECT_DOUBLE_EQ(a.AngleTo(TADSGePoint3d(0, -1)), 1.5 * kPi);
    EXPECT_DOUBLE_EQ(a.AngleTo(TADSGePoint3d(0, 0, 7)), 0.0); // same spot in plan
    EXPECT_TRUE(Near(TADSGePoint3d(1, 1, 2).Polar(kPi / 2, 3), {1, 4, 2}));
}

TEST(LuGePoint, HostAndAutoLispForms)
{
    TADSGePoint3d p(1.5, -2, 3);
    AcGePoint3d h = p;
    EXPECT_EQ(h.x, 1.5);
    EXPECT_EQ(h.z, 3.0);
    ads_point a;
    p.CopyTo(a);
    EXPECT_EQ(a[1], -2.0);
    EXPECT_EQ(p.asAdsPoint()[2], 3.0);
    EXPECT_TRUE(Near(TADSGePoint3d(a), p));
    TADSGePoint3d from2d(AcGePoint2d(7, 8));
    EXPECT_TRUE(Near(from2d, {7, 8, 0}));
}

TEST(LuGePoint, RotationAndMoveMatrices)
{
    TADSGePoint3d base(10, 0, 0);
    TADSGePoint3d p(12, 0, 5);
    // The offset from the base, (2, 0), turns to (0, 2), and z stays 5.
    p.transformBy(base.GetRotationMatrix(kPi / 2));
    EXPECT_TRUE(Near(p, {10, 2, 5}));
    TADSGePoint3d q(1, 1, 1);
    // The matrix moves by the difference of the two points, (3, 4, 0), not to the second point.
    q.transformBy(TADSGePoint3d(1, 2, 3).GetMoveMatrix(TADSGePoint3d(4, 6, 3)));
    EXPECT_TRUE(Near(q, {4, 5, 1}));
}

TEST(LuGePoint, ProjectionOntoALineAndASegment)
{
    LUGeLine line(TADSGePoint3d(0, 0), TADSGePoint3d(10, 0));
    EXPECT_TRUE(Near(TADSGePoint3d(15, 3).ProjectTo(line), {15, 0}));
    EXPECT_TRUE(Near(TADSGePoint3d(15, 3).ProjectTo(line, true), {10, 0}));
    LUGeCurveSegment arc(TADSGePoint3d(1, 0), TADSGePoint3d(-1, 0), 1.0); // upper half circle
    EXPECT_TRUE(Near(TADSGePoint3d(0, 5).ProjectTo(arc), {0, 1}));
    // The point faces the missing lower half, so an end is the nearest place. Both ends are
    // equally far, and the start is the one returned.
    EXPECT_TRUE(Near(TADSGePoint3d(0, -5).ProjectTo(arc), {1, 0}));
}

TEST(LuGePointList, AppendInsertRemoveAndFind)
{
    TADSGePointList l;
    l.Append({1, 0});
    l += TADSGePoint3d(3, 0);
    l.Insert(1, {2, 0});
    // An index past the end appends, so the list now runs 1, 2, 3, 4 in x.
    l.Insert(99, {4, 0});
    ASSERT_EQ(l.Length(), 4);
    EXPECT_TRUE(Near(l[1], {2, 0}));
    EXPECT_EQ(l.Find({3.0004, 0}), 2);
    EXPECT_EQ(l.Find({9, 0}), -1);
    l.Remove(0);
    l.Remove(17); // out of range: nothing
    EXPECT_EQ(l.Length(), 3);
    l.Reverse();
    EXPECT_TRUE(Near(l[0], {4, 0}));
    l.Reset();
    EXPECT_TRUE(l.IsEmpty());
}
