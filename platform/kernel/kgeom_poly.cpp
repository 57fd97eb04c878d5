// The kernel plan polyline, rectangle and sector.
#include "platform/host/entities.h"
#include "platform/host/gi.h"
#include "platform/kernel/kgeom_plan.h"
#include "platform/kernel/zorexport_curves.h"

#include <algorithm>

using namespace kgeom;

// Holds plan outlines as two parallel lists, m_pts and m_bulges, where the bulge at a vertex
// belongs to the segment that leaves it: zero for a straight piece, positive for a
// counter-clockwise arc, negative for a clockwise one. Length, extents, hit tests, drawing and
// offsets work on segments that GetSegment builds on demand from two neighbouring vertices. The
// rectangle and the sector answer their own inside tests and turn into such an outline through
// AsPoly2D. An edit must keep both lists the same length, and reversing or mirroring must also
// flip the bulge signs.
LUGePoly2D::LUGePoly2D(const TADSGePointList& points, bool closed) : m_closed(closed), m_valid(true)
{
    for (const auto& p : points)
        Append(p);
}

// The temporary ReadEntity lives until the delegated constructor has returned, so the entity stays
// open while it is converted and is closed right after.
LUGePoly2D::LUGePoly2D(const int64_t* ent, int flag) : LUGePoly2D(ReadEntity(ent).get(), flag) {}

// Picks the conversion by entity type. An entity of none of these types adds no vertices.
LUGePoly2D::LUGePoly2D(const AcDbEntity* ent, int /*flag*/)
{
    if (!ent)
        return;
    if (const AcDbPolyline* pl = AcDbPolyline::cast(ent))
        m_valid = ZorExport2::PolyConvert(pl, *this) == RTNORM;
    else if (const AcDb2dPolyline* old = AcDb2dPolyline::cast(ent))
    {
        // An old-style polyline is first converted into a local AcDbPolyline, so that one
        // PolyConvert path serves both kinds; the source entity is only read.
        AcDbPolyline pl;
        m_valid = pl.convertFrom(old) == Acad::eOk && ZorExport2::PolyConvert(&pl, *this) == RTNORM;
    }
    else if (AcDbLine::cast(ent) || AcDbArc::cast(ent))
    {
        LUGeCurveSegment seg(ent, 1);
        if (!seg.IsEmpty())
        {
            Append(seg);
            m_valid = true;
        }
    }
    else if (const AcDbCircle* circle = AcDbCircle::cast(ent))
    {
        // A circle becomes two half-circle segments, because one segment cannot start and end at
        // the same vertex. The bulge is the tangent of a quarter of the swept angle, so a half
        // turn gives tan(45 degrees) = 1.
        TADSGePoint3d c = circle->center();
        double r = circle->radius();
        Append(polar(c, r, 0.0), 1.0);
        Append(polar(c, r, kPi), 1.0);
        m_closed = true;
        m_valid = r > 0.0;
    }
}

void LUGePoly2D::Append(const TADSGePoint3d& p, double bulge)
{
    m_pts.push_back(p);
    m_bulges.push_back(bulge);
}

// Chains a segment on. When the last vertex is already the segment's start, only that vertex's
// bulge is set; otherwise the start is added too, and the old last vertex keeps its own bulge for
// the joining piece. The end vertex gets the default bulge until something follows it.
void LUGePoly2D::Append(const LUGeCurveSegment& seg)
{
    if (m_pts.empty() || m_pts.back() != seg.StartPoint())
        Append(seg.StartPoint(), seg.Bulge());
    else
        m_bulges.back() = seg.Bulge();
    Append(seg.EndPoint());
}

// An index out of range is ignored. The segment from the vertex before now runs to the vertex
// after, still with the earlier vertex's bulge.
void LUGePoly2D::Remove(int index)
{
    if (index < 0 || index >= Length())
        return;
    m_pts.erase(m_pts.begin() + index);
    m_bulges.erase(m_bulges.begin() + index);
}

// Empties and opens the outline but leaves m_valid as it was.
void LUGePoly2D::Reset()
{
    m_pts.clear();
    m_bulges.clear();
    m_closed = false;
}

