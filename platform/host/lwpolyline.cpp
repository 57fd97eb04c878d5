/*
 * Edits the vertex list of a lightweight polyline and derives geometry from it: arcs, area,
 * exploded pieces, offsets and split parts. Vertices are 2D points in the polyline's own plane,
 * which m_normal and m_elevation place in the world. A vertex's bulge and widths belong to the
 * segment that leaves it for the next vertex. Exploding, offsetting, splitting, measuring and the
 * curve protocol first turn the vertices into Seg records, then either map results to world points
 * or store them as vertices of a new polyline. The methods here keep m_constWidth at zero or more
 * only while the vertices share that width, and set it to -1 otherwise.
 */
#include "platform/host/curves.h"

#include "platform/host/entprotocol.h"
#include "platform/host/entities.h"

#include <algorithm>
#include <cmath>
#include <limits>

using zhost::CurveGeom;
using zhost::CurvePiece;
using zhost::kPi;
using zhost::kTwoPi;

ACRX_DXF_DEFINE_MEMBERS(AcDbPolyline, AcDbCurve, L"LWPOLYLINE")

namespace
{
constexpr double kInf = std::numeric_limits<double>::infinity();

// Shoelace sum over the closed ring: positive for counter-clockwise points, negative for
// clockwise. The modulo joins the last point to the first, and an empty list never reaches it.
double signedArea2d(const std::vector<AcGePoint2d>& pts)
{
    double a = 0.0;
    for (size_t i = 0; i < pts.size(); ++i)
    {
        const AcGePoint2d& p = pts[i];
        const AcGePoint2d& q = pts[(i + 1) % pts.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2.0;
}

AcGePoint3d lift(const AcGePoint2d& p)
{
    return AcGePoint3d(p.x, p.y, 0.0);
}
AcGePoint2d drop(const AcGePoint3d& p)
{
    return AcGePoint2d(p.x, p.y);
}

// A segment of the polyline in its own plane (z = 0), as a piece with
// parameters 0 to 1.
struct Seg
{
    // Stays the index in m_verts even when zero-length segments are left out, so it can differ
    // from the position in the list.
    int index = 0; // the vertex it starts at
    AcGePoint2d p, q;
    double bulge = 0.0;
    double sw = 0.0, ew = 0.0;
    bool isArc = false;
    AcGePoint2d center;
    // Angles are in radians in the polyline's plane. The sweep is signed, positive for
    // counter-clockwise, so a0 + sweep is the angle at q.
    double radius = 0.0, a0 = 0.0, sweep = 0.0;

    CurvePiece piece() const
    {
        if (!isArc)
            return CurvePiece::line(lift(p), lift(q), 0, 1);
        return CurvePiece::arc(lift(center), radius, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, a0, sweep, 0,
                               1);
    }
    AcGePoint2d pointAt(double u) const
    {
        if (!isArc)
            return p + (q - p) * u;
        double a = a0 + sweep * u;
        return AcGePoint2d(center.x + radius * std::cos(a), center.y + radius * std::sin(a));
    }
    // Width runs linearly from sw at u = 0 to ew at u = 1, so a segment cut in the middle gets the
    // mean width there.
    double widthAt(double u) const { return sw + (ew - sw) * u; }
    // A bulge is the tangent of a quarter of the sweep. Half of a semicircle (sweep pi, u from 0
    // to 0.5) gives tan(pi/8), about 0.414, where the whole had 1.
    double bulgePart(double u0, double u1) const { return isArc ? std::tan(sweep * (u1 - u0) / 4.0) : 0.0; }
};

// Builds one Seg per stretch between neighbouring vertices: n when closed, n - 1 when open, none
// below two vertices. Callers that use the list position as the curve parameter must keep
// zero-length segments. Callers that need a direction or a real entity skip them.
std::vector<Seg> segments(const std::vector<AcDbPolyline::Vertex>& v, bool closed,
                          bool skipZeroLength = false)
{
    std::vector<Seg> out;
    size_t n = v.size();
    size_t count = n < 2 ? 0 : (closed ? n : n - 1);
    for (size_t i = 0; i < count; ++i)
    {
        Seg s;
        s.index = static_cast<int>(i);
        s.p = v[i].pt;
        s.q = v[(i + 1) % n].pt;
        s.bulge = v[i].bulge;
        s.sw = v[i].startWidth;
        s.ew = v[i].endWidth;
        if (skipZeroLength && s.p.isEqualTo(s.q))
            continue;
        s.isArc = zhost::bulgeArc(s.p, s.q, s.bulge, s.center, s.radius, s.a0, s.sweep);
        out.push_back(s);
    }
    return out;
}
} // namespace

// ---------------------------------------------------------------- vertices

Acad::ErrorStatus AcDbPolyline::addVertexAt(unsigned int index, const AcGePoint2d& pt, double bulge,
                                            double startWidth, double endWidth)
{
    // An index equal to the vertex count is allowed and appends.
    if (index > m_verts.size())
        return Acad::eInvalidIndex;
    if (!std::isfinite(pt.x) || !std::isfinite(pt.y) || !std::isfinite(bulge))
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    // A negative width asks for the default: the constant width if one is set, else 0. With a
    // constant width of 2, widths -1 and -1 become 2 and 2 and the constant stays; widths 0 and 0
    // differ from it and end it.
    double cw = m_constWidth >= 0 ? m_constWidth : 0.0;
    Vertex v;
    v.pt = pt;
    v.bulge = bulge;
    v.startWidth = startWidth < 0 ? cw : startWidth;
    v.endWidth = endWidth < 0 ? cw : endWidth;
    if (m_constWidth >= 0 && (v.startWidth != m_constWidth || v.endWidth != m_constWidth))
        m_constWidth = -1.0;
    m_verts.insert(m_verts.begin() + index, v);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::removeVertexAt(unsigned int index)
{
    if (index >= m_verts.size())
        return Acad::eInvalidIndex;
    ZHOST_WRITE();
    m_verts.erase(m_verts.begin() + index);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getPointAt(unsigned int index, AcGePoint2d& pt) const
{
    if (index >= m_verts.size())
        return Acad::eInvalidIndex;
    pt = m_verts[index].pt;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getPointAt(unsigned int index, AcGePoint3d& pt) const
{
    if (index >= m_verts.size())
        return Acad::eInvalidIndex;
    // The stored point is in the plane, so the elevation is added as z before the plane is turned
    // into the world.
    pt = zhostOcsToWorld() * AcGePoint3d(m_verts[index].pt.x, m_verts[index].pt.y, m_elevation);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::setPointAt(unsigned int index, const AcGePoint2d& pt)
{
    if (index >= m_verts.size())
        return Acad::eInvalidIndex;
    ZHOST_WRITE();
    m_verts[index].pt = pt;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getBulgeAt(unsigned int index, double& bulge) const
{
    if (index >= m_verts.size())
        return Acad::eInvalidIndex;
    bulge = m_verts[index].bulge;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::setBulgeAt(unsigned int index, double bulge)
{
    if (index >= m_verts.size())
        return Acad::eInvalidIndex;
    if (!std::isfinite(bulge))
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    m_verts[index].bulge = bulge;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getWidthsAt(unsigned int index, double& startWidth, double& endWidth) const
{
    if (index >= m_verts.size())
        return Acad::eInvalidIndex;
    startWidth = m_verts[index].startWidth;
    endWidth = m_verts[index].endWidth;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::setWidthsAt(unsigned int index, double startWidth, double endWidth)
{
    if (index >= m_verts.size())
        return Acad::eInvalidIndex;
    if (startWidth < 0 || endWidth < 0)
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    m_verts[index].startWidth = startWidth;
    m_verts[index].endWidth = endWidth;
    // Ends the constant width even if the new values equal it, which is why getConstantWidth
    // compares the vertices instead of trusting this field.
    m_constWidth = -1.0;
    return Acad::eOk;
}

// Looks for one width shared by both ends of every vertex. If they differ, it returns
// eNotApplicable and leaves width at 0. Without vertices, the remembered constant answers.
Acad::ErrorStatus AcDbPolyline::getConstantWidth(double& width) const
{
    width = 0.0;
    if (m_verts.empty())
    {
        width = m_constWidth >= 0 ? m_constWidth : 0.0;
        return Acad::eOk;
    }
    double w = m_verts.front().startWidth;
    for (const Vertex& v : m_verts)
        if (v.startWidth != w || v.endWidth != w)
            return Acad::eNotApplicable;
    width = w;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::setConstantWidth(double width)
{
    if (width < 0 || !std::isfinite(width))
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    // Remembered as well as copied to the vertices, so a width set on an empty polyline still
    // reaches vertices that addVertexAt adds later with negative widths.
    m_constWidth = width;
    for (Vertex& v : m_verts)
        v.startWidth = v.endWidth = width;
    return Acad::eOk;
}

// Classifies the segment leaving the vertex. The order matters: a lone vertex is kPoint whatever
// the index, the last vertex of an open polyline starts nothing and is kEmpty, and coincident ends
// win over a bulge, since no arc can be built on a chord without length.
AcDbPolyline::SegType AcDbPolyline::segType(unsigned int index) const
{
    size_t n = m_verts.size();
    if (n == 0)
        return kEmpty;
    if (n == 1)
        return kPoint;
    if (index >= n || (!m_closed && index + 1 >= n))
        return kEmpty;
    const Vertex& a = m_verts[index];
    const Vertex& b = m_verts[(index + 1) % n];
    if (a.pt.isEqualTo(b.pt))
        return kCoincident;
    return a.bulge != 0.0 ? kArc : kLine;
}

Acad::ErrorStatus AcDbPolyline::getArcSegAt(unsigned int index, AcGePoint3d& center, double& radius,
                                            double& startAngle, double& endAngle) const
{
    // Also rules out bad indexes and coincident ends, so the vertex lookups and bulgeArc below get
    // usable input.
    if (segType(index) != kArc)
        return Acad::eNotApplicable;
    const Vertex& a = m_verts[index];
    const Vertex& b = m_verts[(index + 1) % m_verts.size()];
    AcGePoint2d c;
    double a0 = 0, sweep = 0;
    zhost::bulgeArc(a.pt, b.pt, a.bulge, c, radius, a0, sweep);
    center = zhostOcsToWorld() * AcGePoint3d(c.x, c.y, m_elevation);
    // The angles are reported counter-clockwise, so a clockwise arc has its ends swapped: a0 = pi
    // with sweep -pi gives start 0 and end pi. The direction of travel is therefore lost and must
    // be read from the bulge.
    startAngle = zhost::normalizeAngle(sweep > 0 ? a0 : a0 + sweep);
    endAngle = zhost::normalizeAngle(sweep > 0 ? a0 + sweep : a0);
    return Acad::eOk;
}

// Returns no status: without write access the call simply changes nothing.
void AcDbPolyline::setClosed(bool closed)
{
    if (assertWriteEnabled() == Acad::eOk)
        m_closed = closed;
}

void AcDbPolyline::setPlinegen(bool on)
{
    if (assertWriteEnabled() == Acad::eOk)
        m_plinegen = on;
}

// A value that is not finite is ignored without notice, as is a call without write access.
void AcDbPolyline::setElevation(double z)
{
    if (assertWriteEnabled() == Acad::eOk && std::isfinite(z))
        m_elevation = z;
}

// Only the plane turns: the stored 2D points stay as they are, so the polyline moves in the world.
// The zero vector is refused because it has no direction to normalise.
Acad::ErrorStatus AcDbPolyline::setNormal(const AcGeVector3d& n)
{
    if (n.isZeroLength())
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    m_normal = n.normal();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::setThickness(double t)
{
    ZHOST_WRITE();
    m_thickness = t;
    return Acad::eOk;
}

bool AcDbPolyline::hasBulges() const
{
    for (const Vertex& v : m_verts)
        if (v.bulge != 0.0)
            return true;
    return false;
}

// With reuse, keeps at most the first numVerts vertices and never adds any; without it, drops them
// all. The closed flag, widths, elevation and normal stay.
void AcDbPolyline::reset(bool reuse, unsigned int numVerts)
{
    if (assertWriteEnabled() != Acad::eOk)
        return;
    if (!reuse)
        m_verts.clear();
    else if (numVerts < m_verts.size())
        m_verts.resize(numVerts);
}

Acad::ErrorStatus AcDbPolyline::convertFrom(const AcDb2dPolyline* source)
{
    if (!source)
        return Acad::eNullObjectPointer;
    ZHOST_WRITE();
    // The image is a temporary polyline that this method owns, so it is deleted once its fields
    // are copied.
    AcDbPolyline* image = source->zhostAsLightweight();
    if (!image)
        return Acad::eInvalidInput;
    m_verts = image->m_verts;
    m_closed = image->m_closed;
    m_plinegen = image->m_plinegen;
    m_elevation = image->m_elevation;
    m_thickness = image->m_thickness;
    m_normal = image->m_normal;
    // The constant is not taken over; the copied vertices carry the widths, and getConstantWidth
    // can still find a shared one.
    m_constWidth = -1.0;
    delete image;
    copyEntityProperties(*source);
    return Acad::eOk;
}

AcGeMatrix3d AcDbPolyline::zhostOcsToWorld() const
{
    return zhost::ocsToWorld(m_normal);
}

// ---------------------------------------------------------------- curve protocol

bool AcDbPolyline::zhostCurveGeom(CurveGeom& g) const
{
    AcGeMatrix3d m = zhostOcsToWorld();
    AcGeVector3d x, y;
    zhost::ocsAxes(m_normal, x, y);
    auto w = [&](const AcGePoint2d& p) { return m * AcGePoint3d(p.x, p.y, m_elevation); };
    // Needs two vertices or more: a closed flag on a single point makes no loop.
    g.closed = m_closed && m_verts.size() > 1;
    if (m_verts.size() == 1)
    {
        // A single vertex becomes a line without length, with the parameter range 0 to 0, so the
        // curve still has a position.
        g.pieces.push_back(CurvePiece::line(w(m_verts[0].pt), w(m_verts[0].pt), 0, 0));
        return true;
    }
    for (const Seg& s : segments(m_verts, m_closed))
    {
        // The segment leaving vertex i covers parameters i to i + 1. Zero-length segments are kept
        // here, so whole parameters go on matching vertex indexes; getSplitCurves counts the same
        // way.
        double p0 = s.index, p1 = s.index + 1.0;
        if (!s.isArc)
            g.pieces.push_back(CurvePiece::line(w(s.p), w(s.q), p0, p1));
        else
            g.pieces.push_back(CurvePiece::arc(w(s.center), s.radius, x, y, s.a0, s.sweep, p0, p1));
    }
    return true;
}

Acad::ErrorStatus AcDbPolyline::getGeomExtents(AcDbExtents& extents) const
{
    return AcDbCurve::getGeomExtents(extents);
}

// Maps each vertex to the world, through xform, and back into the plane of the new normal. All
// refusals come before the first change, so a failed call leaves the polyline as it was.
Acad::ErrorStatus AcDbPolyline::transformBy(const AcGeMatrix3d& xform)
{
    AcGeVector3d x, y;
    zhost::ocsAxes(m_normal, x, y);
    double scale = 1.0;
    bool uniform = zhost::inPlaneUniform(xform, m_normal, scale);
    // Uneven scaling in the plane would turn circular arcs into ellipses, which a bulge cannot
    // express. Straight polylines may be scaled this way, but their widths then stay unchanged.
    if (!uniform && hasBulges())
        return Acad::eCannotScaleNonUniformly;
    AcGeVector3d n = zhost::transformNormal(xform, m_normal);
    // The plane's axes end up parallel or vanish, so the polyline would collapse to a line or a
    // point.
    if ((xform * x).crossProduct(xform * y).isZeroLength())
        return Acad::eCannotScaleNonUniformly;
    ZHOST_WRITE();
    // Taken from the old normal. m_normal and m_elevation must keep their old values until every
    // vertex is mapped, which is why they are assigned last.
    AcGeMatrix3d toWorld = zhostOcsToWorld();
    AcGeMatrix3d back = zhost::worldToOcs(n);
    double elevation = m_elevation;
    for (size_t i = 0; i < m_verts.size(); ++i)
    {
        AcGePoint3d p =
            back * (xform * (toWorld * AcGePoint3d(m_verts[i].pt.x, m_verts[i].pt.y, m_elevation)));
        m_verts[i].pt = AcGePoint2d(p.x, p.y);
        // The vertices share one plane, so the first one's z serves as the new elevation.
        if (i == 0)
            elevation = p.z;
        if (uniform)
        {
            m_verts[i].startWidth *= scale;
            m_verts[i].endWidth *= scale;
        }
    }
    // With no vertex to read it from, the elevation comes from the plane's origin.
    if (m_verts.empty())
        elevation = (back * (xform * (toWorld * AcGePoint3d(0, 0, m_elevation)))).z;
    // Scaled together with the vertex widths so that the two still agree; the -1 marker is not
    // touched.
    if (uniform && m_constWidth > 0)
        m_constWidth *= scale;
    m_elevation = elevation;
    m_normal = n;
    return Acad::eOk;
}

// Appends a new line or arc in world coordinates for each segment that has length. The array holds
// plain pointers, and nothing here deletes them afterwards.
Acad::ErrorStatus AcDbPolyline::explode(AcDbVoidPtrArray& entitySet) const
{
    AcGeMatrix3d m = zhostOcsToWorld();
    auto w = [&](const AcGePoint2d& p) { return m * AcGePoint3d(p.x, p.y, m_elevation); };
    for (const Seg& s : segments(m_verts, m_closed, true))
    {
        AcDbCurve* piece = nullptr;
        if (!s.isArc)
        {
            auto* l = new AcDbLine(w(s.p), w(s.q));
            l->setNormal(m_normal);
            l->setThickness(m_thickness);
            piece = l;
        }
        else
        {
            // The arc entity runs counter-clockwise from start to end, so a clockwise segment
            // passes its end angle first.
            double a = s.sweep > 0 ? s.a0 : s.a0 + s.sweep;
            double b = s.sweep > 0 ? s.a0 + s.sweep : s.a0;
            auto* arc = new AcDbArc(w(s.center), m_normal, s.radius, a, b);
            arc->setThickness(m_thickness);
            piece = arc;
        }
        piece->setPropertiesFrom(this);
        entitySet.append(piece);
    }
    return Acad::eOk;
}

// Moves each segment sideways by d, positive to the right of travel, joins the neighbours, and
// writes the result as one polyline. For (0,0), (10,0), (10,10) and d = 1, the moved lines are y =
// -1 and x = 11; they cross at (11,-1), giving (0,-1), (11,-1), (11,10).
Acad::ErrorStatus AcDbPolyline::getOffsetCurves(double d, AcDbVoidPtrArray& out) const
{
    // Zero-length segments are left out because they have no direction to move away from.
    std::vector<Seg> segs = segments(m_verts, m_closed, true);
    if (segs.empty())
        return Acad::eDegenerateGeometry;
    struct Off
    {
        Seg src;
        AcGePoint2d s, e;
        bool isArc = false;
        AcGePoint2d c;
        double r = 0.0;
        double origSweep = 0.0;
        bool connector = false;
    };
    std::vector<Off> offs;
    for (const Seg& s : segs)
    {
        Off o;
        o.src = s;
        if (!s.isArc)
        {
            AcGeVector2d u = (s.q - s.p).normal();
            AcGeVector2d right(u.y, -u.x);
            o.s = s.p + right * d;
            o.e = s.q + right * d;
        }
        else
        {
            // Right of a counter-clockwise arc is away from its centre.
            double r = s.sweep > 0 ? s.radius + d : s.radius - d;
            // An arc shrunk to nothing fails the whole offset: a clockwise arc of radius 5 with d
            // = 5 leaves 0. Written as a negated comparison, it also refuses a NaN radius.
            if (!(r > zhost::onCurveTol(lift(s.center))))
                return Acad::eInvalidInput;
            o.isArc = true;
            o.c = s.center;
            o.r = r;
            o.origSweep = s.sweep;
            // Scaling about the centre keeps the end angles, so the moved arc starts with the same
            // sweep.
            o.s = s.center + (s.p - s.center) * (r / s.radius);
            o.e = s.center + (s.q - s.center) * (r / s.radius);
        }
        offs.push_back(o);
    }
    auto pieceOf = [](const Off& o)
    {
        if (!o.isArc)
            return CurvePiece::line(lift(o.s), lift(o.e), 0, 1);
        // The whole circle is used, not just the arc, so a crossing beyond the arc's present ends
        // can be found.
        return CurvePiece::arc(lift(o.c), o.r, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 0, kTwoPi, 0, 1);
    };
    // Joins: where two neighbours' offsets do not meet, they are trimmed or
    // extended to their crossing nearest the vertex, or joined by a line.
    std::vector<Off> joined;
    size_t n = offs.size();
    // An open polyline has no joint between its last and first segments.
    size_t joints = m_closed ? n : n - 1;
    std::vector<AcGePoint2d> joinAt(n, AcGePoint2d());
    std::vector<bool> hasJoin(n, false), needConnector(n, false);
    for (size_t k = 0; k < joints; ++k)
    {
        Off& a = offs[k];
        Off& b = offs[(k + 1) % n];
        AcGePoint2d vertex = a.src.q;
        // Ends that already meet, as between collinear lines, are joined directly; such lines
        // overlap and have no single crossing to look for.
        if (a.e.isEqualTo(b.s, AcGeTol(zhost::onCurveTol(lift(a.e)), 1e-10)))
        {
            joinAt[k] = a.e;
            hasJoin[k] = true;
            continue;
        }
        std::vector<AcGePoint3d> pts;
        zhost::meetPieces(pieceOf(a), -kInf, kInf, pieceOf(b), -kInf, kInf, pts);
        if (pts.empty())
        {
            needConnector[k] = true;
            continue;
        }
        // A line and a circle, or two circles, can cross twice; the crossing nearer the original
        // vertex is the one belonging to this corner.
        AcGePoint2d best = drop(pts[0]);
        for (const AcGePoint3d& p : pts)
            if (drop(p).distanceTo(vertex) < best.distanceTo(vertex))
                best = drop(p);
        joinAt[k] = best;
        hasJoin[k] = true;
    }
    for (size_t k = 0; k < joints; ++k)
        if (hasJoin[k])
        {
            // The ends move only after all crossings are known, so each crossing is computed from
            // untrimmed offsets.
            offs[k].e = joinAt[k];
            offs[(k + 1) % n].s = joinAt[k];
        }
    AcDbPolyline* pl = zhost::cloneOf(this);
    if (!pl)
        return Acad::eOutOfMemory;
    pl->m_verts.clear();
    for (size_t k = 0; k < n; ++k)
    {
        const Off& o = offs[k];
        Vertex v;
        v.pt = o.s;
        v.startWidth = o.src.sw;
        v.endWidth = o.src.ew;
        if (o.isArc)
        {
            double phs = std::atan2(o.s.y - o.c.y, o.s.x - o.c.x),
                   phe = std::atan2(o.e.y - o.c.y, o.e.x - o.c.x);
            // Trimming may have moved the arc's ends, so the sweep is measured again from their
            // angles, in the original direction, before it becomes a bulge.
            double sweep =
                o.origSweep > 0 ? zhost::normalizeAngle(phe - phs) : -zhost::normalizeAngle(phs - phe);
            if (std::fabs(sweep) < 1e-12 && std::fabs(o.origSweep) > kPi)
                sweep = o.origSweep > 0 ? kTwoPi : -kTwoPi;
            v.bulge = std::tan(sweep / 4.0);
        }
        pl->m_verts.push_back(v);
        if (needConnector[k])
        {
            // This extra vertex at the segment's own end starts the joining line, which runs to
            // the next segment's start at a constant width.
            Vertex c;
            c.pt = o.e;
            c.startWidth = o.src.ew;
            c.endWidth = o.src.ew;
            pl->m_verts.push_back(c);
        }
    }
    if (!m_closed)
    {
        // An open polyline needs a closing vertex, since the loop above writes only segment
        // starts.
        Vertex last;
        last.pt = offs.back().e;
        const Vertex& orig = m_verts.back();
        last.startWidth = orig.startWidth;
        last.endWidth = orig.endWidth;
        pl->m_verts.push_back(last);
    }
    out.append(pl);
    return Acad::eOk;
}

// Cuts the polyline at curve parameters and appends open polylines. Open with three vertices
// (range 0 to 2) and cut at 0.5, it gives parts 0 to 0.5 and 0.5 to 2. One value outside the range
// refuses the whole call before anything is appended.
Acad::ErrorStatus AcDbPolyline::getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& out) const
{
    std::vector<Seg> segs = segments(m_verts, m_closed);
    if (segs.empty())
        return Acad::eDegenerateGeometry;
    const double end = static_cast<double>(segs.size());
    // Slack for rounding that grows with the number of segments; cuts closer than this count as
    // one.
    const double eps = 1e-9 * (1.0 + end);
    std::vector<double> cuts;
    for (double p : params)
    {
        if (!std::isfinite(p) || p < -eps || p > end + eps)
            return Acad::eInvalidInput;
        double q = std::clamp(p, 0.0, end);
        if (m_closed)
        {
            // On a closed polyline the end of the range is the same point as 0, so both must
            // become one cut. On an open one, cuts at either end are dropped because they would
            // split off nothing.
            if (q >= end - eps)
                q = 0.0;
            cuts.push_back(q);
        }
        else if (q > eps && q < end - eps)
            cuts.push_back(q);
    }
    std::sort(cuts.begin(), cuts.end());
    // Duplicates are neighbours only after the sort, and in sorted order b - a cannot be negative.
    cuts.erase(std::unique(cuts.begin(), cuts.end(), [&](double a, double b) { return b - a <= eps; }),
               cuts.end());

    // Copies the stretch from a to b, one vertex per touched segment plus a final end vertex. b
    // may pass the range of a closed polyline; the modulo then wraps it to the first segments.
    auto piece = [&](double a, double b)
    {
        AcDbPolyline* pl = zhost::cloneOf(this);
        pl->m_verts.clear();
        pl->m_closed = false;
        // Cut ends get interpolated widths, so the vertices alone must define them.
        pl->m_constWidth = -1.0;
        double cur = a;
        const Seg* lastSeg = nullptr;
        double lastU = 0.0;
        while (cur < b - eps)
        {
            // A cut a hair below a whole number counts as that vertex, which avoids a sliver
            // segment; the clamp on u0 then removes the small negative rest.
            double j = std::floor(cur + eps);
            double segEnd = std::min(j + 1.0, b);
            const Seg& s = segs[static_cast<size_t>(j) % segs.size()];
            double u0 = std::max(0.0, cur - j), u1 = std::min(1.0, segEnd - j);
            Vertex v;
            // At a segment's start the stored vertex is used exactly, with no rounding from the
            // arc formula.
            v.pt = u0 <= 0.0 ? s.p : s.pointAt(u0);
            v.bulge = s.bulgePart(u0, u1);
            v.startWidth = s.widthAt(u0);
            v.endWidth = s.widthAt(u1);
            pl->m_verts.push_back(v);
            lastSeg = &s;
            lastU = u1;
            cur = segEnd;
        }
        if (lastSeg)
        {
            Vertex v;
            v.pt = lastU >= 1.0 ? lastSeg->q : lastSeg->pointAt(lastU);
            v.startWidth = v.endWidth = lastSeg->widthAt(lastU);
            pl->m_verts.push_back(v);
        }
        return pl;
    };

    if (m_closed)
    {
        if (cuts.empty())
        {
            out.append(zhost::cloneOf(this));
            return Acad::eOk;
        }
        for (size_t i = 0; i < cuts.size(); ++i)
        {
            // The last part runs across the start to the first cut. With four segments, cuts 1 and
            // 3 give 1 to 3 and 3 to 5; a single cut at 1.5 gives one open part from 1.5 to 5.5.
            double a = cuts[i], b = i + 1 < cuts.size() ? cuts[i + 1] : cuts[0] + end;
            out.append(piece(a, b));
        }
        return Acad::eOk;
    }
    cuts.insert(cuts.begin(), 0.0);
    cuts.push_back(end);
    for (size_t i = 0; i + 1 < cuts.size(); ++i)
        out.append(piece(cuts[i], cuts[i + 1]));
    return Acad::eOk;
}

// Sums the polygon through the vertices and corrects it for each arc. Two vertices 2 apart, closed
// with bulges of 1, have no polygon area, but two half discs of pi/2 each add up to pi.
Acad::ErrorStatus AcDbPolyline::getArea(double& area) const
{
    area = 0.0;
    if (m_verts.size() < 2)
        return Acad::eOk;
    std::vector<AcGePoint2d> pts;
    for (const Vertex& v : m_verts)
        pts.push_back(v.pt);
    double a = signedArea2d(pts);
    // Bulged segments add (counter-clockwise) or take away (clockwise) the
    // segment between chord and arc; an open polyline is closed straight.
    for (const Seg& s : segments(m_verts, true))
    {
        // The closing segment of an open polyline is not drawn, so a bulge stored on the last
        // vertex must not count.
        if (!m_closed && s.index + 1 == static_cast<int>(m_verts.size()))
            continue;
        if (!s.isArc)
            continue;
        double th = std::fabs(s.sweep);
        // Sector minus triangle. Past half a turn the sine is negative, so the triangle is added
        // and the formula still holds.
        double seg = s.radius * s.radius / 2.0 * (th - std::sin(th));
        a += s.sweep > 0 ? seg : -seg;
    }
    // The sign only shows the direction of travel, so it is dropped at the very end, after the
    // arcs have been added with theirs.
    area = std::fabs(a);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::reverseCurve()
{
    ZHOST_WRITE();
    size_t n = m_verts.size();
    if (n < 2)
        return Acad::eOk;
    std::vector<Vertex> r(n);
    for (size_t k = 0; k < n; ++k)
    {
        // A closed polyline keeps its start vertex: four vertices are read as 0, 3, 2, 1. An open
        // one is read from its end.
        size_t from = m_closed ? (n - k) % n : n - 1 - k;
        r[k].pt = m_verts[from].pt;
        bool hasSeg = m_closed || k + 1 < n;
        if (hasSeg)
        {
            // Segment data sits on the segment's old start vertex, one before the point taken
            // above: for four closed vertices 3, 2, 1, 0. Travelled backwards, an arc turns the
            // other way and its widths swap ends.
            size_t seg = m_closed ? (n - k - 1 + n) % n : n - 2 - k;
            r[k].bulge = -m_verts[seg].bulge;
            r[k].startWidth = m_verts[seg].endWidth;
            r[k].endWidth = m_verts[seg].startWidth;
        }
        else
        {
            // This vertex starts no segment, but its widths still matter because getConstantWidth
            // compares every vertex.
            r[k].startWidth = m_verts[0].startWidth;
            r[k].endWidth = m_verts[0].endWidth;
        }
    }
    m_verts = std::move(r);
    return Acad::eOk;
}
