// The kernel curve segment: a line, an arc given by its ends and bulge, or
// a full circle.
#include "platform/kernel/kgeom_plan.h"

#include <algorithm>

using namespace kgeom;

// Holds one plan curve that is a line, an arc or a full circle, as m_kind says. Lines and arcs
// share the end points of the line base; an arc adds only a signed bulge, from which centre,
// radius and midpoint are worked out at each call. A circle keeps its own centre and radius and
// has both ends at angle 0. Projection and intersection turn the segment into a Piece and use the
// shared plan arithmetic, so a change to how a kind is stored must also suit pieceOf.
LUGeCurveSegment::LUGeCurveSegment(int /*flag*/) {}

LUGeCurveSegment::LUGeCurveSegment(const TADSGePoint3d& p1, const TADSGePoint3d& p2, double bulge)
    : LUGeLine(p1, p2)
{
    SetBulge(bulge);
}

LUGeCurveSegment::LUGeCurveSegment(const LUGeLine& line) : LUGeLine(line) {}

LUGeCurveSegment::LUGeCurveSegment(const LUGeArc& arc)
{
    if (!arc.IsValid())
        return;
    // Ends and bulge cannot describe a full turn, as there is no chord left. Close ends alone do
    // not make a circle, because a very short arc has them too; the sweep must also exceed half a
    // turn.
    double th = arc.IncludedAngle();
    // An arc whose ends meet is its circle.
    if (th >= kTwoPi - 1e-12 || (th > kPi && dist2d(arc.StartPoint(), arc.EndPoint()) <= tol()))
    {
        *this = LUGeCurveSegment(LUGeCircle(arc.Center(), arc.Radius()));
        return;
    }
    Set(arc.StartPoint(), arc.EndPoint());
    m_kind = kArc;
    m_bulge = LUGeBulgeFromAngle(th);
}

LUGeCurveSegment::LUGeCurveSegment(const LUGeCircle& circle)
{
    if (!circle)
        return;
    m_kind = kCircle;
    m_center = circle.Center();
    m_radius = circle.Radius();
    TADSGePoint3d p = polar(m_center, m_radius, 0.0);
    Set(p, p);
}

LUGeCurveSegment::LUGeCurveSegment(const int64_t* ent, int flag)
    : LUGeCurveSegment(ReadEntity(ent).get(), flag)
{
}

LUGeCurveSegment::LUGeCurveSegment(const AcDbEntity* ent, int flag)
{
    if (!ent)
        return;
    if (AcDbLine::cast(ent))
        *this = LUGeCurveSegment(LUGeLine(ent, flag));
    else if (const AcDbArc* arc = AcDbArc::cast(ent))
    {
        *this = LUGeCurveSegment(LUGeArc(ent, flag));
        // Keep the entity's direction: from its start point.
        if (arc->normal().z < 0)
            Reverse();
    }
    else if (AcDbCircle::cast(ent))
        *this = LUGeCurveSegment(LUGeCircle(ent, flag));
    else if (AcDbPolyline::cast(ent))
    {
        LUGePoly2D poly(ent, flag);
        // Only a polyline with exactly one segment fits in here; with more, this segment stays as
        // it was first set up.
        if (poly.GetSegmentCount() == 1)
            poly.GetSegment(0, *this);
    }
}

// An arc with ends closer than tol() counts as empty whatever its bulge, since its centre and
// radius derive from the chord.
bool LUGeCurveSegment::IsEmpty() const
{
    switch (m_kind)
    {
    case kCircle:
        return !(m_radius > 0.0);
    case kArc:
        return !m_set || dist2d(m_start, m_end) <= tol();
    default:
        return LUGeLine::IsEmpty();
    }
}

void LUGeCurveSegment::SetBulge(double bulge)
{
    if (m_kind == kCircle)
        return;
    // An almost flat or non-finite bulge makes a line, which keeps the divisions by m_bulge in
    // Center and Radius sound. A circle ignores the call.
    if (std::fabs(bulge) <= 1e-10 || !std::isfinite(bulge))
    {
        m_kind = kLine;
        m_bulge = 0.0;
    }
    else
    {
        m_kind = kArc;
        m_bulge = bulge;
    }
}

double LUGeCurveSegment::Length() const
{
    switch (m_kind)
    {
    case kCircle:
        return kTwoPi * m_radius;
    case kArc:
        return Radius() * std::fabs(LUGeAngleFromBulge(m_bulge));
    default:
        return LUGeLine::Length();
    }
}