void LUGePoly2D::Reverse()
{
    int n = Length();
    if (n < 2)
        return;
    // Segment i (from vertex i) becomes the segment from the old vertex
    // i + 1 back to i, with the bulge negated.
    std::vector<double> b(static_cast<size_t>(n), 0.0);
    std::reverse(m_pts.begin(), m_pts.end());
    // With four vertices and bulges b0, b1, b2, b3, the new list starts -b2, -b1, -b0. The last
    // entry is -b3 when closed and 0 when open, where no segment leaves the last vertex.
    for (int i = 0; i < n - 1; ++i)
        b[static_cast<size_t>(i)] = -m_bulges[static_cast<size_t>(n - 2 - i)];
    if (m_closed)
    {
        // The closing segment went from the old last vertex to the old
        // first; reversed it runs from the new last (old first) to the new
        // first (old last).
        b[static_cast<size_t>(n - 1)] = -m_bulges[static_cast<size_t>(n - 1)];
    }
    m_bulges = b;
}

int LUGePoly2D::GetSegmentCount() const
{
    int n = Length();
    if (n < 2)
        return 0;
    // A closed outline has one more segment, from the last vertex back to the first. Two vertices
    // are enough for that, which is how a circle is held.
    return m_closed ? n : n - 1;
}

int LUGePoly2D::GetSegment(int i, LUGeCurveSegment& seg) const
{
    if (i < 0 || i >= GetSegmentCount())
        return RTERROR;
    // The modulo takes the closing segment's end back to vertex 0. For an open outline the count
    // check above keeps i + 1 below Length().
    size_t a = static_cast<size_t>(i), b = static_cast<size_t>((i + 1) % Length());
    seg = LUGeCurveSegment(m_pts[a], m_pts[b], m_bulges[a]);
    return RTNORM;
}

bool LUGePoly2D::HasArcSegment() const
{
    // Runs over segments, not bulges, so a bulge left on the last vertex of an open outline does
    // not count. The limit is the one SetBulge uses to tell an arc from a line.
    for (int i = 0; i < GetSegmentCount(); ++i)
        if (std::fabs(m_bulges[static_cast<size_t>(i)]) > 1e-10)
            return true;
    return false;
}

double LUGePoly2D::GetCurveLength() const
{
    double len = 0.0;
    LUGeCurveSegment seg;
    for (int i = 0; i < GetSegmentCount(); ++i)
        if (GetSegment(i, seg) == RTNORM)
            len += seg.Length();
    return len;
}

