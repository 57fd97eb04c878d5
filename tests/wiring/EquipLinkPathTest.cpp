// Routing between two equipment blocks: straight along a UCS axis or with
// one corner, clear of the two outlines where a candidate allows, else the
// nearest pair joined untested; the ends trimmed back onto the outlines. The
// indexed search is checked against the plain one on generated blocks.
#include "wiring/EquipLinkPath.h"

#include "EquipFixture.h"

#include "tests/toolkit/PointMatchers.h"
#include "toolkit/DbHelpers.h"

#include <map>
#include <numbers>
#include <random>

namespace
{
constexpr double kPi = std::numbers::pi;
using TRoute = std::vector<TADSGePoint3d>;

TRoute RouteOf(const TDPtrList<TADSGePoint3d>& route)
{
    TRoute out;
    for (int i = 0; i < route.Length(); ++i)
        out.push_back(*route[i]);
    return out;
}

::testing::AssertionResult SameRoute(const TRoute& got, const TRoute& want, double tol = 1e-9)
{
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << got.size() << " points, not " << want.size();
    for (size_t i = 0; i < got.size(); ++i)
        if (auto r = NearPoint(got[i], want[i], tol); !r)
            return r << " at point " << i;
    return ::testing::AssertionSuccess();
}

class EquipLinkPathTest : public EquipTest
{
protected:
    TRoute route(TEntitySet a, TEntitySet b, const TADSGePoint3d& given)
    {
        TDPtrList<TADSGePoint3d> r;
        r.Append(new TADSGePoint3d(-1, -1, -1)); // emptied first
        GetEquipLinkPath(a, b, given, r);
        return RouteOf(r);
    }