TADSGePoint3d LUGeCurveSegment::Center() const
{
    if (m_kind == kCircle)
        return m_center;
    if (m_kind != kArc)
        return MidPoint();
    double chord = dist2d(m_start, m_end);
    if (chord == 0.0)
        return m_start;
    double ux = (m_end.x - m_start.x) / chord, uy = (m_end.y - m_start.y) / chord;
    // The signed distance from the chord's midpoint to the centre, positive to the left. From
    // (1,0) to (0,1) with bulge 0.4142, the chord is 1.4142 and off is 0.7071, which puts the
    // centre at (0,0). At bulge 1 it is 0, and beyond that the centre changes sides.
    double off = chord * (1.0 - m_bulge * m_bulge) / (4.0 * m_bulge);
    return {(m_start.x + m_end.x) / 2 - uy * off, (m_start.y + m_end.y) / 2 + ux * off, m_start.z};
}

double LUGeCurveSegment::Radius() const
{
    if (m_kind == kCircle)
        return m_radius;
    if (m_kind != kArc)
        return 0.0;
    // A chord of 2 with bulge 1, a half circle, gives 2 * 2 / 4 = 1.
    return dist2d(m_start, m_end) * (1.0 + m_bulge * m_bulge) / (4.0 * std::fabs(m_bulge));
}

TADSGePoint3d LUGeCurveSegment::MidPoint() const
{
    if (m_kind == kCircle)
        return polar(m_center, m_radius, kPi);
    if (m_kind != kArc)
        return LUGeLine::MidPoint();
    // The sagitta, chord / 2 * bulge, to the right of the chord for a
    // counter-clockwise arc.
    double chord = dist2d(m_start, m_end);
    TADSGePoint3d m = m_start.MidPoint(m_end);
    if (chord == 0.0)
        return m;
    double ux = (m_end.x - m_start.x) / chord, uy = (m_end.y - m_start.y) / chord;
    // From (0,0) to (2,0) with bulge 1, s is 1 and the midpoint is (1,-1). A negative bulge puts
    // it on the left.
    double s = chord / 2.0 * m_bulge;
    return {m.x + uy * s, m.y - ux * s, m.z};
}

LUGeArc LUGeCurveSegment::GetArc() const
{
    if (m_kind == kCircle)
        return LUGeArc(m_center, m_radius, 0.0, 0.0);
    if (m_kind != kArc || IsEmpty())
        return LUGeArc();
    return LUGeArc(m_start, m_end, LUGeAngleFromBulge(m_bulge));
}

LUGeCircle LUGeCurveSegment::GetCircle() const
{
    if (m_kind == kLine)
        return LUGeCircle();
    return LUGeCircle(Center(), Radius());
}

// Gives the direction of travel. The point is first projected onto the curve, so one past an arc's
// end gets the tangent of the nearer end. The tangent is the radius direction turned left for
// counter-clockwise travel and right for clockwise.
double LUGeCurveSegment::TangentAngleAt(const TADSGePoint3d& pt) const
{
    if (m_kind == kLine)
        return Angle();
    TADSGePoint3d c = Center(), p = ProjectToMe(pt);
    double radial = angleOf(p.x - c.x, p.y - c.y);
    bool ccw = m_kind == kCircle || m_bulge > 0;
    return normalizeAngle(radial + (ccw ? kPi / 2 : -kPi / 2));
}

void LUGeCurveSegment::Reverse()
{
    if (m_kind == kCircle)
        return;
    LUGeLine::Reverse();
    // The same arc travelled backwards turns the other way. A circle has no direction to change.
    m_bulge = -m_bulge;
}

void LUGeCurveSegment::transformBy(const AcGeMatrix3d& m)
{
    double det2 = m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0);
    if (m_kind == kCircle)
    {
        m_center.transformBy(m);
        // The determinant is an area factor, so its root scales lengths: an even scale of 3 gives
        // 9 and then 3. The ends are set anew at angle 0, not transformed, as a rotation would
        // carry them elsewhere.
        m_radius *= std::sqrt(std::fabs(det2));
        m_start = m_end = polar(m_center, m_radius, 0.0);
        return;
    }
    LUGeLine::transformBy(m);
    if (det2 < 0)
        m_bulge = -m_bulge;
}

