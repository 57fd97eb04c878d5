// Breaking wires at gaps: the crossings of a wire with a circle round a
// symbol, the cut of lines, arcs and polylines at gaps given in any order
// and overlapping in any way, the pieces keeping the wire's layer, labels,
// bulges and widths, and the gap list as the routine leaves it.
#include "wiring/BreakWire.h"

#include "EquipFixture.h"

#include "platform/host/curves.h"
#include "tests/toolkit/PointMatchers.h"

#include <algorithm>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

namespace
{
// Wires are put in the drawing, cut at a list of gaps and read back as the pieces left, mostly
// along the x axis so that a gap or a piece comes down to a pair of x values. DoBreakPLine cuts
// the wire and also rewrites the gap list in place, so the tests look at both the drawing and the
// list afterwards. CollectBreakIntervals is tried for the list alone, against the slow but simple
// PlainUnion. The crossings with a circle and the choice of a wire common to two sets are tested
// apart from the cutting.
constexpr double kPi = std::numbers::pi;
using TSpan = std::pair<double, double>;

class BreakWireTest : public EquipTest
{
protected:
    // Both labels go on before the cut, so that a test can look for them in the pieces.
    AcDbObjectId labelled(AcDbObjectId wire)
    {
        WriteXdata(TEntitySet(wire), L"linenum", L"WL7");
        WriteXdata(TEntitySet(wire), L"ltype", L"BV");
        return wire;
    }

    // Empties the list first, as a cut can leave gaps in it, and keeps each pair as given, so {70,
    // 60} goes in with the larger x first.
    static void setGaps(TDPtrList<CBreakPtList>& gaps, const std::vector<TSpan>& xs, double y = 0)
    {
        gaps.Reset();
        for (const TSpan& g : xs)
            gaps.Append(new CBreakPtList({g.first, y}, {g.second, y}));
    }
    // Neither sorted nor turned round, so that the order of the gaps and of their two points can
    // be checked.
    static std::vector<TSpan> spansOf(const TDPtrList<CBreakPtList>& gaps)
    {
        std::vector<TSpan> out;
        for (int i = 0; i < gaps.Length(); ++i)
            out.emplace_back(gaps[i]->m_pt1.x, gaps[i]->m_pt2.x);
        return out;
    }

    // The x spans of the lines in the drawing other than `except`, in
    // drawing order.
    std::vector<TSpan> lines(AcDbObjectId except = AcDbObjectId()) const
    {
        std::vector<TSpan> out;
        for (AcDbObjectId id : entities())
        {
            TAcDbObjectPtr<AcDbLine> l(id, AcDb::kForRead);
            // The pointer is null for an entity that is not a line, and the null default of except
            // leaves no line out.
            if (l && id != except)
                out.emplace_back(l->startPoint().x, l->endPoint().x);
        }
        return out;
    }

