// Intersections between curves, as they are and extended.
#include "ent_testutil.h"

#include <cmath>
#include <functional>
#include <ostream>

using namespace enttest;

namespace
{
// The two factories build fresh entities for each run, and the test that calls them owns the
// results. In intersectWith, a is the object called and b its argument, so kExtendThis lengthens a
// and kExtendArg lengthens b.
struct MeetCase
{
    const char* name;
    std::function<AcDbEntity*()> a, b;
    AcDb::Intersect type;
    std::vector<AcGePoint3d> want;
};

// Cases print as their names in test listings.
void PrintTo(const MeetCase& c, std::ostream* os)
{
    *os << c.name;
}

// A closed 10 by 10 square with straight sides; closing it supplies the fourth side, along x = 0,
// which some of the cases cross.
AcDbEntity* square()
{
    auto* pl = new AcDbPolyline();
    pl->addVertexAt(0, AcGePoint2d(0, 0));
    pl->addVertexAt(1, AcGePoint2d(10, 0));
    pl->addVertexAt(2, AcGePoint2d(10, 10));
    pl->addVertexAt(3, AcGePoint2d(0, 10));
    pl->setClosed(true);
    return pl;
}

AcDbEntity* line(double x0, double y0, double x1, double y1)
{
    return new AcDbLine(P(x0, y0), P(x1, y1));
}

std::vector<MeetCase> cases()
{
    // Captured by value in the lambda that uses it, because the factories are called after this
    // function has returned.
    const double d = kPi / 180;
    // For the arcs: the line y = 3 meets the circle of radius 5 at x = -4 and 4, at about 143 and
    // 37 degrees. An arc from 30 to 150 degrees holds both, one from 0 to 90 holds only (4, 3),
    // and extending it brings back the other. Two circles of radius 5 with centres 8 apart meet at
    // x = 4, y = -3 and 3, which lie on the left half of the arc's circle, so the right half finds
    // them only when extended.
    return {
        {"line_line_crossing",
         [] { return line(0, 0, 10, 10); },
         [] { return line(0, 10, 10, 0); },
         AcDb::kOnBothOperands,
         {P(5, 5)}},
        {"line_line_short",
         [] { return line(0, 0, 1, 1); },
         [] { return line(0, 10, 10, 0); },
         AcDb::kOnBothOperands,
         {}},
        {"line_line_extend_this",
         [] { return line(0, 0, 1, 1); },
         [] { return line(0, 10, 10, 0); },
         AcDb::kExtendThis,
         {P(5, 5)}},
        {"line_line_extend_wrong_one",
         [] { return line(0, 0, 1, 1); },
         [] { return line(0, 10, 10, 0); },
         AcDb::kExtendArg,
         {}},
        {"line_line_extend_both",
         [] { return line(0, 0, 1, 1); },
         [] { return line(0, 10, 1, 9); },
         AcDb::kExtendBoth,
         {P(5, 5)}},
        {"line_line_parallel",
         [] { return line(0, 0, 10, 0); },
         [] { return line(0, 1, 10, 1); },
         AcDb::kExtendBoth,
         {}},
        {"line_line_touching_ends",
         [] { return line(0, 0, 10, 0); },
         [] { return line(10, 0, 10, 5); },
         AcDb::kOnBothOperands,
         {P(10, 0)}},
        {"line_arc_two",
         [] { return line(-10, 3, 10, 3); },
         [d] { return new AcDbArc(P(0, 0), 5, 30 * d, 150 * d); },
         AcDb::kOnBothOperands,
         {P(-4, 3), P(4, 3)}},
        {"line_arc_one",
         [] { return line(-10, 3, 10, 3); },
         [] { return new AcDbArc(P(0, 0), 5, 0, kPi / 2); },
         AcDb::kOnBothOperands,
         {P(4, 3)}},
        {"line_arc_extended_arc",
         [] { return line(-10, 3, 10, 3); },
         [] { return new AcDbArc(P(0, 0), 5, 0, kPi / 2); },
         AcDb::kExtendArg,
         {P(-4, 3), P(4, 3)}},
        {"line_tangent_circle",
         [] { return line(-10, 5, 10, 5); },
         [] { return new AcDbCircle(P(0, 0), AcGeVector3d::kZAxis, 5); },
         AcDb::kOnBothOperands,
         {P(0, 5)}},
        {"arc_circle",
         [] { return new AcDbArc(P(8, 0), 5, kPi / 2, 3 * kPi / 2); },
         [] { return new AcDbCircle(P(0, 0), AcGeVector3d::kZAxis, 5); },
         AcDb::kOnBothOperands,
         {P(4, -3), P(4, 3)}},
        {"arc_circle_other_half",
         [] { return new AcDbArc(P(8, 0), 5, 3 * kPi / 2, kPi / 2); },
         [] { return new AcDbCircle(P(0, 0), AcGeVector3d::kZAxis, 5); },
         AcDb::kOnBothOperands,
         {}},
        {"arc_circle_other_half_extended",
         [] { return new AcDbArc(P(8, 0), 5, 3 * kPi / 2, kPi / 2); },
         [] { return new AcDbCircle(P(0, 0), AcGeVector3d::kZAxis, 5); },
         AcDb::kExtendThis,
         {P(4, -3), P(4, 3)}},
        {"polyline_line",
         [] { return square(); },
         [] { return line(-5, 5, 15, 5); },
         AcDb::kOnBothOperands,
         {P(0, 5), P(10, 5)}},
        {"polyline_line_through_corner",
         [] { return square(); },
         [] { return line(-5, -5, 5, 5); },
         AcDb::kOnBothOperands,
         {P(0, 0)}},
        {"polyline_short_line_extended",
         [] { return square(); },
         [] { return line(4, 4, 6, 6); },
         AcDb::kExtendArg,
         {P(0, 0), P(10, 10)}},
    };
}

class CurveIntersect : public ::testing::TestWithParam<MeetCase>
{
};
} // namespace