TADSGePoint3d LUGeCurveSegment::ProjectToMe(const TADSGePoint3d& pt) const
{
    if (m_kind == kLine)
        return Project(pt, true);
    TADSGePoint3d c = Center();
    double r = Radius();
    double d = dist2d(pt, c);
    double a = d > 0.0 ? angleOf(pt.x - c.x, pt.y - c.y) : 0.0;
    TADSGePoint3d onCircle = polar(c, r, a);
    if (m_kind == kCircle)
        return onCircle;
    Piece pc = pieceOf(*this);
    // The radial foot counts only within the arc's sweep; otherwise the nearer end is the closest
    // point. From the centre itself there is no direction, so an end is returned.
    if (d > 0.0 && onPiece(pc, onCircle))
        return onCircle;
    return dist2d(pt, m_start) <= dist2d(pt, m_end) ? m_start : m_end;
}

double LUGeCurveSegment::DistanceTo(const TADSGePoint3d& pt) const
{
    return dist2d(pt, ProjectToMe(pt));
}

// Gives -1 on the curve, 0 to the left of travel and 1 to the right. The inside lies left of a
// counter-clockwise curve and right of a clockwise one. An arc is judged by its whole circle.
int LUGeCurveSegment::OnWhichSide(const TADSGePoint3d& pt) const
{
    if (m_kind == kLine)
        return LUGeLine::OnWhichSide(pt);
    double d = dist2d(pt, Center()) - Radius();
    if (std::fabs(d) <= tol())
        return -1;
    bool ccw = m_kind == kCircle || m_bulge > 0;
    bool inside = d < 0;
    return inside == ccw ? 0 : 1;
}

// Crosses the unbounded carriers first, then drops the points outside any segment that is to be
// bounded. Flag 1 bounds both, kByMode lets each segment's m_mode decide, and other values bound
// neither.
int LUGeCurveSegment::Intersection(const LUGeCurveSegment& other, TADSGePoint3d& p1, TADSGePoint3d& p2,
                                   int flag) const
{
    if (IsEmpty() || other.IsEmpty())
        return 0;
    Piece a = pieceOf(*this), b = pieceOf(other);
    const bool boundA = flag == kByMode ? m_mode == 1 : flag == 1;
    const bool boundB = flag == kByMode ? other.m_mode == 1 : flag == 1;
    // An unbounded arc is treated as its full circle, so that paramOn orders the crossings by the
    // angle from its start.
    if (!boundA && a.arc)
        a.full = true;
    if (!boundB && b.arc)
        b.full = true;
    TADSGePoint3d pts[2];
    int n = carrierCrossings(a, b, pts);
    int k = 0;
    for (int i = 0; i < n; ++i)
        if ((!boundA || onPiece(a, pts[i])) && (!boundB || onPiece(b, pts[i])))
            pts[k++] = pts[i];
    n = k;
    // The outputs follow this segment's direction, so swapping the two segments may swap the
    // points.
    if (n == 2 && paramOn(a, pts[1]) < paramOn(a, pts[0]))
        std::swap(pts[0], pts[1]);
    if (n > 0)
        p1 = pts[0];
    if (n > 1)
        p2 = pts[1];
    return n;
}

int LUGeCurveSegment::Intersection(const LUGeCurveSegment& other, TADSGePoint3d& first, int flag) const
{
    TADSGePoint3d second;
    // The result can still be 2, although only the first crossing is handed back.
    return Intersection(other, first, second, flag);
}

// Two empty segments are equal whatever their kind, and a line equals its reverse.
bool LUGeCurveSegment::operator==(const LUGeCurveSegment& other) const
{
    bool e1 = IsEmpty(), e2 = other.IsEmpty();
    if (e1 || e2)
        return e1 && e2;
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind)
    {
    case kLine:
        return (m_start == other.m_start && m_end == other.m_end) ||
               (m_start == other.m_end && m_end == other.m_start);
    case kArc:
    {
        LUGeArc a = GetArc(), b = other.GetArc();
        return a.Center() == b.Center() && std::fabs(a.Radius() - b.Radius()) <= tol() &&
               a.StartPoint() == b.StartPoint() && a.EndPoint() == b.EndPoint();
    }
    default:
        return m_center == other.m_center && std::fabs(m_radius - other.m_radius) <= tol();
    }
}

// The caller owns the returned entity, which is in no database; null for an empty segment.
AcDbCurve* LUGeCurveSegment::GetTempCurve() const
{
    if (IsEmpty())
        return nullptr;
    switch (m_kind)
    {
    case kCircle:
        return new AcDbCircle(m_center, AcGeVector3d::kZAxis, m_radius);
    case kArc:
    {
        LUGeArc a = GetArc();
        return new AcDbArc(a.Center(), a.Radius(), a.StartAngle(), a.EndAngle());
    }
    default:
        return new AcDbLine(m_start, m_end);
    }
}
