/*
 * Runs pairs of 2D segments through AcGeMeetSegments2d, which tells a single point from an
 * overlap, and AcGeIntersectSegments2d, which answers true for a single point only. A table covers
 * the default tolerance and calls both functions on each row, so the two answers are checked
 * against one expectation. Nearly parallel pairs then get an explicit tolerance, where closeness
 * of an end decides the result.
 */
#include "platform/host/geometry.h"

#include <gtest/gtest.h>

TEST(GeometrySegments, HowTwoSegmentsMeet)
{
    using M = AcGeSegmentMeeting;
    struct Case
    {
        const char* name;
        AcGePoint2d a1, a2, b1, b2;
        M meeting;
        // The ends of an overlap, running from a1 towards a2 even when b points the other way. A
        // single point fills both alike, and kNone rows leave them unchecked.
        AcGePoint2d first, second;
    };
    const Case cases[] = {
        {"crossing", {0, 0}, {10, 10}, {0, 10}, {10, 0}, M::kPoint, {5, 5}, {5, 5}},
        {"crossing off centre", {0, 0}, {4, 0}, {1, -1}, {1, 3}, M::kPoint, {1, 0}, {1, 0}},
        {"touching end to end", {0, 0}, {5, 0}, {5, 0}, {5, 7}, M::kPoint, {5, 0}, {5, 0}},
        {"end on the other's middle", {0, 0}, {10, 0}, {4, 0}, {4, 3}, M::kPoint, {4, 0}, {4, 0}},
        {"end within tolerance", {0, 0}, {10, 0}, {4, 1e-11}, {4, 3}, M::kPoint, {4, 1e-11}, {4, 1e-11}},
        {"lines cross beyond an end", {0, 0}, {4, 0}, {5, -1}, {5, 1}, M::kNone, {}, {}},
        {"disjoint", {0, 0}, {1, 1}, {3, 0}, {4, -2}, M::kNone, {}, {}},
        {"parallel", {0, 0}, {10, 0}, {0, 1}, {10, 1}, M::kNone, {}, {}},
        {"collinear apart", {0, 0}, {1, 0}, {2, 0}, {3, 0}, M::kNone, {}, {}},
        {"collinear end to end", {0, 0}, {2, 0}, {2, 0}, {5, 0}, M::kPoint, {2, 0}, {2, 0}},
        {"collinear overlapping", {0, 0}, {6, 0}, {4, 0}, {9, 0}, M::kOverlap, {4, 0}, {6, 0}},
        {"collinear reversed", {0, 0}, {6, 0}, {9, 0}, {4, 0}, M::kOverlap, {4, 0}, {6, 0}},
        {"collinear contained", {0, 0}, {10, 10}, {2, 2}, {3, 3}, M::kOverlap, {2, 2}, {3, 3}},
        {"collinear containing", {2, 2}, {3, 3}, {10, 10}, {0, 0}, M::kOverlap, {2, 2}, {3, 3}},
        {"point on segment", {3, 0}, {3, 0}, {0, 0}, {10, 0}, M::kPoint, {3, 0}, {3, 0}},
        {"point off segment", {3, 1}, {3, 1}, {0, 0}, {10, 0}, M::kNone, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // No row expects a point at -99, so a call that reports a meeting without writing its
        // outputs fails.
        AcGePoint2d first(-99, -99), second(-99, -99);
        ASSERT_EQ(AcGeMeetSegments2d(c.a1, c.a2, c.b1, c.b2, first, second), c.meeting);
        if (c.meeting != M::kNone)
        {
            // Tighter than the 1e-11 offset in the tolerance row, so an answer of (4, 0) would not
            // pass for b's own end.
            EXPECT_TRUE(first.isEqualTo(c.first, AcGeTol(1e-12, 1e-12))) << first.x << "," << first.y;
            EXPECT_TRUE(second.isEqualTo(c.second, AcGeTol(1e-12, 1e-12))) << second.x << "," << second.y;
        }
        // Swapping the segments changes nothing but the order of an overlap.
        AcGePoint2d f2, s2;
        EXPECT_EQ(AcGeMeetSegments2d(c.b1, c.b2, c.a1, c.a2, f2, s2), c.meeting);

        AcGePoint2d out(-99, -99);
        EXPECT_EQ(AcGeIntersectSegments2d(c.a1, c.a2, c.b1, c.b2, out), c.meeting == M::kPoint);
        if (c.meeting == M::kPoint)
        {
            EXPECT_TRUE(out.isEqualTo(c.first, AcGeTol(1e-12, 1e-12)));
        }
    }
}

TEST(GeometrySegments, NearlyParallelSegmentsWithinTolerance)
{
    // Points may be 0.001 apart. At x = 10 the first b is 0.0055 above a, too far for a second
    // contact.
    const AcGeTol tol(1e-3, 1e-10);
    AcGePoint2d out, first, second;
    // The lines cross far away, but b starts within tolerance of a.
    EXPECT_TRUE(AcGeIntersectSegments2d({0, 0}, {10, 0}, {5, 0.0005}, {15, 0.0105}, out, tol));
    EXPECT_TRUE(out.isEqualTo(AcGePoint2d(5, 0.0005)));
    EXPECT_FALSE(AcGeIntersectSegments2d({0, 0}, {10, 0}, {5, 0.0005}, {15, 0.0105}, out));

    // Here a's end lies within tolerance of b as well: they run together.
    EXPECT_EQ(AcGeMeetSegments2d({0, 0}, {10, 0}, {5, 0.0005}, {15, 0.0006}, first, second, tol),
              AcGeSegmentMeeting::kOverlap);
    EXPECT_TRUE(first.isEqualTo(AcGePoint2d(5, 0.0005)));
    EXPECT_TRUE(second.isEqualTo(AcGePoint2d(10, 0)));
    EXPECT_FALSE(AcGeIntersectSegments2d({0, 0}, {10, 0}, {5, 0.0005}, {15, 0.0006}, out, tol));
}
