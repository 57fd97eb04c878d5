// Hatches: boundary loops (polylines or edges), pattern and seed points.
#include "platform/host/entities.h"

#include "platform/host/dxfattr.h"
#include "platform/host/entprotocol.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

using namespace dxfattr;
using zhost::CurvePiece;
using zhost::kPi;
using zhost::kTwoPi;

// Holds a hatch's boundary loops, measures, transforms and explodes them, and reads and writes
// them as DXF groups. A loop is either a polyline with bulges or a list of edges, and the
// kPolyline bit of its type decides which of the two is used. Area, extents and explode share one
// path: loopPieces turns a loop into line and arc pieces in the hatch plane, and the plane's
// normal and elevation are applied afterwards where world points are needed. DXF input is a small
// state machine kept in m_read: begin resets it, and each following group is interpreted by the
// phase reached so far, so group order matters.
ACRX_DXF_DEFINE_MEMBERS(AcDbHatch, AcDbEntity, L"HATCH")

struct AcDbHatch::ReadState
{
    // The phase is needed because one code has several meanings: code 10 is the elevation in phase
    // 0, a vertex or edge point in phase 1, and a seed point in phase 4.
    int phase = 0; // 0 head, 1 loops, 2 after the loops, 3 pattern lines, 4 seed points
    bool sawPatternLines = false;
};

AcDbHatch::~AcDbHatch()
{
    // The read state is owned by the hatch and stays allocated after a read, so it is released
    // here. It is null if nothing was read, which delete accepts.
    delete m_read;
}

