/*
 * Evaluates, edits and measures elliptical arcs and spline curves. An ellipse is a center, a unit
 * normal, a major axis, a ratio and a parameter interval; its minor axis is derived on demand, and
 * a point is center + major·cos t + minor·sin t. A spline is evaluated from control points when it
 * has enough knots for them, and otherwise as a polyline through its fit points. Both classes find
 * closest points with nearestParam, and both turn a distance into a parameter by bisecting their
 * own getDistAtParam. The ellipse integrates its speed for that distance, while the spline adds up
 * chords.
 */
#include "platform/host/curves.h"

#include "platform/host/entprotocol.h"

#include <algorithm>
#include <cmath>
#include <limits>

using zhost::kPi;
using zhost::kTwoPi;

ACRX_DXF_DEFINE_MEMBERS(AcDbEllipse, AcDbCurve, L"ELLIPSE")
ACRX_DXF_DEFINE_MEMBERS(AcDbSpline, AcDbCurve, L"SPLINE")

namespace
{
// Length of a smooth curve between two parameters, by Gauss-Legendre
// quadrature on many small spans.
template <class F> double arcLength(F speed, double a, double b, int spans = 64)
{
    // Nodes and weights of the five-point rule on [-1, 1]. The two tables are paired by index, so
    // they must be changed together.
    static const double x[5] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831,
                                0.9061798459386640};
    static const double w[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889,
                                0.4786286704993665, 0.2369268850561891};
    // The width h keeps its sign: a == b gives 0, and b < a gives a negative length. With the
    // default 64 spans, speed is called 320 times.
    double sum = 0.0, h = (b - a) / spans;
    for (int i = 0; i < spans; ++i)
    {
        double m = a + h * (i + 0.5);
        for (int k = 0; k < 5; ++k)
            sum += w[k] * speed(m + x[k] * h / 2.0);
    }
    // h / 2 scales the rule from [-1, 1] to one span. The weights sum to 2, so a constant speed of
    // 1 adds exactly h for each span.
    return sum * h / 2.0;
}

// The parameter in [lo, hi] nearest to p on a curve, from a scan and a
// golden-section refinement.
template <class F> double nearestParam(F point, const AcGePoint3d& p, double lo, double hi, int samples)
{
    // The scan starts from infinity so that the first finite distance wins. The strict comparison
    // below keeps the lower parameter when two samples are equally near.
    double best = lo, bestD = std::numeric_limits<double>::infinity();
    for (int i = 0; i <= samples; ++i)
    {
        double t = lo + (hi - lo) * i / samples;
        double d = point(t).distanceTo(p);
        if (d < bestD)
        {
            bestD = d;
            best = t;
        }
    }
    // The bracket reaches one sample step to each side of the best sample, cut off at the ends of
    // the range.
    double step = (hi - lo) / samples;
    double a = std::max(lo, best - step), b = std::min(hi, best + step);
    const double gr = 0.6180339887498949;
    // Each pass keeps about 0.618 of the bracket. The width test is relative to the parameter, and
    // the count of 100 ends the loop if rounding keeps the bracket from shrinking that far.
    for (int it = 0; it < 100 && b - a > 1e-15 * (1 + std::fabs(a)); ++it)
    {
        double c = b - gr * (b - a), d = a + gr * (b - a);
        if (point(c).distanceTo(p) < point(d).distanceTo(p))
            b = d;
        else
            a = c;
    }
    // The distance is flat at its minimum: finish on the zero of
    // (P(t) - p) . P'(t), which is not.
    double span = hi - lo;
    // The tangent is a difference quotient: central inside the range, one-sided within h of an
    // end. Dividing by the clipped interval rather than by 2h keeps its length right in both
    // cases.
    auto g = [&](double t)
    {
        double h = 1e-6 * span;
        AcGeVector3d d = (point(std::min(hi, t + h)) - point(std::max(lo, t - h))) /
                         (std::min(hi, t + h) - std::max(lo, t - h));
        return (point(t) - p).dotProduct(d);
    };
    double t0 = (a + b) / 2.0, t1 = t0 + 1e-4 * step;
    double g0 = g(t0), g1 = g(t1);
    // Secant iteration on g. Equal values end it before they become a zero divisor, and a step out
    // of [lo, hi] ends it because a minimum at an end of the range need not have a zero of g
    // inside.
    for (int it = 0; it < 30 && g1 != g0; ++it)
    {
        double t2 = t1 - g1 * (t1 - t0) / (g1 - g0);
        if (!std::isfinite(t2) || t2 < lo || t2 > hi)
            break;
        t0 = t1;
        g0 = g1;
        t1 = t2;
        g1 = g(t1);
        if (std::fabs(t1 - t0) < 1e-15 * (1 + std::fabs(t1)))
            break;
    }
    // A zero of g can also be a farthest point, so the secant result is taken only if it is no
    // farther from p than the golden-section one.
    double golden = (a + b) / 2.0;
    return point(t1).distanceTo(p) <= point(golden).distanceTo(p) ? t1 : golden;
}
} // namespace

