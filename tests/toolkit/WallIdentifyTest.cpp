// Wall recognition: the cases it must get right, and the recognition compared with
// a plain reference that weighs every pair of every group, on many small
// generated plans.
#include "toolkit/WallIdentify.h"

#include "platform/kernel/zorgelib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr double kPi = 3.141592653589793;
constexpr double k2Pi = 6.283185307179586;
// Pi and, on the next line, 2 pi in single precision, a little above kPi: 3.14159274 against
// 3.14159265. Results are compared exactly, so which of the two constants a formula uses can
// decide whether a plan matches.
constexpr double kPiF = 3.1415927410125732;
constexpr double k2PiF = 6.2831854820251465;
// About 0.3 degrees in radians. It chains line directions into a run and decides when an arc
// counts as a full turn.
constexpr double kAngTol = 0.005235987901687622;
constexpr double kDistTol = 20.0;

// A plan of curves, owned.
struct Plan
{
    TDPtrList<LUGeCurveSegment> curves{true};

    void Line(double x0, double y0, double x1, double y1)
    {
        curves.Append(new LUGeCurveSegment(TADSGePoint3d(x0, y0), TADSGePoint3d(x1, y1)));
    }
    void Arc(double cx, double cy, double r, double a0, double a1)
    {
        curves.Append(new LUGeCurveSegment(LUGeArc(TADSGePoint3d(cx, cy), r, a0, a1)));
    }
};

struct Wall
{
    SWallSide s1, s2;
};

// Exact equality with no tolerance: the reference must reach the same numbers as the recognition
// down to the last bit, so reordering its arithmetic can make plans fail.
bool SameSide(const SWallSide& a, const SWallSide& b)
{
    auto same = [](const AcGePoint3d& p, const AcGePoint3d& q)
    { return p.x == q.x && p.y == q.y && p.z == q.z; };
    return a.idCurve == b.idCurve && a.dSweep == b.dSweep && a.vecNormal.x == b.vecNormal.x &&
           a.vecNormal.y == b.vecNormal.y && a.vecNormal.z == b.vecNormal.z && same(a.ptFirst, b.ptFirst) &&
           same(a.ptSecond, b.ptSecond);
}

std::string Describe(const SWallSide& s)
{
    std::ostringstream o;
    o.precision(17);
    o << "(" << s.ptFirst.x << "," << s.ptFirst.y << ")-(" << s.ptSecond.x << "," << s.ptSecond.y << ")";
    if (s.dSweep != 0.0)
        o << " sweep " << s.dSweep;
    return o.str();
}

std::vector<Wall> Walls(const CWallIdentify& wi)
{
    std::vector<Wall> out;
    for (const CWallData* w : wi.m_arWallData)
        out.push_back({w->m_side1, w->m_side2});
    return out;
}

// ---------------------------------------------------------------------------
// The reference: the recognition as plainly defined, every pair of a group
// weighed against every other.

double PlanAngle(double dx, double dy)
{
    double a = std::atan2(dy, dx);
    if (a < 0.0)
        a += k2Pi;
    // A tiny negative angle plus 2 pi can round to 2 pi itself; -1e-20 does. The second step turns
    // that into 0 and keeps the range half open.
    if (a >= k2Pi)
        a -= k2Pi;
    return a;
}

double PlanDist(const AcGePoint3d& p, const AcGePoint3d& q)
{
    return std::hypot(p.x - q.x, p.y - q.y);
}

