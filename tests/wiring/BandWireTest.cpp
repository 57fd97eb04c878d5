// Band wires: their drawn width and cutting a gap out of them.
#include "wiring/BandWire.h"

#include "WiringFixture.h"

#include "tests/toolkit/PointMatchers.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr double kPi = std::numbers::pi;
// Bands stored at pi or more stand for the same band turned back by pi.
double Below(double angle)
{
    return angle >= kPi - 1e-9 ? angle - kPi : angle;
}

class BandWireTest : public WiringTest
{
protected:
    struct SBand
    {
        TADSGePoint3d centre;
        double angle = 0, length = 0, width = 0;
        std::wstring layer;
        int colour = 0;
        std::wstring label;
    };
    SBand read(AcDbObjectId id) const
    {
        TAcDbObjectPtr<TDbRect> r(id, AcDb::kForRead);
        EXPECT_TRUE(r);
        if (!r)
            return {};
        return {r->GetCenter(),       r->GetAngle(),   r->GetLength(),       r->GetWidth(),
                nameOf(r->layerId()), r->colorIndex(), xdata(id, L"linenum")};
    }
    // A band 1000 long and 10 wide along the angle, from (0,0) to 1000 along
    // it whatever way round its angle is stored; coloured and labelled.
    AcDbObjectId band(double angle)
    {
        double t = Below(angle);
        AcDbObjectId id = addBand(AcGePoint3d(500 * std::cos(t), 500 * std::sin(t), 0), angle, 1000, 10);
        {
            TAcDbObjectPtr<TDbRect> r(id, AcDb::kForWrite);
            r->setColorIndex(5);
        }
        WriteXdata(TEntitySet(id), L"linenum", L"WB1");
        return id;
    }
    static TADSGePoint3d along(double t, double d) { return {d * std::cos(t), d * std::sin(t), 0}; }
};

TEST_F(BandWireTest, WidthOfPolylinesBandsAndOtherWires)
{
    EXPECT_DOUBLE_EQ(GetWireWidth(TEntitySet(addPolylineOn(LAY_WIRE_POWER, {{0, 0}, {10, 0}}, 35))), 35);
    EXPECT_DOUBLE_EQ(GetWireWidth(TEntitySet(addBand({0, 0, 0}, 0.3, 5, 20))), 5);
    EXPECT_DOUBLE_EQ(GetWireWidth(TEntitySet(addBand({0, 0, 0}, 4.0, 300, 2))), 2);
    EXPECT_DOUBLE_EQ(GetWireWidth(TEntitySet(addLineOn(LAY_WIRE_POWER, {0, 0, 0}, {1, 0, 0}))), 0);
    EXPECT_DOUBLE_EQ(GetWireWidth(TEntitySet(addCircle(0, 0, 3))), 0);
    EXPECT_DOUBLE_EQ(GetWireWidth(TEntitySet()), 0);
}

TEST_F(BandWireTest, EdgesRunLeftToRightWithTheFirstByTheStoredAngle)
{
    LUGeLine e1, e2;
    GetBandWireEdges(TEntitySet(band(0)), e1, e2);
    EXPECT_TRUE(NearPoint(e1.StartPoint(), {0, -5}, 1e-9));
    EXPECT_TRUE(NearPoint(e1.EndPoint(), {1000, -5}, 1e-9));
    EXPECT_TRUE(NearPoint(e2.StartPoint(), {0, 5}, 1e-9));
    // Stored at pi: its own upper edge (world y = -5) comes first.
    GetBandWireEdges(TEntitySet(band(kPi)), e1, e2);
    EXPECT_NEAR(e1.StartPoint().y, -5, 1e-9);
    EXPECT_NEAR(e2.StartPoint().y, 5, 1e-9);

    LUGeLine untouched(TADSGePoint3d(1, 2), TADSGePoint3d(3, 4));
    LUGeLine other = untouched;
    GetBandWireEdges(TEntitySet(addLineOn(L"0", {0, 0, 0}, {9, 0, 0})), untouched, other);
    EXPECT_TRUE(NearPoint(untouched.StartPoint(), {1, 2}, 0));
}