// ---------------------------------------------------------------- AcDbEllipse

AcDbEllipse::AcDbEllipse(const AcGePoint3d& center, const AcGeVector3d& unitNormal,
                         const AcGeVector3d& majorAxis, double radiusRatio, double startAngle,
                         double endAngle)
{
    set(center, unitNormal, majorAxis, radiusRatio, startAngle, endAngle);
}

// The checks run before any member is written, so refused input leaves the ellipse as it was. The
// constructor drops the status, so bad arguments there leave the members at their initial values.
Acad::ErrorStatus AcDbEllipse::set(const AcGePoint3d& center, const AcGeVector3d& unitNormal,
                                   const AcGeVector3d& majorAxis, double radiusRatio, double startAngle,
                                   double endAngle)
{
    // The negated comparison also refuses a NaN ratio. A ratio up to 1e-9 above 1 is taken as
    // rounding and cut to 1 below.
    if (majorAxis.isZeroLength() || unitNormal.isZeroLength() || !(radiusRatio > 0.0) ||
        radiusRatio > 1.0 + 1e-9)
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    m_center = center;
    m_normal = unitNormal.normal();
    // The major axis lies in the plane of the normal.
    m_major = majorAxis - m_normal * majorAxis.dotProduct(m_normal);
    if (m_major.isZeroLength())
        m_major = majorAxis;
    m_ratio = std::min(radiusRatio, 1.0);
    // paramAtAngle reads m_ratio, so the ratio has to be stored before either angle is converted.
    m_startParam = paramAtAngle(startAngle);
    // The end is kept above the start. On a circle, angles 3π/2 to π/2 give 4.712 and 1.571, and
    // the end becomes 7.854. A sweep of a full turn is tested on the angles themselves, because
    // the two converted parameters would coincide.
    double e = paramAtAngle(endAngle);
    if (std::fabs(endAngle - startAngle) >= kTwoPi - 1e-12)
        e = m_startParam + kTwoPi;
    else if (e <= m_startParam)
        e += kTwoPi;
    m_endParam = e;
    return Acad::eOk;
}

// Computed from the other fields at each call, so it can't fall out of step with them. Its length
// is the major radius times m_ratio, as m_normal is a unit vector perpendicular to m_major.
AcGeVector3d AcDbEllipse::minorAxis() const
{
    return m_normal.crossProduct(m_major) * m_ratio;
}

Acad::ErrorStatus AcDbEllipse::setCenter(const AcGePoint3d& c)
{
    ZHOST_WRITE();
    m_center = c;
    return Acad::eOk;
}

// Converts a true angle from the major axis to the ellipse's parameter, where tan p = tan(angle) /
// ratio. With ratio 0.5, an angle of 45° gives atan2(0.7071, 0.3536) = 1.107, about 63.4°. atan2
// keeps the quadrant that a plain division would lose.
double AcDbEllipse::paramAtAngle(double angle) const
{
    double p = std::atan2(std::sin(angle), m_ratio * std::cos(angle));
    return zhost::normalizeAngle(p);
}

