// The kernel arc and circle.
#include "platform/kernel/kgeom_plan.h"

#include <algorithm>

using namespace kgeom;

namespace
{
// Sorts the first n points by their position along the line.
void orderAlong(const LUGeLine& line, TADSGePoint3d* pts, int n)
{
    if (n == 2)
    {
        // The piece gets only the two ends, as pieceOf leaves a straight segment, so paramOn
        // measures from start to end. On a zero-length line both values are 0 and the order stays.
        kgeom::Piece pc;
        pc.p = line.StartPoint();
        pc.q = line.EndPoint();
        if (paramOn(pc, pts[1]) < paramOn(pc, pts[0]))
            std::swap(pts[0], pts[1]);
    }
}

// Keeps the points of cand that pass keep, in order; the count.
template <class F> int filter(TADSGePoint3d* cand, int n, F keep)
{
    // Compacts in place: k never runs ahead of i, so no candidate is overwritten before it is
    // tested. If only the second of two passes, it moves to cand[0] and the count is 1.
    int k = 0;
    for (int i = 0; i < n; ++i)
        if (keep(cand[i]))
            cand[k++] = cand[i];
    return k;
}
} // namespace

// ---------------------------------------------------------------- LUGeArc

LUGeArc::LUGeArc(const TADSGePoint3d& center, double radius, double startAngle, double endAngle)
{
    Set(center, radius, startAngle, endAngle);
}

// Angles are normalised, so a turn given as 0 to 2pi is held as 0 and 0, which IncludedAngle reads
// back as a full turn. A radius that is zero, negative, infinite or NaN makes the arc invalid.
void LUGeArc::Set(const TADSGePoint3d& center, double radius, double startAngle, double endAngle)
{
    m_center = center;
    m_radius = radius;
    m_startAng = normalizeAngle(startAngle);
    m_endAng = normalizeAngle(endAngle);
    m_valid = radius > 0.0 && std::isfinite(radius);
}

LUGeArc::LUGeArc(const TADSGePoint3d& p1, const TADSGePoint3d& p2, const TADSGePoint3d& p3)
{
    double chord = dist2d(p1, p3);
    // Twice the signed area of the triangle, positive when the points turn counter-clockwise.
    // Divided by the chord it is p2's distance from the chord's line.
    double c = cross(p2.x - p1.x, p2.y - p1.y, p3.x - p1.x, p3.y - p1.y);
    // p2 within the tolerance of the chord's line, or the ends on one spot:
    // no arc.
    if (chord <= tol() || dist2d(p1, p2) <= tol() || dist2d(p2, p3) <= tol() || std::fabs(c) / chord <= tol())
        return;
    double ax = p1.x, ay = p1.y, bx = p2.x, by = p2.y, cx = p3.x, cy = p3.y;
    // Circumcentre of the three points. d is twice c, so the test above keeps it off zero. For
    // (1,0), (0,1), (-1,0) d is 4, the centre (0,0) and the radius 1.
    double d = 2.0 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
    double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    TADSGePoint3d ctr((a2 * (by - cy) + b2 * (cy - ay) + c2 * (ay - by)) / d,
                      (a2 * (cx - bx) + b2 * (ax - cx) + c2 * (bx - ax)) / d, p1.z);
    double r = dist2d(ctr, p1);
    double s1 = angleOf(p1.x - ctr.x, p1.y - ctr.y), s3 = angleOf(p3.x - ctr.x, p3.y - ctr.y);
    if (c > 0)
        Set(ctr, r, s1, s3);
    else
        Set(ctr, r, s3, s1);
}

LUGeArc::LUGeArc(const TADSGePoint3d& start, const TADSGePoint3d& end, double includedAngle)
{
    double chord = dist2d(start, end);
    double th = includedAngle;
    // A turn near zero would make b vanish in the divisions below, and a full turn between
    // distinct ends has no finite bulge; the arc stays invalid.
    if (chord <= tol() || !std::isfinite(th) || std::fabs(th) < ZorGeLib::_angSnap ||
        std::fabs(th) > kTwoPi - ZorGeLib::_angSnap)
        return;
    double b = LUGeBulgeFromAngle(th);
    double ux = (end.x - start.x) / chord, uy = (end.y - start.y) / chord;
    // The centre lies off the chord's midpoint along its left normal by
    // chord (1 - b^2) / (4 b).
    double off = chord * (1.0 - b * b) / (4.0 * b);
    // off carries the sign of the turn, and changes it past a half turn, where the size of b
    // exceeds 1. Quarter turn from (1,0) to (0,1): b is about 0.414, off about 0.707, the centre
    // (0,0), the radius 1.
    TADSGePoint3d ctr((start.x + end.x) / 2 - uy * off, (start.y + end.y) / 2 + ux * off, start.z);
    double r = chord * (1.0 + b * b) / (4.0 * std::fabs(b));
    double as = angleOf(start.x - ctr.x, start.y - ctr.y), ae = angleOf(end.x - ctr.x, end.y - ctr.y);
    if (th > 0)
        Set(ctr, r, as, ae);
    else
        Set(ctr, r, ae, as);
}

// The temporary ReadEntity lives until the delegated constructor returns, so the entity stays open
// while it is read and is closed straight after.
LUGeArc::LUGeArc(const int64_t* ent, int flag) : LUGeArc(ReadEntity(ent).get(), flag) {}