    // Breaks a line from (0,0) to (100,0) at gaps along it; the spans kept.
    std::vector<TSpan> breakLine(const std::vector<TSpan>& gapXs, std::vector<TSpan>* left = nullptr)
    {
        // Clears what earlier rows left, so that lines() afterwards gives the pieces of this wire
        // alone.
        for (AcDbObjectId id : entities())
        {
            TAcDbObjectPtr<AcDbEntity> e(id, AcDb::kForWrite);
            e->erase();
        }
        AcDbObjectId wire = wireLine({0, 0}, {100, 0});
        TDPtrList<CBreakPtList> gaps;
        setGaps(gaps, gapXs);
        DoBreakPLine(TEntitySet(wire), gaps);
        if (left)
            *left = spansOf(gaps);
        return lines();
    }
};

TEST_F(BreakWireTest, TheCrossingsOfAWireWithACircle)
{
    // The x axis crosses this circle at 40 and 60. With one end of the wire inside, p1 is the
    // crossing and p2 that end, whichever end it is, so the wire starting at 55 gives 60 first and
    // 55 second.
    const LUGeCircle circle({50, 0}, 10);
    const struct
    {
        const char* what;
        std::vector<AcGePoint2d> pts;
        TADSGePoint3d p1, p2;
    } cases[] = {
        {"a line through", {{0, 0}, {100, 0}}, {40, 0}, {60, 0}},
        {"a line ending inside", {{0, 0}, {50, 0}}, {40, 0}, {50, 0}},
        {"a line starting inside", {{55, 0}, {100, 0}}, {60, 0}, {55, 0}},
        {"a line short of it", {{0, 0}, {20, 0}}, {0, 0}, {20, 0}},
        {"a polyline in and out by two segments", {{0, 0}, {50, 0}, {50, 30}}, {40, 0}, {50, 10}},
    };
    for (const auto& c : cases)
    {
        AcDbObjectId wire = c.pts.size() == 2 ? wireLine(c.pts[0], c.pts[1]) : AcDbObjectId();
        if (c.pts.size() == 3)
            wire = wirePoly({c.pts[0], c.pts[1], c.pts[2]});
        TADSGePoint3d p1, p2;
        GetBlkBreakPtByPoly(circle, TEntitySet(wire), p1, p2);
        EXPECT_TRUE(NearPoint(p1, c.p1, 1e-9)) << c.what;
        EXPECT_TRUE(NearPoint(p2, c.p2, 1e-9)) << c.what;
    }

    // A first crossing at the origin is a crossing like any other.
    TADSGePoint3d p1, p2;
    // The origin is also the value of a default-built point, so code that took (0, 0) to mean "no
    // crossing yet" would overwrite p1 here with the second crossing. That one is on the upward
    // segment, at the circle's top (10, 10).
    GetBlkBreakPtByPoly(LUGeCircle({10, 0}, 10), TEntitySet(wirePoly({{-10, 0}, {10, 0}, {10, 30}})), p1, p2);
    EXPECT_TRUE(NearPoint(p1, {0, 0}, 1e-9));
    EXPECT_TRUE(NearPoint(p2, {10, 10}, 1e-9));

    // Nothing to read: both stay.
    p1 = p2 = {-1, -1};
    GetBlkBreakPtByPoly(circle, TEntitySet(AppendToModel(point(50, 0))), p1, p2);
    // The tolerance is 0 because a point that was not written keeps its value exactly.
    EXPECT_TRUE(NearPoint(p1, {-1, -1}, 0));
    EXPECT_TRUE(NearPoint(p2, {-1, -1}, 0));
}

TEST_F(BreakWireTest, ALineKeepsItsLayerAndLabelsInThePiecesOutsideTheGap)
{
    AcDbObjectId wire = labelled(wireLine({0, 0}, {100, 0}));
    TDPtrList<CBreakPtList> gaps;
    setGaps(gaps, {{40, 60}});
    DoBreakPLine(TEntitySet(wire), gaps);
    EXPECT_TRUE(TEntitySet(wire).GetId().isErased());
    EXPECT_EQ(lines(wire), (std::vector<TSpan>{{0, 40}, {60, 100}}));
    // Counting from 0 takes in the whole drawing, so the wire itself has to be passed over by its
    // id.
    for (AcDbObjectId id : added(0))
    {
        if (id == wire)
            continue;
        TAcDbObjectPtr<AcDbEntity> piece(id, AcDb::kForRead);
        EXPECT_EQ(std::wstring(piece->layer()), LAY_WIRE_POWER);
        // Lets go of the entity before xdata goes to it again by its id.
        piece.Close();
        EXPECT_EQ(xdata(id, L"linenum"), L"WL7");
        EXPECT_EQ(xdata(id, L"ltype"), L"BV");
    }
}

TEST_F(BreakWireTest, GapsInAnyOrderAndOverlappingAreCutAsOne)
{
    // The list after the cut has the smaller x first in each gap, and a merged gap in the place of
    // its earliest member: {70, 80} and {75, 90} become {70, 90} at index 0, ahead of {10, 20}.
    // Gaps that only touch merge as well, so no piece of zero length is left at 20.
    const struct
    {
        const char* what;
        std::vector<TSpan> gaps, kept, left;
    } cases[] = {
        {"to the wire's end", {{80, 100}}, {{0, 80}}, {{80, 100}}},
        {"ordered", {{10, 20}, {60, 70}}, {{0, 10}, {20, 60}, {70, 100}}, {{10, 20}, {60, 70}}},
        {"reversed and end first",
         {{70, 60}, {20, 10}},
         {{0, 10}, {20, 60}, {70, 100}},
         {{60, 70}, {10, 20}}},
        {"overlapping", {{20, 40}, {30, 60}}, {{0, 20}, {60, 100}}, {{20, 60}}},
        {"one inside another", {{20, 60}, {30, 40}}, {{0, 20}, {60, 100}}, {{20, 60}}},
        {"enclosing an earlier one", {{30, 40}, {20, 50}}, {{0, 20}, {50, 100}}, {{20, 50}}},
        {"bridging two", {{10, 20}, {30, 40}, {15, 35}}, {{0, 10}, {40, 100}}, {{10, 40}}},
        {"touching", {{10, 20}, {20, 30}}, {{0, 10}, {30, 100}}, {{10, 30}}},
        {"merged in the place of the first it takes",
         {{70, 80}, {10, 20}, {75, 90}},
         {{0, 10}, {20, 70}, {90, 100}},
         {{70, 90}, {10, 20}}},
    };
    for (const auto& c : cases)
    {
        std::vector<TSpan> left;
        std::vector<TSpan> kept = breakLine(c.gaps, &left);
        // The order in which the pieces are made does not matter here, while the order of the gap
        // list does and is compared as it stands.
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(kept, c.kept) << c.what;
        EXPECT_EQ(left, c.left) << c.what;
    }
}

TEST_F(BreakWireTest, GapPointsNearTheCurveAreSnappedOntoItOthersDropped)
{
    AcDbObjectId wire = wireLine({0, 0}, {100, 0});
    TDPtrList<CBreakPtList> gaps;
    gaps.Append(new CBreakPtList({40, 0.0005}, {60, -0.0005}));
    // One point too far off the wire loses the whole gap: (80, 0) lies on the wire, yet 70 to 80
    // stays uncut.
    gaps.Append(new CBreakPtList({70, 0.002}, {80, 0}));
    DoBreakPLine(TEntitySet(wire), gaps);
    ASSERT_EQ(gaps.Length(), 1);
    EXPECT_TRUE(NearPoint(gaps[0]->m_pt1, {40, 0}, 1e-12));
    EXPECT_TRUE(NearPoint(gaps[0]->m_pt2, {60, 0}, 1e-12));
    EXPECT_EQ(lines(wire), (std::vector<TSpan>{{0, 40}, {60, 100}}));
}

TEST_F(BreakWireTest, WiresThatCannotBeCutStayAsTheyWere)
{
    AcDbObjectId wire = wireLine({0, 0}, {100, 0});
    TDPtrList<CBreakPtList> gaps;
    // This gap covers the wire from end to end, so no piece would remain; the wire is then kept
    // and the gap stays in the list.
    setGaps(gaps, {{0, 100}});
    DoBreakPLine(TEntitySet(wire), gaps);
    EXPECT_FALSE(TEntitySet(wire).GetId().isErased()) << "every piece a gap";
    EXPECT_EQ(lines(), (std::vector<TSpan>{{0, 100}}));
    EXPECT_EQ(spansOf(gaps), (std::vector<TSpan>{{0, 100}}));

    setGaps(gaps, {{200, 300}});
    DoBreakPLine(TEntitySet(wire), gaps);
    EXPECT_EQ(gaps.Length(), 0) << "off the curve";
    EXPECT_EQ(lines(), (std::vector<TSpan>{{0, 100}}));

    AcDbObjectId notCurve = AppendToModel(point(10, 0));
    // The gap starts right at the point entity, but a point is not a curve, so the gap is dropped
    // all the same.
    setGaps(gaps, {{10, 20}});
    DoBreakPLine(TEntitySet(notCurve), gaps);
    EXPECT_EQ(gaps.Length(), 0);
    EXPECT_EQ(entities().size(), 2u);
}

TEST_F(BreakWireTest, ArcsAndBulgedPolylinesKeepTheirShapeAndWidths)
{
    AcDbObjectId arcWire = wireArc(0, 0, 100, 0, kPi);
    TDPtrList<CBreakPtList> gaps;
    // On a radius of 100 these points lie at 60 and 120 degrees, since sqrt(0.75) is the sine of
    // both.
    gaps.Append(new CBreakPtList({50, 100 * std::sqrt(0.75)}, {-50, 100 * std::sqrt(0.75)}));
    DoBreakPLine(TEntitySet(arcWire), gaps);
    std::vector<std::pair<double, double>> arcs;
    for (AcDbObjectId id : entities())
    {
        TAcDbObjectPtr<AcDbArc> a(id, AcDb::kForRead);
        if (a && id != arcWire)
            arcs.emplace_back(a->startAngle(), a->endAngle());
    }
    ASSERT_EQ(arcs.size(), 2u);
    EXPECT_NEAR(arcs[0].first, 0, 1e-9);
    EXPECT_NEAR(arcs[0].second, kPi / 3, 1e-9);
    EXPECT_NEAR(arcs[1].first, 2 * kPi / 3, 1e-9);
    EXPECT_NEAR(arcs[1].second, kPi, 1e-9);

    // An arc segment (bulge 0.5, its middle at (50, -25)) and a straight
    // one whose widths run from 2 to 3.
    auto* pl = new AcDbPolyline();
    pl->addVertexAt(0, AcGePoint2d(0, 0), 0.5, 1, 1);
    pl->addVertexAt(1, AcGePoint2d(100, 0), 0, 2, 3);
    pl->addVertexAt(2, AcGePoint2d(200, 0));
    pl->setLayer(LAY_WIRE_POWER);
    AcDbObjectId wire = labelled(AppendToModel(pl));
    // The number of entities that added() is to skip. Erased ones are not counted, so the two arc
    // pieces and this wire make 3, and 2 once the wire is gone.
    const size_t before = entities().size() - 1; // the wire goes
    // The list still holds the gap of the arc, which must not be applied to this wire.
    gaps.Reset();
    gaps.Append(new CBreakPtList({50, -25}, {110, 0}));
    DoBreakPLine(TEntitySet(wire), gaps);
    std::vector<AcDbObjectId> pieces = added(before);
    ASSERT_EQ(pieces.size(), 2u);
    TAcDbObjectPtr<AcDbPolyline> first(pieces[0], AcDb::kForRead), second(pieces[1], AcDb::kForRead);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->numVerts(), 2u);
    double bulge = 0, sw = 0, ew = 0;
    first->getBulgeAt(0, bulge);
    // With a bulge t = tan(angle / 4), half the arc has the bulge tan(angle / 8) = t / (1 + sqrt(1
    // + t * t)), about 0.236 for 0.5.
    EXPECT_NEAR(bulge, 0.5 / (1 + std::sqrt(1.25)), 1e-9) << "half the arc";
    first->getWidthsAt(0, sw, ew);
    EXPECT_EQ(std::make_pair(sw, ew), std::make_pair(1.0, 1.0));
    AcGePoint3d p;
    first->getPointAt(1, p);
    EXPECT_TRUE(NearPoint(p, {50, -25}, 1e-9));
    ASSERT_EQ(second->numVerts(), 2u);
    second->getPointAt(0, p);
    EXPECT_TRUE(NearPoint(p, {110, 0}, 1e-9));
    second->getWidthsAt(0, sw, ew);
    // The cut at x = 110 is a tenth of the way from 100 to 200, so the width there is 2 + 0.1 * (3
    // - 2) = 2.1.
    EXPECT_NEAR(sw, 2.1, 1e-9);
    EXPECT_NEAR(ew, 3, 1e-9);
    first.Close();
    second.Close();
    EXPECT_EQ(xdata(pieces[1], L"linenum"), L"WL7");
    EXPECT_TRUE(TEntitySet(wire).GetId().isErased());
}

