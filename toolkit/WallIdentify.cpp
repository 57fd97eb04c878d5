// Wall recognition. The curves are sorted into runs of nearly one direction
// (lines) or one centre (arcs), the runs split into groups of neighbours,
// and within a group each curve takes as partner the neighbour that runs
// beside it the longest. The partners are looked up through TStripIndex,
// never by weighing every pair of a group.
#include "toolkit/WallIdentify.h"

#include "platform/kernel/zorgelib.h"
#include "toolkit/GeomUtil.h"
#include "toolkit/PlanAngles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

IMPLEMENT_SERIAL(CWallData, CObject, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_DYNAMIC(CWallIdentify, CObject)

namespace
{
// The two tolerances of the recognition; DoIdentify sets its own values.
double s_dDistTol = AcGeContext::gTol.equalPoint();
double s_dAngTol = AcGeContext::gTol.equalPoint();

constexpr double kWallDistTol = 20.0;
constexpr double kWallAngTol = 0.005235987901687622; // 0.3 degree from pi held as a float
constexpr double kMaxThick = 800.0;                  // sides this far apart are no wall
constexpr double kMinRun = 20.0;                     // side by side for more than this
constexpr double kCentreSnap = 20.0;
constexpr double kOverlapTie = 1e-05;
constexpr double kInf = std::numeric_limits<double>::infinity();

double PlanDist(const AcGePoint3d& p, const AcGePoint3d& q)
{
    return std::hypot(p.x - q.x, p.y - q.y);
}

// The nearest point of the segment a0-a1 to p, in plan.
AcGePoint3d ProjectOnSegment(const AcGePoint3d& a0, const AcGePoint3d& a1, const AcGePoint3d& p)
{
    double dx = a1.x - a0.x, dy = a1.y - a0.y;
    double len2 = dx * dx + dy * dy;
    double t = len2 > 0.0 ? ((p.x - a0.x) * dx + (p.y - a0.y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return {a0.x + t * dx, a0.y + t * dy, a0.z + t * (a1.z - a0.z)};
}

// How far b runs beside a, measured on a; at most 0 when they do not.
double LineOverlap(const CSortLineData& a, const CSortLineData& b)
{
    AcGePoint3d pe = ProjectOnSegment(a.ptStart, a.ptEnd, b.ptEnd);
    AcGePoint3d ps = ProjectOnSegment(a.ptStart, a.ptEnd, b.ptStart);
    double v = PlanDist(pe, ps);
    if (v == 0.0)
        v = std::max(-PlanDist(a.ptStart, b.ptEnd), -PlanDist(a.ptEnd, b.ptStart));
    return v;
}

bool IsFullTurn(const CSortCircArcData& a)
{
    return a.dSweep > kTwoPiF - s_dAngTol;
}

// How far b runs beside a, along a; it can be negative.
double ArcOverlap(const CSortCircArcData& a, const CSortCircArcData& b)
{
    double ang;
    if (IsFullTurn(a))
        ang = b.dSweep;
    else if (IsFullTurn(b))
        ang = a.dSweep;
    else
    {
        const AcGeVector3d& u = a.vecStart;
        const AcGeVector3d& w = b.vecStart;
        double cr = (u.x * w.y - u.y * w.x) * a.vecNormal.z;
        double s = PlanAngle(u.x * w.x + u.y * w.y, cr);
        ang = std::max(std::min(a.dSweep - s, b.dSweep), std::min(s + b.dSweep - kTwoPiF, a.dSweep));
    }
    return ang * a.dRadius;
}

// Sides whose offsets (or radii) differ by no more than the kernel's point
// snap (0.001) lie on one carrier and make no wall. A difference merely
// above 0 is not enough: two pieces of one line, or two arcs of one circle,
// have their offsets measured from different points and differ by rounding,
// and that must not turn them into the two sides of a wall.
double CarrierTol()
{
    return ZorGeLib::_DIST_SNAP;
}

// The members of one group by strip (a band of kMaxThick across the wall),
// then by the start of an interval along the wall; a max tree over the
// interval ends finds, in one strip, the members whose interval meets a
// query interval without looking at those that cannot.
class TStripIndex
{
public:
    struct Entry
    {
        int64_t strip;
        double lo;
        double hi;
        int pos;
    };

    void Build(std::vector<Entry>& entries)
    {
        m_entries.swap(entries);
        std::sort(m_entries.begin(), m_entries.end(),
                  [](const Entry& a, const Entry& b)
                  {
                      if (a.strip != b.strip)
                          return a.strip < b.strip;
                      if (a.lo != b.lo)
                          return a.lo < b.lo;
                      return a.pos < b.pos;
                  });
        m_strips.clear();
        const int n = static_cast<int>(m_entries.size());
        for (int i = 0; i < n; ++i)
            if (i == 0 || m_entries[i].strip != m_entries[i - 1].strip)
                m_strips.push_back({m_entries[i].strip, i, n});
        for (size_t k = 0; k + 1 < m_strips.size(); ++k)
            m_strips[k].end = m_strips[k + 1].begin;
        m_size = 1;
        while (m_size < n)
            m_size *= 2;
        m_max.assign(2 * static_cast<size_t>(m_size), -kInf);
        for (int i = 0; i < n; ++i)
            m_max[m_size + i] = m_entries[i].hi;
        for (int i = m_size - 1; i >= 1; --i)
            m_max[i] = std::max(m_max[2 * i], m_max[2 * i + 1]);
    }

    // Calls f(pos) for each member of the strip with lo <= qhi and hi >= qlo.
    template <class F> void Query(int64_t strip, double qlo, double qhi, F&& f) const
    {
        auto it = std::lower_bound(m_strips.begin(), m_strips.end(), strip,
                                   [](const Strip& s, int64_t k) { return s.key < k; });
        if (it == m_strips.end() || it->key != strip)
            return;
        auto first = m_entries.begin() + it->begin, last = m_entries.begin() + it->end;
        auto stop = std::upper_bound(first, last, qhi, [](double v, const Entry& e) { return v < e.lo; });
        int b = static_cast<int>(stop - m_entries.begin());
        if (b > it->begin)
            Visit(1, 0, m_size, it->begin, b, qlo, f);
    }

private:
    struct Strip
    {
        int64_t key;
        int begin;
        int end;
    };

    template <class F> void Visit(int node, int nl, int nr, int a, int b, double qlo, F& f) const
    {
        if (nr <= a || nl >= b || m_max[node] < qlo)
            return;
        if (node >= m_size)
        {
            f(m_entries[nl].pos);
            return;
        }
        int mid = (nl + nr) / 2;
        Visit(2 * node, nl, mid, a, b, qlo, f);
        Visit(2 * node + 1, mid, nr, a, b, qlo, f);
    }

    std::vector<Entry> m_entries;
    std::vector<Strip> m_strips;
    std::vector<double> m_max;
    int m_size = 1;
};

int64_t StripOf(double value, double base)
{
    double k = std::floor((value - base) / kMaxThick);
    return static_cast<int64_t>(std::clamp(k, 0.0, 1e15));
}

// The partner among the candidates (position, overlap): the longest
// overlap; overlaps within kOverlapTie of it go to the smallest key (offset
// or radius), then to the earliest in the group.
template <class Rec>
int ChoosePartner(const std::vector<std::pair<int, double>>& cands, Rec** recs, double (*key)(const Rec&))
{
    double vmax = -kInf;
    for (const auto& c : cands)
        vmax = std::max(vmax, c.second);
    int best = -1;
    for (const auto& c : cands)
    {
        if (vmax - c.second > kOverlapTie)
            continue;
        if (best < 0)
        {
            best = c.first;
            continue;
        }
        double kc = key(*recs[c.first]), kb = key(*recs[best]);
        if (kc < kb || (kc == kb && c.first < best))
            best = c.first;
    }
    return best;
}

double OffsetKey(const CSortLineData& r)
{
    return r.dOffset;
}

double RadiusKey(const CSortCircArcData& r)
{
    return r.dRadius;
}
} // namespace

CWallIdentify::CWallIdentify(void) : m_arWallData(0, 8) {}

CWallIdentify::~CWallIdentify()
{
    Release();
}

void CWallIdentify::Release(void)
{
    for (CWallData* w : m_arWallData)
        delete w;
    m_arWallData.setLogicalLength(0);
}

int CWallIdentify::DoIdentify(TDPtrList<LUGeCurveSegment>& curves)
{
    Release();
    s_dDistTol = kWallDistTol;
    s_dAngTol = kWallAngTol;

    AcArray<CSortLineData*> arpLines(0, 8);
    AcArray<CSortCircArcData*> arpCircArcs(0, 8);
    OnCreateCurveData(curves, arpLines, arpCircArcs);
    OnCreateLinearWallData(arpLines);
    OnCreateCircArcWallData(arpCircArcs);
    return 1;
}

void CWallIdentify::OnCreateCurveData(TDPtrList<LUGeCurveSegment>& curves, AcArray<CSortLineData*>& arpLines,
                                      AcArray<CSortCircArcData*>& arpCircArcs)
{
    for (int i = 0; i < curves.Length(); ++i)
    {
        const LUGeCurveSegment* seg = curves[i];
        if (!seg)
            continue;
        // Also keeps out pieces whose length is not a number.
        double len = seg->Length();
        if (!(len >= kMinRun) || !std::isfinite(len))
            continue;
        if (seg->Is() == LUGeCurveSegment::kLine)
        {
            AcGePoint3d p0 = seg->StartPoint(), p1 = seg->EndPoint();
            double d = PlanAngle(p1.x - p0.x, p1.y - p0.y);
            double limit = kPiF - s_dAngTol;
            auto* pData = new CSortLineData;
            pData->ptStart = p0;
            pData->ptEnd = p1;
            if (d <= limit)
                pData->dAngle = d;
            else
            {
                double a = std::fabs(d - kPiF);
                if (a > limit)
                    // Just below a full turn: it already points along
                    // increasing x, so its ends stay as drawn.
                    a = std::fabs(a - kPiF);
                else
                {
                    pData->ptStart = p1;
                    pData->ptEnd = p0;
                }
                pData->dAngle = a;
            }
            arpLines.append(pData);
        }
        else if (seg->Is() == LUGeCurveSegment::kArc)
        {
            LUGeArc arc = seg->GetArc();
            if (!arc.IsValid())
                continue;
            auto* pData = new CSortCircArcData;
            pData->ptCenter = arc.Center();
            pData->vecNormal = AcGeVector3d(0.0, 0.0, 1.0);
            double a0 = arc.StartAngle();
            double cx = std::cos(a0), cy = std::sin(a0), cl = std::hypot(cx, cy);
            pData->vecStart = AcGeVector3d(cx / cl, cy / cl, 0.0);
            pData->dRadius = arc.Radius();
            pData->dSweep = arc.EndAngle() - a0;
            if (pData->dSweep < 0.0)
                pData->dSweep += kTwoPiF;
            arpCircArcs.append(pData);
        }
    }
}

// ------------------------------------------------------------------ lines

void CWallIdentify::OnCreateLinearWallData(AcArray<CSortLineData*>& arpLines)
{
    // The sort keys ride along with each record: the sorts then compare
    // without reaching into the records.
    struct Item
    {
        double angle;
        double offset;
        AcGePoint3d start;
        CSortLineData* p;
        int idx;
        int64_t cluster;
        int64_t group;
    };
    std::vector<Item> items;
    items.reserve(static_cast<size_t>(arpLines.length()));
    for (int iPos = 0; iPos < arpLines.length(); ++iPos)
    {
        ASSERT(0 != arpLines[iPos]);
        if (arpLines[iPos])
            items.push_back(
                {arpLines[iPos]->dAngle, 0.0, arpLines[iPos]->ptStart, arpLines[iPos], iPos, 0, 0});
    }
    std::sort(items.begin(), items.end(),
              [](const Item& a, const Item& b)
              {
                  if (a.angle != b.angle)
                      return a.angle < b.angle;
                  return a.idx < b.idx;
              });

    std::vector<Item> run;
    std::vector<CSortLineData*> order;
    int top = static_cast<int>(items.size()) - 1;
    while (top >= 0)
    {
        // The tolerance is chained: each record against the one above it.
        int low = top;
        while (low > 0 && items[low].angle - items[low - 1].angle < kWallAngTol)
            --low;

        // Offsets across the direction of the run's first record, the one
        // of largest angle; turned by an exact right angle, so that pieces
        // of one carrier get one offset.
        const CSortLineData* first = items[top].p;
        double dx = first->ptEnd.x - first->ptStart.x, dy = first->ptEnd.y - first->ptStart.y;
        double len = std::hypot(dx, dy);
        double nx = -dy / len, ny = dx / len;
        run.assign(items.begin() + low, items.begin() + top + 1);
        for (Item& it : run)
        {
            double mx = (it.p->ptStart.x + it.p->ptEnd.x) / 2.0, my = (it.p->ptStart.y + it.p->ptEnd.y) / 2.0;
            it.p->dOffset = it.offset = mx * nx + my * ny;
        }

        // Offsets that chain within the distance tolerance count as one
        // offset and are ordered by their start points; gaps of kMaxThick
        // or more part the groups.
        std::sort(run.begin(), run.end(),
                  [](const Item& a, const Item& b)
                  {
                      if (a.offset != b.offset)
                          return a.offset < b.offset;
                      return a.idx < b.idx;
                  });
        for (size_t i = 1; i < run.size(); ++i)
        {
            double gap = run[i].offset - run[i - 1].offset;
            run[i].cluster = run[i - 1].cluster + (gap < s_dDistTol ? 0 : 1);
            run[i].group = run[i - 1].group + (gap < kMaxThick ? 0 : 1);
        }
        std::sort(run.begin(), run.end(),
                  [](const Item& a, const Item& b)
                  {
                      if (a.cluster != b.cluster)
                          return a.cluster < b.cluster;
                      const AcGePoint3d &pa = a.start, &pb = b.start;
                      if (pa.x != pb.x)
                          return pa.x < pb.x;
                      if (pa.y != pb.y)
                          return pa.y < pb.y;
                      if (pa.z != pb.z)
                          return pa.z < pb.z;
                      return a.idx < b.idx;
                  });

        order.clear();
        for (const Item& it : run)
            order.push_back(it.p);
        const AcGeVector3d runNormal(nx, ny, 0.0);
        // Groups from the largest offset down.
        int end = static_cast<int>(run.size());
        while (end > 0)
        {
            int begin = end - 1;
            while (begin > 0 && run[begin - 1].group == run[end - 1].group)
                --begin;
            PairLineGroup(order.data() + begin, end - begin, &runNormal);
            end = begin;
        }
        top = low - 1;
    }

    for (int iPos = 0; iPos < arpLines.length(); ++iPos)
        delete arpLines[iPos];
    arpLines.setLogicalLength(0);
}

void CWallIdentify::OnCalcLinePair(CSortLineData** pDataArray, int iCount)
{
    PairLineGroup(pDataArray, iCount, nullptr);
}

void CWallIdentify::PairLineGroup(CSortLineData** pDataArray, int iCount, const AcGeVector3d* pRunNormal)
{
    ASSERT(0 != pDataArray && iCount > 0);
    if (!pDataArray || iCount <= 1)
        return;
    const double carrier = CarrierTol();
    if (iCount == 2)
    {
        ASSERT(0 != pDataArray[0] && 0 != pDataArray[1]);
        if (!pDataArray[0] || !pDataArray[1])
            return;
        double d = std::fabs(pDataArray[0]->dOffset - pDataArray[1]->dOffset);
        if (d > carrier && d < kMaxThick && LineOverlap(*pDataArray[0], *pDataArray[1]) > kMinRun)
            OnCreateLinePair(pDataArray[0], pDataArray[1]);
        return;
    }
    for (int i = 0; i < iCount; ++i)
    {
        ASSERT(0 != pDataArray[i]);
        if (!pDataArray[i])
            return;
    }

    // The frame along the run: its direction u and normal n. The offsets
    // were measured along n, so two partners' midpoints lie less than
    // kMaxThick apart across it. Without the run's frame, the first record
    // gives the frame and the group's whole spread bounds that.
    const bool runFrame = pRunNormal && (pRunNormal->x != 0.0 || pRunNormal->y != 0.0);
    double nx = runFrame ? pRunNormal->x : 0.0, ny = runFrame ? pRunNormal->y : 0.0;
    if (!runFrame)
    {
        const CSortLineData* f = pDataArray[0];
        double dx = f->ptEnd.x - f->ptStart.x, dy = f->ptEnd.y - f->ptStart.y, len = std::hypot(dx, dy);
        nx = len > 0.0 ? -dy / len : 0.0;
        ny = len > 0.0 ? dx / len : 1.0;
    }
    const double ux = ny, uy = -nx;

    struct Geo
    {
        double lo, hi, ext, tan;
    };
    std::vector<Geo> geo(static_cast<size_t>(iCount));
    double extMax = 0.0, oMin = kInf, oMax = -kInf, offMin = kInf;
    for (int i = 0; i < iCount; ++i)
    {
        const CSortLineData& r = *pDataArray[i];
        double s0 = r.ptStart.x * ux + r.ptStart.y * uy, s1 = r.ptEnd.x * ux + r.ptEnd.y * uy;
        double o0 = r.ptStart.x * nx + r.ptStart.y * ny, o1 = r.ptEnd.x * nx + r.ptEnd.y * ny;
        double dx = r.ptEnd.x - r.ptStart.x, dy = r.ptEnd.y - r.ptStart.y, len = std::hypot(dx, dy);
        double dot = std::fabs(dx * ux + dy * uy) / len, cr = std::fabs(dx * uy - dy * ux) / len;
        Geo& g = geo[static_cast<size_t>(i)];
        g.lo = std::min(s0, s1);
        g.hi = std::max(s0, s1);
        g.ext = std::fabs(o1 - o0) / 2.0;
        g.tan = dot > 1e-9 ? cr / dot : kInf;
        extMax = std::max(extMax, g.ext);
        oMin = std::min(oMin, (o0 + o1) / 2.0);
        oMax = std::max(oMax, (o0 + o1) / 2.0);
        offMin = std::min(offMin, r.dOffset);
    }
    const double across = runFrame ? kMaxThick : oMax - oMin;

    std::vector<TStripIndex::Entry> entries(static_cast<size_t>(iCount));
    for (int i = 0; i < iCount; ++i)
        entries[static_cast<size_t>(i)] = {StripOf(pDataArray[i]->dOffset, offMin), geo[i].lo, geo[i].hi, i};
    TStripIndex index;
    index.Build(entries);

    std::vector<std::pair<int, double>> cands;
    for (int i = 0; i < iCount; ++i)
    {
        CSortLineData* pData = pDataArray[i];
        const Geo& g = geo[static_cast<size_t>(i)];
        // A partner projects onto this line, so along u it comes within
        // (its distance across) * tan(this line's slant to u) of it.
        double margin = g.tan == kInf ? kInf : (across + extMax + g.ext) * g.tan;
        margin += 1.0 + 1e-12 * (std::fabs(g.lo) + std::fabs(g.hi));
        int64_t strip = StripOf(pData->dOffset, offMin);
        cands.clear();
        for (int64_t k = strip > 0 ? strip - 1 : 0; k <= strip + 1; ++k)
            index.Query(k, g.lo - margin, g.hi + margin,
                        [&](int j)
                        {
                            if (j == i)
                                return;
                            CSortLineData* q = pDataArray[j];
                            if (q->pPartner == pData)
                                return;
                            double d = std::fabs(pData->dOffset - q->dOffset);
                            if (!(d > carrier && d < kMaxThick))
                                return;
                            double v = LineOverlap(*pData, *q);
                            if (v > kMinRun)
                            {
                                q->dOverlap = v;
                                cands.push_back({j, v});
                            }
                        });
        if (cands.empty())
            continue;
        int best = ChoosePartner(cands, pDataArray, &OffsetKey);
        pData->pPartner = pDataArray[best];
        OnCreateLinePair(pData, pDataArray[best]);
    }
}

void CWallIdentify::OnCreateLinePair(CSortLineData* pLine1, CSortLineData* pLine2)
{
    ASSERT(0 != pLine1);
    if (!pLine1)
        return;
    auto* pWall = new CWallData;
    pWall->m_side1.idCurve = pLine1->idCurve;
    pWall->m_side1.ptFirst = pLine1->ptStart;
    pWall->m_side1.ptSecond = pLine1->ptEnd;
    if (pLine2)
    {
        pWall->m_side2.idCurve = pLine2->idCurve;
        pWall->m_side2.ptFirst = pLine2->ptStart;
        pWall->m_side2.ptSecond = pLine2->ptEnd;
    }
    m_arWallData.append(pWall);
}

// ------------------------------------------------------------------- arcs

void CWallIdentify::OnCreateCircArcWallData(AcArray<CSortCircArcData*>& arpCircArcs)
{
    // Coordinates (and radii) that chain within the distance tolerance
    // count as equal: each level is numbered by clusters within the one
    // above it, which keeps the order a strict one.
    struct Item
    {
        CSortCircArcData* p;
        int idx;
        int64_t key[4]; // x, y, z, radius clusters
        double ang;
    };
    std::vector<Item> items;
    items.reserve(static_cast<size_t>(arpCircArcs.length()));
    for (int iPos = 0; iPos < arpCircArcs.length(); ++iPos)
    {
        ASSERT(0 != arpCircArcs[iPos]);
        CSortCircArcData* p = arpCircArcs[iPos];
        if (p)
            items.push_back({p, iPos, {0, 0, 0, 0}, PlanAngle(p->vecStart.x, p->vecStart.y)});
    }
    auto value = [](const Item& it, int level)
    {
        switch (level)
        {
        case 0:
            return it.p->ptCenter.x;
        case 1:
            return it.p->ptCenter.y;
        case 2:
            return it.p->ptCenter.z;
        default:
            return it.p->dRadius;
        }
    };
    for (int level = 0; level < 4; ++level)
    {
        std::sort(items.begin(), items.end(),
                  [&](const Item& a, const Item& b)
                  {
                      for (int l = 0; l < level; ++l)
                          if (a.key[l] != b.key[l])
                              return a.key[l] < b.key[l];
                      double va = value(a, level), vb = value(b, level);
                      if (va != vb)
                          return va < vb;
                      return a.idx < b.idx;
                  });
        for (size_t i = 1; i < items.size(); ++i)
        {
            bool sameAbove = true;
            for (int l = 0; l < level; ++l)
                sameAbove = sameAbove && items[i].key[l] == items[i - 1].key[l];
            bool chained = sameAbove && value(items[i], level) - value(items[i - 1], level) < s_dDistTol;
            items[i].key[level] = chained ? items[i - 1].key[level] : items[i - 1].key[level] + 1;
        }
    }
    std::sort(items.begin(), items.end(),
              [](const Item& a, const Item& b)
              {
                  for (int l = 0; l < 4; ++l)
                      if (a.key[l] != b.key[l])
                          return a.key[l] < b.key[l];
                  if (a.ang != b.ang)
                      return a.ang < b.ang;
                  return a.idx < b.idx;
              });

    std::vector<CSortCircArcData*> order;
    for (const Item& it : items)
        order.push_back(it.p);
    int top = static_cast<int>(order.size()) - 1;
    while (top >= 0)
    {
        int low = top;
        while (low > 0)
        {
            const CSortCircArcData &a = *order[low], &b = *order[low - 1];
            if (!(a.ptCenter.distanceTo(b.ptCenter) < kCentreSnap &&
                  std::fabs(a.dRadius - b.dRadius) < kMaxThick))
                break;
            --low;
        }
        OnCalcCircArcPair(order.data() + low, top - low + 1);
        top = low - 1;
    }

    for (int iPos = 0; iPos < arpCircArcs.length(); ++iPos)
        delete arpCircArcs[iPos];
    arpCircArcs.setLogicalLength(0);
}

void CWallIdentify::OnCalcCircArcPair(CSortCircArcData** pDataArray, int iCount)
{
    ASSERT(0 != pDataArray && iCount > 0);
    if (!pDataArray || iCount <= 1)
        return;
    const double carrier = CarrierTol();
    if (iCount == 2)
    {
        ASSERT(0 != pDataArray[0] && 0 != pDataArray[1]);
        if (!pDataArray[0] || !pDataArray[1])
            return;
        double d = std::fabs(pDataArray[0]->dRadius - pDataArray[1]->dRadius);
        if (d > carrier && d < kMaxThick && ArcOverlap(*pDataArray[0], *pDataArray[1]) > kMinRun)
            OnCreateCircArcPair(pDataArray[0], pDataArray[1]);
        return;
    }
    double rMin = kInf;
    for (int i = 0; i < iCount; ++i)
    {
        ASSERT(0 != pDataArray[i]);
        if (!pDataArray[i])
            return;
        rMin = std::min(rMin, pDataArray[i]->dRadius);
    }

    // Strips of radius; along each strip the start angles, unrolled once
    // past a full turn so that a query copied a turn back and ahead meets
    // every arc it overlaps on the circle. Full turns overlap everything.
    std::vector<TStripIndex::Entry> entries(static_cast<size_t>(iCount));
    std::vector<double> start(static_cast<size_t>(iCount));
    for (int i = 0; i < iCount; ++i)
    {
        const CSortCircArcData& r = *pDataArray[i];
        start[i] = PlanAngle(r.vecStart.x, r.vecStart.y);
        double lo = IsFullTurn(r) ? -10.0 : start[i];
        double hi = IsFullTurn(r) ? 2 * kTwoPiExact + 10.0 : start[i] + r.dSweep;
        entries[static_cast<size_t>(i)] = {StripOf(r.dRadius, rMin), lo, hi, i};
    }
    TStripIndex index;
    index.Build(entries);

    constexpr double kAngSlack = 1e-6;
    std::vector<int> seen(static_cast<size_t>(iCount), -1);
    std::vector<std::pair<int, double>> cands;
    for (int i = 0; i < iCount; ++i)
    {
        CSortCircArcData* pData = pDataArray[i];
        int64_t strip = StripOf(pData->dRadius, rMin);
        cands.clear();
        auto weigh = [&](int j)
        {
            if (j == i || seen[j] == i)
                return;
            seen[j] = i;
            CSortCircArcData* q = pDataArray[j];
            if (q->pPartner == pData)
                return;
            double d = std::fabs(pData->dRadius - q->dRadius);
            if (!(d > carrier && d < kMaxThick))
                return;
            double v = ArcOverlap(*pData, *q);
            if (v > kMinRun)
            {
                q->dOverlap = v;
                cands.push_back({j, v});
            }
        };
        for (int64_t k = strip > 0 ? strip - 1 : 0; k <= strip + 1; ++k)
        {
            if (IsFullTurn(*pData))
                index.Query(k, -kInf, kInf, weigh);
            else
                for (double shift : {-kTwoPiExact, 0.0, kTwoPiExact})
                    index.Query(k, start[i] + shift - kAngSlack, start[i] + pData->dSweep + shift + kAngSlack,
                                weigh);
        }
        if (cands.empty())
            continue;
        int best = ChoosePartner(cands, pDataArray, &RadiusKey);
        pData->pPartner = pDataArray[best];
        OnCreateCircArcPair(pData, pDataArray[best]);
    }
}

void CWallIdentify::OnCreateCircArcPair(CSortCircArcData* pArc1, CSortCircArcData* pArc2)
{
    ASSERT(0 != pArc1);
    if (!pArc1)
        return;
    auto side = [](SWallSide& s, const CSortCircArcData& a)
    {
        s.idCurve = a.idCurve;
        s.dSweep = a.dSweep;
        s.vecNormal = a.vecNormal;
        s.ptFirst = a.ptCenter;
        AcGeVector3d v = a.vecStart * a.dRadius;
        s.ptSecond = AcGePoint3d(v.x, v.y, v.z);
    };
    auto* pWall = new CWallData;
    side(pWall->m_side1, *pArc1);
    if (pArc2)
        side(pWall->m_side2, *pArc2);
    m_arWallData.append(pWall);
}

void CWallIdentify::OnCorrectLinearArcData(AcArray<CSortCircArcData*>& arpCircArcs)
{
    std::stable_sort(arpCircArcs.begin(), arpCircArcs.end(),
                     [](const CSortCircArcData* a, const CSortCircArcData* b)
                     {
                         if (!a || !b)
                             return a && !b;
                         if (a->dOverlap != b->dOverlap)
                             return a->dOverlap > b->dOverlap;
                         return a->dRadius < b->dRadius;
                     });
}