// The box of the vertices is widened by each arc's extreme points. An arc can only reach beyond
// its ends at 0, 90, 180 or 270 degrees, so just those within its sweep are added. From (-1,0) to
// (1,0) with bulge 1 the arc passes 270 degrees, which brings the lower limit down to y = -1.
bool LUGePoly2D::GetExtents(TADSGePoint3d& min, TADSGePoint3d& max) const
{
    if (m_pts.empty())
        return false;
    min = max = m_pts[0];
    auto grow = [&](const TADSGePoint3d& p)
    {
        min.Set(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
        max.Set(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
    };
    for (const auto& p : m_pts)
        grow(p);
    LUGeCurveSegment seg;
    for (int i = 0; i < GetSegmentCount(); ++i)
    {
        GetSegment(i, seg);
        if (seg.Is() != LUGeCurveSegment::kArc)
            continue;
        LUGeArc arc = seg.GetArc();
        for (int q = 0; q < 4; ++q)
            if (arc.ContainsAngle(q * kPi / 2))
                grow(polar(arc.Center(), arc.Radius(), q * kPi / 2));
    }
    return true;
}

// The result codes both kind and index: j + 1 for vertex j, -(i + 1) for segment i, 0 for a miss.
// Vertices are tried first, since a point near one is also near its segments. The tol parameter
// hides the shared tol() here.
int LUGePoly2D::HitTestOnCurve(const TADSGePoint3d& pt, double tol) const
{
    for (int j = 0; j < Length(); ++j)
        if (dist2d(pt, m_pts[static_cast<size_t>(j)]) <= tol)
            return j + 1;
    LUGeCurveSegment seg;
    for (int i = 0; i < GetSegmentCount(); ++i)
        if (GetSegment(i, seg) == RTNORM && seg.DistanceTo(pt) <= tol)
            return -(i + 1);
    return 0;
}

void LUGePoly2D::transformBy(const AcGeMatrix3d& m)
{
    // The determinant of the plan part is negative when the matrix mirrors. Mirroring turns
    // counter-clockwise arcs clockwise, so the bulges change sign; moving, rotating or scaling
    // evenly leaves them as they are.
    double det2 = m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0);
    for (auto& p : m_pts)
        p.transformBy(m);
    if (det2 < 0)
        for (auto& b : m_bulges)
            b = -b;
}

void LUGePoly2D::Rotate(double angle, const TADSGePoint3d& base)
{
    transformBy(base.GetRotationMatrix(angle));
}

void LUGePoly2D::TransUCS(int from, int to)
{
    for (auto& p : m_pts)
        p.TransUCS(from, to);
}

namespace
{
// Unit left normal of the segment's direction of travel at its start
// (atEnd false) or its end.
void leftNormal(const LUGeCurveSegment& seg, bool atEnd, double& nx, double& ny)
{
    TADSGePoint3d p = atEnd ? seg.EndPoint() : seg.StartPoint();
    // Turning the direction of travel by 90 degrees to the left gives (-sin a, cos a): along +x, a
    // is 0 and the normal is (0,1). An arc's direction differs at its two ends, hence the tangent
    // at p.
    double a = seg.Is() == LUGeCurveSegment::kLine ? seg.Angle() : seg.TangentAngleAt(p);
    nx = -std::sin(a);
    ny = std::cos(a);
}
} // namespace

// Moves each vertex along the mitre of its two neighbouring segments and copies the bulges; a
// positive dist goes to the left of travel. Arcs are kept and no piece is dropped, unlike in
// Offset. Where an arc ends freely or joins smoothly, its end moves along the radius, so the sweep
// and with it the bulge stay right.
int LUGePoly2D::QuickOffset(double dist, LUGePoly2D& out) const
{
    int n = Length(), segs = GetSegmentCount();
    if (n < 2)
        return RTERROR;
    std::vector<TADSGePoint3d> pts(m_pts.size());
    LUGeCurveSegment in, outSeg;
    for (int j = 0; j < n; ++j)
    {
        bool hasIn = m_closed || j > 0, hasOut = m_closed || j < n - 1;
        double ix = 0, iy = 0, ox = 0, oy = 0;
        if (hasIn)
        {
            // For vertex 0 of a closed outline this wraps to the closing segment; an open one has
            // no incoming segment there and skips it.
            GetSegment((j - 1 + segs) % segs, in);
            leftNormal(in, true, ix, iy);
        }
        if (hasOut)
        {
            GetSegment(j % segs, outSeg);
            leftNormal(outSeg, false, ox, oy);
        }
        // At a free end the one known normal stands for both, so dot is 1 and the mitre formula
        // gives a plain shift by dist.
        if (!hasIn)
            ix = ox, iy = oy;
        if (!hasOut)
            ox = ix, oy = iy;
        double dot = ix * ox + iy * oy;
        double mx, my;
        if (1.0 + dot < 1e-9)
        {
            // The path turns right round here: no mitre, move along one.
            mx = ix * dist;
            my = iy * dist;
        }
        else
        {
            // The sum of both unit normals divided by 1 + dot lies at dist from both moved
            // segments. Going east and then north at (10,0), the normals are (0,1) and (-1,0) and
            // dot is 0; with dist 1 the vertex moves by (-1,1) to (9,1).
            mx = (ix + ox) / (1.0 + dot) * dist;
            my = (iy + oy) / (1.0 + dot) * dist;
        }
        const TADSGePoint3d& v = m_pts[static_cast<size_t>(j)];
        pts[static_cast<size_t>(j)] = TADSGePoint3d(v.x + mx, v.y + my, v.z);
    }
    LUGePoly2D res;
    for (int j = 0; j < n; ++j)
        res.Append(pts[static_cast<size_t>(j)], m_bulges[static_cast<size_t>(j)]);
    res.m_closed = m_closed;
    res.m_valid = true;
    // The result is assembled apart and assigned last, so out may be this same outline, and it is
    // left alone on error.
    out = res;
    return RTNORM;
}

// Offsets a straight outline by moving each piece's carrier line and joining neighbours where the
// lines cross, then drops pieces that no longer fit until the rest run forward or few remain. With
// an arc present it hands over to QuickOffset. A positive dist goes to the left.
int LUGePoly2D::Offset(double dist, LUGePoly2D& out) const
{
    if (Length() < 2)
        return RTERROR;
    if (HasArcSegment())
        return QuickOffset(dist, out);
    // Straight pieces: each piece's offset carrier; vertices where
    // neighbouring carriers cross. A piece whose offset runs backwards (or
    // shrinks to nothing) is dropped and its neighbours meet directly.
    struct Carrier
    {
        TADSGePoint3d a, b; // the source piece
        double ox, oy;      // the offset vector
    };
    std::vector<Carrier> cs;
    LUGeCurveSegment seg;
    for (int i = 0; i < GetSegmentCount(); ++i)
    {
        GetSegment(i, seg);
        // Too short to give a reliable direction; the neighbours on either side meet directly
        // instead.
        if (seg.Length() <= tol())
            continue;
        AcGeVector3d u = seg.Direction();
        cs.push_back({seg.StartPoint(), seg.EndPoint(), -u.y * dist, u.x * dist});
    }
    if (cs.empty())
        return RTERROR;
    // Fills v so that v[k] to v[k + 1] is the offset of piece k. A closed outline has m vertices,
    // the last piece ending at v[0]; an open one has m + 1, with its two free ends simply moved.
    auto build = [&](std::vector<TADSGePoint3d>& v)
    {
        v.clear();
        size_t m = cs.size();
        auto moved = [&](const TADSGePoint3d& p, const Carrier& c)
        { return TADSGePoint3d(p.x + c.ox, p.y + c.oy, p.z); };
        auto meet = [&](const Carrier& c1, const Carrier& c2, const TADSGePoint3d& fallback)
        {
            LUGeLine l1(moved(c1.a, c1), moved(c1.b, c1)), l2(moved(c2.a, c2), moved(c2.b, c2));
            TADSGePoint3d p;
            // The carriers are crossed as unbounded lines, because the corner of an outward offset
            // lies beyond both moved pieces. Without a single crossing the moved start of the
            // later piece is used.
            return l1.Intersection(l2, p, 0) == 1 ? p : fallback;
        };
        if (!m_closed)
            v.push_back(moved(cs[0].a, cs[0]));
        for (size_t k = m_closed ? 0 : 1; k < m; ++k)
        {
            const Carrier& prev = cs[(k + m - 1) % m];
            v.push_back(meet(prev, cs[k], moved(cs[k].a, cs[k])));
        }
        if (!m_closed)
            v.push_back(moved(cs[m - 1].b, cs[m - 1]));
    };
    // Neighbouring carriers along one line become one; two that turned
    // against each other (the sides of a notch the offset closes) both go.
    auto merge = [&]()
    {
        for (size_t k = 0; cs.size() > 1 && k < cs.size(); ++k)
        {
            size_t m = cs.size(), j = (k + 1) % m;
            if (!m_closed && j == 0)
                break;
            Carrier &c1 = cs[k], &c2 = cs[j];
            double d1x = c1.b.x - c1.a.x, d1y = c1.b.y - c1.a.y, d2x = c2.b.x - c2.a.x, d2y = c2.b.y - c2.a.y;
            double l1 = std::hypot(d1x, d1y), l2 = std::hypot(d2x, d2y);
            // Scaled by both lengths, so this compares the sine of the angle between the pieces
            // with 1e-10, whatever the size of the drawing.
            if (std::fabs(cross(d1x, d1y, d2x, d2y)) > 1e-10 * l1 * l2)
                continue;
            if (d1x * d2x + d1y * d2y > 0)
            {
                TADSGePoint3d b = c2.b;
                c1.b = b;
                cs.erase(cs.begin() + static_cast<long>(j));
            }
            else if (m > 2)
            {
                // In a closed outline the pair can be the last and the first piece. Erasing the
                // higher index first keeps the lower one valid.
                size_t lo = std::min(k, j), hi = std::max(k, j);
                cs.erase(cs.begin() + static_cast<long>(hi));
                cs.erase(cs.begin() + static_cast<long>(lo));
            }
            else
                break;
            // The largest size_t wraps to 0 at the loop's ++k. Starting over is needed because the
            // removal may have brought two more parallel pieces together.
            k = static_cast<size_t>(-1); // start again
        }
    };
    std::vector<TADSGePoint3d> v;
    // Take a closed counter-clockwise 10 by 10 square whose top has a notch from x = 4 to x = 6,
    // with dist -1.5. The notch sides move past each other to x = 4.5 and 5.5, so the notch floor
    // runs backwards and is erased. The next merge removes the two opposed sides and joins both
    // halves of the top, which leaves a plain square from -1.5 to 11.5.
    for (;;)
    {
        merge();
        if (cs.empty())
            return RTERROR;
        build(v);
        size_t m = cs.size(), bad = m;
        // Stops at the first bad piece. Dropping it changes where its neighbours meet, so the
        // others can only be judged after a new build.
        for (size_t k = 0; k < m && bad == m; ++k)
        {
            const TADSGePoint3d &p = v[k], &q = v[(k + 1) % v.size()];
            // A positive dot product means the offset piece still runs the way its source did.
            double dot = (q.x - p.x) * (cs[k].b.x - cs[k].a.x) + (q.y - p.y) * (cs[k].b.y - cs[k].a.y);
            if (dot <= 0.0 || dist2d(p, q) <= tol())
                bad = k;
        }
        // Each further round erases a carrier, so the loop must end: at three pieces for a closed
        // outline or one for an open one if not before.
        if (bad == m || m <= (m_closed ? 3u : 1u))
            break;
        cs.erase(cs.begin() + static_cast<long>(bad));
    }
    LUGePoly2D res;
    for (const auto& p : v)
        res.Append(p);
    res.m_closed = m_closed;
    res.m_valid = true;
    out = res;
    return RTNORM;
}

// Returns the outline as points, with arcs cut into chords of at most maxAngleDeg, or 30 degrees
// if that is not positive. A closed outline ends with its first point repeated.
TADSGePointList LUGePoly2D::Fence(int maxAngleDeg) const
{
    TADSGePointList l;
    if (m_pts.empty())
        return l;
    double step = (maxAngleDeg > 0 ? maxAngleDeg : 30) * kPi / 180.0;
    l.Append(m_pts[0]);
    LUGeCurveSegment seg;
    for (int i = 0; i < GetSegmentCount(); ++i)
    {
        GetSegment(i, seg);
        if (seg.Is() == LUGeCurveSegment::kArc)
        {
            double th = LUGeAngleFromBulge(seg.Bulge());
            // A quarter arc at 30 degrees gives 3 chords and so 2 inner points. The 1e-9 keeps a
            // ratio that rounding has pushed just above 3 from becoming 4.
            int k = static_cast<int>(std::ceil(std::fabs(th) / step - 1e-9));
            TADSGePoint3d c = seg.Center();
            double r = seg.Radius(), a0 = angleOf(seg.StartPoint().x - c.x, seg.StartPoint().y - c.y);
            // th is signed, so the points follow a clockwise arc as well. The end itself comes
            // from the segment, free of rounding.
            for (int q = 1; q < k; ++q)
                l.Append(polar(c, r, a0 + th * q / k));
        }
        l.Append(seg.EndPoint());
    }
    return l;
}

void LUGePoly2D::SubdivideArcs(int maxAngleDeg)
{
    bool closed = m_closed;
    TADSGePointList pts = Fence(maxAngleDeg);
    // Fence repeats the first point of a closed outline; kept, it would add a zero-length closing
    // segment.
    if (closed && pts.Length() > 1)
        pts.Remove(pts.Length() - 1);
    *this = LUGePoly2D(pts, closed);
}

void LUGePoly2D::Compress(bool closeUp)
{
    // Repeated vertices: the later one goes, the earlier keeps its bulge
    // unless it was a zero-length arc.
    for (int j = 1; j < Length();)
    {
        size_t u = static_cast<size_t>(j);
        if (m_pts[u] == m_pts[u - 1])
        {
            // The segment between the two equal vertices vanishes, and the one that left the later
            // vertex now leaves the earlier, so its bulge has to move over before the removal.
            m_bulges[u - 1] = m_bulges[u];
            Remove(j);
        }
        else
            ++j;
    }
    if (closeUp && Length() > 1 && m_pts.back() == m_pts.front())
    {
        Remove(Length() - 1);
        m_closed = true;
    }
    // A vertex may go when both its segments are straight, it lies within tol() of the line from
    // prev to next, and the path does not turn back there. Between (0,0) and (10,0), the vertex
    // (5,0) goes, but (15,0) stays as the tip of a spike because dot is negative.
    auto straightThrough = [&](int prev, int j, int next)
    {
        size_t p = static_cast<size_t>(prev), v = static_cast<size_t>(j), q = static_cast<size_t>(next);
        if (std::fabs(m_bulges[p]) > 1e-10 || std::fabs(m_bulges[v]) > 1e-10)
            return false;
        const TADSGePoint3d &a = m_pts[p], &b = m_pts[v], &c = m_pts[q];
        double len = dist2d(a, c);
        if (len <= tol())
            return false;
        double off = std::fabs(cross(c.x - a.x, c.y - a.y, b.x - a.x, b.y - a.y)) / len;
        double dot = (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y);
        return off <= tol() && dot > 0.0;
    };
    bool changed = true;
    while (changed && Length() > 2)
    {
        changed = false;
        int n = Length();
        // Only a closed outline with closeUp set may lose its first or last vertex; otherwise both
        // ends are fixed.
        int first = (closeUp && m_closed) ? 0 : 1, last = (closeUp && m_closed) ? n : n - 1;
        for (int j = first; j < last; ++j)
        {
            int prev = (j - 1 + n) % n, next = (j + 1) % n;
            if (straightThrough(prev, j, next))
            {
                Remove(j);
                changed = true;
                // The removal shifts the indices and changes the neighbours, so the scan restarts.
                // The outer loop keeps at least two vertices.
                break;
            }
        }
    }
}

void LUGePoly2D::Draw(AcGiWorldDraw* draw) const
{
    if (!draw || GetSegmentCount() == 0)
        return;
    AcGiWorldGeometry& geom = draw->geometry();
    // Straight segments that follow each other are collected and sent as a single polyline. An arc
    // flushes the run first, and the next straight segment begins a new one with its own start
    // point.
    std::vector<AcGePoint3d> run;
    auto flush = [&]()
    {
        if (run.size() > 1)
            geom.polyline(static_cast<uint32_t>(run.size()), run.data());
        run.clear();
    };
    LUGeCurveSegment seg;
    for (int i = 0; i < GetSegmentCount(); ++i)
    {
        GetSegment(i, seg);
        if (seg.Is() != LUGeCurveSegment::kArc)
        {
            if (run.empty())
                run.push_back(seg.StartPoint());
            run.push_back(seg.EndPoint());
            continue;
        }
        flush();
        // The host draws arcs counter-clockwise: a clockwise one from its end.
        TADSGePoint3d c = seg.Center();
        TADSGePoint3d from = seg.Bulge() > 0 ? seg.StartPoint() : seg.EndPoint();
        AcGeVector3d start(from.x - c.x, from.y - c.y, 0.0);
        geom.circularArc(c, seg.Radius(), AcGeVector3d::kZAxis, start.normal(),
                         std::fabs(LUGeAngleFromBulge(seg.Bulge())));
    }
    flush();
}

AcDbObjectId LUGePoly2D::Make(const wchar_t* layer, AcDbDatabase* db) const
{
    if (Length() < 2)
        return AcDbObjectId();
    // postToSpace takes the new polyline over and either closes it in the database or deletes it,
    // so it must not be used after the call.
    auto* pl = new AcDbPolyline();
    ZorExport2::PolyConvert(*this, pl);
    return postToSpace(pl, layer, db);
}

// ---------------------------------------------------------------- LUGeRectAngle

LUGeRectAngle::LUGeRectAngle(const TADSGePoint3d& p1, const TADSGePoint3d& p2)
    : m_min(std::min(p1.x, p2.x), std::min(p1.y, p2.y), p1.z),
      m_max(std::max(p1.x, p2.x), std::max(p1.y, p2.y), p1.z)
{
}

// A negative width or height gives the same rectangle as a positive one, since the constructor
// called here sorts the corners.
LUGeRectAngle::LUGeRectAngle(const TADSGePoint3d& center, double width, double height)
    : LUGeRectAngle(TADSGePoint3d(center.x - width / 2, center.y - height / 2, center.z),
                    TADSGePoint3d(center.x + width / 2, center.y + height / 2, center.z))
{
}

// Gives up to two points where the bounded segment meets the border, in order along the segment,
// and returns their number. Outputs beyond that number are not written.
int LUGeRectAngle::Intersection(const LUGeLine& seg, TADSGePoint3d& p1, TADSGePoint3d& p2) const
{
    TADSGePoint3d c[4] = {LowLeft(), LowRight(), UpRight(), UpLeft()};
    std::vector<TADSGePoint3d> found;
    // A segment through a corner meets two sides at the same point, which must count once.
    auto add = [&](const TADSGePoint3d& p)
    {
        for (const auto& f : found)
            if (dist2d(f, p) <= tol())
                return;
        found.push_back(p);
    };
    for (int i = 0; i < 4; ++i)
    {
        LUGeLine side(c[i], c[(i + 1) % 4]);
        TADSGePoint3d p;
        if (side.IsEmpty())
        {
            // A rectangle of no width or height: its corner is met where
            // the segment passes it.
            if (seg.DistanceTo(c[i], true) <= tol())
                add(c[i]);
            continue;
        }
        if (seg.Intersection(side, p, 1) == 1)
            add(p);
        else if (!seg.IsEmpty() && seg.DistanceTo(side.StartPoint(), false) <= tol() &&
                 seg.DistanceTo(side.EndPoint(), false) <= tol())
        {
            // Along the side: the ends of the common stretch.
            for (const auto& q : {side.StartPoint(), side.EndPoint()})
                if (seg.DistanceTo(q, true) <= tol())
                    add(q);
            // For a segment from (2,0) to (12,0) along the bottom of a rectangle reaching from
            // (0,0) to (10,5), the side gives its end (10,0) and the segment its start (2,0).
            // Sorting then returns (2,0) first.
            for (const auto& q : {seg.StartPoint(), seg.EndPoint()})
                if (side.DistanceTo(q, true) <= tol())
                    add(q);
        }
    }
    Piece pc;
    pc.p = seg.StartPoint();
    pc.q = seg.EndPoint();
    std::sort(found.begin(), found.end(),
              [&](const TADSGePoint3d& a, const TADSGePoint3d& b)
              { return paramOn(pc, a) < paramOn(pc, b); });
    int n = static_cast<int>(std::min<size_t>(found.size(), 2));
    if (n > 0)
        p1 = found[0];
    if (n > 1)
        p2 = found[1];
    return n;
}

// Gives 0 outside, 1 within tol() of the border and 2 inside. A rectangle no wider than twice the
// tolerance has no inside at all.
int LUGeRectAngle::OnWhichSide(const TADSGePoint3d& pt) const
{
    double t = tol();
    if (pt.x < m_min.x - t || pt.x > m_max.x + t || pt.y < m_min.y - t || pt.y > m_max.y + t)
        return 0;
    if (pt.x > m_min.x + t && pt.x < m_max.x - t && pt.y > m_min.y + t && pt.y < m_max.y - t)
        return 2;
    return 1;
}

bool LUGeRectAngle::IsInside(const TADSGePoint3d& pt) const
{
    return OnWhichSide(pt) == 2;
}

void LUGeRectAngle::AsPoly2D(LUGePoly2D& poly) const
{
    // Append only adds, so whatever poly held must go first. The corners run counter-clockwise,
    // which makes a positive Offset of the result shrink it.
    poly.Reset();
    poly.Append(LowLeft());
    poly.Append(LowRight());
    poly.Append(UpRight());
    poly.Append(UpLeft());
    poly.SetClosed(true);
}

// ---------------------------------------------------------------- LUGeSector

bool LUGeSector::IsInside(const TADSGePoint3d& pt) const
{
    if (!m_arc.IsValid())
        return false;
    double d = dist2d(pt, m_arc.Center());
    // Close to the centre the angle means nothing, so the point is accepted before the sweep is
    // tested.
    if (d <= tol())
        return true;
    return d <= m_arc.Radius() + tol() &&
           m_arc.ContainsAngle(angleOf(pt.x - m_arc.Center().x, pt.y - m_arc.Center().y));
}

void LUGeSector::AsPoly2D(LUGePoly2D& poly) const
{
    poly.Reset();
    if (!m_arc.IsValid())
        return;
    poly.Append(m_arc.Center());
    // The bulge sits on the start vertex because the arc leaves from there; the other two segments
    // are the straight radii. An invalid arc leaves poly empty.
    poly.Append(m_arc.StartPoint(), m_arc.Bulge());
    poly.Append(m_arc.EndPoint());
    poly.SetClosed(true);
}