// The union of the gaps by repeated merging, each stretch in the place of
// the first gap it holds.
std::vector<TSpan> PlainUnion(const std::vector<TSpan>& gaps)
{
    // Here a is never above b, and first is the lowest index in the given list among the gaps
    // merged into this part.
    struct SPart
    {
        double a, b;
        size_t first;
    };
    std::vector<SPart> parts;
    for (size_t i = 0; i < gaps.size(); ++i)
        parts.push_back(
            {std::min(gaps[i].first, gaps[i].second), std::max(gaps[i].first, gaps[i].second), i});
    // Starts again from the beginning after each merge, because a part that has grown may now
    // reach one it missed before. Each merge removes one part, so the loop ends, at the latest
    // with a single part left.
    for (bool merged = true; merged;)
    {
        merged = false;
        // Both loops stop as soon as a merge is made, since the erase shifts the parts behind j.
        for (size_t i = 0; i < parts.size() && !merged; ++i)
            for (size_t j = i + 1; j < parts.size() && !merged; ++j)
                if (parts[j].a <= parts[i].b && parts[i].a <= parts[j].b)
                {
                    // The comparison includes equality, so {10, 20} and {20, 30} become {10, 30},
                    // as in the table of the cutting test.
                    parts[i] = {std::min(parts[i].a, parts[j].a), std::max(parts[i].b, parts[j].b),
                                std::min(parts[i].first, parts[j].first)};
                    parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
    }
    std::sort(parts.begin(), parts.end(), [](const SPart& x, const SPart& y) { return x.first < y.first; });
    std::vector<TSpan> out;
    for (const SPart& p : parts)
        out.emplace_back(p.a, p.b);
    return out;
}

TEST_F(BreakWireTest, UnitedGapsEqualThePlainUnionOnGeneratedGaps)
{
    AcDbObjectId wire = wireLine({0, 0}, {1000, 0});
    // A fixed seed gives the same gaps on every run with the same standard library, so a failing
    // round can be repeated.
    std::mt19937 rng(35);
    std::uniform_int_distribution<int> at(0, 1000), len(0, 40);
    for (int round = 0; round < 40; ++round)
    {
        std::vector<TSpan> given;
        // Runs from 1 gap to 118, so the later rounds are crowded and have long chains of
        // overlaps.
        const int count = 1 + round * 3;
        for (int i = 0; i < count; ++i)
        {
            // Whole numbers keep the comparison of spans exact. The limit of 1000 holds the gap on
            // the wire, as one reaching past its end would be dropped from the list but not from
            // PlainUnion. A length of 0 can occur and counts as a gap too.
            const double a = at(rng), b = std::min(1000, static_cast<int>(a) + len(rng));
            given.emplace_back(i % 2 ? b : a, i % 2 ? a : b);
        }
        TDPtrList<CBreakPtList> gaps;
        setGaps(gaps, given);
        // Works on the list without cutting, so one wire serves all the rounds.
        CollectBreakIntervals(TEntitySet(wire), gaps);
        EXPECT_EQ(spansOf(gaps), PlainUnion(given)) << "round " << round;
    }
}

TEST_F(BreakWireTest, TheFirstWireOfOneSetInAnother)
{
    AcDbObjectId a = wireLine({0, 0}, {1, 0}), b = wireLine({0, 1}, {1, 1}), c = wireLine({0, 2}, {1, 2});
    TPickEntSet first, second, none;
    for (AcDbObjectId id : {a, b, c})
        first.Add(id);
    // Here c goes in ahead of b, so getting b back shows that the order of the first set decides.
    second.Add(c);
    second.Add(b);
    EXPECT_EQ(GetCulBreakPWire(first, second).GetId(), b);
    EXPECT_TRUE(!GetCulBreakPWire(first, none));
}
} // namespace
