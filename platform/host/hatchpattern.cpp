/*
 * Cuts families of parallel lines to a hatch area by a scan-line method. The rings that the style
 * keeps are chosen first, and their bounding box tells which lines of each family can touch them.
 * Each such line is intersected with the kept rings, its sorted crossings are taken in pairs as
 * the stretches inside, and each stretch comes out whole or split into dashes.
 */
#include "platform/host/hatchpattern.h"

#include <algorithm>
#include <cmath>

namespace
{
// Whether p lies inside a closed ring (crossings of a ray to the right).
bool inside(const std::vector<AcGePoint2d>& ring, const AcGePoint2d& p)
{
    bool in = false;
    // j trails i by one and starts at the last vertex, so the closing edge is tested too. For an
    // empty ring the start value wraps round, but the loop body is not entered.
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
    {
        const AcGePoint2d& a = ring[i];
        const AcGePoint2d& b = ring[j];
        // The first test passes only edges whose ends lie on different sides of p's height, so b.y
        // - a.y cannot be zero in the division.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}

// The rings the style fills by alternation: each ring's depth is the
// number of other rings around it.
std::vector<const std::vector<AcGePoint2d>*> ringsOfStyle(const std::vector<std::vector<AcGePoint2d>>& rings,
                                                          AcDbHatch::HatchStyle style)
{
    // The result points into the caller's rings, which must stay alive and unchanged while it is
    // used.
    std::vector<const std::vector<AcGePoint2d>*> out;
    for (size_t i = 0; i < rings.size(); ++i)
    {
        if (rings[i].size() < 3)
            continue;
        int depth = 0;
        // Depth is judged from a ring's first point alone, which is enough as long as rings do not
        // cross each other.
        if (style != AcDbHatch::kNormal)
            for (size_t j = 0; j < rings.size(); ++j)
                if (j != i && rings[j].size() >= 3 && inside(rings[j], rings[i].front()))
                    ++depth;
        // With three rings nested in each other the depths are 0, 1 and 2: kNormal keeps all
        // three, kOuter the first two, kIgnore the first.
        if (style == AcDbHatch::kNormal || (style == AcDbHatch::kOuter && depth <= 1) ||
            (style == AcDbHatch::kIgnore && depth == 0))
            out.push_back(&rings[i]);
    }
    return out;
}

// Where the line through o along d crosses the rings, as distances along d.
void crossings(const std::vector<const std::vector<AcGePoint2d>*>& rings, const AcGePoint2d& o,
               const AcGeVector2d& d, std::vector<double>& ts)
{
    ts.clear();
    const AcGeVector2d n(-d.y, d.x);
    for (const auto* ring : rings)
    {
        const std::vector<AcGePoint2d>& r = *ring;
        for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++)
        {
            double si = (r[i] - o).dotProduct(n), sj = (r[j] - o).dotProduct(n);
            // Half-open, so that a line through a vertex crosses once.
            if ((si > 0) == (sj > 0))
                continue;
            // The ends lie on different sides, so the divisor is not zero. With si = 3 and sj =
            // -1, k is 0.75: the crossing lies three quarters of the way from r[i] to r[j].
            double k = si / (si - sj);
            AcGePoint2d x = r[i] + (r[j] - r[i]) * k;
            ts.push_back((x - o).dotProduct(d));
        }
    }
    std::sort(ts.begin(), ts.end());
}
} // namespace

std::vector<zhost::HatchSegment>
zhost::hatchPatternSegments(const std::vector<AcDbHatch::PatternLine>& lines,
                            const std::vector<std::vector<AcGePoint2d>>& rings, AcDbHatch::HatchStyle style,
                            double ppu, size_t maxSegments)
{
    std::vector<HatchSegment> out;
    std::vector<const std::vector<AcGePoint2d>*> filled = ringsOfStyle(rings, style);
    if (filled.empty())
        return out;
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const auto* r : filled)
        for (const AcGePoint2d& p : *r)
        {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
    const AcGePoint2d corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    std::vector<double> ts;
    for (const AcDbHatch::PatternLine& pl : lines)
    {
        if (!std::isfinite(pl.angle))
            continue;
        const AcGeVector2d d(std::cos(pl.angle), std::sin(pl.angle));
        const AcGeVector2d n(-d.y, d.x);
        // The distance from one line of the family to the next.
        const double step = pl.offset.dotProduct(n);
        // Written as a negated comparison so that a NaN step is refused along with one too small
        // to divide by.
        if (!(std::fabs(step) > 1e-12) || !std::isfinite(step))
            continue;
        double lo = 1e300, hi = -1e300;
        for (const AcGePoint2d& c : corners)
        {
            double s = (c - pl.base).dotProduct(n) / step;
            lo = std::min(lo, s);
            hi = std::max(hi, s);
        }
        double first = std::ceil(lo), last = std::floor(hi);
        if (!(last - first < static_cast<double>(maxSegments)) || out.size() + (last - first) > maxSegments)
            continue; // finer than anything can show
        double period = 0.0;
        for (double dash : pl.dashes)
            period += std::fabs(dash);
        // The whole period is compared with a pixel, not each dash. A period of zero ends up solid
        // too, which keeps it out of the divisions below.
        const bool solid = pl.dashes.empty() || !(period * ppu >= 1.0);
        for (double k = first; k <= last; ++k)
        {
            AcGePoint2d o = pl.base + pl.offset * k;
            crossings(filled, o, d, ts);
            for (size_t i = 0; i + 1 < ts.size(); i += 2)
            {
                double a = ts[i], b = ts[i + 1];
                if (solid)
                {
                    out.push_back({o + d * a, o + d * b});
                    continue;
                }
                // The dashes repeat from the line's own origin.
                double start = std::floor(a / period) * period;
                size_t budget = 4 * maxSegments; // gaps too: a bound on the walk
                for (double s = start; s < b && out.size() < maxSegments && budget > 0; --budget)
                    for (double dash : pl.dashes)
                    {
                        double len = std::fabs(dash);
                        double from = std::max(s, a), to = std::min(s + len, b);
                        // Negative entries are gaps and a zero is a dot. For dashes 2, -1 on a
                        // stretch from 4 to 8 the walk starts at 3 and gives 4 to 5, then 6 to 8.
                        if (dash >= 0 && from <= to && (dash > 0 || s >= a))
                            out.push_back({o + d * from, o + d * to});
                        s += len;
                        if (s >= b)
                            break;
                    }
            }
            if (out.size() >= maxSegments)
                return out;
        }
    }
    return out;
}