// A full ellipse stays full and only its seam moves. An arc keeps its end point: for an arc from 1
// to 2, a new start of 3 puts the end at 2 + 2π = 8.283.
Acad::ErrorStatus AcDbEllipse::setStartParam(double p)
{
    if (!std::isfinite(p))
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    // The old span has to be read before m_startParam is overwritten, since it decides whether the
    // ellipse was full.
    double span = m_endParam - m_startParam;
    m_startParam = zhost::normalizeAngle(p);
    if (span >= kTwoPi - 1e-12)
        m_endParam = m_startParam + kTwoPi;
    else
    {
        double e = zhost::normalizeAngle(m_endParam);
        m_endParam = e <= m_startParam ? e + kTwoPi : e;
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::setEndParam(double p)
{
    if (!std::isfinite(p))
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    // A full turn is caught before p is normalized, because start + 2π would fold back onto the
    // start and rounding could then leave an arc of almost no length.
    if (p - m_startParam >= kTwoPi - 1e-12 && p - m_startParam <= kTwoPi + 1e-12)
    {
        m_endParam = m_startParam + kTwoPi;
        return Acad::eOk;
    }
    // An end at or below the start is lifted by a turn: with start 1, p = 0.5 becomes 6.783.
    // Passing the start itself therefore gives a full ellipse.
    double e = zhost::normalizeAngle(p);
    m_endParam = e <= m_startParam + 1e-14 ? e + kTwoPi : e;
    return Acad::eOk;
}

bool AcDbEllipse::isClosed() const
{
    return m_endParam - m_startParam >= kTwoPi - 1e-9;
}

Acad::ErrorStatus AcDbEllipse::getStartParam(double& param) const
{
    param = m_startParam;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::getEndParam(double& param) const
{
    param = m_endParam;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::getStartPoint(AcGePoint3d& point) const
{
    return getPointAtParam(m_startParam, point);
}

Acad::ErrorStatus AcDbEllipse::getEndPoint(AcGePoint3d& point) const
{
    return getPointAtParam(m_endParam, point);
}

// A parameter up to 1e-9 outside the interval is accepted and evaluated where it stands, not
// clamped. On failure the output point is left alone.
Acad::ErrorStatus AcDbEllipse::getPointAtParam(double param, AcGePoint3d& point) const
{
    double eps = 1e-9;
    if (!std::isfinite(param) || param < m_startParam - eps || param > m_endParam + eps)
        return Acad::eInvalidInput;
    point = m_center + m_major * std::cos(param) + minorAxis() * std::sin(param);
    return Acad::eOk;
}

// Unlike getPointAtParam, this accepts parameters outside the arc. The length of this vector is
// the speed that getDistAtParam integrates.
Acad::ErrorStatus AcDbEllipse::getFirstDeriv(double param, AcGeVector3d& deriv) const
{
    deriv = m_major * -std::sin(param) + minorAxis() * std::cos(param);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::getSecondDeriv(double param, AcGeVector3d& deriv) const
{
    // The second derivative is the vector from the point back to the center.
    deriv = (m_major * std::cos(param) + minorAxis() * std::sin(param)) * -1.0;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::getDistAtParam(double param, double& dist) const
{
    if (!std::isfinite(param) || param < m_startParam - 1e-9 || param > m_endParam + 1e-9)
        return Acad::eInvalidInput;
    AcGeVector3d M = m_major, m = minorAxis();
    // Clamping makes a parameter just before the start give 0 rather than a small negative length.
    dist = arcLength([&](double t) { return (M * -std::sin(t) + m * std::cos(t)).length(); }, m_startParam,
                     std::clamp(param, m_startParam, m_endParam));
    return Acad::eOk;
}

// Length grows with the parameter, so bisection finds the answer: 80 halvings take the interval
// down to rounding level. A distance slightly beyond the total, within eps, ends up at the end
// parameter.
Acad::ErrorStatus AcDbEllipse::getParamAtDist(double dist, double& param) const
{
    double total = 0;
    getDistAtParam(m_endParam, total);
    double eps = 1e-9 * (1 + total);
    if (!std::isfinite(dist) || dist < -eps || dist > total + eps)
        return Acad::eInvalidInput;
    double lo = m_startParam, hi = m_endParam;
    for (int i = 0; i < 80; ++i)
    {
        double mid = (lo + hi) / 2, d = 0;
        getDistAtParam(mid, d);
        (d < dist ? lo : hi) = mid;
    }
    param = (lo + hi) / 2;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::getClosestPointTo(const AcGePoint3d& point, AcGePoint3d& closest,
                                                 bool extend) const
{
    AcGeVector3d M = m_major, m = minorAxis();
    auto at = [&](double t) { return m_center + M * std::cos(t) + m * std::sin(t); };
    // With extend, the whole ellipse is searched instead of the arc. Over a full turn, the 720
    // samples are half a degree apart.
    double lo = extend ? 0.0 : m_startParam, hi = extend ? kTwoPi : m_endParam;
    closest = at(nearestParam(at, point, lo, hi, 720));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::getParamAtPoint(const AcGePoint3d& point, double& param) const
{
    AcGeVector3d M = m_major, m = minorAxis();
    auto at = [&](double t) { return m_center + M * std::cos(t) + m * std::sin(t); };
    double t = nearestParam(at, point, m_startParam, m_endParam, 720);
    // nearestParam gives a parameter for any point, however far away, so this distance test is
    // what decides whether the point is on the arc.
    if (at(t).distanceTo(point) > 1e3 * zhost::onCurveTol(point))
        return Acad::eInvalidInput;
    param = t;
    return Acad::eOk;
}

// Appends one clone per piece to out: N distinct inner cuts give N + 1 pieces of an open arc, and
// N cuts give N pieces of a closed ellipse. All parameters are checked before the first append, so
// an error leaves out unchanged.
Acad::ErrorStatus AcDbEllipse::getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& out) const
{
    std::vector<double> cuts;
    const double eps = 1e-9;
    for (double p : params)
    {
        if (!std::isfinite(p))
            return Acad::eInvalidInput;
        // A parameter given one turn too low is lifted once: on an arc from 5 to 8, 1 becomes
        // 7.283 and is accepted.
        double q = p;
        if (q < m_startParam - eps)
            q += kTwoPi;
        if (q < m_startParam - eps || q > m_endParam + eps)
            return Acad::eInvalidInput;
        // Cuts at the ends of an open arc are dropped, as they would make empty pieces. On a
        // closed ellipse the seam is a real cut, and fmod folds start + 2π back onto the start so
        // that it counts once.
        if (isClosed() || (q > m_startParam + eps && q < m_endParam - eps))
            cuts.push_back(std::fmod(q - m_startParam, kTwoPi) + m_startParam);
    }
    // unique compares neighbours only, so the cuts must be sorted first.
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end(), [&](double a, double b) { return b - a <= eps; }),
               cuts.end());
    std::vector<std::pair<double, double>> spans;
    if (isClosed())
    {
        if (cuts.empty())
        {
            out.append(zhost::cloneOf(this));
            return Acad::eOk;
        }
        // The last piece runs across the seam to the first cut one turn later: cuts at 1 and 4
        // give 1 to 4 and 4 to 7.283. A single cut gives one full ellipse that starts there.
        for (size_t i = 0; i < cuts.size(); ++i)
            spans.emplace_back(cuts[i], i + 1 < cuts.size() ? cuts[i + 1] : cuts[0] + kTwoPi);
    }
    else
    {
        cuts.insert(cuts.begin(), m_startParam);
        cuts.push_back(m_endParam);
        for (size_t i = 0; i + 1 < cuts.size(); ++i)
            spans.emplace_back(cuts[i], cuts[i + 1]);
    }
    for (auto [a, b] : spans)
    {
        AcDbEllipse* e = zhost::cloneOf(this);
        // The end is rebuilt from the width instead of being normalized by itself, which keeps it
        // above the start: a piece from 7 to 8 is stored as 0.717 to 1.717.
        e->m_startParam = zhost::normalizeAngle(a);
        e->m_endParam = e->m_startParam + (b - a);
        out.append(e);
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::getArea(double& area) const
{
    double a = m_major.length(), b = a * m_ratio;
    double span = m_endParam - m_startParam;
    // For an arc this is the area between the arc and its chord. A half ellipse has span π and
    // sine 0, which gives π·a·b / 2.
    area = isClosed() ? kPi * a * b : a * b / 2.0 * (span - std::sin(span));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEllipse::getGeomExtents(AcDbExtents& extents) const
{
    if (isNull())
        return Acad::eInvalidExtents;
    AcDbExtents e;
    AcGePoint3d p;
    getStartPoint(p);
    e.addPoint(p);
    getEndPoint(p);
    e.addPoint(p);
    AcGeVector3d M = m_major, m = minorAxis();
    for (unsigned k = 0; k < 3; ++k)
    {
        // Neither axis has a part in this coordinate, so it is constant along the curve and the
        // end points already cover it.
        if (M[k] == 0.0 && m[k] == 0.0)
            continue;
        // Coordinate k is M[k]·cos t + m[k]·sin t plus a constant. It peaks at this angle and is
        // lowest half a turn away.
        double th = std::atan2(m[k], M[k]);
        for (double cand : {th, th + kPi, th - kPi, th + kTwoPi, th + 3 * kPi})
            if (cand >= m_startParam - 1e-12 && cand <= m_endParam + 1e-12)
                e.addPoint(m_center + M * std::cos(cand) + m * std::sin(cand));
    }
    extents = e;
    return Acad::eOk;
}

// A general matrix may leave the images of the two axes oblique, so they are passed as conjugate
// half-diameters and ellipseFromConjugate builds a new ellipse from them. Parallel images mean
// that the ellipse was flattened to a line, which is refused.
Acad::ErrorStatus AcDbEllipse::transformBy(const AcGeMatrix3d& xform)
{
    AcGeVector3d u = xform * m_major, v = xform * minorAxis();
    if (u.crossProduct(v).isZeroLength())
        return Acad::eCannotScaleNonUniformly;
    AcDbEllipse* e = zhost::ellipseFromConjugate(xform * m_center, u, v, m_startParam, m_endParam, nullptr);
    if (!e)
        return Acad::eDegenerateGeometry;
    // Write access is tested by hand here so that the temporary ellipse is deleted whether or not
    // the change goes ahead.
    Acad::ErrorStatus es = assertWriteEnabled();
    if (es == Acad::eOk)
    {
        m_center = e->m_center;
        m_normal = e->m_normal;
        m_major = e->m_major;
        m_ratio = e->m_ratio;
        m_startParam = e->m_startParam;
        m_endParam = e->m_endParam;
    }
    delete e;
    return es;
}

void AcDbEllipse::zhostSample(std::vector<AcGePoint3d>& points, int perSpan) const
{
    // At least 16 intervals, so 17 points; perSpan 8 gives 32 intervals and 33 points. Both ends
    // are included, and the points are even in parameter, not in distance.
    int n = std::max(16, perSpan * 4);
    AcGeVector3d M = m_major, m = minorAxis();
    for (int i = 0; i <= n; ++i)
    {
        double t = m_startParam + (m_endParam - m_startParam) * i / n;
        points.push_back(m_center + M * std::cos(t) + m * std::sin(t));
    }
}

// ---------------------------------------------------------------- AcDbSpline

AcDbSpline::AcDbSpline(int degree, const AcGePoint3dArray& controlPoints, const AcGeDoubleArray& knots,
                       bool periodic)
    : m_degree(std::max(1, degree))
{
    for (const AcGePoint3d& p : controlPoints)
        m_ctrl.push_back(p);
    int n = static_cast<int>(m_ctrl.size());
    if (!knots.isEmpty())
        for (double k : knots)
            m_knots.push_back(k);
    else if (n > 0)
    {
        // Clamped and uniform: degree+1 zeros, inner knots, degree+1 ends.
        int p = std::min(m_degree, n - 1);
        // The degree is lowered if there are too few points: three points with degree 3 become
        // degree 2. Knots supplied by the caller leave the degree as given.
        m_degree = std::max(1, p);
        // Six points of degree 3 have two inner knots, 1/3 and 2/3, for 4 + 2 + 4 = 10 knots,
        // which is points + degree + 1.
        int inner = n - m_degree - 1;
        for (int i = 0; i <= m_degree; ++i)
            m_knots.push_back(0.0);
        for (int i = 1; i <= inner; ++i)
            m_knots.push_back(double(i) / (inner + 1));
        for (int i = 0; i <= m_degree; ++i)
            m_knots.push_back(1.0);
    }
    if (periodic)
        m_flags |= 2;
    if (n > 1 && m_ctrl.front().isEqualTo(m_ctrl.back()))
        m_flags |= 1;
}

// The ends are evaluated first, so a spline with nothing to evaluate is reported open even if its
// flag is set.
bool AcDbSpline::isClosed() const
{
    AcGePoint3d s, e;
    if (getStartPoint(s) != Acad::eOk || getEndPoint(e) != Acad::eOk)
        return false;
    return (m_flags & 1) != 0 || s.isEqualTo(e);
}

Acad::ErrorStatus AcDbSpline::getControlPointAt(int index, AcGePoint3d& point) const
{
    if (index < 0 || index >= numControlPoints())
        return Acad::eInvalidIndex;
    point = m_ctrl[index];
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::setControlPointAt(int index, const AcGePoint3d& point)
{
    if (index < 0 || index >= numControlPoints())
        return Acad::eInvalidIndex;
    ZHOST_WRITE();
    m_ctrl[index] = point;
    return Acad::eOk;
}

namespace
{
// de Boor's algorithm on homogeneous points.
bool evalSpline(int p, const std::vector<double>& U, const std::vector<AcGePoint3d>& P,
                const std::vector<double>& W, double t, AcGePoint3d& out)
{
    // n points of degree p need n + p + 1 knots. The callers make the same test before they choose
    // this path over the fit points.
    int n = static_cast<int>(P.size());
    if (n == 0 || static_cast<int>(U.size()) < n + p + 1 || p < 1)
        return false;
    double lo = U[p], hi = U[n];
    t = std::clamp(t, lo, hi);
    // Finds the knot span that holds t. The stop at n - 1 makes t == U[n] use the last span
    // instead of running past it.
    int k = p;
    while (k < n - 1 && t >= U[k + 1])
        ++k;
    struct H
    {
        double x, y, z, w;
    };
    // Only the p + 1 control points from k - p to k affect this span. Coordinates are multiplied
    // by their weights; a weight list of the wrong length is ignored and all weights count as 1.
    std::vector<H> d(p + 1);
    for (int j = 0; j <= p; ++j)
    {
        const AcGePoint3d& c = P[j + k - p];
        double w = W.size() == P.size() ? W[j + k - p] : 1.0;
        d[j] = {c.x * w, c.y * w, c.z * w, w};
    }
    // j runs downward because each step needs d[j - 1] from the previous round, before it is
    // overwritten.
    for (int r = 1; r <= p; ++r)
        for (int j = p; j >= r; --j)
        {
            // Repeated knots can make the divisor zero; a = 0 then takes the left point.
            double den = U[j + 1 + k - r] - U[j + k - p];
            double a = den != 0 ? (t - U[j + k - p]) / den : 0.0;
            d[j] = {(1 - a) * d[j - 1].x + a * d[j].x, (1 - a) * d[j - 1].y + a * d[j].y,
                    (1 - a) * d[j - 1].z + a * d[j].z, (1 - a) * d[j - 1].w + a * d[j].w};
        }
    if (d[p].w == 0)
        return false;
    out.set(d[p].x / d[p].w, d[p].y / d[p].w, d[p].z / d[p].w);
    return true;
}
} // namespace

// Control points win over fit points when both are there. getEndParam and getPointAtParam choose
// by the same test, and the three must stay in step or the range would belong to another curve.
Acad::ErrorStatus AcDbSpline::getStartParam(double& param) const
{
    if (!m_ctrl.empty() && static_cast<int>(m_knots.size()) >= numControlPoints() + m_degree + 1)
    {
        param = m_knots[m_degree];
        return Acad::eOk;
    }
    if (m_fit.size() > 1)
    {
        param = 0.0;
        return Acad::eOk;
    }
    return Acad::eDegenerateGeometry;
}

Acad::ErrorStatus AcDbSpline::getEndParam(double& param) const
{
    if (!m_ctrl.empty() && static_cast<int>(m_knots.size()) >= numControlPoints() + m_degree + 1)
    {
        // The range ends at the knot whose index is the number of control points: with the ten
        // knots for six points of degree 3, that is m_knots[6] = 1.
        param = m_knots[m_ctrl.size()];
        return Acad::eOk;
    }
    if (m_fit.size() > 1)
    {
        // Each fit segment is one unit of parameter, so four fit points run from 0 to 3.
        param = static_cast<double>(m_fit.size() - 1);
        return Acad::eOk;
    }
    return Acad::eDegenerateGeometry;
}

Acad::ErrorStatus AcDbSpline::getPointAtParam(double param, AcGePoint3d& point) const
{
    double s = 0, e = 0;
    if (getStartParam(s) != Acad::eOk || getEndParam(e) != Acad::eOk)
        return Acad::eDegenerateGeometry;
    double eps = 1e-9 * (1 + std::fabs(e));
    if (!std::isfinite(param) || param < s - eps || param > e + eps)
        return Acad::eInvalidInput;
    if (!m_ctrl.empty() && static_cast<int>(m_knots.size()) >= numControlPoints() + m_degree + 1)
        return evalSpline(m_degree, m_knots, m_ctrl, m_weights, param, point) ? Acad::eOk
                                                                              : Acad::eDegenerateGeometry;
    // Fit points only: the polyline through them.
    double t = std::clamp(param, s, e);
    // The cap lets the last parameter use the last segment: with four points, t = 3 gives i = 2
    // and u = 1, which is the final point.
    size_t i = std::min(static_cast<size_t>(t), m_fit.size() - 2);
    double u = t - i;
    point = m_fit[i] + (m_fit[i + 1] - m_fit[i]) * u;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getStartPoint(AcGePoint3d& point) const
{
    double s = 0;
    Acad::ErrorStatus es = getStartParam(s);
    return es == Acad::eOk ? getPointAtParam(s, point) : es;
}

Acad::ErrorStatus AcDbSpline::getEndPoint(AcGePoint3d& point) const
{
    double e = 0;
    Acad::ErrorStatus es = getEndParam(e);
    return es == Acad::eOk ? getPointAtParam(e, point) : es;
}

void AcDbSpline::zhostSample(std::vector<AcGePoint3d>& points, int perSpan) const
{
    double s = 0, e = 0;
    if (getStartParam(s) != Acad::eOk || getEndParam(e) != Acad::eOk)
        return;
    // Six control points of degree 3 make three spans, so perSpan 32 gives 96 intervals.
    int spans = std::max(1, numControlPoints() - m_degree);
    int n = std::max(8, spans * std::max(4, perSpan));
    for (int i = 0; i <= n; ++i)
    {
        AcGePoint3d p;
        if (getPointAtParam(s + (e - s) * i / n, p) == Acad::eOk)
            points.push_back(p);
    }
}

// The extend argument has no effect: the search stays between the start and end parameters.
Acad::ErrorStatus AcDbSpline::getClosestPointTo(const AcGePoint3d& point, AcGePoint3d& closest, bool) const
{
    double s = 0, e = 0;
    if (getStartParam(s) != Acad::eOk || getEndParam(e) != Acad::eOk)
        return Acad::eDegenerateGeometry;
    auto at = [&](double t)
    {
        AcGePoint3d p;
        getPointAtParam(t, p);
        return p;
    };
    closest = at(nearestParam(at, point, s, e, 64 * std::max(1, numControlPoints())));
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getParamAtPoint(const AcGePoint3d& point, double& param) const
{
    double s = 0, e = 0;
    if (getStartParam(s) != Acad::eOk || getEndParam(e) != Acad::eOk)
        return Acad::eDegenerateGeometry;
    auto at = [&](double t)
    {
        AcGePoint3d p;
        getPointAtParam(t, p);
        return p;
    };
    double t = nearestParam(at, point, s, e, 64 * std::max(1, numControlPoints()));
    if (at(t).distanceTo(point) > 1e3 * zhost::onCurveTol(point))
        return Acad::eInvalidInput;
    param = t;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getDistAtParam(double param, double& dist) const
{
    double s = 0, e = 0;
    if (getStartParam(s) != Acad::eOk || getEndParam(e) != Acad::eOk)
        return Acad::eDegenerateGeometry;
    if (!std::isfinite(param) || param < s - 1e-9 || param > e + 1e-9)
        return Acad::eInvalidInput;
    // The length is a sum of 512 chords, evenly spaced in parameter from the start to the
    // requested point.
    int n = 512;
    dist = 0;
    AcGePoint3d prev;
    getPointAtParam(s, prev);
    for (int i = 1; i <= n; ++i)
    {
        AcGePoint3d p;
        getPointAtParam(s + (std::clamp(param, s, e) - s) * i / n, p);
        dist += p.distanceTo(prev);
        prev = p;
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getParamAtDist(double dist, double& param) const
{
    double s = 0, e = 0, total = 0;
    if (getStartParam(s) != Acad::eOk || getEndParam(e) != Acad::eOk)
        return Acad::eDegenerateGeometry;
    getDistAtParam(e, total);
    // The absolute part of the tolerance still admits rounding when the total length is zero.
    if (!std::isfinite(dist) || dist < -1e-9 || dist > total * (1 + 1e-9) + 1e-9)
        return Acad::eInvalidInput;
    double lo = s, hi = e;
    // Each halving measures the curve again from its start, so one call costs about 60 × 512 point
    // evaluations.
    for (int i = 0; i < 60; ++i)
    {
        double mid = (lo + hi) / 2, d = 0;
        getDistAtParam(mid, d);
        (d < dist ? lo : hi) = mid;
    }
    param = (lo + hi) / 2;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::getGeomExtents(AcDbExtents& extents) const
{
    // Measured from points on the curve, since control points may lie well outside it.
    std::vector<AcGePoint3d> pts;
    zhostSample(pts, 32);
    if (pts.empty())
        return Acad::eInvalidExtents;
    extents = AcDbExtents();
    for (const AcGePoint3d& p : pts)
        extents.addPoint(p);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSpline::transformBy(const AcGeMatrix3d& xform)
{
    ZHOST_WRITE();
    // Moving the control points moves the curve with them, so knots and weights need no change.
    for (AcGePoint3d& p : m_ctrl)
        p = xform * p;
    for (AcGePoint3d& p : m_fit)
        p = xform * p;
    m_startTangent = xform * m_startTangent;
    m_endTangent = xform * m_endTangent;
    m_normal = zhost::transformNormal(xform, m_normal);
    return Acad::eOk;
}