// The point of the segment nearest to p in plan. t runs from 0 at a0 to 1 at a1 and is clamped:
// for (0,0)-(3000,0) and p (6000,240) it is 2, cut to 1, giving (3000,0). A segment without plan
// length gives a0.
AcGePoint3d Foot(const AcGePoint3d& a0, const AcGePoint3d& a1, const AcGePoint3d& p)
{
    double dx = a1.x - a0.x, dy = a1.y - a0.y;
    double len2 = dx * dx + dy * dy;
    double t = len2 > 0.0 ? ((p.x - a0.x) * dx + (p.y - a0.y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return {a0.x + t * dx, a0.y + t * dy, a0.z + t * (a1.z - a0.z)};
}

// A line as the grouping sees it: ends turned to the common direction, folded angle, and an offset
// that is not set until its run is known. idx is its place among the kept lines and breaks ties;
// partner is the idx of the line it chose, -1 while it has chosen none.
struct RLine
{
    AcGePoint3d s, e;
    double ang = 0, off = 0;
    int idx = 0, partner = -1;
};

struct RArc
{
    AcGePoint3d c;
    AcGeVector3d start;
    double r = 0, sweep = 0, ang = 0;
    int idx = 0, partner = -1;
};

// Length of b's shadow on a. With a from x 0 to 3000 and b from 2979.5 to 6000 the feet are 3000
// and 2979.5, so 20.5 passes the limit of 20; b from 2980 gives exactly 20 and does not.
double Overlap(const RLine& a, const RLine& b)
{
    double v = PlanDist(Foot(a.s, a.e, b.e), Foot(a.s, a.e, b.s));
    // Both ends of b fall on one point of a, so nothing is shared; the negated gap returned
    // instead cannot pass the limit.
    if (v == 0.0)
        v = std::max(-PlanDist(a.s, b.e), -PlanDist(a.e, b.s));
    return v;
}

// The result is a length on a's radius, so swapping the arcs changes it: PairGroup must pass the
// choosing arc first.
double Overlap(const RArc& a, const RArc& b)
{
    double ang;
    if (a.sweep > k2PiF - kAngTol)
        ang = b.sweep;
    else if (b.sweep > k2PiF - kAngTol)
        ang = a.sweep;
    else
    {
        double s = std::atan2(a.start.x * b.start.y - a.start.y * b.start.x,
                              a.start.x * b.start.x + a.start.y * b.start.y);
        if (s < 0.0)
            s += k2Pi;
        if (s >= k2Pi)
            s -= k2Pi;
        // The first term is for b starting inside a, the second for b running on past a's start.
        // With a from 0 to 1 and b starting at 6 with sweep 1, the terms are -5 and 6 + 1 - 6.283
        // = 0.717, so 0.717 is shared. Arcs lying apart give a negative value.
        ang = std::max(std::min(a.sweep - s, b.sweep), std::min(s + b.sweep - k2PiF, a.sweep));
    }
    return ang * a.r;
}

SWallSide Side(const RLine& l)
{
    SWallSide s;
    s.ptFirst = l.s;
    s.ptSecond = l.e;
    return s;
}

// ptFirst is the centre and ptSecond the vector from it to the start point, stored as a point:
// centre (500,700) with radius 1000 from angle 0 gives ptSecond (1000,0), not (1500,700).
SWallSide Side(const RArc& a)
{
    SWallSide s;
    s.dSweep = a.sweep;
    s.vecNormal = AcGeVector3d(0, 0, 1);
    s.ptFirst = a.c;
    AcGeVector3d v = a.start * a.r;
    s.ptSecond = AcGePoint3d(v.x, v.y, v.z);
    return s;
}

// Pairs one group (records in group order): key is the offset or radius.
template <class R> void PairGroup(std::vector<R*>& g, double (*key)(const R&), std::vector<Wall>& out)
{
    // Keys no further apart than this lie on one carrier and make no wall, which rules out
    // collinear pieces and arcs of one circle.
    const double carrier = ZorGeLib::_DIST_SNAP;
    const size_t n = g.size();
    if (n < 2)
        return;
    // Two members are weighed once, on the first. This is more than a shortcut: for radius 5 with
    // nearly a full turn and radius 30 with a half turn the overlap on the first is 5 pi = 15.7,
    // no wall, while the loop below would go on to let the second choose and find 30 pi = 94.
    if (n == 2)
    {
        double d = std::fabs(key(*g[0]) - key(*g[1]));
        if (d > carrier && d < 800.0 && Overlap(*g[0], *g[1]) > 20.0)
            out.push_back({Side(*g[0]), Side(*g[1])});
        return;
    }
    for (size_t i = 0; i < n; ++i)
    {
        std::vector<std::pair<size_t, double>> cands;
        for (size_t j = 0; j < n; ++j)
        {
            // A member that already chose i is not chosen back, so a wall is not listed twice. For
            // offsets 0, 240, 480 with equal overlaps, 0 takes 240, 240 may not take 0 and takes
            // 480, and 480 may not take 240 and takes 0: three walls.
            if (j == i || g[j]->partner == g[i]->idx)
                continue;
            double d = std::fabs(key(*g[i]) - key(*g[j]));
            double v = Overlap(*g[i], *g[j]);
            if (d > carrier && d < 800.0 && v > 20.0)
                cands.push_back({j, v});
        }
        if (cands.empty())
            continue;
        double vmax = -1e300;
        for (auto& c : cands)
            vmax = std::max(vmax, c.second);
        size_t best = n;
        // Overlaps within 1e-05 of the longest count as equal; then the smaller key wins, then the
        // earlier place in the group. Measuring against vmax, not against the best so far, keeps
        // small differences from adding up.
        for (auto& c : cands)
            if (vmax - c.second <= 1e-05 && (best == n || key(*g[c.first]) < key(*g[best]) ||
                                             (key(*g[c.first]) == key(*g[best]) && c.first < best)))
                best = c.first;
        g[i]->partner = g[best]->idx;
        out.push_back({Side(*g[i]), Side(*g[best])});
    }
}

double LineKey(const RLine& l)
{
    return l.off;
}
double ArcKey(const RArc& a)
{
    return a.r;
}

// Straight walls come first, then arc walls; within both, runs and groups are taken from the top
// down. MatchesReference compares by position, so this order is part of the definition.
std::vector<Wall> Reference(const TDPtrList<LUGeCurveSegment>& curves)
{
    std::vector<RLine> lines;
    std::vector<RArc> arcs;
    for (int i = 0; i < curves.Length(); ++i)
    {
        const LUGeCurveSegment* seg = curves[i];
        if (!seg)
            continue;
        double len = seg->Length();
        // Written as a negation so that a NaN length is dropped too; the second test drops
        // infinity.
        if (!(len >= 20.0) || !std::isfinite(len))
            continue;
        if (seg->Is() == LUGeCurveSegment::kLine)
        {
            RLine l;
            l.s = seg->StartPoint();
            l.e = seg->EndPoint();
            double d = PlanAngle(l.e.x - l.s.x, l.e.y - l.s.y);
            // Turns the line to a direction between 0 and pi less the tolerance. Direction 3 pi /
            // 2 becomes pi / 2 with the ends swapped. Just below 2 pi the first subtraction still
            // leaves nearly pi, so a second one brings it near 0, and the ends stay because the
            // line already points along increasing x.
            const double lim = kPiF - kAngTol;
            l.ang = d;
            if (d > lim)
            {
                l.ang = std::fabs(d - kPiF);
                if (l.ang > lim)
                    l.ang = std::fabs(l.ang - kPiF);
                else
                    std::swap(l.s, l.e);
            }
            l.idx = static_cast<int>(lines.size());
            lines.push_back(l);
        }
        else if (seg->Is() == LUGeCurveSegment::kArc)
        {
            LUGeArc arc = seg->GetArc();
            RArc a;
            a.c = arc.Center();
            double a0 = arc.StartAngle(), cx = std::cos(a0), cy = std::sin(a0), cl = std::hypot(cx, cy);
            a.start = AcGeVector3d(cx / cl, cy / cl, 0);
            a.r = arc.Radius();
            a.sweep = arc.EndAngle() - a0;
            if (a.sweep < 0.0)
                a.sweep += k2PiF;
            a.ang = PlanAngle(a.start.x, a.start.y);
            a.idx = static_cast<int>(arcs.size());
            arcs.push_back(a);
        }
    }

    std::vector<Wall> out;
    // Lines: runs of chained direction from the steepest down.
    std::vector<RLine*> byAng;
    for (RLine& l : lines)
        byAng.push_back(&l);
    // The index breaks ties, so the order is fixed although std::sort is not stable.
    std::sort(byAng.begin(), byAng.end(),
              [](RLine* a, RLine* b) { return a->ang != b->ang ? a->ang < b->ang : a->idx < b->idx; });
    for (int top = static_cast<int>(byAng.size()) - 1; top >= 0;)
    {
        // Neighbours are compared, not the ends of the run: directions 0, 0.004 and 0.008 form one
        // run, though 0 and 0.008 differ by more than the tolerance.
        int low = top;
        while (low > 0 && byAng[low]->ang - byAng[low - 1]->ang < kAngTol)
            --low;
        // The steepest line of the run supplies the normal for all its offsets. If it lies along x
        // the normal is (0,1) and a line at y 240 gets offset 240. Midpoints are used because the
        // lines of a run need not be exactly parallel.
        const RLine* f = byAng[top];
        double dx = f->e.x - f->s.x, dy = f->e.y - f->s.y, len = std::hypot(dx, dy);
        double nx = -dy / len, ny = dx / len;
        std::vector<RLine*> run(byAng.begin() + low, byAng.begin() + top + 1);
        for (RLine* l : run)
            l->off = (l->s.x + l->e.x) / 2.0 * nx + (l->s.y + l->e.y) / 2.0 * ny;
        std::sort(run.begin(), run.end(),
                  [](RLine* a, RLine* b) { return a->off != b->off ? a->off < b->off : a->idx < b->idx; });
        // Clusters of offsets chained within the distance tolerance, and
        // groups chained within 800.
        std::vector<std::pair<int, int>> ids(run.size()); // cluster, group per run position
        std::vector<int> cl(lines.size()), gr(lines.size());
        for (size_t i = 0; i < run.size(); ++i)
        {
            if (i > 0)
            {
                // Offsets 0, 10, 240, 1100 have gaps 10, 230, 860: clusters 0, 0, 1, 2 and groups
                // 0, 0, 0, 1.
                double gap = run[i]->off - run[i - 1]->off;
                ids[i] = {ids[i - 1].first + (gap < kDistTol ? 0 : 1),
                          ids[i - 1].second + (gap < 800.0 ? 0 : 1)};
            }
            cl[run[i]->idx] = ids[i].first;
            gr[run[i]->idx] = ids[i].second;
        }
        // Comparing cluster numbers instead of raw offsets with a tolerance keeps this a strict
        // order. Within a cluster the start point decides, so members of nearly equal offset need
        // not stand in offset order.
        std::sort(run.begin(), run.end(),
                  [&](RLine* a, RLine* b)
                  {
                      if (cl[a->idx] != cl[b->idx])
                          return cl[a->idx] < cl[b->idx];
                      if (a->s.x != b->s.x)
                          return a->s.x < b->s.x;
                      if (a->s.y != b->s.y)
                          return a->s.y < b->s.y;
                      if (a->s.z != b->s.z)
                          return a->s.z < b->s.z;
                      return a->idx < b->idx;
                  });
        // A gap that opens a group also opens a cluster, so the last line in cluster order belongs
        // to the highest group.
        int groups = run.empty() ? 0 : gr[run.back()->idx] + 1;
        for (int g = groups - 1; g >= 0; --g)
        {
            std::vector<RLine*> members;
            for (RLine* l : run)
                if (gr[l->idx] == g)
                    members.push_back(l);
            PairGroup(members, &LineKey, out);
        }
        top = low - 1;
    }

    // Arcs: centres, then radii, chained within the distance tolerance
    // count as equal; then by start angle.
    std::vector<RArc*> order;
    for (RArc& a : arcs)
        order.push_back(&a);
    // Four cluster numbers for each arc: centre x, y, z and radius, filled one level at a time.
    std::vector<std::vector<long>> key(arcs.size(), std::vector<long>(4, 0));
    auto value = [](const RArc* a, int level) {
        return level == 0 ? a->c.x : level == 1 ? a->c.y : level == 2 ? a->c.z : a->r;
    };
    for (int level = 0; level < 4; ++level)
    {
        std::sort(order.begin(), order.end(),
                  [&](RArc* a, RArc* b)
                  {
                      for (int l = 0; l < level; ++l)
                          if (key[a->idx][l] != key[b->idx][l])
                              return key[a->idx][l] < key[b->idx][l];
                      if (value(a, level) != value(b, level))
                          return value(a, level) < value(b, level);
                      return a->idx < b->idx;
                  });
        for (size_t i = 1; i < order.size(); ++i)
        {
            bool same = true;
            for (int l = 0; l < level; ++l)
                same = same && key[order[i]->idx][l] == key[order[i - 1]->idx][l];
            long prev = key[order[i - 1]->idx][level];
            // The number also goes up when an earlier level differs, so it is no count within one
            // prefix, but it still orders arcs whose earlier numbers agree. Centre x 0, 15, 30, 55
            // gives 0, 0, 0, 1 at the first level.
            key[order[i]->idx][level] =
                same && value(order[i], level) - value(order[i - 1], level) < kDistTol ? prev : prev + 1;
        }
    }
    std::sort(order.begin(), order.end(),
              [&](RArc* a, RArc* b)
              {
                  if (key[a->idx] != key[b->idx])
                      return key[a->idx] < key[b->idx];
                  return a->ang != b->ang ? a->ang < b->ang : a->idx < b->idx;
              });
    for (int top = static_cast<int>(order.size()) - 1; top >= 0;)
    {
        int low = top;
        // Neighbours in the sorted order must have centres less than 20 apart and radii less than
        // 800 apart. The difference needs fabs because arcs of one radius cluster are sorted by
        // start angle, so radii can step down.
        while (low > 0 && order[low]->c.distanceTo(order[low - 1]->c) < 20.0 &&
               std::fabs(order[low]->r - order[low - 1]->r) < 800.0)
            --low;
        std::vector<RArc*> members(order.begin() + low, order.begin() + top + 1);
        PairGroup(members, &ArcKey, out);
        top = low - 1;
    }
    return out;
}

// The recognition and the reference agree wall for wall, in order.
::testing::AssertionResult MatchesReference(Plan& plan)
{
    CWallIdentify wi;
    wi.DoIdentify(plan.curves);
    std::vector<Wall> got = Walls(wi), want = Reference(plan.curves);
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << got.size() << " walls, the reference " << want.size();
    for (size_t i = 0; i < got.size(); ++i)
        if (!SameSide(got[i].s1, want[i].s1) || !SameSide(got[i].s2, want[i].s2))
            return ::testing::AssertionFailure()
                   << "wall " << i << ": " << Describe(got[i].s1) << " | " << Describe(got[i].s2)
                   << ", the reference " << Describe(want[i].s1) << " | " << Describe(want[i].s2);
    return ::testing::AssertionSuccess() << got.size() << " walls";
}

bool IsSide(const SWallSide& s, double x0, double y0, double x1, double y1)
{
    return std::fabs(s.ptFirst.x - x0) < 1e-9 && std::fabs(s.ptFirst.y - y0) < 1e-9 &&
           std::fabs(s.ptSecond.x - x1) < 1e-9 && std::fabs(s.ptSecond.y - y1) < 1e-9;
}

// ---------------------------------------------------------------------------
// Straight walls

TEST(WallIdentifyTest, TwoParallelLinesMakeOneWallWithTheLowerOffsetFirst)
{
    // The upper line goes in first, so the order of the sides is shown to come from the offsets
    // and not from the input.
    Plan plan;
    plan.Line(0, 240, 3000, 240);
    plan.Line(0, 0, 3000, 0);
    CWallIdentify wi;
    EXPECT_EQ(wi.DoIdentify(plan.curves), 1);
    ASSERT_EQ(wi.m_arWallData.length(), 1);
    const CWallData* w = wi.m_arWallData[0];
    EXPECT_TRUE(IsSide(w->m_side1, 0, 0, 3000, 0));
    EXPECT_TRUE(IsSide(w->m_side2, 0, 240, 3000, 240));
    EXPECT_TRUE(w->m_side1.idCurve.isNull());
    EXPECT_EQ(w->m_side1.dSweep, 0.0);
    EXPECT_EQ(w->m_side1.vecNormal.length(), 0.0);
}

// Pairs of lines: whether they make a wall.
struct PairCase
{
    const char* what;
    double a[4];
    double b[4];
    int walls;
};

void PrintTo(const PairCase& c, std::ostream* os)
{
    *os << c.what;
}

class WallIdentifyPairTest : public ::testing::TestWithParam<PairCase>
{
};

TEST_P(WallIdentifyPairTest, MakesTheExpectedNumberOfWalls)
{
    const PairCase& c = GetParam();
    Plan plan;
    plan.Line(c.a[0], c.a[1], c.a[2], c.a[3]);
    plan.Line(c.b[0], c.b[1], c.b[2], c.b[3]);
    CWallIdentify wi;
    wi.DoIdentify(plan.curves);
    // The number is stated by hand and the reference is asked as well, so a mistake made alike in
    // both would still show here.
    EXPECT_EQ(wi.m_arWallData.length(), c.walls) << c.what;
    EXPECT_TRUE(MatchesReference(plan)) << c.what;
}

// The pairs at 20 and 800 show that both limits are exclusive. For the crossing pair, a rise of 60
// over 3000 is an angle of about 0.02, well over the angle tolerance, so the lines fall into
// different runs.
INSTANTIATE_TEST_SUITE_P(
    Cases, WallIdentifyPairTest,
    ::testing::Values(PairCase{"overlap exactly 20", {0, 0, 3000, 0}, {2980, 240, 6000, 240}, 0},
                      PairCase{"overlap just above 20", {0, 0, 3000, 0}, {2979.5, 240, 6000, 240}, 1},
                      PairCase{"799 apart", {0, 0, 3000, 0}, {0, 799, 3000, 799}, 1},
                      PairCase{"800 apart", {0, 0, 3000, 0}, {0, 800, 3000, 800}, 0},
                      PairCase{"collinear, overlapping", {0, 0, 3000, 0}, {1000, 0, 5000, 0}, 0},
                      PairCase{"collinear duplicate", {0, 0, 3000, 0}, {3000, 0, 0, 0}, 0},
                      // Rounding puts slanted collinear pieces far out a hair
                      // apart across their run: still one carrier.
                      PairCase{"collinear, slanted, far out",
                               {1e6 + 0.3, 2e6 + 0.7, 1e6 + 3000.3, 2e6 + 1234.7},
                               {1e6 + 1500.3, 2e6 + 617.7, 1e6 + 6000.3, 2e6 + 2468.7},
                               0},
                      PairCase{"one side shorter than 20", {0, 0, 19.9, 0}, {0, 10, 3000, 10}, 0},
                      PairCase{"side by side but crossing angles", {0, 0, 3000, 0}, {0, 240, 3000, 300}, 0},
                      PairCase{"opposite directions", {0, 0, 3000, 0}, {3000, 240, 0, 240}, 1},
                      PairCase{"thin wall, 10 apart", {0, 0, 3000, 0}, {0, 10, 3000, 10}, 1}));

TEST(WallIdentifyTest, ThreeStackedLinesMakeThreeWalls)
{
    Plan plan;
    plan.Line(0, 480, 3000, 480);
    plan.Line(0, 0, 3000, 0);
    plan.Line(0, 240, 3000, 240);
    CWallIdentify wi;
    wi.DoIdentify(plan.curves);
    ASSERT_EQ(wi.m_arWallData.length(), 3);
    // 0 with 240 (equal overlaps: the smaller offset), 240 with 480, 480 with 0.
    const double y[3][2] = {{0, 240}, {240, 480}, {480, 0}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(IsSide(wi.m_arWallData[i]->m_side1, 0, y[i][0], 3000, y[i][0])) << i;
        EXPECT_TRUE(IsSide(wi.m_arWallData[i]->m_side2, 0, y[i][1], 3000, y[i][1])) << i;
    }
}

TEST(WallIdentifyTest, StoredLinesPointAlongIncreasingX)
{
    // Drawn at pi, just below pi and just below a full turn: every side
    // comes out pointing along increasing x, the lower line first.
    struct Case
    {
        // The second case points at about pi - 0.00033 and is turned round; the third points at
        // about 2 pi - 0.00033 and already runs along x, so its ends stay.
        double a[4], b[4];
    } cases[] = {
        {{3000, 0, 0, 0}, {0, 240, 3000, 240}},
        {{3000, 0, 0, 1}, {0, 240, 3000, 240}},
        {{0, 1, 3000, 0}, {0, 240, 3000, 240}},
        {{0, 1, 3000, 0}, {3000, 240, 0, 241}},
    };
    for (const Case& c : cases)
    {
        Plan plan;
        plan.Line(c.a[0], c.a[1], c.a[2], c.a[3]);
        plan.Line(c.b[0], c.b[1], c.b[2], c.b[3]);
        CWallIdentify wi;
        wi.DoIdentify(plan.curves);
        ASSERT_EQ(wi.m_arWallData.length(), 1) << c.a[1];
        const CWallData* w = wi.m_arWallData[0];
        EXPECT_LT(w->m_side1.ptFirst.x, w->m_side1.ptSecond.x);
        EXPECT_LT(w->m_side2.ptFirst.x, w->m_side2.ptSecond.x);
        EXPECT_LT(w->m_side1.ptFirst.y, 100.0);
        EXPECT_GT(w->m_side2.ptFirst.y, 100.0);
    }
}

TEST(WallIdentifyTest, RepeatedCallsStartAfresh)
{
    Plan plan;
    plan.Line(0, 0, 3000, 0);
    plan.Line(0, 240, 3000, 240);
    CWallIdentify wi;
    wi.DoIdentify(plan.curves);
    wi.DoIdentify(plan.curves);
    EXPECT_EQ(wi.m_arWallData.length(), 1);
    EXPECT_EQ(plan.curves.Length(), 2);
    Plan empty;
    // The return is 1 for a plan without curves too, so it is no count of walls; m_arWallData has
    // to be asked.
    EXPECT_EQ(wi.DoIdentify(empty.curves), 1);
    EXPECT_TRUE(wi.m_arWallData.isEmpty());
}

TEST(WallIdentifyTest, NullAndEmptyPiecesAreSkipped)
{
    Plan plan;
    plan.curves.Append(nullptr);
    plan.curves.Append(new LUGeCurveSegment());
    // A circle is no arc: it does not pair with the concentric arc.
    plan.curves.Append(new LUGeCurveSegment(LUGeCircle(TADSGePoint3d(0, 0), 1000)));
    // 240 outside the circle and long enough to make a wall, were the circle taken as an arc of a
    // full turn.
    plan.Arc(0, 0, 1240, 0, kPi / 2);
    plan.Line(0, 0, 3000, 0);
    plan.Line(0, 240, 3000, 240);
    CWallIdentify wi;
    EXPECT_EQ(wi.DoIdentify(plan.curves), 1);
    EXPECT_EQ(wi.m_arWallData.length(), 1);
}

// ---------------------------------------------------------------------------
// Arc walls

TEST(WallIdentifyTest, ConcentricArcsMakeAnArcWall)
{
    Plan plan;
    plan.Arc(500, 700, 1240, 0, kPi / 2);
    plan.Arc(500, 700, 1000, 0, kPi / 2);
    plan.Line(0, 0, 3000, 0);
    plan.Line(0, 240, 3000, 240);
    CWallIdentify wi;
    wi.DoIdentify(plan.curves);
    ASSERT_EQ(wi.m_arWallData.length(), 2);
    // Straight walls come first.
    EXPECT_EQ(wi.m_arWallData[0]->m_side1.dSweep, 0.0);
    const CWallData* w = wi.m_arWallData[1];
    const SWallSide& s1 = w->m_side1;
    const SWallSide& s2 = w->m_side2;
    EXPECT_NEAR(s1.ptFirst.x, 500, 1e-9);
    EXPECT_NEAR(s1.ptFirst.y, 700, 1e-9);
    EXPECT_NEAR(s1.ptSecond.x, 1000, 1e-9);
    EXPECT_NEAR(s1.ptSecond.y, 0, 1e-9);
    EXPECT_NEAR(s2.ptSecond.x, 1240, 1e-9);
    EXPECT_NEAR(s1.dSweep, kPi / 2, 1e-9);
    EXPECT_EQ(s1.vecNormal.z, 1.0);
    EXPECT_EQ(s2.vecNormal.z, 1.0);
}

TEST(WallIdentifyTest, ArcOverlapIsMeasuredOnTheFirstArc)
{
    // A full turn less a hair against a half arc: the overlap is the half
    // arc's sweep times the first arc's radius. Radius 5 first: 15.7, no
    // wall; the half arc first (radius 6.6): 20.7, a wall.
    {
        Plan plan;
        plan.Arc(0, 0, 5, 0, k2Pi - 0.001);
        plan.Arc(0, 0, 30, 0, kPi);
        CWallIdentify wi;
        wi.DoIdentify(plan.curves);
        EXPECT_EQ(wi.m_arWallData.length(), 0);
    }
    {
        Plan plan;
        plan.Arc(0, 0, 30, 1.0, 1.0 - 0.001);
        plan.Arc(0, 0, 6.6, 2.0, 2.0 + kPi);
        CWallIdentify wi;
        wi.DoIdentify(plan.curves);
        ASSERT_EQ(wi.m_arWallData.length(), 1);
        EXPECT_NEAR(wi.m_arWallData[0]->m_side1.ptSecond.distanceTo(AcGePoint3d::kOrigin), 6.6, 1e-9);
    }
}

TEST(WallIdentifyTest, AFullTurnMeetsAnArcInItsGap)
{
    // A turn short of full by less than the angle tolerance counts as full:
    // it runs beside an arc lying wholly in its gap, and the arc beside it.
    for (bool otherPartner : {false, true})
    {
        Plan plan;
        // Radius 5000 is full within the tolerance. On it the arc at 5240 has 0.0044 x 5000 = 22,
        // over 20, and the one at 5700 has 0.0036 x 5000 = 18, under it, so the full turn chooses
        // 5240. Measured from its own side, 5700 has 0.0036 x 5700 = 20.5 and makes the second
        // wall.
        plan.Arc(0, 0, 5000, 0, k2Pi - 0.005);
        plan.Arc(0, 0, 5240, k2Pi - 0.0047, k2Pi - 0.0003);
        plan.Arc(0, 0, 5700, kPi, kPi + 0.0036);
        if (otherPartner) // the full turn pairs with this one first
            plan.Arc(0, 0, 5100, 1.0, 1.05);
        // The added arc at 5100 overlaps by 0.05 x 5000 = 250 and beats 22, so the full turn no
        // longer chooses 5240; that arc may now choose the full turn itself, which gives the third
        // wall.
        CWallIdentify wi;
        wi.DoIdentify(plan.curves);
        ASSERT_EQ(wi.m_arWallData.length(), otherPartner ? 3 : 2);
        auto radius = [&](int i, bool first)
        {
            const CWallData* w = wi.m_arWallData[i];
            return (first ? w->m_side1 : w->m_side2).ptSecond.distanceTo(AcGePoint3d::kOrigin);
        };
        if (otherPartner)
        {
            EXPECT_NEAR(radius(0, false), 5100, 1e-6);
            EXPECT_NEAR(radius(1, true), 5240, 1e-6);
            EXPECT_NEAR(radius(1, false), 5000, 1e-6);
        }
        else
        {
            EXPECT_NEAR(radius(0, false), 5240, 1e-6);
            EXPECT_NEAR(radius(1, true), 5700, 1e-6);
        }
        EXPECT_TRUE(MatchesReference(plan));
    }
}

TEST(WallIdentifyTest, ArcsThatCannotPairMakeNoWall)
{
    struct Case
    {
        const char* what;
        // Radius, start and end angle of both arcs; cx2 moves the second centre along x. Radius
        // 1000 over 0.0199 is 19.9 long, arcs 0 to 1 and 2 to 3 overlap by -1 radian, and centres
        // exactly 20 apart fail a strict test.
        double r1, a1, b1, r2, a2, b2;
        double cx2;
    } cases[] = {
        {"shorter than 20", 1000, 0, 0.0199, 1240, 0, 1, 0},
        {"800 apart", 1000, 0, 1, 1800, 0, 1, 0},
        {"same circle", 1000, 0, 1, 1000, 0.5, 2, 0},
        {"apart along the circle", 1000, 0, 1, 1240, 2, 3, 0},
        {"centres 20 apart", 1000, 0, 1, 1240, 0, 1, 20},
    };
    for (const Case& c : cases)
    {
        Plan plan;
        plan.Arc(0, 0, c.r1, c.a1, c.b1);
        plan.Arc(c.cx2, 0, c.r2, c.a2, c.b2);
        CWallIdentify wi;
        wi.DoIdentify(plan.curves);
        EXPECT_EQ(wi.m_arWallData.length(), 0) << c.what;
    }
}

// ---------------------------------------------------------------------------
// Run-time classes

TEST(WallIdentifyTest, RunTimeClasses)
{
    CRuntimeClass* data = CRuntimeClass::FromName("CWallData");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data, RUNTIME_CLASS(CWallData));
    EXPECT_EQ(data->m_wSchema, VERSIONABLE_SCHEMA | 1);
    CObject* made = data->CreateObject();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CWallData)));
    delete made;

    CWallIdentify wi;
    EXPECT_STREQ(wi.GetRuntimeClass()->m_lpszClassName, "CWallIdentify");
    EXPECT_EQ(wi.GetRuntimeClass()->m_pfnCreateObject, nullptr);
    EXPECT_TRUE(wi.IsKindOf(RUNTIME_CLASS(CObject)));
}