    // The UCS at (100, 50) turned by 30 degrees, and a UCS point in the world.
    void setUcs30()
    {
        ASSERT_EQ(acedSetCurrentUCS(AcGeMatrix3d::coordSystem(AcGePoint3d(100, 50, 0), ucsX(), ucsY(),
                                                              AcGeVector3d::kZAxis)),
                  Acad::eOk);
    }
    static AcGeVector3d ucsX() { return {std::cos(kPi / 6), std::sin(kPi / 6), 0}; }
    static AcGeVector3d ucsY() { return {-std::sin(kPi / 6), std::cos(kPi / 6), 0}; }
    static TADSGePoint3d ucs30(double u, double v)
    {
        return TADSGePoint3d(100, 50) + ucsX() * u + ucsY() * v;
    }
};

TEST_F(EquipLinkPathTest, AStraightRouteRunsFromTheSecondBlockToTheFirst)
{
    // 100-unit squares of lines with a connection point in each side.
    AcDbObjectId def = defineBlock(L"EQ", {line(-50, -50, 50, -50), line(50, -50, 50, 50),
                                           line(50, 50, -50, 50), line(-50, 50, -50, -50), point(50, 0),
                                           point(0, 50), point(-50, 0), point(0, -50)});
    TEntitySet a = insert(def), b = insert(def, {300, 0});
    EXPECT_TRUE(SameRoute(route(a, b, {240, 10}), {{250, 0}, {50, 0}}));
    // Nearest the top of the second block: both corners out of (50, 0) cut
    // the second block's left side; from (0, 50) the straight way cuts it
    // too but runs along the first block's top, so it is taken and trimmed
    // to the two tops' inner ends.
    EXPECT_TRUE(SameRoute(route(a, b, {300, 60}), {{250, 50}, {50, 50}}));
}

TEST_F(EquipLinkPathTest, TheFirstCornerWhenBothLegsAreFreeElseTheSecond)
{
    AcDbObjectId left = defineBlock(L"LEFT", {line(-20, -20, 0, -20), line(0, -20, 0, 0), line(0, 0, -20, 0),
                                              line(-20, 0, -20, -20), point(0, 0)});
    AcDbObjectId right = defineBlock(L"RIGHT", {line(0, 0, 20, 0), line(20, 0, 20, 20), line(20, 20, 0, 20),
                                                line(0, 20, 0, 0), point(0, 0)});
    // The same first block with a bar across the way up.
    AcDbObjectId barred =
        defineBlock(L"BARRED", {line(-20, -20, 0, -20), line(0, -20, 0, 0), line(0, 0, -20, 0),
                                line(-20, 0, -20, -20), line(-10, 25, 10, 25), point(0, 0)});
    TEntitySet b = insert(right, {100, 50});
    EXPECT_TRUE(SameRoute(route(insert(left), b, {100, 50}), {{0, 0}, {0, 50}, {100, 50}}));
    EXPECT_TRUE(SameRoute(route(insert(barred, {0, 0}), b, {100, 50}), {{0, 0}, {100, 0}, {100, 50}}));
}

TEST_F(EquipLinkPathTest, OfEquallyNearCandidatesOnlyTheFirstListedIsTried)
{
    // The second block's one point is at (100, 0); the first block's
    // points (0, 0) and (200, 0) are equally near it, (100, 150) farther.
    AcDbObjectId target = defineBlock(L"TARGET", {point(100, 0)});
    // A wall across the way from (0, 0) only.
    AcDbObjectId source =
        defineBlock(L"SOURCE", {line(50, -10, 50, 10), point(0, 0), point(200, 0), point(100, 150)});
    EXPECT_TRUE(SameRoute(route(insert(source), insert(target), {0, 0}), {{100, 0}, {100, 150}}))
        << "(200, 0) is never tried";
}

TEST_F(EquipLinkPathTest, WhenEveryCandidateIsBlockedTheNearestPairIsJoinedUntested)
{
    // The first block walls in each of its points; the nearest pair is
    // (10, 0) and (100, 40), joined through the first corner (10, 40)
    // across the wall.
    AcDbObjectId source =
        defineBlock(L"WALLED", {line(-5, -5, 15, -5), line(15, -5, 15, 5), line(15, 5, -5, 5),
                                line(-5, 5, -5, -5), line(5, -5, 5, 5), point(0, 0), point(10, 0)});
    AcDbObjectId target = defineBlock(L"FAR", {point(100, 40), point(200, 40)});
    EXPECT_TRUE(SameRoute(route(insert(source), insert(target), {150, 40}), {{10, 0}, {10, 40}, {100, 40}}));
}

TEST_F(EquipLinkPathTest, CornersAreBuiltInATurnedMovedUcs)
{
    AcDbObjectId port = defineBlock(L"PORT", {point(0, 0)});
    setUcs30();
    TEntitySet a = insert(port, {ucs30(0, 0).x, ucs30(0, 0).y}),
               b = insert(port, {ucs30(100, 50).x, ucs30(100, 50).y});
    EXPECT_TRUE(SameRoute(route(a, b, {0, 0}), {ucs30(0, 0), ucs30(0, 50), ucs30(100, 50)}));
    TEntitySet c = insert(port, {ucs30(0, 80).x, ucs30(0, 80).y});
    EXPECT_TRUE(SameRoute(route(a, c, {0, 0}), {ucs30(0, 80), ucs30(0, 0)})) << "along the UCS Y axis";
}

TEST_F(EquipLinkPathTest, NoConnectionPointsNoRoute)
{
    AcDbObjectId port = defineBlock(L"PORT", {point(0, 0)});
    AcDbObjectId bare = defineBlock(L"BARE", {line(0, 0, 10, 0)});
    EXPECT_TRUE(route(insert(port), insert(bare, {100, 0}), {0, 0}).empty());
    EXPECT_TRUE(route(insert(bare), insert(port, {100, 0}), {0, 0}).empty());
    TEntitySet none;
    EXPECT_TRUE(route(none, insert(port, {100, 0}), {0, 0}).empty());
}

TEST_F(EquipLinkPathTest, TrimmingPullsTheEndsOntoTheOutlines)
{
    const TOutline box = {LUGeLine({0, 0}, {0, 30}), LUGeLine({-20, 0}, {0, 0}), LUGeCircle({50, 50}, 10)};
    const struct
    {
        const char* what;
        TADSGePoint3d s, e;
        TADSGePoint3d start;
    } cases[] = {
        {"onto the end of a piece along it", {0, -10}, {0, 50}, {0, 30}},
        {"onto the start of a piece along it", {0, 50}, {0, 10}, {0, 30}},
        {"lying wholly on a piece: collapses", {0, 5}, {0, 25}, {0, 25}},
        {"onto a circle crossed once", {50, 50}, {50, 100}, {50, 60}},
        {"a circle crossed twice moves nothing", {50, 30}, {50, 100}, {50, 30}},
        {"pieces across it move nothing", {10, 10}, {100, 10}, {10, 10}},
    };
    for (const auto& c : cases)
    {
        LUGeLine seg(c.s, c.e);
        TrimRouteAtOutline(box, seg);
        EXPECT_TRUE(NearPoint(seg.StartPoint(), c.start, 1e-9)) << c.what;
        EXPECT_TRUE(NearPoint(seg.EndPoint(), c.e, 0)) << c.what;
    }
}

TEST_F(EquipLinkPathTest, ShortFirstLegsAreDroppedAndTheCornerKeptOnce)
{
    // The first block's outline runs up the first leg to 0.05 or 0.1 short
    // of the corner at (0, 0.1) or (0, 0.2).
    const TOutline second = {};
    const struct
    {
        const char* what;
        TADSGePoint3d corner;
        TRoute want;
    } cases[] = {
        {"a first leg of 0.1", {0, 0.1}, {{0, 0.1}, {100, 0.1}}},
        {"a first leg under 0.1", {0, 0.05}, {{0, 0.05}, {100, 0.05}}},
        {"a first leg over 0.1", {0, 0.2}, {{0, 0}, {0, 0.2}, {100, 0.2}}},
    };
    const TOutline first = {LUGeLine({0, 0}, {0, 30})};
    for (const auto& c : cases)
    {
        TDPtrList<TADSGePoint3d> r;
        for (const TADSGePoint3d& p : {TADSGePoint3d(0, -10), c.corner, TADSGePoint3d(100, c.corner.y)})
            r.Append(new TADSGePoint3d(p));
        BuildOrthogonalRoute(first, second, r);
        EXPECT_TRUE(SameRoute(RouteOf(r), c.want)) << c.what;
    }
    // Both legs too short: nothing.
    TDPtrList<TADSGePoint3d> r;
    for (const TADSGePoint3d& p : {TADSGePoint3d(0, 0), TADSGePoint3d(0, 0.05), TADSGePoint3d(0.05, 0.05)})
        r.Append(new TADSGePoint3d(p));
    BuildOrthogonalRoute(first, second, r);
    EXPECT_EQ(r.Length(), 0);
}

// ---------------------------------------------------------------- against the plain search

bool PlainNearestPair(const TADSGePointList& a, const TADSGePointList& b, int& bi, int& bj)
{
    double best = 0;
    bi = bj = -1;
    for (int i = 0; i < a.Length(); ++i)
        for (int j = 0; j < b.Length(); ++j)
            if (double d = a[i].DistanceTo2d(b[j]); bi < 0 || d < best)
            {
                best = d;
                bi = i;
                bj = j;
            }
    return bi >= 0;
}

int g_fallbacks = 0, g_found = 0;

// The search as first written: every piece for every test, the candidates
// in a map by distance, all pairs for the fallback.
TRoute PlainLinkPath(TEntitySet first, TEntitySet second, const TADSGePoint3d& given)
{
    TADSGePointList l1, l2;
    double radius = 0;
    GetEquipPoint(first, l1, radius);
    GetEquipPoint(second, l2, radius);
    if (l1.IsEmpty() || l2.IsEmpty())
        return {};
    TADSGePoint3d p2 = l2[0];
    for (int i = 1; i < l2.Length(); ++i)
        if (l2[i].DistanceTo2d(given) < p2.DistanceTo2d(given))
            p2 = l2[i];
    TOutline o1, o2;
    LinkPathBlockOutline(first, o1);
    LinkPathBlockOutline(second, o2);
    TOutline all = o1;
    all.insert(all.end(), o2.begin(), o2.end());
    std::map<double, TADSGePoint3d> candidates;
    for (int i = 0; i < l1.Length(); ++i)
        candidates.emplace(l1[i].DistanceTo2d(p2), l1[i]);
    TDPtrList<TADSGePoint3d> r;
    auto add = [&](const TADSGePoint3d& p) { r.Append(new TADSGePoint3d(p)); };
    for (const auto& [d, q] : candidates)
    {
        LUGeLine s(q, p2);
        if (IsAxisParallelSegment(s))
        {
            if (SegmentCrossesOutline(s, all) && !SegmentAlongOutline(s, all))
                continue;
            add(q);
            add(p2);
            break;
        }
        TADSGePoint3d ua = WcsToUcs(q, 0), ub = WcsToUcs(p2, 0);
        TADSGePoint3d c1 = UcsToWcs(TADSGePoint3d(ua.x, ub.y, ub.z), 0);
        TADSGePoint3d a = UcsToWcs(ua, 0), b = UcsToWcs(ub, 0);
        if (!SegmentCrossesOutline(LUGeLine(a, c1), all) && !SegmentCrossesOutline(LUGeLine(b, c1), all))
        {
            add(a), add(c1), add(b);
            break;
        }
        TADSGePoint3d c2 = UcsToWcs(TADSGePoint3d(ub.x, ua.y, c1.z), 0);
        if (!SegmentCrossesOutline(LUGeLine(a, c2), all) && !SegmentCrossesOutline(LUGeLine(b, c2), all))
        {
            add(a), add(c2), add(b);
            break;
        }
    }
    (r.Length() == 0 ? g_fallbacks : g_found)++;
    if (r.Length() == 0)
    {
        int i = 0, j = 0;
        PlainNearestPair(l1, l2, i, j);
        if (IsAxisParallelSegment(LUGeLine(l1[i], l2[j])))
            add(l1[i]), add(l2[j]);
        else
        {
            TADSGePoint3d ua = WcsToUcs(l1[i], 0), ub = WcsToUcs(l2[j], 0);
            add(UcsToWcs(ua, 0)), add(UcsToWcs(TADSGePoint3d(ua.x, ub.y, ub.z), 0)), add(UcsToWcs(ub, 0));
        }
    }
    BuildOrthogonalRoute(o1, o2, r);
    return RouteOf(r);
}

TEST_F(EquipLinkPathTest, TheIndexedSearchEqualsThePlainOneOnGeneratedBlocks)
{
    std::mt19937 rng(35);
    // Whole numbers on a coarse grid, so that ties, axis-parallel pairs and
    // pieces along legs are common.
    auto coord = [&](int lo, int hi)
    { return static_cast<double>(std::uniform_int_distribution<int>(lo, hi)(rng)) * 5; };
    int routes = 0;
    for (int round = 0; round < 30; ++round)
    {
        if (round == 15)
            setUcs30();
        TEntitySet blocks[2];
        for (int k = 0; k < 2; ++k)
        {
            std::wstring name = L"GEN" + std::to_wstring(round) + L"_" + std::to_wstring(k);
            AcDbObjectId def = AddBlockDef(name.c_str());
            const int pieces = 5 + round;
            for (int i = 0; i < pieces; ++i)
            {
                const double x = coord(-10, 10), y = coord(-10, 10);
                switch (i % 4)
                {
                case 0:
                    AppendToSpace(line(x, y, x + coord(-4, 4), y), def);
                    break;
                case 1:
                    AppendToSpace(line(x, y, x, y + coord(-4, 4)), def);
                    break;
                case 2:
                    AppendToSpace(circle(x, y, 0.3), def); // no connection circle
                    break;
                default:
                    AppendToSpace(arc(x, y, coord(1, 3), 0.3 * i, 0.3 * i + 2), def);
                }
            }
            for (int i = 0; i < 3 + round / 3; ++i)
                AppendToSpace(point(coord(-10, 10), coord(-10, 10)), def);
            blocks[k] = insert(def, {k * coord(10, 30), coord(-5, 5), k ? 0.0 : kPi / 2});
        }
        for (int g = 0; g < 4; ++g)
        {
            const TADSGePoint3d given(coord(-10, 40), coord(-10, 10));
            TDPtrList<TADSGePoint3d> r;
            GetEquipLinkPath(blocks[0], blocks[1], given, r);
            EXPECT_TRUE(SameRoute(RouteOf(r), PlainLinkPath(blocks[0], blocks[1], given), 0))
                << "round " << round << " given " << g;
            ++routes;
        }
        // The nearest pair alone, on lists with many equal distances.
        TADSGePointList a, b;
        for (int i = 0; i < 20 + round; ++i)
        {
            a.Append({coord(-4, 4), coord(-4, 4)});
            b.Append({coord(-4, 4), coord(-4, 4)});
        }
        int i1 = 0, j1 = 0, i2 = 0, j2 = 0;
        ASSERT_TRUE(NearestPointPair(a, b, i1, j1));
        PlainNearestPair(a, b, i2, j2);
        EXPECT_EQ(std::make_pair(i1, j1), std::make_pair(i2, j2)) << "round " << round;
    }
    EXPECT_EQ(routes, 120);
    // Both ways of ending the search were met.
    EXPECT_GT(g_fallbacks, 10);
    EXPECT_GT(g_found, 10);
}
} // namespace