TEST_F(BandWireTest, AGapIsCutAlongTheBandWhicheverWayItIsStored)
{
    // Cuts at 300 and 400 along the band, also given the other way round.
    const struct
    {
        double angle;
        double cut1, cut2;
    } cases[] = {{0, 300, 400},   {0, 400, 300},         {kPi, 300, 400},
                 {0.5, 300, 400}, {0.5 + kPi, 400, 300}, {kPi / 2, 300, 400}};
    for (const auto& c : cases)
    {
        double t = Below(c.angle);
        AcDbObjectId id = band(c.angle);
        size_t before = entities().size();
        BreakMWire(TEntitySet(id), along(t, c.cut1), along(t, c.cut2));

        SBand first = read(id);
        EXPECT_NEAR(first.length, 300, 1e-6) << c.angle;
        EXPECT_TRUE(NearPoint(first.centre, along(t, 150), 1e-6)) << c.angle << " keeps its start";
        std::vector<AcDbObjectId> now = added(before);
        ASSERT_EQ(now.size(), 1u) << c.angle;
        SBand far = read(now[0]);
        EXPECT_NEAR(far.length, 600, 1e-6) << c.angle;
        EXPECT_TRUE(NearPoint(far.centre, along(t, 700), 1e-6)) << c.angle << " from 400 to 1000";
        EXPECT_EQ(far.width, 10);
        EXPECT_EQ(far.layer, LAY_WIRE_BUS);
        EXPECT_EQ(far.colour, 5);
        EXPECT_EQ(far.label, L"WB1");
        TAcDbObjectPtr<TDbRect>(id, AcDb::kForWrite)->erase();
        TAcDbObjectPtr<TDbRect>(now[0], AcDb::kForWrite)->erase();
    }
}

TEST_F(BandWireTest, AFarPieceCentredAtTheOriginIsStillMade)
{
    // From -2000 to 1000, cut from -1500 to -1000: the far piece runs from
    // -1000 to 1000.
    AcDbObjectId id = addBand({-500, 0, 0}, 0, 3000, 10);
    size_t before = entities().size();
    BreakMWire(TEntitySet(id), {-1500, 0}, {-1000, 0});
    EXPECT_NEAR(read(id).length, 500, 1e-6);
    std::vector<AcDbObjectId> now = added(before);
    ASSERT_EQ(now.size(), 1u);
    SBand far = read(now[0]);
    EXPECT_NEAR(far.length, 2000, 1e-6);
    EXPECT_TRUE(NearPoint(far.centre, {0, 0}, 1e-6));
}

TEST_F(BandWireTest, CutsAtOrBeyondTheEndsChangeOnlyWhatLiesOnTheBand)
{
    AcDbObjectId id = band(0);
    size_t before = entities().size();
    // The gap reaches past the far end: only the shortening.
    BreakMWire(TEntitySet(id), {800, 0}, {1200, 0});
    EXPECT_NEAR(read(id).length, 800, 1e-6);
    EXPECT_EQ(entities().size(), before);

    // Cuts before the start or beyond the end leave the band as it is.
    for (auto [a, b] : {std::pair{-300.0, -100.0}, std::pair{900.0, 1100.0}, std::pair{0.0, 50.0}})
    {
        BreakMWire(TEntitySet(id), {a, 0}, {b, 0});
        EXPECT_NEAR(read(id).length, 800, 1e-6) << a;
        EXPECT_TRUE(NearPoint(read(id).centre, {400, 0}, 1e-6)) << a;
    }
    EXPECT_EQ(entities().size(), before);

    // No band: nothing.
    AcDbObjectId line = addLineOn(LAY_WIRE_BUS, {0, 0, 0}, {100, 0, 0});
    BreakMWire(TEntitySet(line), {30, 0}, {60, 0});
    EXPECT_EQ(entities().size(), before + 1);
}
} // namespace