// ---------------------------------------------------------------------------
// Against the reference, on generated plans

class Generator
{
public:
    // The seed determines the plan, so the seed in a failure message brings it back. How the
    // distributions draw is up to the standard library, so another library may give other plans.
    explicit Generator(unsigned seed) : m_rng(seed) {}

    double Uni(double a, double b) { return std::uniform_real_distribution<double>(a, b)(m_rng); }
    int Int(int a, int b) { return std::uniform_int_distribution<int>(a, b)(m_rng); }
    bool Coin(double p = 0.5) { return Uni(0, 1) < p; }

    // A line along angle ang at offset off, from t0 to t1 along it,
    // drawn either way.
    void Along(Plan& plan, double ang, double off, double t0, double t1)
    {
        // The line is t times the direction plus off times its left normal: angle 0, offset 240, t
        // 0 to 3000 gives (0,240) to (3000,240).
        double ux = std::cos(ang), uy = std::sin(ang);
        double x0 = t0 * ux - off * uy, y0 = t0 * uy + off * ux;
        double x1 = t1 * ux - off * uy, y1 = t1 * uy + off * ux;
        if (Coin())
            plan.Line(x0, y0, x1, y1);
        else
            plan.Line(x1, y1, x0, y0);
    }

    // Mostly one direction, offsets on a coarse grid of near-tolerance
    // steps, lengths and shifts that give overlaps near 20.
    void Stack(Plan& plan)
    {
        const double steps[] = {0, 10, 19.999, 20, 20.001, 240, 400, 799.999, 800, 800.001};
        double ang = Coin(0.5) ? 0.0 : Uni(0, kPi);
        int n = Int(3, 12);
        double off = 0;
        for (int i = 0; i < n; ++i)
        {
            // Steps add up: 19.999 chains a line to the cluster before it while 20 starts a new
            // one, and 799.999 and 800 do the same for groups, as far as rounding and tilt allow.
            off += steps[Int(0, 9)];
            double t0 = Coin(0.3) ? 0.0 : Uni(-2000, 2000);
            double len = Coin(0.3) ? 3000.0 : Uni(5, 4000);
            if (Coin(0.2))
                t0 = 3000.0 - (Coin() ? 20.0 : 20.0 + Uni(-0.01, 0.01));
            double a = ang + (Coin(0.2) ? Uni(-0.006, 0.006) : 0.0);
            Along(plan, a, off, t0, t0 + len);
        }
    }

