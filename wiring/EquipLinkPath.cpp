/*
 * Finds a link route between two pieces of equipment, made of one straight leg or two legs at a
 * right angle in the current UCS. The search fixes a link point on the second block, tries the
 * first block's points by distance from it and takes the first route whose legs pass the outline
 * tests; if none passes, it falls back on the nearest pair of points. The chosen route is then
 * trimmed so that it starts and ends at the outlines. Two plan grids keep this quick: one over
 * points for the nearest pair, one over outline pieces for the leg tests.
 */
#include "wiring/EquipLinkPath.h"

#include "platform/host/curves.h"
#include "platform/host/entities.h"
#include "platform/kernel/zorgelib.h"
#include "toolkit/DbHelpers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Vector parallelism, point-on-segment and end-point tolerance.
constexpr double kTol = 0.001;
// A route leg shorter than this after trimming is dropped.
constexpr double kShortestLeg = 0.1;

AcGeTol VectorTol()
{
    AcGeTol tol;
    tol.setEqualVector(kTol);
    return tol;
}

bool IsParallel(const AcGeVector3d& a, const AcGeVector3d& b)
{
    // Opposite directions count as parallel too, so it does not matter which way round a piece was
    // drawn.
    return a.isParallelTo(b, VectorTol());
}

// The route segment as the kernel intersects it: bounded.
LUGeCurveSegment Bounded(const LUGeLine& seg)
{
    LUGeCurveSegment s(seg);
    s.SetMode(1);
    return s;
}

double Length3d(const LUGeLine& seg)
{
    // Heights count here, because the on-segment test compares this length with a sum of 3D
    // distances.
    return seg.StartPoint().DistanceTo(seg.EndPoint());
}

// How far from a segment's plan box a point can lie that the tests still
// take as on it or crossing it: the 3D on-segment test admits an ellipsoid
// about the segment of half width sqrt(length x tol / 2 + tol^2 / 4).
double NearMargin(double length)
{
    // Deliberately wider than the ellipsoid needs: for a length of 1000 the half width is about
    // 0.71, while the root here gives 1. A margin that is too small would make the index miss
    // pieces the exact tests accept; one that is too large only costs time.
    return std::sqrt(length * kTol) + 2 * ZorGeLib::_distSnap + 2 * kTol;
}

void AppendPoint(TDPtrList<TADSGePoint3d>& route, const TADSGePoint3d& p)
{
    // Each point is a fresh heap copy, so the route does not refer to the point lists or locals it
    // was built from.
    route.Append(new TADSGePoint3d(p));
}

// A corner built in the current UCS: x of one point, y of the other.
TADSGePoint3d Corner(const TADSGePoint3d& xFrom, const TADSGePoint3d& yFrom, double z)
{
    return UcsToWcs(TADSGePoint3d(xFrom.x, yFrom.y, z), 0);
}

// The plain nearest-point search, ties to the earlier point.
int NearestTo(const TADSGePointList& pts, const TADSGePoint3d& to)
{
    // The list must not be empty: index 0 is returned without a look at the length.
    int best = 0;
    for (int i = 1; i < pts.Length(); ++i)
        if (pts[i].DistanceTo2d(to) < pts[best].DistanceTo2d(to))
            best = i;
    return best;
}

