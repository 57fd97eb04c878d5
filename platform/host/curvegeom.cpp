/*
 * Does the arithmetic for curves made of straight and circular pieces, each walked by a local t
 * that is 0 at its start and 1 at its end. CurveGeom turns a curve parameter or a point in space
 * into a piece index and a t, and the piece turns that t into a point, a derivative or a length.
 * meetPieces picks a solver by the kinds of the two pieces; the solvers find candidate points on
 * the unlimited lines and circles and test them against the two t ranges. Nothing is kept between
 * calls.
 */
#include "platform/host/curvegeom.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zhost
{
namespace
{
constexpr double kInf = std::numeric_limits<double>::infinity();

AcGePoint3d mid(const AcGePoint3d& a, const AcGePoint3d& b)
{
    return AcGePoint3d((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
}
} // namespace

// The relative term grows with the largest coordinate: about 0.01 at a coordinate of 1e6, but 1e-8
// at the origin, where the library's own tolerance may be the larger.
double onCurveTol(const AcGePoint3d& p)
{
    double m = std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    return std::max(AcGeContext::gTol.equalPoint(), 1e-8 * (1.0 + m));
}

void ocsAxes(const AcGeVector3d& normal, AcGeVector3d& xAxis, AcGeVector3d& yAxis)
{
    AcGeVector3d n = normal.normal();
    // A zero normal is read as Z, so callers still get a valid pair of axes.
    if (n.isZeroLength())
        n = AcGeVector3d::kZAxis;
    // Near the Z axis the product Z x n would be almost zero and its direction unstable, so Y is
    // crossed instead. For n = (0, 0, 1) this gives X = (1, 0, 0) and Y = (0, 1, 0), the world
    // axes.
    const double limit = 1.0 / 64.0;
    if (std::fabs(n.x) < limit && std::fabs(n.y) < limit)
        xAxis = AcGeVector3d::kYAxis.crossProduct(n);
    else
        xAxis = AcGeVector3d::kZAxis.crossProduct(n);
    xAxis.normalize();
    yAxis = n.crossProduct(xAxis);
    yAxis.normalize();
}

AcGeMatrix3d ocsToWorld(const AcGeVector3d& normal)
{
    AcGeVector3d x, y;
    ocsAxes(normal, x, y);
    AcGeVector3d n = normal.normal();
    // The fallback must match the one in ocsAxes, or the third axis would not be perpendicular to
    // x and y.
    if (n.isZeroLength())
        n = AcGeVector3d::kZAxis;
    return AcGeMatrix3d::coordSystem(AcGePoint3d::kOrigin, x, y, n);
}

AcGeMatrix3d worldToOcs(const AcGeVector3d& normal)
{
    // The frame has perpendicular unit axes and no offset, so its transpose is its inverse.
    return ocsToWorld(normal).transpose();
}

// ---------------------------------------------------------------- pieces

CurvePiece CurvePiece::line(const AcGePoint3d& a, const AcGePoint3d& b, double p0, double p1)
{
    CurvePiece c;
    c.kind = kLine;
    c.a = a;
    c.b = b;
    c.p0 = p0;
    c.p1 = p1;
    return c;
}

CurvePiece CurvePiece::arc(const AcGePoint3d& center, double radius, const AcGeVector3d& xAxis,
                           const AcGeVector3d& yAxis, double startAngle, double sweep, double p0, double p1)
{
    CurvePiece c;
    c.kind = kArc;
    c.center = center;
    c.radius = radius;
    c.xAxis = xAxis;
    c.yAxis = yAxis;
    c.startAngle = startAngle;
    c.sweep = sweep;
    c.p0 = p0;
    c.p1 = p1;
    // pointAt reads the fields set above, so the end points have to be worked out last.
    c.a = c.pointAt(0.0);
    c.b = c.pointAt(1.0);
    return c;
}

// t is not clamped: values outside 0 to 1 run on along the line or round the circle, which
// extended pieces depend on.
AcGePoint3d CurvePiece::pointAt(double t) const
{
    if (kind == kLine)
        return a + (b - a) * t;
    double ang = startAngle + t * sweep;
    return center + xAxis * (radius * std::cos(ang)) + yAxis * (radius * std::sin(ang));
}

// The derivative is by t, so its size is the length of the piece: radius * |sweep| on an arc.
// Callers that want it by curve parameter must divide by p1 - p0.
AcGeVector3d CurvePiece::derivAt(double t) const
{
    if (kind == kLine)
        return b - a;
    double ang = startAngle + t * sweep;
    return (xAxis * (-std::sin(ang)) + yAxis * std::cos(ang)) * (radius * sweep);
}

AcGeVector3d CurvePiece::deriv2At(double t) const
{
    if (kind == kLine)
        return AcGeVector3d(0, 0, 0);
    double ang = startAngle + t * sweep;
    return (xAxis * std::cos(ang) + yAxis * std::sin(ang)) * (-radius * sweep * sweep);
}

double CurvePiece::length() const
{
    if (kind == kLine)
        return (b - a).length();
    return radius * std::fabs(sweep);
}

double CurvePiece::closestT(const AcGePoint3d& p, double lo, double hi) const
{
    if (kind == kLine)
    {
        AcGeVector3d d = b - a;
        double l2 = d.lengthSqrd();
        // Projects p onto the line; a zero-length line has no direction, so it answers with t = 0
        // before clamping.
        double t = l2 > 0 ? (p - a).dotProduct(d) / l2 : 0.0;
        return std::clamp(t, lo, hi);
    }
    // Without a sweep the divisions below would be by zero.
    if (sweep == 0.0)
        return std::clamp(0.0, lo, hi);
    AcGeVector3d v = p - center;
    double x = v.dotProduct(xAxis), y = v.dotProduct(yAxis);
    // At the centre every point of the circle is equally near, so the start is taken.
    double phi = (x == 0.0 && y == 0.0) ? startAngle : std::atan2(y, x);
    double s = sweep > 0 ? 1.0 : -1.0;
    // The angle from the start, measured in the direction of the sweep. For a sweep of pi/2 from
    // 0, a point at pi/4 gives t = 0.5 and one at 7pi/4 gives t = 3.5; one whole turn is full = 4,
    // so that second point is also t = -0.5.
    double rel = normalizeAngle(s * (phi - startAngle));
    double full = kTwoPi / std::fabs(sweep);
    double t = rel / std::fabs(sweep);
    // Within the piece, or at the same point of the circle once round
    // before the start.
    if (t >= lo && t <= hi)
        return t;
    if (t - full >= lo && t - full <= hi)
        return t - full;
    if (t + full >= lo && t + full <= hi)
        return t + full;
    // The direction of p falls outside the range, so the nearer of the finite ends is the answer.
    double best = std::isfinite(lo) ? lo : hi;
    double bestD = pointAt(best).distanceTo(p);
    if (std::isfinite(hi) && pointAt(hi).distanceTo(p) < bestD)
        best = hi;
    return best;
}

// ---------------------------------------------------------------- geometry

int CurveGeom::pieceAtParam(double param, double& t) const
{
    if (pieces.empty() || !std::isfinite(param))
        return -1;
    double eps = 1e-9 * (1.0 + std::fabs(param));
    int found = -1;
    for (size_t k = 0; k < pieces.size(); ++k)
    {
        const CurvePiece& c = pieces[k];
        double lo = std::min(c.p0, c.p1), hi = std::max(c.p0, c.p1);
        // An open end accepts parameters without limit on its side; elsewhere eps absorbs rounding
        // at the joints.
        bool before = c.openStart && param < lo;
        bool after = c.openEnd && param > hi;
        if (before || after || (param >= lo - eps && param <= hi + eps))
        {
            found = static_cast<int>(k);
            // Prefer the piece that starts here over the one that ends here.
            if (param < hi - eps || before || after || k + 1 == pieces.size())
                break;
        }
    }
    if (found < 0)
        return -1;
    const CurvePiece& c = pieces[found];
    t = c.tAtParam(param);
    // The tolerance may have let in a t just outside the piece; it is pulled back to the end
    // unless that end is open.
    if (!c.openStart)
        t = std::max(t, 0.0);
    if (!c.openEnd)
        t = std::min(t, 1.0);
    return found;
}

// With no pieces, piece stays -1 and the returned origin has no meaning, so callers must look at
// piece first.
AcGePoint3d CurveGeom::closest(const AcGePoint3d& p, bool extend, int& piece, double& t) const
{
    piece = -1;
    t = 0.0;
    AcGePoint3d best(0, 0, 0);
    double bestD = kInf;
    for (size_t k = 0; k < pieces.size(); ++k)
    {
        const CurvePiece& c = pieces[k];
        double lo = c.openStart ? -kInf : 0.0;
        double hi = c.openEnd ? kInf : 1.0;
        // A closed curve has no free ends, so extend changes nothing there.
        if (extend && !closed)
        {
            if (k == 0)
                lo = -kInf;
            if (k + 1 == pieces.size())
                hi = kInf;
        }
        double tk = c.closestT(p, lo, hi);
        AcGePoint3d q = c.pointAt(tk);
        double d = q.distanceTo(p);
        // The small margin keeps the earlier piece when two are equally near, as at a shared
        // joint.
        if (d < bestD - 1e-14)
        {
            bestD = d;
            best = q;
            piece = static_cast<int>(k);
            t = tk;
        }
    }
    return best;
}

// Adds the whole lengths before the piece and a share of its own. Lines and arcs are walked at
// even speed, so t is also the fraction of length. The piece index must be valid.
double CurveGeom::distAtPiece(int piece, double t) const
{
    double d = 0.0;
    for (int k = 0; k < piece; ++k)
        d += pieces[k].length();
    return d + t * pieces[piece].length();
}

// ---------------------------------------------------------------- meeting points

namespace
{
bool onPiece(const CurvePiece& c, const AcGePoint3d& p, double lo, double hi)
{
    double tol = onCurveTol(p);
    if (c.kind == CurvePiece::kLine)
    {
        double len = (c.b - c.a).length();
        // Turns the distance tolerance into units of t, so the slack at the ends is the same
        // distance on short and long lines.
        double eps = len > 0 ? tol / len : 0.0;
        double t = c.closestT(p, -kInf, kInf);
        if (t < lo - eps || t > hi + eps)
            return false;
        return c.pointAt(t).distanceTo(p) <= tol;
    }
    // One infinite limit is enough to treat the arc as its whole circle.
    bool full = !std::isfinite(lo) || !std::isfinite(hi);
    if (std::fabs(p.distanceTo(c.center) - c.radius) > tol)
        return false;
    if (std::fabs((p - c.center).dotProduct(c.normal())) > tol)
        return false;
    if (full)
        return true;
    // closestT stops at the ends of the arc, so the distance to that point also decides whether p
    // is close enough to an end.
    double t = c.closestT(p, lo, hi);
    return c.pointAt(t).distanceTo(p) <= tol;
}

void addIf(const CurvePiece& a, double aLo, double aHi, const CurvePiece& b, double bLo, double bHi,
           const AcGePoint3d& p, std::vector<AcGePoint3d>& out)
{
    if (onPiece(a, p, aLo, aHi) && onPiece(b, p, bLo, bHi))
        out.push_back(p);
}

// Finds the nearest points of the two unlimited lines and accepts them as one meeting point if the
// gap is within tolerance.
void meetLineLine(const CurvePiece& a, double aLo, double aHi, const CurvePiece& b, double bLo, double bHi,
                  std::vector<AcGePoint3d>& out)
{
    AcGeVector3d da = a.b - a.a, db = b.b - b.a, w0 = a.a - b.a;
    double A = da.dotProduct(da), B = da.dotProduct(db), C = db.dotProduct(db);
    double D = da.dotProduct(w0), E = db.dotProduct(w0);
    double den = A * C - B * B;
    if (A <= 0 || C <= 0)
    {
        // A zero-length piece is a point.
        if (A <= 0)
            addIf(a, aLo, aHi, b, bLo, bHi, a.a, out);
        else
            addIf(a, aLo, aHi, b, bLo, bHi, b.a, out);
        return;
    }
    // den is A * C times the squared sine of the angle between the lines, so the test does not
    // depend on their lengths.
    if (den <= 1e-20 * A * C)
    {
        // Parallel: collinear pieces share no single point unless they
        // only touch end to end.
        if (std::isfinite(aLo) && std::isfinite(aHi) && std::isfinite(bLo) && std::isfinite(bHi))
        {
            std::vector<AcGePoint3d> touch;
            for (const AcGePoint3d& e : {a.pointAt(aLo), a.pointAt(aHi)})
                for (const AcGePoint3d& f : {b.pointAt(bLo), b.pointAt(bHi)})
                    if (e.distanceTo(f) <= onCurveTol(e))
                        touch.push_back(e);
            if (touch.size() == 1)
            {
                // Only a touch when the pieces do not overlap beyond it.
                AcGePoint3d p = touch[0];
                AcGeVector3d u = da.normal();
                // Each sum tells on which side of p a piece lies. Pieces 0..1 and 1..3 on one axis
                // touch at 1 with sums -1 and 2: opposite signs, so the point counts. Pieces 0..3
                // and 0..1 give 3 and 1: they overlap.
                double sa = (a.pointAt(aLo) - p).dotProduct(u) + (a.pointAt(aHi) - p).dotProduct(u);
                double sb = (b.pointAt(bLo) - p).dotProduct(u) + (b.pointAt(bHi) - p).dotProduct(u);
                if (sa * sb < 0 || std::fabs(sa) < 1e-14 || std::fabs(sb) < 1e-14)
                    out.push_back(p);
            }
        }
        return;
    }
    double s = (B * E - C * D) / den;
    double u = (A * E - B * D) / den;
    AcGePoint3d pa = a.a + da * s, pb = b.a + db * u;
    // Skew lines pass each other without meeting.
    if (pa.distanceTo(pb) > onCurveTol(pa))
        return;
    double epsA = onCurveTol(pa) / std::sqrt(A), epsB = onCurveTol(pb) / std::sqrt(C);
    if (s < aLo - epsA || s > aHi + epsA || u < bLo - epsB || u > bHi + epsB)
        return;
    out.push_back(mid(pa, pb));
}

void meetLineArc(const CurvePiece& l, double lLo, double lHi, const CurvePiece& c, double cLo, double cHi,
                 std::vector<AcGePoint3d>& out)
{
    AcGeVector3d n = c.normal();
    AcGeVector3d d = l.b - l.a;
    if (d.isZeroLength())
    {
        addIf(l, lLo, lHi, c, cLo, cHi, l.a, out);
        return;
    }
    // Heights of the two line ends above the arc's plane: both near zero means a line in the
    // plane, otherwise it can cross the plane at one point at most.
    double h0 = (l.a - c.center).dotProduct(n), h1 = (l.b - c.center).dotProduct(n);
    double tol = onCurveTol(l.a);
    if (std::fabs(h0) <= tol && std::fabs(h1) <= tol)
    {
        AcGeVector3d v = l.a - c.center;
        double px = v.dotProduct(c.xAxis), py = v.dotProduct(c.yAxis);
        double dx = d.dotProduct(c.xAxis), dy = d.dotProduct(c.yAxis);
        // Coefficients of A s^2 + B s + C = 0 for the points at radius distance. A line from x =
        // -2 to 2 through a unit circle gives 16, -16 and 3, so s = 0.25 and 0.75, the points x =
        // -1 and 1.
        double A = dx * dx + dy * dy, B = 2 * (px * dx + py * dy),
               C = px * px + py * py - c.radius * c.radius;
        double disc = B * B - 4 * A * C;
        // A tangent line meets the circle once; rounding may push the
        // discriminant a little either way.
        double scale = std::max(1.0, B * B);
        if (disc < -1e-9 * scale)
        {
            // Near-tangent within tolerance: take the foot of the centre.
            double s = -B / (2 * A);
            AcGePoint3d p = l.a + d * s;
            if (std::fabs(p.distanceTo(c.center) - c.radius) <= onCurveTol(p))
                addIf(l, lLo, lHi, c, cLo, cHi, p, out);
            return;
        }
        if (disc <= 1e-12 * scale)
        {
            addIf(l, lLo, lHi, c, cLo, cHi, l.a + d * (-B / (2 * A)), out);
            return;
        }
        double r = std::sqrt(disc);
        addIf(l, lLo, lHi, c, cLo, cHi, l.a + d * ((-B - r) / (2 * A)), out);
        addIf(l, lLo, lHi, c, cLo, cHi, l.a + d * ((-B + r) / (2 * A)), out);
        return;
    }
    double dn = d.dotProduct(n);
    if (std::fabs(dn) < 1e-14)
        return;
    // The height along the line is h0 + s * dn, which is zero here; addIf then checks that the
    // point is on the circle.
    double s = -h0 / dn;
    addIf(l, lLo, lHi, c, cLo, cHi, l.a + d * s, out);
}

void meetArcArc(const CurvePiece& a, double aLo, double aHi, const CurvePiece& b, double bLo, double bHi,
                std::vector<AcGePoint3d>& out)
{
    AcGeVector3d na = a.normal(), nb = b.normal();
    if (!na.isParallelTo(nb, AcGeTol(1e-10, 1e-9)))
        return;
    AcGeVector3d v = b.center - a.center;
    if (std::fabs(v.dotProduct(na)) > onCurveTol(b.center))
        return;
    double x2 = v.dotProduct(a.xAxis), y2 = v.dotProduct(a.yAxis);
    double d = std::hypot(x2, y2);
    double r1 = a.radius, r2 = b.radius;
    double tol = onCurveTol(a.center);
    if (d <= tol)
        return; // concentric: no single points
    if (d > r1 + r2 + tol || d < std::fabs(r1 - r2) - tol)
        return;
    // Distance from a's centre to the chord shared by both circles, with h half that chord. Radii
    // 5 and 5 at centre distance 6 give 3 and 4.
    double along = (r1 * r1 - r2 * r2 + d * d) / (2 * d);
    double h2 = r1 * r1 - along * along;
    double h = h2 > 0 ? std::sqrt(h2) : 0.0;
    double ux = x2 / d, uy = y2 / d;
    auto at = [&](double hh)
    {
        double px = along * ux - hh * uy, py = along * uy + hh * ux;
        return a.center + a.xAxis * px + a.yAxis * py;
    };
    // The two crossings have run together, so the touching point is added once.
    if (h <= tol)
    {
        addIf(a, aLo, aHi, b, bLo, bHi, at(0.0), out);
        return;
    }
    addIf(a, aLo, aHi, b, bLo, bHi, at(h), out);
    addIf(a, aLo, aHi, b, bLo, bHi, at(-h), out);
}
} // namespace

void meetPieces(const CurvePiece& a, double aLo, double aHi, const CurvePiece& b, double bLo, double bHi,
                std::vector<AcGePoint3d>& out)
{
    if (a.kind == CurvePiece::kLine && b.kind == CurvePiece::kLine)
        meetLineLine(a, aLo, aHi, b, bLo, bHi, out);
    else if (a.kind == CurvePiece::kLine)
        meetLineArc(a, aLo, aHi, b, bLo, bHi, out);
    else if (b.kind == CurvePiece::kLine)
        meetLineArc(b, bLo, bHi, a, aLo, aHi, out);
    else
        meetArcArc(a, aLo, aHi, b, bLo, bHi, out);
}

// The bulge is the tangent of a quarter of the sweep, positive for counterclockwise. From (0, 0)
// to (2, 0) with bulge 1 the sweep is pi, the centre (1, 0), the radius 1 and the start angle pi,
// so the arc passes through (1, -1).
bool bulgeArc(const AcGePoint2d& p, const AcGePoint2d& q, double bulge, AcGePoint2d& center, double& radius,
              double& startAngle, double& sweep)
{
    AcGeVector2d chord = q - p;
    double d = chord.length();
    // Written as !(d > 0.0) so that a NaN length is refused too.
    if (bulge == 0.0 || !(d > 0.0) || !std::isfinite(bulge))
        return false;
    sweep = 4.0 * std::atan(bulge);
    AcGeVector2d left(-chord.y, chord.x);
    center = p + chord * 0.5 + left * ((1.0 - bulge * bulge) / (4.0 * bulge));
    radius = d * (1.0 + bulge * bulge) / (4.0 * std::fabs(bulge));
    startAngle = std::atan2(p.y - center.y, p.x - center.x);
    return true;
}
} // namespace zhost