    // Scattered lines of a few directions, with some nearly parallel.
    void Scatter(Plan& plan)
    {
        int n = Int(2, 40);
        const double dirs[] = {0, kPi / 2, kPi / 4, kPiF - kAngTol, kAngTol / 2, -kAngTol / 3};
        for (int i = 0; i < n; ++i)
        {
            double ang = dirs[Int(0, 5)] + (Coin(0.3) ? Uni(-0.004, 0.004) : 0.0);
            double off = std::round(Uni(-1500, 1500) / 40) * 40;
            double t0 = Uni(-3000, 3000);
            Along(plan, ang, off, t0, t0 + Uni(10, 3000));
        }
    }

    // Directions chained across a wide angle: the run spreads far.
    void Fan(Plan& plan)
    {
        int n = Int(5, 40);
        // The step stays below kAngTol, so neighbours chain; 40 lines at 0.005 turn by 0.2, and
        // offsets taken along the run's one normal can then differ much from the off used to draw.
        double ang = Uni(0, 1), step = Uni(0.001, 0.005);
        for (int i = 0; i < n; ++i)
        {
            ang += step;
            double off = Uni(-600, 600);
            double t0 = Uni(-3000, 0);
            Along(plan, ang, off, t0, t0 + Uni(20, 6000));
        }
    }

