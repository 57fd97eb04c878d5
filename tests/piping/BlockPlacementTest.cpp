// Half sizes of a block as inserted, the insertion rotation along a line,
// arc or circle, and the wall line picked inside an external reference.
#include "piping/BlockPlacement.h"

#include "platform/kernel/kwall.h"
#include "tests/piping/WaterLibraryFixture.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr double kPi = std::numbers::pi;
constexpr double kPiF = 3.1415927410125732;
constexpr double kHalfPiF = 1.5707963705062866;
const wchar_t kPrompt[] = L"外部参照！请继续选择外部参照上墙线<退出>";

class BlockPlacementTest : public WaterLibTest
{
protected:
    static void expectSeg(const LUGeCurveSegment& seg, double x1, double y1, double x2, double y2)
    {
        ASSERT_FALSE(seg.IsEmpty());
        EXPECT_NEAR(seg.StartPoint().x, x1, 1e-6);
        EXPECT_NEAR(seg.StartPoint().y, y1, 1e-6);
        EXPECT_NEAR(seg.EndPoint().x, x2, 1e-6);
        EXPECT_NEAR(seg.EndPoint().y, y2, 1e-6);
    }

    // A reference "XREF" at (1000, 0) turned by a quarter (x becomes y):
    // its line (0, 0)-(100, 0), a text, a wall along its y axis 120 to
    // either side, and the block "INNER" at (0, 500) with its own line
    // (0, 0)-(50, 0).
    struct SXref
    {
        AcDbObjectId ref;
    };
    SXref makeXref()
    {
        AcDbObjectId inner = AddBlockDef(L"INNER");
        AppendToSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(50, 0, 0)), inner);
        AcDbObjectId outer = AddBlockDef(L"XREF");
        AppendToSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0)), outer);
        AppendToSpace(new AcDbText(AcGePoint3d(0, -300, 0), L"A", AcDbObjectId(), 50.0), outer);
        AppendToSpace(new TDbWall(AcGePoint3d(2000, 0, 0), AcGePoint3d(2000, 1000, 0), 120, 120, 0.0), outer);
        AppendToSpace(new AcDbBlockReference(AcGePoint3d(0, 500, 0), inner), outer);
        auto* ref = new AcDbBlockReference(AcGePoint3d(1000, 0, 0), outer);
        ref->setRotation(kPi / 2);
        return {AppendToModel(ref)};
    }
};
} // namespace

TEST_F(BlockPlacementTest, HalfSizesComeSmallerFirstAndEqualHalvesTakeTheYHalfFirst)
{
    AcDbObjectId block = AddBlockDef(L"BOX");
    AppendToSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(200, 0, 0)), block);
    AppendToSpace(new AcDbLine(AcGePoint3d(200, 0, 0), AcGePoint3d(200, 100, 0)), block);
    AddBlockDef(L"EMPTY");
    const size_t before = EntitiesOf(db()->modelSpaceId()).size();
    const struct
    {
        const wchar_t* name;
        double sx, sy;
        int result;
        double a, b;
    } cases[] = {
        {L"BOX", 1, 1, 1, 50, 100},   {L"box", 1, 2, 1, 100, 100}, {L"BOX", 2, 1, 1, 50, 200},
        {L"BOX", 0.5, 4, 1, 50, 200}, {L"NONE", 1, 1, 0, -1, -1},  {L"EMPTY", 1, 1, 0, -1, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::wstring(c.name) + L" " + std::to_wstring(c.sx) + L" " + std::to_wstring(c.sy));
        double a = -1, b = -1;
        EXPECT_EQ(GetBlkRecordWidth(c.name, c.sx, c.sy, a, b), c.result);
        EXPECT_NEAR(a, c.a, 1e-9);
        EXPECT_NEAR(b, c.b, 1e-9);
    }
    // The measuring reference never reached the drawing.
    EXPECT_EQ(EntitiesOf(db()->modelSpaceId()).size(), before);
}