TEST_P(CurveIntersect, FindsThePoints)
{
    const MeetCase& c = GetParam();
    std::unique_ptr<AcDbEntity> a(c.a()), b(c.b());
    AcGePoint3dArray pts;
    // Curves that do not meet still answer eOk and just leave the array empty, as the parallel
    // lines do.
    ASSERT_EQ(a->intersectWith(b.get(), c.type, pts), Acad::eOk);
    // The exact count matters as much as the positions. A corner of the square lies on two sides
    // but must be reported once, and the search below would not notice a repeated point.
    ASSERT_EQ(pts.length(), static_cast<int>(c.want.size()));
    // The points are looked for in any order, so the cases do not depend on which one is found
    // first.
    for (const AcGePoint3d& w : c.want)
    {
        bool found = false;
        for (const AcGePoint3d& p : pts)
            found = found || near(p, w, 1e-7);
        EXPECT_TRUE(found) << "missing (" << w.x << ", " << w.y << ")";
    }
}

// Each case name becomes part of the gtest name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Pairs, CurveIntersect, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CurveIntersectDetails, PointsAlreadyInTheArrayStay)
{
    AcDbLine a(P(0, 0), P(10, 10)), b(P(0, 10), P(10, 0));
    AcGePoint3dArray pts;
    // A point that lies on neither line, so it can only be in the result if the call appends and
    // does not clear the array.
    pts.append(P(100, 100));
    ASSERT_EQ(a.intersectWith(&b, AcDb::kOnBothOperands, pts), Acad::eOk);
    ASSERT_EQ(pts.length(), 2);
    EXPECT_TRUE(near(pts[0], P(100, 100)));
    EXPECT_TRUE(near(pts[1], P(5, 5)));
}

TEST(CurveIntersectDetails, EntitiesThatAreNotCurvesMeetByTheirPieces)
{
    AcDbLine cut(P(-1, 1), P(20, 1));
    // The corners are given in the zigzag order of a solid, so the outline is the square from 0 to
    // 4. The line y = 1 crosses its left and right sides, which gives two points.
    AcDbSolid s(P(0, 0), P(4, 0), P(0, 4), P(4, 4));
    AcGePoint3dArray pts;
    ASSERT_EQ(cut.intersectWith(&s, AcDb::kOnBothOperands, pts), Acad::eOk);
    EXPECT_EQ(pts.length(), 2);
    // A null argument is answered with an error code.
    EXPECT_EQ(cut.intersectWith(nullptr, AcDb::kOnBothOperands, pts), Acad::eNullObjectPointer);
}