    // Collinear pieces and duplicates.
    void Collinear(Plan& plan)
    {
        double ang = Uni(0, k2Pi), off = Uni(-1e5, 1e5);
        int n = Int(2, 8);
        for (int i = 0; i < n; ++i)
        {
            double t0 = Uni(-3000, 3000);
            Along(plan, ang, off + (Coin(0.3) ? 240.0 : 0.0), t0, t0 + Uni(20, 3000));
        }
    }

    // Concentric arcs, some sharing radii, some near full turns, centres
    // jittered within and just past the tolerance.
    void Arcs(Plan& plan)
    {
        int n = Int(2, 16);
        double cx = Uni(-1000, 1000), cy = Uni(-1000, 1000);
        // 1000 appears twice, which makes shared radii more frequent; 1799.999 and 1800 lie on
        // both sides of the limit of 800 from 1000.
        const double radii[] = {1000, 1240, 1000, 1480, 1799.999, 1800, 2600, 30};
        for (int i = 0; i < n; ++i)
        {
            double r = radii[Int(0, 7)] + (Coin(0.2) ? Uni(-30, 30) : 0.0);
            double a0 = Coin(0.3) ? 0.0 : Uni(0, k2Pi);
            // The near-full sweeps fall short by less or more than kAngTol, so both ways of
            // measuring overlap are met.
            double sw = Coin(0.2) ? k2Pi - Uni(0.0001, 0.01) : Uni(0.001, k2Pi);
            double jx = Coin(0.2) ? Uni(-25, 25) : 0.0;
            plan.Arc(cx + jx, cy, r, a0, a0 + sw);
        }
    }

private:
    std::mt19937 m_rng;
};

