// The mode a segment takes part in intersections with: bounded (1, the
// default) or extended (0), each segment by its own mode unless the call
// names one for both.
#include "LuGeTestUtil.h"

using lugetest::kPi;
using lugetest::Near;

namespace
{
TEST(LuGeSegmentMode, EachSegmentIsBoundedOrExtendedByItsOwnMode)
{
    // Two lines whose carriers cross at (20, 0), beyond the end of the first.
    LUGeCurveSegment a(TADSGePoint3d(0, 0), TADSGePoint3d(10, 0));
    LUGeCurveSegment b(TADSGePoint3d(20, -5), TADSGePoint3d(20, 5));
    TADSGePoint3d p1, p2;
    EXPECT_EQ(a.GetMode(), 1);
    EXPECT_EQ(a.Intersection(b, p1, p2), 0) << "both bounded by default";
    a.SetMode(0);
    ASSERT_EQ(a.Intersection(b, p1, p2), 1) << "the first extended";
    EXPECT_TRUE(Near(p1, {20, 0}));
    EXPECT_EQ(b.Intersection(a, p1, p2), 1) << "the other's mode counts as well";
    a.SetMode(1);
    b.SetMode(0);
    EXPECT_EQ(a.Intersection(b, p1, p2), 0) << "b extended does not reach a";
    EXPECT_EQ(a.Intersection(b, p1, p2, 0), 1) << "a flag names the mode of both";
    a.SetMode(0);
    EXPECT_EQ(a.Intersection(b, p1, p2, 1), 0);

    // An extended arc is its full circle.
    LUGeCurveSegment arc(LUGeArc(TADSGePoint3d(0, 0), 10, 0, kPi / 2));
    LUGeCurveSegment below(TADSGePoint3d(-20, -5), TADSGePoint3d(20, -5));
    EXPECT_EQ(arc.Intersection(below, p1, p2), 0);
    arc.SetMode(0);
    EXPECT_EQ(arc.Intersection(below, p1, p2), 2);
}
} // namespace