LUGeArc::LUGeArc(const AcDbEntity* ent, int /*flag*/)
{
    if (const AcDbArc* arc = AcDbArc::cast(ent))
    {
        TADSGePoint3d c = arc->center();
        AcGePoint3d s, e;
        arc->getStartPoint(s);
        arc->getEndPoint(e);
        double as = angleOf(s.x - c.x, s.y - c.y), ae = angleOf(e.x - c.x, e.y - c.y);
        // Seen from above, an arc of a downward normal runs clockwise.
        if (arc->normal().z < 0)
            std::swap(as, ae);
        Set(c, arc->radius(), as, ae);
    }
    else if (const AcDbCircle* circle = AcDbCircle::cast(ent))
        Set(circle->center(), circle->radius(), 0.0, 0.0);
}

double LUGeArc::IncludedAngle() const
{
    // Wrapping handles a sweep across angle 0: from 3pi/2 to pi/2 the difference is -pi, which
    // becomes pi. Equal angles mean the full turn, never an empty arc.
    double d = normalizeAngle(m_endAng - m_startAng);
    return d <= 0.0 ? kTwoPi : d;
}

TADSGePoint3d LUGeArc::StartPoint() const
{
    return polar(m_center, m_radius, m_startAng);
}

TADSGePoint3d LUGeArc::EndPoint() const
{
    return polar(m_center, m_radius, m_endAng);
}

TADSGePoint3d LUGeArc::MidPoint() const
{
    return polar(m_center, m_radius, m_startAng + IncludedAngle() / 2.0);
}

bool LUGeArc::ContainsAngle(double angle) const
{
    // The plan tolerance as an angle at this radius. The second test below accepts a direction
    // just before the start, whose difference wraps to nearly 2pi.
    double eps = m_radius > 0.0 ? tol() / m_radius : 0.0;
    double d = normalizeAngle(angle - m_startAng);
    return d <= IncludedAngle() + eps || d >= kTwoPi - eps;
}

double LUGeArc::DistanceTo(const TADSGePoint3d& pt) const
{
    double a = angleOf(pt.x - m_center.x, pt.y - m_center.y);
    if (dist2d(pt, m_center) > 0.0 && ContainsAngle(a))
        return std::fabs(dist2d(pt, m_center) - m_radius);
    return std::min(dist2d(pt, StartPoint()), dist2d(pt, EndPoint()));
}

int LUGeArc::Intersection(const LUGeLine& line, TADSGePoint3d& p1, TADSGePoint3d& p2, int flag) const
{
    if (!m_valid)
        return 0;
    LUGeCurveSegment seg(line.StartPoint(), line.EndPoint());
    TADSGePoint3d pts[2];
    // Flag 0 crosses the carrier line with the full circle; the filter then applies the sweep and,
    // for flag 1, the segment's limits. p1 and p2 are written only as far as the count reaches.
    int n = seg.Intersection(LUGeCurveSegment(*this), pts[0], pts[1], 0);
    Piece pl = pieceOf(seg);
    n = filter(pts, n,
               [&](const TADSGePoint3d& p) {
                   return ContainsAngle(angleOf(p.x - m_center.x, p.y - m_center.y)) &&
                          (flag != 1 || onPiece(pl, p));
               });
    orderAlong(line, pts, n);
    if (n > 0)
        p1 = pts[0];
    if (n > 1)
        p2 = pts[1];
    return n;
}

int LUGeArc::Intersection(const LUGeLine& line, TADSGePoint3d& first, int flag) const
{
    TADSGePoint3d second;
    return Intersection(line, first, second, flag);
}

void LUGeArc::AsPoly2D(LUGePoly2D& poly) const
{
    poly.Reset();
    if (!m_valid)
        return;
    poly.Append(StartPoint(), Bulge());
    poly.Append(EndPoint());
}

// ---------------------------------------------------------------- LUGeCircle

LUGeCircle::LUGeCircle(const int64_t* ent, int flag) : LUGeCircle(ReadEntity(ent).get(), flag) {}

LUGeCircle::LUGeCircle(const AcDbEntity* ent, int /*flag*/)
{
    // An ARC entity gives its whole circle, without regard to its sweep.
    if (const AcDbCircle* circle = AcDbCircle::cast(ent))
        Set(circle->center(), circle->radius());
    else if (const AcDbArc* arc = AcDbArc::cast(ent))
        Set(arc->center(), arc->radius());
}

double LUGeCircle::Length() const
{
    return kTwoPi * m_radius;
}

double LUGeCircle::DistanceTo(const TADSGePoint3d& pt) const
{
    return std::fabs(dist2d(pt, m_center) - m_radius);
}

int LUGeCircle::Intersection(const LUGeLine& line, TADSGePoint3d& p1, TADSGePoint3d& p2, int flag) const
{
    return Intersection(LUGeCurveSegment(line.StartPoint(), line.EndPoint()), p1, p2, flag);
}

int LUGeCircle::Intersection(const LUGeArc& arc, TADSGePoint3d& p1, TADSGePoint3d& p2) const
{
    return Intersection(LUGeCurveSegment(arc), p1, p2, 1);
}

int LUGeCircle::Intersection(const LUGeCurveSegment& seg, TADSGePoint3d& p1, TADSGePoint3d& p2,
                             int flag) const
{
    if (!*this || seg.IsEmpty())
        return 0;
    // In order along the segment.
    return seg.Intersection(LUGeCurveSegment(*this), p1, p2, flag);
}