TEST(WallIdentifyTest, MatchesThePairwiseDefinitionOnGeneratedPlans)
{
    for (unsigned seed = 1; seed <= 3000; ++seed)
    {
        Generator gen(seed);
        Plan plan;
        int parts = gen.Int(1, 4);
        for (int p = 0; p < parts; ++p)
            switch (gen.Int(0, 4))
            {
            case 0:
                gen.Stack(plan);
                break;
            case 1:
                gen.Scatter(plan);
                break;
            case 2:
                gen.Fan(plan);
                break;
            case 3:
                gen.Collinear(plan);
                break;
            default:
                gen.Arcs(plan);
                break;
            }
        ASSERT_TRUE(MatchesReference(plan)) << "seed " << seed;
    }
}

TEST(WallIdentifyTest, MatchesThePairwiseDefinitionOnADenseFloor)
{
    // Rooms of 3000 with walls 240 thick, broken at doors: long groups of
    // many strips, lines of every length.
    Generator gen(77);
    Plan plan;
    for (int row = 0; row <= 12; ++row)
        for (int col = 0; col < 12; ++col)
        {
            double y = row * 3240.0, x = col * 3240.0;
            // -1 marks a stretch without a door. Otherwise the opening is 900 wide and starts at
            // most 2000 in, which leaves 340 or more of the 3240 after it.
            double door = gen.Coin(0.4) ? gen.Uni(300, 2000) : -1.0;
            for (double side : {0.0, 240.0})
            {
                if (door < 0)
                    plan.Line(x, y + side, x + 3240, y + side);
                else
                {
                    plan.Line(x, y + side, x + door, y + side);
                    plan.Line(x + door + 900, y + side, x + 3240, y + side);
                }
                plan.Line(y + side, x, y + side, x + 3240);
            }
        }
    EXPECT_TRUE(MatchesReference(plan));
}

