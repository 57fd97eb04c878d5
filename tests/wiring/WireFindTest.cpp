// Finding wires and the equipment they touch: the wire under a point, a
// wire ending on an equipment block's outline (its own drawing, polylines,
// circles and nested blocks, placed moved, turned, mirrored and scaled),
// the wires ending on a block, the blocks at a wire's ends in a turned UCS,
// the connection points of a block and the nearest member of a selection.
#include "wiring/WireFind.h"

#include "EquipFixture.h"

#include "tests/toolkit/PointMatchers.h"
#include "wiring/WireKinds.h"

#include <numbers>

namespace
{
constexpr double kPi = std::numbers::pi;
const TADSGePoint3d kUntouched(-777, -777, -777);

class WireFindTest : public EquipTest
{
protected:
    void SetUp() override
    {
        EquipTest::SetUp();
        // A 100-unit box with a connection circle of radius 10 in its middle.
        box = defineBlock(L"BOX", {square(0, 0, 100), circle(50, 50, 10)});
    }

    int touches(AcDbObjectId wire, TEntitySet equip, TADSGePoint3d& touch)
    {
        touch = kUntouched;
        return IsWireInEnt(TEntitySet(wire), equip, touch);
    }

    AcDbObjectId box;
};

TEST_F(WireFindTest, WireUnderAPointIsFoundOnlyWhenItIsTheOnlyOne)
{
    AcDbObjectId lone = wireLine({0, 0}, {100, 0});
    wireLine({200, -50}, {200, 50});
    wireLine({150, 0}, {250, 0}); // crosses the vertical one at (200, 0)
    AcDbObjectId pline = wirePoly({{0, 300}, {100, 300}});
    wireLine({0, 500}, {100, 500}, L"WALL");

    EXPECT_EQ(GetWireByPoint({50, 0.5}).GetId(), lone);
    EXPECT_TRUE(!GetWireByPoint({200, 0})) << "two wires under the point";
    EXPECT_TRUE(!GetWireByPoint({50, 300})) << "a polyline is no thin wire";
    EXPECT_TRUE(!GetWireByPoint({50, 500})) << "not on a wire layer";
    EXPECT_EQ(GetPWireByPoint({50, 320}).GetId(), pline) << "the square of half side 30";
    EXPECT_EQ(GetPWireByPoint({50, -20}).GetId(), lone);
    EXPECT_TRUE(!GetPWireByPoint({200, 10}));
}

TEST_F(WireFindTest, InATurnedUcsThePointsAreReadAsEachFunctionSays)
{
    AcDbObjectId wire = wireLine({1000, 0}, {1000, 100});
    setTurnedUcs();
    // World (1000, 50) is UCS (0, -900).
    EXPECT_EQ(GetWireByPoint({0, -900}).GetId(), wire) << "given in the UCS";
    EXPECT_TRUE(!GetWireByPoint({1000, 50}));
    EXPECT_EQ(GetPWireByPoint({1000, 50}).GetId(), wire) << "given in the world";
}

TEST_F(WireFindTest, AWireTouchesWhenAnEndLiesOnTheOutline)
{
    TEntitySet equip = insert(box);
    const struct
    {
        const char* what;
        std::function<AcDbObjectId()> make;
        int touching;
        TADSGePoint3d touch;
    } cases[] = {
        {"ends on the left edge",
         [&] {
             return wireLine({-50, 50}, {0, 50});
         },
         1,
         {0, 50}},
        {"starts on the left edge",
         [&] {
             return wireLine({0, 50}, {-50, 50});
         },
         1,
         {0, 50}},
        {"runs along the bottom edge",
         [&] {
             return wireLine({20, 0}, {-30, 0});
         },
         1,
         {20, 0}},
        {"ends 0.0015 past the edge",
         [&] {
             return wireLine({-50, 30}, {0.0015, 30});
         },
         0, kUntouched},
        {"ends on the connection circle",
         [&] {
             return wireLine({-50, 50}, {40, 50});
         },
         1,
         {40, 50}},
        {"passes through",
         [&] {
             return wireLine({-50, 30}, {150, 30});
         },
         0, kUntouched},
        {"an arc from the left edge", [&] { return wireArc(-50, 70, 50, 0, kPi / 2); }, 1, {0, 70}},
        {"a polyline's first segment",
         [&] {
             return wirePoly({{0, 80}, {-50, 80}, {-50, 200}});
         },
         1,
         {0, 80}},
        {"a polyline's last segment",
         [&] {
             return wirePoly({{-50, 200}, {-50, 80}, {0, 80}});
         },
         1,
         {0, 80}},
        {"only an inner polyline segment",
         [&] {
             return wirePoly({{-50, 200}, {-50, 50}, {0, 50}, {-50, -50}, {-50, -200}});
         },
         0, kUntouched},
    };
    for (const auto& c : cases)
    {
        TADSGePoint3d touch;
        EXPECT_EQ(touches(c.make(), equip, touch), c.touching) << c.what;
        EXPECT_TRUE(NearPoint(touch, c.touch, 1e-9)) << c.what;
    }
    TADSGePoint3d touch;
    EXPECT_EQ(touches(addBand({-50, 50, 0}, 0, 100, 10), equip, touch), 0) << "no wire type";
    EXPECT_EQ(IsWireInEnt(TEntitySet(wireLine({-50, 50}, {0, 50})), TEntitySet(), touch), 0)
        << "no equipment";
}

TEST_F(WireFindTest, TurnedMirroredScaledAndNestedBlocksAreTestedInTheDrawing)
{
    // Scaled by (-2, 2), then turned by 90 degrees, then moved.
    const SPlace mirrored{1000, 500, kPi / 2, -2, 2};
    TEntitySet equip = insert(box, mirrored);
    TADSGePoint3d touch;
    const TADSGePoint3d edge = mirrored.at(0, 50); // (900, 500)
    EXPECT_EQ(touches(wireLine(mirrored.at(-50, 50), edge), equip, touch), 1);
    EXPECT_TRUE(NearPoint(touch, {900, 500}, 1e-9));
    EXPECT_EQ(touches(wireLine(mirrored.at(-50, 30), mirrored.at(0.01, 50)), equip, touch), 0);
    // The connection circle: radius 20 in the drawing.
    EXPECT_EQ(touches(wireLine(mirrored.at(50, -50), mirrored.at(50, 40)), equip, touch), 1);
    EXPECT_TRUE(NearPoint(touch, {1000 - 80, 500 - 100}, 1e-9));

    // A mirrored arc runs clockwise seen from above: it lies where the
    // mirror put it, not bulging the other way between its ends.
    TEntitySet hook = insert(defineBlock(L"HOOK", {arc(0, 0, 50, 0, kPi / 2)}), {-3000, 0, 0, -1, 1});
    const double d = 50 / std::sqrt(2.0);
    EXPECT_EQ(touches(wireLine({-3100, d}, {-3000 - d, d}), hook, touch), 1);
    EXPECT_TRUE(NearPoint(touch, {-3000 - d, d}, 1e-9));
    EXPECT_EQ(touches(wireLine({-3100, 14.64466}, {-3000 - 14.64466, 14.64466}), hook, touch), 0);

    // A block whose only outline is a nested, turned square.
    AcDbObjectId holder = defineBlock(L"HOLDER", {nested(box, 10, 0, kPi / 2)});
    const SPlace at{-500, -500, 0, 3, 3};
    TEntitySet outer = insert(holder, at);
    // The nested square runs from (10, 0) to (-90, 100) in the holder.
    EXPECT_EQ(touches(wireLine(at.at(50, 50), at.at(10, 50)), outer, touch), 1);
    EXPECT_TRUE(NearPoint(touch, at.at(10, 50), 1e-9));
}

TEST_F(WireFindTest, WiresOfABlockAreThoseCrossingTheBorderOfItsExtents)
{
    TEntitySet equip = insert(box);
    AcDbObjectId ending = wireLine({-50, 50}, {0, 50});
    AcDbObjectId through = wireLine({-50, 30}, {150, 30});
    wireLine({30, 30}, {70, 70}); // wholly inside: the fence misses it
    wireLine({300, 300}, {400, 300});
    TRBList wires(GetWireMask());

    TPickEntSet set;
    EXPECT_EQ(GetAllWireInEq(set, equip, 1, wires), 1);
    EXPECT_EQ(set.Ids(), std::vector<AcDbObjectId>{ending});
    EXPECT_EQ(GetAllWireInEq(set, equip, 0, wires), 1);
    EXPECT_EQ(set.Ids(), std::vector<AcDbObjectId>{through});

    setTurnedUcs();
    EXPECT_EQ(GetAllWireInEq(set, equip, 1, wires), 1);
    EXPECT_EQ(set.Ids(), std::vector<AcDbObjectId>{ending}) << "the fence goes to the host in the UCS";

    // Without a filter the block is selected too, and left out.
    TRBList none;
    EXPECT_EQ(GetAllWireInEq(set, equip, 0, none), 1);
    EXPECT_FALSE(set.In(equip));
}

TEST_F(WireFindTest, WiresWithTouchPointsAreAddedToWhatTheCallerHeld)
{
    TEntitySet equip = insert(box);
    AcDbObjectId left = wireLine({-50, 50}, {0, 50});
    AcDbObjectId top = wireLine({30, 100}, {30, 200});
    wireLine({-50, 30}, {150, 30});
    AcDbObjectId earlier = wireLine({500, 0}, {600, 0});
    TPickEntSet set;
    set.Add(earlier);
    TADSGePointList points;
    points.Append({1, 2, 3});
    TRBList wires(GetWireMask());
    EXPECT_EQ(GetAllWireInEq(set, equip, points, wires), 1);
    ASSERT_EQ(set.Length(), 3);
    ASSERT_EQ(points.Length(), 3);
    EXPECT_EQ(set.GetId(0), earlier);
    EXPECT_TRUE(NearPoint(points[0], {1, 2, 3}, 0));
    for (int i = 1; i < 3; ++i)
    {
        const TADSGePoint3d expected = set.GetId(i) == left ? TADSGePoint3d(0, 50) : TADSGePoint3d(30, 100);
        EXPECT_TRUE(set.GetId(i) == left || set.GetId(i) == top);
        EXPECT_TRUE(NearPoint(points[i], expected, 1e-9)) << "the n-th point is the n-th wire's";
    }
}

TEST_F(WireFindTest, TheBlocksAtAWiresEndsAreFoundInATurnedUcs)
{
    TEntitySet a = insert(box, {1000, 0});
    // Far enough apart that neither block lies in the square about the
    // other end, where the wire's other end would make it a second find.
    TEntitySet b = insert(box, {1600, 0});
    AcDbObjectId wire = wireLine({1100, 50}, {1600, 50});
    insert(box, {1000, 2000}, L"WALL"); // not on an equipment layer
    setTurnedUcs();
    TEntitySet start, end;
    GetAllEqByWire(TEntitySet(wire), start, end);
    EXPECT_EQ(start, a);
    EXPECT_EQ(end, b);

    // A second block on the start: that end stays as it was.
    insert(box, {1100, 0});
    TEntitySet keep(wire);
    start = keep;
    end = TEntitySet();
    GetAllEqByWire(TEntitySet(wire), start, end);
    EXPECT_EQ(start, keep);
    EXPECT_EQ(end, b);
}

TEST_F(WireFindTest, ConnectionPointsAreTheLargestCircleOrTheNestedBlocksAndPoints)
{
    AcDbObjectId mark = defineBlock(L"MARK", {point(0, 0)});
    const SPlace at{100, 200, kPi / 2, 2, 2};
    struct SCase
    {
        const char* what;
        std::initializer_list<AcDbEntity*> ents;
        int answer;
        double radius;
        std::vector<TADSGePoint3d> points; // after the (1, 1) the list held
    };
    const SCase cases[] = {
        {"a circle of 0.3 is none", {circle(5, 0, 0.3), point(1, 0)}, 0, -1, {{1, 1}, at.at(1, 0)}},
        {"a circle of 0.31 is one", {circle(5, 0, 0.31), point(1, 0)}, 1, 0.31, {at.at(5, 0)}},
        {"the largest, the first of equals",
         {circle(5, 0, 2), circle(0, 5, 3), circle(9, 9, 3), nested(mark, 7, 7)},
         1,
         3,
         {at.at(0, 5)}},
        {"nested blocks and points in order",
         {nested(mark, 7, 0), line(0, 0, 9, 9), point(0, 3)},
         0,
         -1,
         {{1, 1}, at.at(7, 0), at.at(0, 3)}},
    };
    int n = 0;
    for (const SCase& c : cases)
    {
        std::wstring name = L"EQ" + std::to_wstring(n++);
        TEntitySet equip = insert(defineBlock(name.c_str(), c.ents), at);
        TADSGePointList points;
        points.Append({1, 1});
        double radius = 99;
        EXPECT_EQ(GetEquipPoint(equip, points, radius), c.answer) << c.what;
        EXPECT_DOUBLE_EQ(radius, c.radius) << c.what;
        ASSERT_EQ(points.Length(), static_cast<int>(c.points.size())) << c.what;
        for (size_t i = 0; i < c.points.size(); ++i)
            EXPECT_TRUE(NearPoint(points[static_cast<int>(i)], c.points[i], 1e-9)) << c.what;
    }
    TADSGePointList points;
    double radius = 99;
    EXPECT_EQ(GetEquipPoint(TEntitySet(), points, radius), 0);
    EXPECT_EQ(GetEquipPoint(TEntitySet(wireLine({0, 0}, {1, 1})), points, radius), 0);
    EXPECT_EQ(radius, 99) << "no block: the radius is left";
}

TEST_F(WireFindTest, NearestMemberKeepsTheEarlierOnTies)
{
    AcDbObjectId a = wireLine({10, 0}, {20, 0});
    AcDbObjectId b = wireLine({-10, 0}, {20, 5});
    AcDbObjectId c = wireLine({0, 5, 0}, {1, 1});
    TPickEntSet set;
    for (AcDbObjectId id : {a, b, c})
        set.Add(id);
    EXPECT_EQ(GetNearestEnt(set, {0, 0}).GetId(), c);
    EXPECT_EQ(GetNearestEnt(set, {0, -0.0}).GetId(), c);
    TPickEntSet tie;
    tie.Add(a);
    tie.Add(b);
    EXPECT_EQ(GetNearestEnt(tie, {0, 0}).GetId(), a) << "both 10 away";
    TPickEntSet empty;
    EXPECT_TRUE(!GetNearestEnt(empty, {0, 0}));
}
} // namespace