TEST_F(BlockPlacementTest, SymbolsTurnWithLinesAndFollowArcsAndCircles)
{
    const TADSGePoint3d o(0, 0, 0);
    const struct
    {
        const char* what;
        LUGeCurveSegment seg;
        TADSGePoint3d at;
        double rotation;
    } cases[] = {
        {"left to right", LUGeCurveSegment(o, TADSGePoint3d(10, 0, 0)), o, 0.0},
        // pi lies below its single-precision limit and stays.
        {"right to left", LUGeCurveSegment(TADSGePoint3d(10, 0, 0), o), o, kPi},
        {"downwards", LUGeCurveSegment(o, TADSGePoint3d(0, -10, 0)), o, 1.5 * kPi - kPiF},
        {"up and left", LUGeCurveSegment(o, TADSGePoint3d(-10, 10, 0)), o, 0.75 * kPi},
        // An arc about the origin: at (10, 0) the centre lies at pi.
        {"arc", LUGeCurveSegment(TADSGePoint3d(10, 0, 0), TADSGePoint3d(-10, 0, 0), 1.0),
         TADSGePoint3d(10, 0, 0), kPi - kHalfPiF},
        {"circle", LUGeCurveSegment(LUGeCircle(o, 10)), TADSGePoint3d(0, 10, 0), 1.5 * kPi - kHalfPiF},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(GetInsRotate(c.at, c.seg), c.rotation, 1e-12);
    }
}

TEST_F(BlockPlacementTest, ALinePickedInsideTheReferenceComesInTheWorld)
{
    const SXref x = makeXref();
    // A text is no wall line: asked again.
    input().pick(x.ref, AcGePoint3d(1300, 0, 0)).pick(x.ref, AcGePoint3d(1000, 60, 0));
    TADSGePoint3d pick(7, 7, 7);
    expectSeg(GetExternalBlockSeg(TEntitySet(x.ref), pick), 1000, 0, 1000, 100);
    EXPECT_NEAR(pick.x, 1000, 1e-9);
    EXPECT_NEAR(pick.y, 60, 1e-9);
    EXPECT_EQ(count(kPrompt), 2u);
}

TEST_F(BlockPlacementTest, ALineTwoLevelsDeepLandsWhereItIsDrawn)
{
    const SXref x = makeXref();
    // INNER's origin (0, 500) turns to (-500, 0): its line runs from
    // (500, 0) to (500, 50).
    input().pick(x.ref, AcGePoint3d(500, 30, 0));
    TADSGePoint3d pick;
    expectSeg(GetExternalBlockSeg(TEntitySet(x.ref), pick), 500, 0, 500, 50);
}

TEST_F(BlockPlacementTest, TheWallSideNearerThePickIsTaken)
{
    const SXref x = makeXref();
    // The wall lies along x' = 2000 in the reference, which puts it at
    // world y = 2000 from x = 1000 to 0; its sides at x' = 2000 +- 120
    // come to world y = 2120 and 1880.
    const struct
    {
        double y, sideY;
    } cases[] = {{2100, 2120}, {1890, 1880}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.y);
        input().pick(x.ref, AcGePoint3d(500, c.y, 0));
        TADSGePoint3d pick;
        LUGeCurveSegment side = GetExternalBlockSeg(TEntitySet(x.ref), pick);
        ASSERT_FALSE(side.IsEmpty());
        EXPECT_NEAR(side.StartPoint().y, c.sideY, 1e-6);
        EXPECT_NEAR(side.EndPoint().y, c.sideY, 1e-6);
        EXPECT_NEAR(std::fabs(side.EndPoint().x - side.StartPoint().x), 1000, 1e-6);
        EXPECT_NEAR(pick.y, c.y, 1e-9);
    }
}

TEST_F(BlockPlacementTest, EscOrAnEntityThatIsNoReferenceGivesTheEmptySegment)
{
    const SXref x = makeXref();
    input().esc();
    TADSGePoint3d pick(7, 7, 7);
    EXPECT_TRUE(GetExternalBlockSeg(TEntitySet(x.ref), pick).IsEmpty());
    EXPECT_EQ(pick.asPnt3d(), AcGePoint3d(7, 7, 7));

    const size_t prompts = count(kPrompt);
    EXPECT_TRUE(GetExternalBlockSeg(TEntitySet(addLine(0, 0, 1, 1)), pick).IsEmpty());
    EXPECT_EQ(count(kPrompt), prompts);
    EXPECT_EQ(pick.asPnt3d(), AcGePoint3d(7, 7, 7));
}