namespace
{
AcGePoint3d lift(const AcGePoint2d& p)
{
    return AcGePoint3d(p.x, p.y, 0.0);
}

// The true angles of an arc edge: clockwise edges keep their angles
// negated, as DXF stores them.
void arcEdgeAngles(const AcDbHatch::Edge& e, double& start, double& sweep)
{
    // The stored angles are compared before any sign change, so the size of the sweep is found the
    // same way for both directions.
    double mag = zhost::normalizeAngle(e.a1 - e.a0);
    if (mag == 0.0 && e.a1 != e.a0)
        mag = kTwoPi;
    // Equal angles mean a full turn, not an empty arc, so a circle stored as 0 to 0 or 0 to 2 pi
    // gets a sweep of 2 pi.
    if (mag == 0.0)
        mag = kTwoPi;
    // A clockwise edge stored with a0 = 0 and a1 = pi/2 gives start 0 and sweep -pi/2, so it
    // really runs from 0 down to -pi/2. Code that needs real points on the arc must use these
    // results, not a0 and a1.
    start = e.ccw ? e.a0 : -e.a0;
    sweep = e.ccw ? mag : -mag;
}

// A loop as line and arc pieces in the hatch's plane (z = 0); ellipse
// and spline edges as short lines.
std::vector<CurvePiece> loopPieces(const AcDbHatch::Loop& loop)
{
    std::vector<CurvePiece> out;
    if (loop.type & AcDbHatch::kPolyline)
    {
        size_t n = loop.vertices.size();
        // A closed loop has one more segment than an open one: four vertices give four segments
        // when closed and three when open. Fewer than two vertices give none. The modulo below
        // brings the last closed segment back to vertex 0.
        size_t count = n < 2 ? 0 : (loop.closed ? n : n - 1);
        for (size_t i = 0; i < count; ++i)
        {
            AcGePoint2d p = loop.vertices[i], q = loop.vertices[(i + 1) % n];
            // The bulge belongs to the segment that starts at vertex i. A missing bulge counts as
            // 0, so a short bulge list never reads out of range.
            double b = i < loop.bulges.size() ? loop.bulges[i] : 0.0;
            AcGePoint2d c;
            double r = 0, a0 = 0, sw = 0;
            // When bulgeArc reports no arc for this segment, c, r, a0 and sw are not used and the
            // segment becomes a straight line.
            if (zhost::bulgeArc(p, q, b, c, r, a0, sw))
                out.push_back(
                    CurvePiece::arc(lift(c), r, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, a0, sw, 0, 1));
            else
                out.push_back(CurvePiece::line(lift(p), lift(q), 0, 1));
        }
        return out;
    }
    for (const AcDbHatch::Edge& e : loop.edges)
    {
        switch (e.type)
        {
        case AcDbHatch::kLine:
            out.push_back(CurvePiece::line(lift(e.p1), lift(e.p2), 0, 1));
            break;
        case AcDbHatch::kCirArc:
        {
            double s = 0, sw = 0;
            arcEdgeAngles(e, s, sw);
            out.push_back(CurvePiece::arc(lift(e.p1), e.radius, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, s,
                                          sw, 0, 1));
            break;
        }
        case AcDbHatch::kEllArc:
        {
            // For an ellipse, p2 is the major axis as a vector from the centre p1, and radius is
            // the ratio of minor to major axis, not a length. With p2 = (2, 0) and radius 0.5, the
            // minor axis comes out as (0, 1).
            AcGeVector3d major(e.p2.x, e.p2.y, 0);
            AcGeVector3d minor = AcGeVector3d::kZAxis.crossProduct(major) * e.radius;
            double s = 0, sw = 0;
            arcEdgeAngles(e, s, sw);
            const int n = 48;
            AcGePoint3d prev;
            // 49 points give 48 lines. The first pass only sets prev, because there is no earlier
            // point to join to. Here t is the ellipse's parameter, weighting the two axes, rather
            // than the direction from the centre.
            for (int i = 0; i <= n; ++i)
            {
                double t = s + sw * i / n;
                AcGePoint3d p = lift(e.p1) + major * std::cos(t) + minor * std::sin(t);
                if (i)
                    out.push_back(CurvePiece::line(prev, p, 0, 1));
                prev = p;
            }
            break;
        }
        case AcDbHatch::kSpline:
        {
            AcGePoint3dArray ctrl;
            for (const AcGePoint2d& p : e.ctrl)
                ctrl.append(lift(p));
            AcGeDoubleArray knots;
            for (double k : e.knots)
                knots.append(k);
            // A spline with fewer than two control points adds nothing to the loop, even if it has
            // fit points, since only control points are sampled here.
            if (ctrl.length() < 2)
                break;
            AcDbSpline sp(e.degree, ctrl, knots);
            std::vector<AcGePoint3d> pts;
            sp.zhostSample(pts, 16);
            // Writing the test as i + 1 < size keeps it correct for an empty sample list, where
            // size - 1 would wrap round to a huge unsigned value.
            for (size_t i = 0; i + 1 < pts.size(); ++i)
                out.push_back(CurvePiece::line(pts[i], pts[i + 1], 0, 1));
            break;
        }
        default:
            break;
        }
    }
    return out;
}

// Sums x dy - y dx along the pieces, which is twice the enclosed area when they join into a closed
// loop. The result is positive for a counterclockwise loop and negative for a clockwise one.
double loopSignedArea(const AcDbHatch::Loop& loop)
{
    double sum = 0.0; // twice the area
    for (const CurvePiece& c : loopPieces(loop))
    {
        if (c.kind == CurvePiece::kLine)
        {
            // The cross product of the two end points is this segment's share. For the unit
            // square, the sides from (1,0) to (1,1) and from (1,1) to (0,1) give 1 each and the
            // other two give 0, so the sum is 2 and the area 1.
            sum += c.a.x * c.b.y - c.b.x * c.a.y;
            continue;
        }
        double th0 = c.startAngle, th1 = c.startAngle + c.sweep, r = c.radius;
        // This is the same integral worked out for an arc, so curved sides are exact and not cut
        // into chords. For a full circle of radius 2 the sine and cosine differences vanish,
        // leaving 4 * 2 pi, which halves to 4 pi. It relies on loopPieces measuring arc angles
        // from the plane's X axis.
        sum += r * c.center.x * (std::sin(th1) - std::sin(th0)) -
               r * c.center.y * (std::cos(th1) - std::cos(th0)) + r * r * (th1 - th0);
    }
    return sum / 2.0;
}
} // namespace

// ---------------------------------------------------------------- properties