// The points of a list by plan cell, for nearest-point questions.
class TPointGrid
{
public:
    // Sorts the points into cells by counting. The list must hold at least one point and must
    // outlive the grid, which keeps only a reference to it.
    explicit TPointGrid(const TADSGePointList& pts) : m_pts(pts)
    {
        double x1 = pts[0].x, y1 = pts[0].y;
        m_x0 = x1;
        m_y0 = y1;
        for (const TADSGePoint3d& p : pts)
        {
            m_x0 = std::min(m_x0, p.x);
            m_y0 = std::min(m_y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        const double w = x1 - m_x0, h = y1 - m_y0, n = pts.Length();
        const double span = std::max(w, h);
        m_cell = span > 0 ? std::max({std::sqrt(w * h / n), span / n, 1e-12 * span}) : 1.0;
        m_cols = static_cast<int>(w / m_cell) + 1;
        m_rows = static_cast<int>(h / m_cell) + 1;
        m_start.assign(static_cast<size_t>(m_cols) * m_rows + 1, 0);
        // Counts are stored one slot late, so that after the running sum the points of cell c are
        // m_items[m_start[c]] up to, but not including, m_items[m_start[c + 1]].
        for (const TADSGePoint3d& p : pts)
            ++m_start[cellOf(p) + 1];
        for (size_t c = 1; c < m_start.size(); ++c)
            m_start[c] += m_start[c - 1];
        m_items.resize(static_cast<size_t>(pts.Length()));
        // A second set of cursors is advanced while filling, as m_start itself must keep the cell
        // starts for the queries.
        std::vector<int> fill(m_start.begin(), m_start.end() - 1);
        for (int i = 0; i < pts.Length(); ++i)
            m_items[static_cast<size_t>(fill[cellOf(pts[i])]++)] = i;
    }

    // The nearest point's distance and its first index among equals.
    void Nearest(const TADSGePoint3d& q, double& best, int& index) const
    {
        // Searches square rings of cells around the cell of q, growing r until nothing outside the
        // rings can be nearer or tie. The grid is never empty, so an index is found before the
        // loop ends.
        best = std::numeric_limits<double>::infinity();
        index = -1;
        const int cx = cellX(q.x), cy = cellY(q.y);
        for (int r = 0;; ++r)
        {
            for (int y = std::max(cy - r, 0); y <= std::min(cy + r, m_rows - 1); ++y)
            {
                const bool edge = y == cy - r || y == cy + r;
                // The top and bottom rows of a ring are walked in full, the rows between only at
                // their two end columns; the inner cells were visited with smaller r.
                for (int x = cx - r; x <= cx + r; x += edge ? 1 : 2 * std::max(r, 1))
                    if (x >= 0 && x < m_cols)
                        visit(static_cast<size_t>(y) * m_cols + x, q, best, index);
            }
            // How near anything outside the cells visited can be.
            double bound = std::numeric_limits<double>::infinity();
            bool more = false;
            // Only sides that still have cells count towards the bound. With cells of 10 from x =
            // 0 and q.x = 12, ring 0 covers 10 to 20, so a point further left is at least 2 away
            // and one further right at least 8.
            if (cx - r > 0)
                more = true, bound = std::min(bound, q.x - (m_x0 + (cx - r) * m_cell));
            if (cx + r < m_cols - 1)
                more = true, bound = std::min(bound, m_x0 + (cx + r + 1) * m_cell - q.x);
            if (cy - r > 0)
                more = true, bound = std::min(bound, q.y - (m_y0 + (cy - r) * m_cell));
            if (cy + r < m_rows - 1)
                more = true, bound = std::min(bound, m_y0 + (cy + r + 1) * m_cell - q.y);
            // The small slack keeps the search going when an unvisited cell could hold a point at
            // the same distance, since that point may have the lower index. Without it, ties would
            // depend on the cell layout.
            if (!more || (index >= 0 && best + 1e-9 * (1.0 + best) < bound))
                return;
        }
    }

private:
    int cellX(double x) const
    {
        // A point outside the grid is given the nearest border cell, so a query may lie anywhere.
        return std::clamp(static_cast<int>(std::floor((x - m_x0) / m_cell)), 0, m_cols - 1);
    }
    int cellY(double y) const
    {
        return std::clamp(static_cast<int>(std::floor((y - m_y0) / m_cell)), 0, m_rows - 1);
    }
    size_t cellOf(const TADSGePoint3d& p) const
    {
        return static_cast<size_t>(cellY(p.y)) * m_cols + cellX(p.x);
    }
    void visit(size_t c, const TADSGePoint3d& q, double& best, int& index) const
    {
        for (int k = m_start[c]; k < m_start[c + 1]; ++k)
        {
            const int i = m_items[static_cast<size_t>(k)];
            const double d = m_pts[i].DistanceTo2d(q);
            // Cells are not visited in list order, so a tie has to be settled by index explicitly.
            if (d < best || (d == best && i < index))
            {
                best = d;
                index = i;
            }
        }
    }

    const TADSGePointList& m_pts;
    double m_x0 = 0, m_y0 = 0, m_cell = 1;
    int m_cols = 1, m_rows = 1;
    std::vector<int> m_start;
    std::vector<int> m_items;
};
} // namespace

// ---------------------------------------------------------------- the tests of a leg

void LinkPathBlockOutline(TEntitySet& block, TOutline& outline)
{
    // Appends to the outline without clearing it. A block that cannot be opened adds nothing.
    TAcDbObjectPtr<AcDbEntity> ref(block.GetName(), AcDb::kForRead);
    if (!ref)
        return;
    AcDbVoidPtrArray parts;
    if (ref->explode(parts) == Acad::eOk)
        for (void* p : parts)
        {
            LUGeCurveSegment piece;
            if (CurvePieceOf(static_cast<AcDbEntity*>(p), piece))
            {
                // Bounded, so that an intersection counts only on the piece itself and not on its
                // extension.
                piece.SetMode(1);
                outline.push_back(piece);
            }
        }
    // The exploded entities are not in the drawing and belong to this routine, so all are deleted,
    // including those that gave no piece.
    for (void* p : parts)
        delete static_cast<AcDbEntity*>(p);
}

bool IsAxisParallelSegment(const LUGeLine& seg)
{
    // The direction is turned into the UCS and flattened, so a difference in height does not
    // matter. With the UCS turned by 30 degrees, legs at 30 and 120 degrees in the world pass.
    AcGeVector3d v = seg.StartPoint() - seg.EndPoint();
    v.rotateBy(AngleWcsToUcs(0.0), AcGeVector3d::kZAxis);
    v.z = 0.0;
    return IsParallel(v, AcGeVector3d::kXAxis) || IsParallel(v, AcGeVector3d::kYAxis);
}

bool PointOnSegment(const TADSGePoint3d& p, const LUGeLine& seg)
{
    // The detour over p may exceed the length by less than kTol. The sideways allowance therefore
    // grows with length: 0.2 off the middle of a segment of 100 gives 100.0008 and still passes,
    // while beyond an end only about 0.0005 is allowed.
    return std::fabs(p.DistanceTo(seg.StartPoint()) + p.DistanceTo(seg.EndPoint()) - Length3d(seg)) < kTol;
}

bool PieceCrossesSegment(const LUGeCurveSegment& piece, const LUGeLine& seg)
{
    TADSGePoint3d a, b;
    const int n = piece.Intersection(Bounded(seg), a, b);
    if (n == 2)
        return true;
    // A single meeting point at an end of the leg is a touch, not a crossing. A leg starts at a
    // link point that may lie on the outline, and would otherwise be rejected by its own block.
    return n == 1 && a.DistanceTo2d(seg.StartPoint()) > kTol && a.DistanceTo2d(seg.EndPoint()) > kTol;
}

bool PieceAlongSegment(const LUGeCurveSegment& piece, const LUGeLine& seg)
{
    if (piece.Is() != LUGeCurveSegment::kLine || !IsParallel(piece.Direction(), seg.Direction()))
        return false;
    const LUGeLine line = piece.GetLine();
    // Both directions are tested because either one may contain the other: a short piece within a
    // long leg has its ends on the leg, a short leg within a long piece the reverse. Sharing just
    // an end point is enough.
    return PointOnSegment(line.StartPoint(), seg) || PointOnSegment(line.EndPoint(), seg) ||
           PointOnSegment(seg.StartPoint(), line) || PointOnSegment(seg.EndPoint(), line);
}

bool SegmentCrossesOutline(const LUGeLine& seg, const TOutline& outline)
{
    // Goes through the pieces one by one with the same test that TOutlineIndex::Crosses applies to
    // nearby pieces. An empty outline crosses nothing.
    return std::any_of(outline.begin(), outline.end(),
                       [&](const LUGeCurveSegment& piece) { return PieceCrossesSegment(piece, seg); });
}

bool SegmentAlongOutline(const LUGeLine& seg, const TOutline& outline)
{
    return std::any_of(outline.begin(), outline.end(),
                       [&](const LUGeCurveSegment& piece) { return PieceAlongSegment(piece, seg); });
}

// ---------------------------------------------------------------- the index

TOutlineIndex::TOutlineIndex(const TOutline& outline) : m_outline(outline)
{
    // The grid is laid out in axes turned to the UCS. Legs parallel to those axes then get thin
    // boxes and touch few cells, even when the UCS is rotated.
    const double turn = AngleWcsToUcs(0.0);
    m_cos = std::cos(turn);
    m_sin = std::sin(turn);
    const int n = static_cast<int>(outline.size());
    if (n == 0)
        return;
    std::vector<SBox> boxes;
    boxes.reserve(outline.size());
    for (const LUGeCurveSegment& piece : outline)
    {
        if (piece.Is() == LUGeCurveSegment::kLine)
        {
            const TADSGePoint3d ends[2] = {piece.StartPoint(), piece.EndPoint()};
            boxes.push_back(FrameBox(ends, 2, NearMargin(Length3d(piece))));
            continue;
        }
        // An arc is boxed as its full circle. That may bring in a piece needlessly but cannot miss
        // one.
        const TADSGePoint3d c = piece.Center();
        const double r = piece.Radius();
        const TADSGePoint3d corners[4] = {{c.x - r, c.y - r, c.z},
                                          {c.x + r, c.y - r, c.z},
                                          {c.x + r, c.y + r, c.z},
                                          {c.x - r, c.y + r, c.z}};
        boxes.push_back(FrameBox(corners, 4, NearMargin(0.0)));
    }
    SBox all = boxes[0];
    for (const SBox& b : boxes)
        all = {std::min(all.x0, b.x0), std::min(all.y0, b.y0), std::max(all.x1, b.x1),
               std::max(all.y1, b.y1)};
    const double w = all.x1 - all.x0, h = all.y1 - all.y0;
    m_x0 = all.x0;
    m_y0 = all.y0;
    // The same sizing as for the point grid, with a floor that keeps the divisions below valid
    // when all boxes shrink to a point.
    m_cell = std::max({std::sqrt(w * h / n), std::max(w, h) / n, 1e-9});
    m_cols = static_cast<int>(w / m_cell) + 1;
    m_rows = static_cast<int>(h / m_cell) + 1;
    // Visits every cell a box touches, so a long piece is listed several times. Counting and
    // filling must both go through it, or the cell ranges would no longer match their contents.
    auto forCells = [&](const SBox& b, auto&& visit)
    {
        const int x0 = std::clamp(static_cast<int>((b.x0 - m_x0) / m_cell), 0, m_cols - 1);
        const int x1 = std::clamp(static_cast<int>((b.x1 - m_x0) / m_cell), 0, m_cols - 1);
        const int y0 = std::clamp(static_cast<int>((b.y0 - m_y0) / m_cell), 0, m_rows - 1);
        const int y1 = std::clamp(static_cast<int>((b.y1 - m_y0) / m_cell), 0, m_rows - 1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                visit(static_cast<size_t>(y) * m_cols + x);
    };
    m_start.assign(static_cast<size_t>(m_cols) * m_rows + 1, 0);
    for (const SBox& b : boxes)
        forCells(b, [&](size_t c) { ++m_start[c + 1]; });
    for (size_t c = 1; c < m_start.size(); ++c)
        m_start[c] += m_start[c - 1];
    m_items.resize(static_cast<size_t>(m_start.back()));
    std::vector<int> fill(m_start.begin(), m_start.end() - 1);
    for (int i = 0; i < n; ++i)
        forCells(boxes[static_cast<size_t>(i)],
                 [&](size_t c) { m_items[static_cast<size_t>(fill[c]++)] = i; });
    m_seen.assign(outline.size(), 0);
}

TOutlineIndex::SBox TOutlineIndex::FrameBox(const TADSGePoint3d* pts, int count, double margin) const
{
    SBox b{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
           -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (int i = 0; i < count; ++i)
    {
        // Each point is turned before the box is taken; the margin is added afterwards, along the
        // turned axes.
        const double x = pts[i].x * m_cos - pts[i].y * m_sin, y = pts[i].x * m_sin + pts[i].y * m_cos;
        b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
    }
    return {b.x0 - margin, b.y0 - margin, b.x1 + margin, b.y1 + margin};
}

template <class Test> bool TOutlineIndex::AnyNear(const LUGeLine& seg, Test test) const
{
    // No columns means the outline was empty.
    if (m_cols == 0)
        return false;
    const TADSGePoint3d ends[2] = {seg.StartPoint(), seg.EndPoint()};
    const SBox q = FrameBox(ends, 2, NearMargin(Length3d(seg)));
    if (q.x1 < m_x0 || q.y1 < m_y0 || q.x0 > m_x0 + m_cols * m_cell || q.y0 > m_y0 + m_rows * m_cell)
        return false;
    // Each query has its own stamp, so a piece listed in several cells is tested once without
    // clearing m_seen every time. Only when the counter wraps to 0 must old marks be wiped, or
    // they could pass for current ones. As this changes state in a const method, one index can
    // serve only one query at a time.
    if (++m_stamp == 0)
    {
        std::fill(m_seen.begin(), m_seen.end(), 0);
        m_stamp = 1;
    }
    const int x0 = std::clamp(static_cast<int>((q.x0 - m_x0) / m_cell), 0, m_cols - 1);
    const int x1 = std::clamp(static_cast<int>((q.x1 - m_x0) / m_cell), 0, m_cols - 1);
    const int y0 = std::clamp(static_cast<int>((q.y0 - m_y0) / m_cell), 0, m_rows - 1);
    const int y1 = std::clamp(static_cast<int>((q.y1 - m_y0) / m_cell), 0, m_rows - 1);
    // From the segment's start on, along its longer side first: a leg that
    // is cut is mostly cut near the block it leaves.
    const TADSGePoint3d& s = seg.StartPoint();
    // Cells are walked from the end of the box nearer the start: in a box from 0 to 100 a start at
    // 98 makes backX true. The order affects only how soon a hit is found, not the answer.
    const double sx = s.x * m_cos - s.y * m_sin, sy = s.x * m_sin + s.y * m_cos;
    const bool backX = sx - q.x0 > q.x1 - sx, backY = sy - q.y0 > q.y1 - sy;
    const bool xOuter = x1 - x0 >= y1 - y0;
    const int outerCount = xOuter ? x1 - x0 + 1 : y1 - y0 + 1,
              innerCount = xOuter ? y1 - y0 + 1 : x1 - x0 + 1;
    for (int i = 0; i < outerCount; ++i)
        for (int j = 0; j < innerCount; ++j)
        {
            const int kx = xOuter ? i : j, ky = xOuter ? j : i;
            const int x = backX ? x1 - kx : x0 + kx, y = backY ? y1 - ky : y0 + ky;
            const size_t c = static_cast<size_t>(y) * m_cols + x;
            for (int k = m_start[c]; k < m_start[c + 1]; ++k)
            {
                const int p = m_items[static_cast<size_t>(k)];
                if (m_seen[static_cast<size_t>(p)] == m_stamp)
                    continue;
                m_seen[static_cast<size_t>(p)] = m_stamp;
                if (test(m_outline[static_cast<size_t>(p)], seg))
                    return true;
            }
        }
    return false;
}

bool TOutlineIndex::Crosses(const LUGeLine& seg) const
{
    return AnyNear(seg, PieceCrossesSegment);
}

bool TOutlineIndex::Along(const LUGeLine& seg) const
{
    return AnyNear(seg, PieceAlongSegment);
}

// ---------------------------------------------------------------- trimming

void TrimRouteAtOutline(const TOutline& block, LUGeLine& seg)
{
    // Moves only the start of the leg; its end stays put. Each piece sees the leg as the earlier
    // pieces left it. Pieces that are neither circle nor line trim nothing.
    for (const LUGeCurveSegment& piece : block)
    {
        if (piece.Is() == LUGeCurveSegment::kCircle)
        {
            TADSGePoint3d a, b;
            // One crossing means the leg leaves the circle from inside, as from its centre, and it
            // now starts on the rim. With two crossings or none the start is kept.
            if (piece.Intersection(Bounded(seg), a, b) == 1)
                seg.SetStartPoint(a);
            continue;
        }
        if (piece.Is() != LUGeCurveSegment::kLine || !IsParallel(piece.Direction(), seg.Direction()))
            continue;
        const TADSGePoint3d ps = piece.StartPoint(), pe = piece.EndPoint();
        const TADSGePoint3d s = seg.StartPoint(), e = seg.EndPoint();
        const double len = piece.Length();
        const double a = s.DistanceTo2d(ps) + s.DistanceTo2d(pe), b = e.DistanceTo2d(ps) + e.DistanceTo2d(pe);
        if (std::fabs(a - len) < kTol && std::fabs(b - len) < kTol)
        {
            // The leg lies wholly on the piece.
            seg.SetStartPoint(e);
            return;
        }
        const double m = seg.Length();
        const double a2 = s.DistanceTo2d(ps) + e.DistanceTo2d(ps),
                     b2 = s.DistanceTo2d(pe) + e.DistanceTo2d(pe);
        // The sums tell whether an end of the piece lies on the leg; if neither does, the two do
        // not overlap.
        if (std::fabs(m - a2) > kTol && std::fabs(m - b2) > kTol)
            continue;
        // The smaller sum marks the end lying on the leg. For a leg from 5 to 20 and a piece from
        // 0 to 10 the sums are 25 and 15, so the start moves to 10.
        seg.SetStartPoint(b2 > a2 ? ps : pe);
    }
}

void BuildOrthogonalRoute(const TOutline& first, const TOutline& second, TDPtrList<TADSGePoint3d>& route)
{
    // Expects route[0] on the first block and the last point on the second. A route of neither two
    // nor three points is left as it is.
    if (route.Length() == 2)
    {
        LUGeLine s(*route[0], *route[1]);
        TrimRouteAtOutline(first, s);
        const TADSGePoint3d p0 = s.StartPoint();
        // The leg is reversed for the second block because trimming works on the start only.
        LUGeLine back(*route[1], p0);
        TrimRouteAtOutline(second, back);
        const TADSGePoint3d p1 = back.StartPoint();
        route.Reset();
        // A straight route comes out in reverse, from the second block to the first, whereas a
        // bent one keeps its order.
        AppendPoint(route, p1);
        AppendPoint(route, p0);
        return;
    }
    if (route.Length() != 3)
        return;
    // Copied out before Reset empties the list.
    const TADSGePoint3d a = *route[0], b = *route[1], c = *route[2];
    route.Reset();
    LUGeLine s1(a, b);
    TrimRouteAtOutline(first, s1);
    // With a = (0,0), b = (0,50) and a circle of radius 5 around a, the leg starts at (0,5) and is
    // kept. A leg of 0.1 or less is dropped; if both legs go, the route ends up empty.
    const bool firstKept = s1.Length() > kShortestLeg;
    if (firstKept)
    {
        AppendPoint(route, s1.StartPoint());
        AppendPoint(route, s1.EndPoint());
    }
    LUGeLine s2(c, b);
    TrimRouteAtOutline(second, s2);
    if (s2.Length() > kShortestLeg)
    {
        // The corner once, whichever leg brought it.
        if (!firstKept)
            AppendPoint(route, b);
        AppendPoint(route, s2.StartPoint());
    }
}

// ---------------------------------------------------------------- the search

bool NearestPointPair(const TADSGePointList& a, const TADSGePointList& b, int& i, int& j)
{
    // On failure i and j are left as they were.
    if (a.IsEmpty() || b.IsEmpty())
        return false;
    const TPointGrid grid(b);
    double best = std::numeric_limits<double>::infinity();
    i = j = -1;
    for (int k = 0; k < a.Length(); ++k)
    {
        double d = 0;
        int at = -1;
        grid.Nearest(a[k], d, at);
        // Strictly nearer only, so among equal pairs the earliest point of a wins, and the grid
        // gives the earliest of b for it.
        if (i < 0 || d < best)
        {
            best = d;
            i = k;
            j = at;
        }
    }
    return true;
}

void GetEquipLinkPath(TEntitySet& first, TEntitySet& second, const TADSGePoint3d& given,
                      TDPtrList<TADSGePoint3d>& route)
{
    // An empty route is the result when either block has no link points.
    route.Reset();
    TADSGePointList l1, l2;
    double radius = 0.0;
    GetEquipPoint(first, l1, radius);
    GetEquipPoint(second, l2, radius);
    if (l1.IsEmpty() || l2.IsEmpty())
        return;
    // The given point decides only this end, which then stays fixed for the whole search.
    const TADSGePoint3d p2 = l2[NearestTo(l2, given)];

    TOutline firstOutline, secondOutline;
    LinkPathBlockOutline(first, firstOutline);
    LinkPathBlockOutline(second, secondOutline);
    TOutline outline = firstOutline;
    outline.insert(outline.end(), secondOutline.begin(), secondOutline.end());
    const TOutlineIndex index(outline);

    // Nearest first; of equally near points only the first listed is tried.
    std::vector<std::pair<double, int>> order;
    for (int i = 0; i < l1.Length(); ++i)
        order.emplace_back(l1[i].DistanceTo2d(p2), i);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    bool found = false;
    for (size_t k = 0; k < order.size() && !found; ++k)
    {
        // The distances are compared exactly; the sort has put equal ones side by side in list
        // order.
        if (k > 0 && order[k].first == order[k - 1].first)
            continue;
        const TADSGePoint3d q = l1[order[k].second];
        const LUGeLine straight(q, p2);
        if (IsAxisParallelSegment(straight))
        {
            // A leg running along an edge is accepted even if it also crosses a piece. The bent
            // routes below get no such exception.
            if (index.Crosses(straight) && !index.Along(straight))
                continue;
            AppendPoint(route, q);
            AppendPoint(route, p2);
            found = true;
            break;
        }
        const TADSGePoint3d ua = WcsToUcs(q, 0), ub = WcsToUcs(p2, 0);
        const TADSGePoint3d c1 = Corner(ua, ub, ub.z);
        const TADSGePoint3d a = UcsToWcs(ua, 0), b = UcsToWcs(ub, 0);
        // The two ways round the rectangle: for q = (0,0) and p2 = (30,50) in the UCS the corners
        // are (0,50) and (30,0). Both legs must be clear of both outlines, and the first corner is
        // preferred.
        for (const TADSGePoint3d& corner : {c1, Corner(ub, ua, c1.z)})
            if (!index.Crosses(LUGeLine(a, corner)) && !index.Crosses(LUGeLine(b, corner)))
            {
                AppendPoint(route, a);
                AppendPoint(route, corner);
                AppendPoint(route, b);
                found = true;
                break;
            }
    }
    if (!found)
    {
        // Every candidate cuts an outline: the nearest pair, untested.
        int i = 0, j = 0;
        // Both lists are known to hold points here, so the indices are valid. The given point
        // plays no part in this choice.
        NearestPointPair(l1, l2, i, j);
        const TADSGePoint3d a = l1[i], b = l2[j];
        AppendPoint(route, a);
        if (!IsAxisParallelSegment(LUGeLine(a, b)))
        {
            const TADSGePoint3d ua = WcsToUcs(a, 0), ub = WcsToUcs(b, 0);
            route.Reset();
            AppendPoint(route, UcsToWcs(ua, 0));
            AppendPoint(route, Corner(ua, ub, ub.z));
            AppendPoint(route, UcsToWcs(ub, 0));
        }
        else
            AppendPoint(route, b);
    }
    // Every branch above put the first block's point at the front, which is what ties each outline
    // to its own end of the route.
    BuildOrthogonalRoute(firstOutline, secondOutline, route);
}