TEST(WallIdentifyTest, MatchesThePairwiseDefinitionInRunsSpreadOverWideAngles)
{
    // Chains of nearly parallel lines carry a run far round: partners are
    // then found well away along the run's own direction.
    for (unsigned seed = 1; seed <= 2000; ++seed)
    {
        Generator gen(seed);
        Plan plan;
        // Long lines far round, and short ones that meet near their ends.
        bool shortOnes = seed % 2 == 0;
        int n = shortOnes ? gen.Int(3, 10) : gen.Int(20, 60);
        // The largest step is just under kAngTol, 0.0052 against 0.005236, so the chain holds; 60
        // lines can turn by 0.31.
        double ang = gen.Uni(0, 1), step = gen.Uni(0.002, 0.0052);
        for (int i = 0; i < n; ++i)
        {
            ang += step;
            double t0 = shortOnes ? gen.Uni(-300, 300) : gen.Uni(-20000, 0);
            double len = shortOnes ? gen.Uni(40, 400) : gen.Uni(20, 30000);
            gen.Along(plan, ang, gen.Uni(-400, 400), t0, t0 + len);
        }
        ASSERT_TRUE(MatchesReference(plan)) << "seed " << seed;
    }
}

TEST(WallIdentifyTest, MatchesThePairwiseDefinitionOnRingsOfArcPieces)
{
    // Circular walls drawn in pieces round one centre: large groups of
    // many radius strips, pieces overlapping across the start angle.
    for (unsigned seed = 1; seed <= 40; ++seed)
    {
        Generator gen(seed);
        Plan plan;
        for (int ring = 0; ring < 20; ++ring)
        {
            double r = 1000.0 + ring * 240.0 + (gen.Coin(0.2) ? gen.Uni(-5, 5) : 0.0);
            double a = gen.Uni(0, k2Pi);
            for (int piece = gen.Int(1, 8); piece > 0; --piece)
            {
                double sw = gen.Coin(0.1) ? k2Pi - 0.002 : gen.Uni(0.05, 2.5);
                plan.Arc(gen.Uni(-3, 3), 0, r, a, a + sw);
                // A factor below 1 makes the next piece overlap this one, above 1 leaves a gap. a
                // is not reduced here and may pass a full turn.
                a += sw * gen.Uni(0.5, 1.2);
            }
        }
        ASSERT_TRUE(MatchesReference(plan)) << "seed " << seed;
    }
}