Acad::ErrorStatus AcDbHatch::setPattern(HatchPatternType type, const wchar_t* name)
{
    // Arguments are checked before ZHOST_WRITE, here and in the other setters, so a refused value
    // changes nothing.
    if (!name || !*name || type < kUserDefined || type > kCustomDefined)
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    m_patternType = type;
    m_patternName = name;
    std::wstring up = m_patternName;
    for (wchar_t& c : up)
        c = static_cast<wchar_t>(std::towupper(c));
    // The solid flag follows the name without regard to case: "Solid" sets it and another name
    // clears it. The writer leaves out the angle, scale and pattern lines when it is set, so name
    // and flag must change together.
    m_solid = up == L"SOLID";
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::setPatternAngle(double a)
{
    // The angle is in radians and is stored as given, without being brought into one turn.
    if (!std::isfinite(a))
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    m_angle = a;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::setPatternScale(double s)
{
    // Written as !(s > 0) so that NaN is refused along with zero and negative scales. The second
    // test refuses infinity.
    if (!(s > 0) || !std::isfinite(s))
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    m_scale = s;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::setAssociative(bool on)
{
    ZHOST_WRITE();
    m_associative = on;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::setElevation(double z)
{
    if (!std::isfinite(z))
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    m_elevation = z;
    return Acad::eOk;
}

// ---------------------------------------------------------------- loops

Acad::ErrorStatus AcDbHatch::getLoopAt(int index, int& loopType, AcGePoint2dArray& vertices,
                                       AcGeDoubleArray& bulges) const
{
    if (index < 0 || index >= numLoops())
        return Acad::eInvalidIndex;
    const Loop& loop = m_loops[index];
    // The type is set before the loop's shape is examined, so the caller receives it even when the
    // result is eNotApplicable.
    loopType = loop.type;
    vertices.removeAll();
    bulges.removeAll();
    if (loop.type & kPolyline)
    {
        for (size_t i = 0; i < loop.vertices.size(); ++i)
        {
            vertices.append(loop.vertices[i]);
            // Pads missing bulges with 0 so that the two output arrays always have equal length.
            bulges.append(i < loop.bulges.size() ? loop.bulges[i] : 0.0);
        }
        return Acad::eOk;
    }
    // Each edge contributes its start point and the bulge leading to the next point. The end of
    // the last edge is not added, so the caller has to close the loop back to the first vertex.
    for (const Edge& e : loop.edges)
    {
        if (e.type == kLine)
        {
            vertices.append(e.p1);
            bulges.append(0.0);
        }
        else if (e.type == kCirArc)
        {
            double s = 0, sw = 0;
            arcEdgeAngles(e, s, sw);
            vertices.append(AcGePoint2d(e.p1.x + e.radius * std::cos(s), e.p1.y + e.radius * std::sin(s)));
            // A bulge is the tangent of a quarter of the sweep. A counterclockwise quarter circle
            // gives tan(pi/8), about 0.414, and the clockwise one gives the same value negated.
            bulges.append(std::tan(sw / 4.0));
        }
        else
        {
            // An ellipse or spline edge can't be expressed as a vertex and bulge. The arrays are
            // emptied so the caller isn't left with part of a loop.
            vertices.removeAll();
            bulges.removeAll();
            return Acad::eNotApplicable;
        }
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::appendLoop(int loopType, const AcGePoint2dArray& vertices,
                                        const AcGeDoubleArray& bulges)
{
    // Bulges are optional as a whole: pass none for straight sides, or exactly one per vertex.
    if (vertices.length() < 2 || (!bulges.isEmpty() && bulges.length() != vertices.length()))
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    Loop loop;
    // The bit is forced on whatever the caller passed, because other methods choose between
    // vertices and edges by it alone.
    loop.type = loopType | kPolyline;
    for (int i = 0; i < vertices.length(); ++i)
    {
        loop.vertices.push_back(vertices[i]);
        loop.bulges.push_back(bulges.isEmpty() ? 0.0 : bulges[i]);
    }
    // A closing vertex that repeats the first is implied by the loop.
    if (loop.vertices.size() > 2 && loop.vertices.front().isEqualTo(loop.vertices.back()))
    {
        // Vertices A, B, C, A are stored as A, B, C. The repeated vertex's bulge goes with it to
        // keep the lists in step, while C's bulge still shapes the side from C back to A.
        loop.vertices.pop_back();
        loop.bulges.pop_back();
    }
    m_loops.push_back(std::move(loop));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::appendLoopEdges(int loopType, const std::vector<Edge>& edges)
{
    if (edges.empty())
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    Loop loop;
    // The bit is cleared for the same reason appendLoop sets it: left on, the loop would be taken
    // for a polyline without vertices and its edges would be ignored.
    loop.type = loopType & ~kPolyline;
    loop.edges = edges;
    m_loops.push_back(std::move(loop));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::appendSeedPoint(const AcGePoint2d& point)
{
    ZHOST_WRITE();
    m_seeds.push_back(point);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::getArea(double& area) const
{
    // Loops flagged external or outermost are added and the others subtracted. If no loop carries
    // either flag, the first is taken as the outer one. An unflagged 10 by 10 square followed by a
    // 2 by 5 hole gives 100 - 10 = 90. A hatch without loops has area 0 and still returns eOk.
    area = 0.0;
    bool anyOuter = false;
    for (const Loop& l : m_loops)
        anyOuter = anyOuter || (l.type & (kExternal | kOutermost)) != 0;
    for (size_t i = 0; i < m_loops.size(); ++i)
    {
        // The absolute value makes the direction in which a loop was drawn irrelevant; its flags
        // or position decide the sign.
        double a = std::fabs(loopSignedArea(m_loops[i]));
        bool outer = anyOuter ? (m_loops[i].type & (kExternal | kOutermost)) != 0 : i == 0;
        area += outer ? a : -a;
    }
    area = std::fabs(area);
    return Acad::eOk;
}

// ---------------------------------------------------------------- geometry

Acad::ErrorStatus AcDbHatch::getGeomExtents(AcDbExtents& extents) const
{
    // Read right to left: pieces at z = 0 are first raised to the elevation along the plane's own
    // Z, then turned into world axes. Swapping the factors would raise them along world Z, which
    // is wrong for a tilted hatch.
    AcGeMatrix3d toWorld =
        zhost::ocsToWorld(m_normal) * AcGeMatrix3d::translation(AcGeVector3d(0, 0, m_elevation));
    AcDbExtents e;
    bool any = false;
    for (const Loop& l : m_loops)
        for (CurvePiece c : loopPieces(l))
        {
            AcDbExtents pe;
            zhost::addPieceExtents(c, pe);
            pe.transformBy(toWorld);
            // Arcs lie in the plane: the box of their in-plane box is exact
            // for the usual normal and close otherwise.
            e.addExt(pe);
            any = true;
        }
    // With no pieces at all the caller's extents are left as they were.
    if (!any)
        return Acad::eInvalidExtents;
    extents = e;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::transformBy(const AcGeMatrix3d& xform)
{
    double scale = 1.0;
    bool uniform = zhost::inPlaneUniform(xform, m_normal, scale);
    // Bulges and circular arcs can't describe the ellipse that uneven scaling makes of them, so
    // such a transform is accepted only for hatches with straight sides. Ellipse and spline edges
    // count as curved too. The test comes before ZHOST_WRITE, so a refusal leaves the hatch
    // unchanged.
    bool curved = false;
    for (const Loop& l : m_loops)
    {
        for (double b : l.bulges)
            curved = curved || b != 0.0;
        for (const Edge& e : l.edges)
            curved = curved || e.type != kLine;
    }
    if (!uniform && curved)
        return Acad::eCannotScaleNonUniformly;
    ZHOST_WRITE();
    AcGeMatrix3d toWorld = zhost::ocsToWorld(m_normal);
    AcGeVector3d n = zhost::transformNormal(xform, m_normal);
    AcGeMatrix3d back = zhost::worldToOcs(n);
    double elevation = m_elevation;
    bool first = true;
    // Takes a plane point to world, through the transform, and into the axes of the new plane. The
    // z of the first point mapped becomes the new elevation. The lambda reads m_elevation, so that
    // field must keep its old value until the mapping is finished.
    auto map = [&](const AcGePoint2d& p)
    {
        AcGePoint3d q = back * (xform * (toWorld * AcGePoint3d(p.x, p.y, m_elevation)));
        if (first)
        {
            elevation = q.z;
            first = false;
        }
        return AcGePoint2d(q.x, q.y);
    };
    // Maps a direction as a vector, so the translation part of the transform has no effect on it.
    auto mapDir = [&](double angle)
    {
        AcGeVector3d d = back * (xform * (toWorld * AcGeVector3d(std::cos(angle), std::sin(angle), 0)));
        return std::atan2(d.y, d.x);
    };
    for (Loop& l : m_loops)
    {
        for (AcGePoint2d& p : l.vertices)
            p = map(p);
        for (Edge& e : l.edges)
        {
            switch (e.type)
            {
            case kLine:
                e.p1 = map(e.p1);
                e.p2 = map(e.p2);
                break;
            case kCirArc:
            {
                // Works on true angles, which must be taken from a0 and a1 before those are
                // overwritten below.
                double s = 0, sw = 0;
                arcEdgeAngles(e, s, sw);
                double ns = mapDir(s), ne = mapDir(s + sw);
                e.p1 = map(e.p1);
                e.radius *= scale;
                bool full = std::fabs(sw) >= kTwoPi - 1e-12;
                // Negating the mapped angle for a clockwise edge restores the stored form that
                // arcEdgeAngles expects.
                e.a0 = e.ccw ? zhost::normalizeAngle(ns) : zhost::normalizeAngle(-ns);
                // Both ends of a full circle map to the same direction, and rounding could turn
                // the difference into a sliver of an arc. Setting the end one turn past the start
                // keeps it full.
                e.a1 =
                    full ? e.a0 + kTwoPi : (e.ccw ? zhost::normalizeAngle(ne) : zhost::normalizeAngle(-ne));
                break;
            }
            case kEllArc:
            {
                // The axis is relative to the centre, so its tip is mapped as a point and the new
                // centre subtracted. This has to happen before p1 is replaced. With centre (1,0)
                // and axis (2,0), a move by (5,0) takes the tip from (3,0) to (8,0) and the centre
                // to (6,0), leaving the axis (2,0).
                AcGePoint2d tip = map(AcGePoint2d(e.p1.x + e.p2.x, e.p1.y + e.p2.y));
                e.p1 = map(e.p1);
                e.p2 = AcGePoint2d(tip.x - e.p1.x, tip.y - e.p1.y);
                break;
            }
            case kSpline:
                for (AcGePoint2d& p : e.ctrl)
                    p = map(p);
                for (AcGePoint2d& p : e.fit)
                    p = map(p);
                break;
            default:
                break;
            }
        }
    }
    for (AcGePoint2d& p : m_seeds)
        p = map(p);
    // If nothing was mapped, no point has supplied an elevation, so the plane's origin is used
    // instead.
    if (first)
        elevation = (back * (xform * (toWorld * AcGePoint3d(0, 0, m_elevation)))).z;
    // mapDir(0) is the new direction of the old plane's X axis, which is how far the pattern has
    // turned within the plane.
    m_angle = zhost::normalizeAngle(m_angle + mapDir(0.0));
    if (uniform)
        m_scale *= scale;
    // Stored last because map and the fallback above still read the old elevation.
    m_elevation = elevation;
    m_normal = n;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbHatch::explode(AcDbVoidPtrArray& entitySet) const
{
    AcGeMatrix3d toWorld =
        zhost::ocsToWorld(m_normal) * AcGeMatrix3d::translation(AcGeVector3d(0, 0, m_elevation));
    for (const Loop& l : m_loops)
    {
        for (const CurvePiece& c : loopPieces(l))
        {
            AcDbEntity* ent = nullptr;
            if (c.kind == CurvePiece::kLine)
            {
                // Zero-length lines, such as those from repeated vertices, produce no entity.
                if (c.a.isEqualTo(c.b))
                    continue;
                ent = new AcDbLine(toWorld * c.a, toWorld * c.b);
            }
            else
            {
                // An AcDbArc runs counterclockwise from start to end, so a clockwise piece has its
                // ends swapped. Start pi/2 with sweep -pi/2 becomes an arc from 0 to pi/2.
                double a = c.sweep > 0 ? c.startAngle : c.startAngle + c.sweep;
                double b = c.sweep > 0 ? c.startAngle + c.sweep : c.startAngle;
                // A full turn becomes a circle, since an arc's start and end would coincide.
                if (std::fabs(c.sweep) >= kTwoPi - 1e-12)
                    ent = new AcDbCircle(toWorld * c.center, m_normal, c.radius);
                else
                    ent = new AcDbArc(toWorld * c.center, m_normal, c.radius, a, b);
            }
            ent->setPropertiesFrom(this);
            // The new entities are handed over as raw pointers and are not deleted here, so they
            // become the caller's to own.
            entitySet.append(ent);
        }
    }
    return Acad::eOk;
}

// ---------------------------------------------------------------- DXF

struct ZhostHatchReader
{
    // Creates the state on first use, so a group can be handled even if begin has not run.
    static AcDbHatch::ReadState& state(AcDbHatch& h)
    {
        if (!h.m_read)
            h.m_read = new AcDbHatch::ReadState();
        return *h.m_read;
    }

    // Only the File form carries degrees; other forms pass radians through. Thus 90 in a file is
    // held as pi/2, and angleOut reverses it.
    static double angleIn(const DxfGroup& g, DxfForm form)
    {
        double a = g.asReal();
        return form == DxfForm::File ? a * kPi / 180.0 : a;
    }
    static double angleOut(double a, DxfForm form) { return form == DxfForm::File ? a * 180.0 / kPi : a; }

    // Takes the groups that follow the loops and moves the phase on. Returns true if the group was
    // used and false if it was not.
    static bool patternGroup(AcDbHatch& h, AcDbHatch::ReadState& st, const DxfGroup& g, DxfForm form)
    {
        switch (g.code)
        {
        case 75:
            // Clamping to 0..2 before the cast keeps an out-of-range number in the data from
            // becoming an unexpected enum value: 7 is read as 2.
            h.m_style = static_cast<AcDbHatch::HatchStyle>(std::clamp<int64_t>(g.asInt(), 0, 2));
            // Taking the maximum ends the head or loop phase but never steps back from the pattern
            // lines or seed points.
            st.phase = std::max(st.phase, 2);
            return true;
        case 76:
            h.m_patternType = static_cast<AcDbHatch::HatchPatternType>(std::clamp<int64_t>(g.asInt(), 0, 2));
            st.phase = std::max(st.phase, 2);
            return true;
        case 52:
            h.m_angle = angleIn(g, form);
            st.phase = std::max(st.phase, 2);
            return true;
        case 41:
            h.m_scale = g.asReal(1.0);
            st.phase = std::max(st.phase, 2);
            return true;
        case 77:
            h.m_double = g.asInt() != 0;
            st.phase = std::max(st.phase, 2);
            return true;
        case 78:
            st.phase = 3;
            return true;
        case 47:
            h.m_pixelSize = g.asReal();
            h.m_hasPixelSize = true;
            return true;
        case 98:
            st.phase = 4;
            return true;
        default:
            break;
        }
        if (st.phase == 3)
        {
            auto& lines = h.m_patternLines;
            // Code 53 opens a new pattern line, and the codes below fill the latest one. Any that
            // come before the first 53 are refused, since there is no line to hold them.
            if (g.code == 53)
            {
                lines.emplace_back();
                lines.back().angle = angleIn(g, form);
                return true;
            }
            if (lines.empty())
                return false;
            AcDbHatch::PatternLine& pl = lines.back();
            switch (g.code)
            {
            case 43:
                pl.base.x = g.asReal();
                return true;
            case 44:
                pl.base.y = g.asReal();
                return true;
            case 45:
                pl.offset.x = g.asReal();
                return true;
            case 46:
                pl.offset.y = g.asReal();
                return true;
            // The dash count is not needed, because each code 49 appends one dash.
            case 79:
                return true;
            case 49:
                pl.dashes.push_back(g.asReal());
                return true;
            default:
                return false;
            }
        }
        return false;
    }

    static bool edgeGroup(AcDbHatch::Loop& loop, const DxfGroup& g, DxfForm form)
    {
        // Code 72 opens an edge and fixes its type, which then decides what later codes mean: 40
        // is a radius or axis ratio for arcs but a knot for splines, and 73 is the direction or
        // the rational flag.
        if (g.code == 72)
        {
            AcDbHatch::Edge e;
            e.type = static_cast<int>(g.asInt());
            loop.edges.push_back(e);
            return true;
        }
        if (g.code == 93)
            return true; // the edge count: the edges are counted as read
        if (loop.edges.empty())
            return false;
        AcDbHatch::Edge& e = loop.edges.back();
        AcGePoint2d p(g.asPoint().x, g.asPoint().y);
        switch (e.type)
        {
        case AcDbHatch::kLine:
            if (g.code == 10)
                e.p1 = p;
            else if (g.code == 11)
                e.p2 = p;
            else
                return false;
            return true;
        case AcDbHatch::kCirArc:
        case AcDbHatch::kEllArc:
            switch (g.code)
            {
            case 10:
                e.p1 = p;
                return true;
            case 11:
                e.p2 = p;
                return true;
            case 40:
                e.radius = g.asReal();
                return true;
            case 50:
                e.a0 = angleIn(g, form);
                return true;
            case 51:
                e.a1 = angleIn(g, form);
                return true;
            case 73:
                e.ccw = g.asInt() != 0;
                return true;
            default:
                return false;
            }
        case AcDbHatch::kSpline:
            switch (g.code)
            {
            case 94:
                e.degree = static_cast<int>(g.asInt());
                return true;
            case 73:
                e.rational = g.asInt() != 0;
                return true;
            case 74:
                e.periodic = g.asInt() != 0;
                return true;
            // Knot and control point counts are accepted but not stored, as the lists grow with
            // the values themselves.
            case 95:
            case 96:
                return true;
            case 40:
                e.knots.push_back(g.asReal());
                return true;
            case 10:
                e.ctrl.push_back(p);
                return true;
            case 42:
                e.weights.push_back(g.asReal());
                return true;
            case 11:
                e.fit.push_back(p);
                return true;
            case 12:
                e.hasTangents = true;
                e.startTangent = AcGeVector2d(p.x, p.y);
                return true;
            case 13:
                e.hasTangents = true;
                e.endTangent = AcGeVector2d(p.x, p.y);
                return true;
            default:
                return false;
            }
        default:
            return false;
        }
    }

    static bool in(AcDbObject* o, const DxfGroup& g, DxfForm form)
    {
        auto& h = *static_cast<AcDbHatch*>(o);
        AcDbHatch::ReadState& st = state(h);
        if (st.phase == 0)
        {
            switch (g.code)
            {
            case 10:
                h.m_elevation = g.asPoint().z;
                return true;
            case 210:
            {
                AcGeVector3d n = asVector(g);
                // A zero vector has no direction and can't be normalized, so it is refused and the
                // previous normal stays.
                if (n.isZeroLength())
                    return false;
                h.m_normal = n.normal();
                return true;
            }
            case 2:
                h.m_patternName = g.asString();
                return true;
            case 70:
                h.m_solid = g.asInt() != 0;
                return true;
            case 71:
                h.m_associative = g.asInt() != 0;
                return true;
            case 91:
                // The loop count itself is ignored; code 91 serves as the mark that loops follow,
                // each opened by a code 92.
                st.phase = 1;
                return true;
            default:
                return patternGroup(h, st, g, form);
            }
        }
        if (st.phase == 1)
        {
            if (g.code == 92)
            {
                AcDbHatch::Loop loop;
                loop.type = static_cast<int>(g.asInt());
                h.m_loops.push_back(std::move(loop));
                return true;
            }
            // None of these codes is used inside a loop, so they can be passed on from here. All
            // but 47 also end the loop phase.
            if (g.code == 75 || g.code == 76 || g.code == 52 || g.code == 41 || g.code == 77 ||
                g.code == 78 || g.code == 47 || g.code == 98)
                return patternGroup(h, st, g, form);
            if (h.m_loops.empty())
                return false;
            AcDbHatch::Loop& loop = h.m_loops.back();
            if (g.code == 97)
                return true; // source count (or a spline's fit count): counted as read
            if (g.code == 330)
            {
                loop.sources.push_back(g.asId());
                return true;
            }
            if (loop.type & AcDbHatch::kPolyline)
            {
                switch (g.code)
                {
                // In a polyline loop, 72 is the bulge flag and 93 the vertex count, and neither is
                // needed. In an edge loop the same 72 starts an edge, which is why the loop type
                // is tested first.
                case 72:
                case 93:
                    return true;
                case 73:
                    loop.closed = g.asInt() != 0;
                    return true;
                case 10:
                    loop.vertices.emplace_back(g.asPoint().x, g.asPoint().y);
                    // Every vertex starts with bulge 0 and a following code 42 overwrites it. This
                    // keeps both lists the same length when only some vertices carry a bulge.
                    loop.bulges.push_back(0.0);
                    return true;
                case 42:
                    if (loop.bulges.empty())
                        return false;
                    loop.bulges.back() = g.asReal();
                    return true;
                default:
                    return false;
                }
            }
            return edgeGroup(loop, g, form);
        }
        // Code 10 is a seed point only after code 98 has set phase 4.
        if (st.phase == 4 && g.code == 10)
        {
            h.m_seeds.emplace_back(g.asPoint().x, g.asPoint().y);
            return true;
        }
        return patternGroup(h, st, g, form);
    }

    // The order of groups here must suit the phases of the reader: head, loops, pattern data, then
    // seed points. Moving a group can change how it is read back.
    static void out(const AcDbObject* o, DxfGroupList& out, DxfForm form)
    {
        const auto& h = *static_cast<const AcDbHatch*>(o);
        auto flat = [](int code, const AcGePoint2d& p)
        { return DxfGroup::point(code, AcGePoint3d(p.x, p.y, 0.0), true); };
        out.push_back(DxfGroup::point(10, AcGePoint3d(0, 0, h.m_elevation)));
        out.push_back(DxfGroup::point(210, AcGePoint3d(h.m_normal.x, h.m_normal.y, h.m_normal.z)));
        out.push_back(DxfGroup::str(2, h.m_patternName));
        out.push_back(DxfGroup::integer(70, h.m_solid ? 1 : 0));
        out.push_back(DxfGroup::integer(71, h.m_associative ? 1 : 0));
        out.push_back(DxfGroup::integer(91, static_cast<int64_t>(h.m_loops.size())));
        for (const AcDbHatch::Loop& l : h.m_loops)
        {
            out.push_back(DxfGroup::integer(92, l.type));
            if (l.type & AcDbHatch::kPolyline)
            {
                // Bulges are written for all vertices or for none. If all are 0 the 42 groups are
                // left out, and the reader fills in 0 itself.
                bool bulged =
                    std::any_of(l.bulges.begin(), l.bulges.end(), [](double b) { return b != 0.0; });
                out.push_back(DxfGroup::integer(72, bulged ? 1 : 0));
                out.push_back(DxfGroup::integer(73, l.closed ? 1 : 0));
                out.push_back(DxfGroup::integer(93, static_cast<int64_t>(l.vertices.size())));
                for (size_t i = 0; i < l.vertices.size(); ++i)
                {
                    out.push_back(flat(10, l.vertices[i]));
                    if (bulged)
                        out.push_back(DxfGroup::real(42, i < l.bulges.size() ? l.bulges[i] : 0.0));
                }
            }
            else
            {
                out.push_back(DxfGroup::integer(93, static_cast<int64_t>(l.edges.size())));
                for (const AcDbHatch::Edge& e : l.edges)
                {
                    out.push_back(DxfGroup::integer(72, e.type));
                    switch (e.type)
                    {
                    case AcDbHatch::kLine:
                        out.push_back(flat(10, e.p1));
                        out.push_back(flat(11, e.p2));
                        break;
                    case AcDbHatch::kCirArc:
                    case AcDbHatch::kEllArc:
                        out.push_back(flat(10, e.p1));
                        if (e.type == AcDbHatch::kEllArc)
                            out.push_back(flat(11, e.p2));
                        out.push_back(DxfGroup::real(40, e.radius));
                        out.push_back(DxfGroup::real(50, angleOut(e.a0, form)));
                        out.push_back(DxfGroup::real(51, angleOut(e.a1, form)));
                        out.push_back(DxfGroup::integer(73, e.ccw ? 1 : 0));
                        break;
                    case AcDbHatch::kSpline:
                        out.push_back(DxfGroup::integer(94, e.degree));
                        out.push_back(DxfGroup::integer(73, e.rational ? 1 : 0));
                        out.push_back(DxfGroup::integer(74, e.periodic ? 1 : 0));
                        out.push_back(DxfGroup::integer(95, static_cast<int64_t>(e.knots.size())));
                        out.push_back(DxfGroup::integer(96, static_cast<int64_t>(e.ctrl.size())));
                        for (double k : e.knots)
                            out.push_back(DxfGroup::real(40, k));
                        for (size_t i = 0; i < e.ctrl.size(); ++i)
                        {
                            out.push_back(flat(10, e.ctrl[i]));
                            if (e.rational && i < e.weights.size())
                                out.push_back(DxfGroup::real(42, e.weights[i]));
                        }
                        // This 97 counts fit points, while the one after the edges counts source
                        // objects. The reader skips both and tells the data apart by code: 11 for
                        // fit points, 330 for sources.
                        if (!e.fit.empty() || e.hasTangents)
                        {
                            out.push_back(DxfGroup::integer(97, static_cast<int64_t>(e.fit.size())));
                            for (const AcGePoint2d& p : e.fit)
                                out.push_back(flat(11, p));
                            if (e.hasTangents)
                            {
                                out.push_back(flat(12, AcGePoint2d(e.startTangent.x, e.startTangent.y)));
                                out.push_back(flat(13, AcGePoint2d(e.endTangent.x, e.endTangent.y)));
                            }
                        }
                        break;
                    default:
                        break;
                    }
                }
            }
            out.push_back(DxfGroup::integer(97, static_cast<int64_t>(l.sources.size())));
            for (const AcDbObjectId& id : l.sources)
                out.push_back(DxfGroup::id(330, id));
        }
        out.push_back(DxfGroup::integer(75, h.m_style));
        out.push_back(DxfGroup::integer(76, h.m_patternType));
        if (!h.m_solid)
        {
            out.push_back(DxfGroup::real(52, angleOut(h.m_angle, form)));
            out.push_back(DxfGroup::real(41, h.m_scale));
            out.push_back(DxfGroup::integer(77, h.m_double ? 1 : 0));
            out.push_back(DxfGroup::integer(78, static_cast<int64_t>(h.m_patternLines.size())));
            for (const AcDbHatch::PatternLine& pl : h.m_patternLines)
            {
                out.push_back(DxfGroup::real(53, angleOut(pl.angle, form)));
                out.push_back(DxfGroup::real(43, pl.base.x));
                out.push_back(DxfGroup::real(44, pl.base.y));
                out.push_back(DxfGroup::real(45, pl.offset.x));
                out.push_back(DxfGroup::real(46, pl.offset.y));
                out.push_back(DxfGroup::integer(79, static_cast<int64_t>(pl.dashes.size())));
                for (double d : pl.dashes)
                    out.push_back(DxfGroup::real(49, d));
            }
        }
        if (h.m_hasPixelSize)
            out.push_back(DxfGroup::real(47, h.m_pixelSize));
        // Written even when there are no seeds. It must come directly before the points, because
        // it is what makes the reader take the following 10 groups as seeds and not something
        // else.
        out.push_back(DxfGroup::integer(98, static_cast<int64_t>(h.m_seeds.size())));
        for (const AcGePoint2d& p : h.m_seeds)
            out.push_back(flat(10, p));
    }

    static void begin(AcDbObject* o, DxfForm)
    {
        auto& h = *static_cast<AcDbHatch*>(o);
        // A hatch may be read more than once, so the old state is freed and reading starts again
        // at phase 0.
        delete h.m_read;
        h.m_read = new AcDbHatch::ReadState();
        // The reader appends to these lists, so without clearing them a second read would add to
        // the earlier contents.
        h.m_loops.clear();
        h.m_patternLines.clear();
        h.m_seeds.clear();
        // Code 47 is optional and only its presence sets the flag, so the flag must be reset here.
        h.m_hasPixelSize = false;
    }
};

struct ZhostHatchDecl
{
    static DxfClassDecl make()
    {
        DxfSection s;
        s.marker = L"AcDbHatch";
        // The boundary data is positional (the same codes mean different
        // things in different places), so the whole section is read and
        // written by the extra-data functions.
        s.inBegin = &ZhostHatchReader::begin;
        s.inExtra = &ZhostHatchReader::in;
        s.outExtra = &ZhostHatchReader::out;
        return declare(std::move(s));
    }
};

namespace
{
// Must stay ahead of kRegister: objects in one file are initialized in order, and the registrar is
// given this object's address.
const DxfClassDecl kHatchDecl = ZhostHatchDecl::make();
const Registrar kRegister(AcDbHatch::desc(), &kHatchDecl);
} // namespace
