// The piece of a symbol's drawing under a point: lines, arcs, circles and
// polyline segments of the block and of blocks nested in it, within a
// twentieth of the equipment symbol size, the block's own drawing first;
// blocks placed turned, mirrored and scaled.
#include "wiring/BlkSel.h"

#include "EquipFixture.h"

#include "frame/Globals.h"
#include "tests/toolkit/PointMatchers.h"

#include <numbers>

namespace
{
// Each table row pairs a symbol with a point and an SExpect: the block is defined and inserted,
// GetBlkSel is asked for the piece at the point, and check compares its kind and geometry. Points
// and expected pieces are in drawing coordinates, after the placement of the block has been
// applied. The reach of a pick depends on the global g_nEqBlkLength, so the distances in the rows
// only make sense together with its value; the first two tests take it as they find it.
constexpr double kPi = std::numbers::pi;
// Either coordinate of the middle of a quarter arc of radius 100 round the origin, about 70.71.
const double kR45 = 100 / std::sqrt(2.0);

// A bulge is the tangent of a quarter of the arc's angle, positive for counter-clockwise from the
// first vertex to the second. So 1 gives a half circle through (500, -500), while 0.0001 sags by
// only 0.0001 * 500 = 0.05.
AcDbPolyline* bulged(double bulge)
{
    auto* pl = new AcDbPolyline();
    pl->addVertexAt(0, AcGePoint2d(0, 0), bulge);
    pl->addVertexAt(1, AcGePoint2d(1000, 0));
    return pl;
}

enum class EPiece
{
    kNone,
    kLine,
    kArc,
    kCircle,
};

// A default-built one, written {} in the tables, means that nothing may be found.
struct SExpect
{
    EPiece kind = EPiece::kNone;
    TADSGePoint3d a, b; // line or arc: its ends (the arc counter-clockwise); circle: centre
    double radius = 0;
};

class BlkSelTest : public EquipTest
{
protected:
    // A failed ASSERT leaves check alone, so the caller's loop still goes on to its next row.
    void check(const LUGeCurveSegment& got, const SExpect& want, const char* what)
    {
        if (want.kind == EPiece::kNone)
        {
            EXPECT_TRUE(got.IsEmpty()) << what;
            return;
        }
        ASSERT_FALSE(got.IsEmpty()) << what;
        switch (want.kind)
        {
        case EPiece::kLine:
            ASSERT_EQ(got.Is(), LUGeCurveSegment::kLine) << what;
            EXPECT_TRUE(NearPoint(got.StartPoint(), want.a, 1e-6)) << what;
            EXPECT_TRUE(NearPoint(got.EndPoint(), want.b, 1e-6)) << what;
            break;
        case EPiece::kArc:
        {
            ASSERT_EQ(got.Is(), LUGeCurveSegment::kArc) << what;
            const LUGeArc arc = got.GetArc();
            // The ends are compared in order, so a mirrored arc whose ends were not swapped fails.
            EXPECT_TRUE(NearPoint(arc.StartPoint(), want.a, 1e-6)) << what;
            EXPECT_TRUE(NearPoint(arc.EndPoint(), want.b, 1e-6)) << what;
            break;
        }
        // Only kCircle gets here, since kNone has returned above.
        default:
            ASSERT_EQ(got.Is(), LUGeCurveSegment::kCircle) << what;
            EXPECT_TRUE(NearPoint(got.Center(), want.a, 1e-6)) << what;
            EXPECT_NEAR(got.Radius(), want.radius, 1e-6) << what;
        }
    }
};

TEST_F(BlkSelTest, ThePieceUnderThePointWithinATwentiethOfTheSymbolSize)
{
    AcDbObjectId circ = defineBlock(L"CIRC", {circle(0, 0, 10)});
    auto* open = square(0, 0, 1000, false);
    auto* closed = square(0, 0, 1000, true);
    // In the first row with a nested circle, (10, 0) lies on both the circle and the line, so
    // neither distance nor the order of adding makes the line win. In the last bulge row, (500,
    // 500) is on the full circle round (500, 0) but not on the half that is drawn.
    const struct
    {
        const char* what;
        // Filled by braces as a member of an aggregate, so the array behind the list lives as long
        // as cases does.
        std::initializer_list<AcDbEntity*> ents;
        TADSGePoint3d at;
        SExpect want;
    } cases[] = {
        {"20 off a 1000-unit line", {line(0, 0, 1000, 0)}, {500, 20}, {EPiece::kLine, {0, 0}, {1000, 0}}},
        {"30 off it", {line(0, 0, 1000, 0)}, {500, 30}, {}},
        {"20 off a 10-unit line", {line(0, 0, 10, 0)}, {5, 20}, {}},
        {"the block's own line before a nested circle",
         {nested(circ, 0, 0), line(-100, 0, 100, 0)},
         {10, 0},
         {EPiece::kLine, {-100, 0}, {100, 0}}},
        {"a nested circle",
         {nested(circ, 0, 0), line(200, 0, 400, 0)},
         {0, 12},
         {EPiece::kCircle, {0, 0}, {}, 10}},
        {"no closing segment of an open polyline", {open}, {0, 500}, {}},
        {"the closing segment of a closed one", {closed}, {0, 500}, {EPiece::kLine, {0, 1000}, {0, 0}}},
        {"a bulge of 0.0001 is straight", {bulged(0.0001)}, {500, 20}, {EPiece::kLine, {0, 0}, {1000, 0}}},
        {"a bulge of 1 is a half circle", {bulged(1)}, {500, -500}, {EPiece::kArc, {0, 0}, {1000, 0}}},
        {"not its other half", {bulged(1)}, {500, 500}, {}},
        {"an arc", {arc(0, 0, 100, 0, kPi / 2)}, {kR45, kR45}, {EPiece::kArc, {100, 0}, {0, 100}}},
        {"off the arc's sweep", {arc(0, 0, 100, 0, kPi / 2)}, {-kR45, -kR45}, {}},
    };
    // Block names must differ within a drawing, hence SYM0, SYM1 and so on.
    int n = 0;
    for (const auto& c : cases)
    {
        std::wstring name = L"SYM" + std::to_wstring(n++);
        TEntitySet block = insert(defineBlock(name.c_str(), c.ents));
        check(GetBlkSel(block, c.at), c.want, c.what);
    }
}

TEST_F(BlkSelTest, CirclesAndArcsFollowTheTransformOfTheirLevel)
{
    AcDbObjectId circ = defineBlock(L"CIRC", {circle(0, 0, 10)});
    AcDbObjectId quarter = defineBlock(L"QUARTER", {arc(0, 0, 100, 0, kPi / 2)});
    AcDbObjectId ring = defineBlock(L"RING", {circle(100, 0, 50)});
    // Inserted at a scale of 3, this gives the centre 50 * 3 = 150 and the radius 10 * 2 * 3 = 60.
    AcDbObjectId holder = defineBlock(L"HOLDER", {nested(circ, 50, 0, 0, 2)});
    // Mirroring in X sends the quarter's ends to (-100, 0) and (0, 100) and reverses its sense, so
    // counter-clockwise it now starts at (0, 100).
    const struct
    {
        const char* what;
        AcDbObjectId def;
        SPlace place;
        TADSGePoint3d at;
        SExpect want;
    } cases[] = {
        {"a mirrored circle", ring, {0, 0, 0, -1, 1}, {-100, 50}, {EPiece::kCircle, {-100, 0}, {}, 50}},
        {"a turned arc",
         quarter,
         {1000, 0, kPi / 2},
         {1000 - kR45, kR45},
         {EPiece::kArc, {1000, 100}, {900, 0}}},
        {"not where it lay unturned", quarter, {1000, 0, kPi / 2}, {1000 + kR45, kR45}, {}},
        {"a mirrored arc", quarter, {0, 0, 0, -1, 1}, {-kR45, kR45}, {EPiece::kArc, {0, 100}, {-100, 0}}},
        {"not its mirror image", quarter, {0, 0, 0, -1, 1}, {kR45, kR45}, {}},
        {"a nested circle scaled at both levels",
         holder,
         {0, 0, 0, 3, 3},
         {150, 60},
         {EPiece::kCircle, {150, 0}, {}, 60}},
        {"uneven scaling: the outer X scale",
         circ,
         {0, 0, 0, 2, 1},
         {20, 0},
         {EPiece::kCircle, {0, 0}, {}, 20}},
        {"scaled 2: unchanged from the plain reading",
         ring,
         {0, 0, 0, 2, 2},
         {200, 100},
         {EPiece::kCircle, {200, 0}, {}, 100}},
    };
    for (const auto& c : cases)
        check(GetBlkSel(insert(c.def, c.place), c.at), c.want, c.what);
}

TEST_F(BlkSelTest, TheToleranceFollowsTheSymbolSizeAndNoBlockGivesNothing)
{
    TEntitySet block = insert(defineBlock(L"LONG", {line(0, 0, 1000, 0)}));
    // The same 30 units found nothing in the first test, so this shows the limit moving with the
    // global.
    g_nEqBlkLength = 1000; // a tolerance of 50
    check(GetBlkSel(block, {500, 30}), {EPiece::kLine, {0, 0}, {1000, 0}}, "30 off with a tolerance of 50");
    check(GetBlkSel(TEntitySet(), {0, 0}), {}, "no entity");
    check(GetBlkSel(TEntitySet(wireLine({0, 0}, {1000, 0})), {500, 0}), {}, "no block reference");
    check(GetBlkSel(insert(defineBlock(L"EMPTY", {})), {0, 0}), {}, "an empty block");
}
} // namespace