// Lifts the method to public access, so the test can call it without going through DoIdentify.
class ExposedWallIdentify : public CWallIdentify
{
public:
    using CWallIdentify::OnCorrectLinearArcData;
};

TEST(WallIdentifyTest, CorrectLinearArcDataOrdersByOverlapThenRadius)
{
    CSortCircArcData recs[4];
    const double overlap[4] = {10, 30, 30, 20}, radius[4] = {1, 5, 2, 9};
    AcArray<CSortCircArcData*> arr;
    for (int i = 0; i < 4; ++i)
    {
        recs[i].dOverlap = overlap[i];
        recs[i].dRadius = radius[i];
        arr.append(&recs[i]);
    }
    ExposedWallIdentify wi;
    // Longest overlap first, and of two equal ones the smaller radius: 30 with radius 2, 30 with
    // radius 5, then 20 and 10.
    wi.OnCorrectLinearArcData(arr);
    ASSERT_EQ(arr.length(), 4);
    EXPECT_EQ(arr[0], &recs[2]);
    EXPECT_EQ(arr[1], &recs[1]);
    EXPECT_EQ(arr[2], &recs[3]);
    EXPECT_EQ(arr[3], &recs[0]);
}

TEST(WallIdentifyTest, ChainedOffsetsWithinTheToleranceAreOrderedSoundly)
{
    // Offsets 7 apart chain through the distance tolerance far beyond it;
    // the order stays a strict one, whatever order the lines come in.
    for (unsigned seed = 1; seed <= 50; ++seed)
    {
        Generator gen(seed);
        Plan plan;
        for (int i = 0; i < 60; ++i)
        {
            double t0 = gen.Uni(-500, 500);
            // Offsets 0, 14 and 28 show why this matters: 0 and 14 are within 20, as are 14 and
            // 28, but 0 and 28 are not. A comparison by tolerance would be no valid order for
            // std::sort; one by cluster number is.
            gen.Along(plan, 0.0, 7.0 * gen.Int(0, 59), t0, t0 + gen.Uni(100, 3000));
        }
        ASSERT_TRUE(MatchesReference(plan)) << "seed " << seed;
    }
}
} // namespace
