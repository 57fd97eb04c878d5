// Where a wire is cut at an equipment block: its crossings with the block's
// extents moved in (or out) by half the gap along the diagonals.
#include "wiring/DorFun.h"

#include "WiringFixture.h"

#include "tests/toolkit/PointMatchers.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr double kPi = std::numbers::pi;
// Half the gap of 20 along a diagonal: 10 / sqrt(2).
const double kIn = 10 / std::sqrt(2.0);
const TADSGePoint3d kUntouched(-777, -777, -777);

class BlkBreakPtTest : public WiringTest
{
protected:
    void SetUp() override
    {
        WiringTest::SetUp();
        // A block whose reference has the extents (0,0)-(100,100).
        AcDbObjectId def = AddBlockDef(L"BOX");
        auto* outline = new AcDbPolyline();
        unsigned i = 0;
        for (AcGePoint2d p :
             {AcGePoint2d(0, 0), AcGePoint2d(100, 0), AcGePoint2d(100, 100), AcGePoint2d(0, 100)})
            outline->addVertexAt(i++, p);
        outline->setClosed(true);
        AppendToSpace(outline, def);
        block = TEntitySet(AppendToModel(new AcDbBlockReference(AcGePoint3d(0, 0, 0), def)));
    }

    struct Cut
    {
        TADSGePoint3d p1 = kUntouched, p2 = kUntouched;
    };
    Cut cut(AcDbObjectId wire, double gap = 20)
    {
        Cut c;
        GetBlkBreakPt(block, TEntitySet(wire), gap, c.p1, c.p2);
        return c;
    }
    AcDbObjectId line(double x1, double y1, double x2, double y2)
    {
        return addLineOn(LAY_WIRE_POWER, {x1, y1, 0}, {x2, y2, 0});
    }
    AcDbObjectId arc(double cx, double cy, double r, double a1, double a2)
    {
        return AppendToModel(new AcDbArc(AcGePoint3d(cx, cy, 0), r, a1, a2));
    }

    TEntitySet block;
};

TEST_F(BlkBreakPtTest, LineWiresAreCutAtTheShrunkOutline)
{
    const double lo = kIn, hi = 100 - kIn;
    const struct
    {
        const char* what;
        double x1, y1, x2, y2, gap;
        TADSGePoint3d p1, p2;
    } cases[] = {
        {"through", -50, 50, 150, 50, 20, {lo, 50}, {hi, 50}},
        {"ending inside", -50, 50, 50, 50, 20, {lo, 50}, {50, 50}},
        {"starting inside", 50, 50, 150, 50, 20, {hi, 50}, {50, 50}},
        {"missing", -50, 200, 150, 200, 20, kUntouched, kUntouched},
        {"wholly inside", 30, 50, 70, 50, 20, kUntouched, kUntouched},
        {"a negative gap widens", -50, 50, 150, 50, -20, {-kIn, 50}, {100 + kIn, 50}},
        {"upwards", 50, -50, 50, 150, 20, {50, lo}, {50, hi}},
    };
    for (const auto& c : cases)
    {
        Cut got = cut(line(c.x1, c.y1, c.x2, c.y2), c.gap);
        EXPECT_TRUE(NearPoint(got.p1, c.p1, 1e-6)) << c.what;
        EXPECT_TRUE(NearPoint(got.p2, c.p2, 1e-6)) << c.what;
    }
}

TEST_F(BlkBreakPtTest, ArcWiresAreCutAtTwoSidesOrAtTheirInsideEnd)
{
    const double lo = kIn, hi = 100 - kIn;
    // From above the right side round to below the bottom: the bottom side
    // is tried first, so its crossing comes first.
    Cut across = cut(arc(100, 0, 50, kPi / 2, kPi));
    EXPECT_TRUE(NearPoint(across.p1, {100 - std::sqrt(2500 - lo * lo), lo}, 1e-6));
    EXPECT_NEAR(across.p2.x, hi, 1e-6);
    EXPECT_NEAR(across.p2.y, std::sqrt(2500 - kIn * kIn), 1e-6);

    // In through the right side, ending inside: the crossing and the end.
    Cut ending = cut(arc(120, 50, 50, kPi / 2, kPi));
    EXPECT_NEAR(ending.p1.x, hi, 1e-6);
    EXPECT_NEAR(ending.p1.y, 50 + std::sqrt(2500 - (120 - hi) * (120 - hi)), 1e-6);
    EXPECT_TRUE(NearPoint(ending.p2, {70, 50}, 1e-9));

    // Starting inside, out through the right side: the inside start.
    Cut starting = cut(arc(120, 50, 50, kPi, 3 * kPi / 2));
    EXPECT_NEAR(starting.p1.x, hi, 1e-6);
    EXPECT_TRUE(NearPoint(starting.p2, {70, 50}, 1e-9));

    // No crossing: p1 stays, p2 is the arc's end.
    Cut missing = cut(arc(300, 300, 10, 0, kPi / 2));
    EXPECT_TRUE(NearPoint(missing.p1, kUntouched, 0));
    EXPECT_TRUE(NearPoint(missing.p2, {300, 310}, 1e-9));
    Cut inside = cut(arc(50, 50, 20, 0, kPi));
    EXPECT_TRUE(NearPoint(inside.p1, kUntouched, 0));
    EXPECT_TRUE(NearPoint(inside.p2, {70, 50}, 1e-9)) << "the start is inside";
}

TEST_F(BlkBreakPtTest, PolylineWiresAndUnreadableBlocksLeaveThePoints)
{
    Cut pline = cut(addPolylineOn(LAY_WIRE_POWER, {{-50, 50}, {150, 50}}, 35));
    EXPECT_TRUE(NearPoint(pline.p1, kUntouched, 0));
    EXPECT_TRUE(NearPoint(pline.p2, kUntouched, 0));

    TADSGePoint3d p1 = kUntouched, p2 = kUntouched;
    GetBlkBreakPt(TEntitySet(), TEntitySet(line(-50, 50, 150, 50)), 20, p1, p2);
    EXPECT_TRUE(NearPoint(p1, kUntouched, 0));
    EXPECT_TRUE(NearPoint(p2, kUntouched, 0));
}
} // namespace
