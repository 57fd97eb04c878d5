/*
 * Answers curve queries for the entity classes and edits, offsets and splits lines, circles, arcs,
 * construction lines and rays. Each of these classes describes itself through zhostCurveGeom as
 * line and arc pieces, and the AcDbCurve methods build that description afresh on each call, find
 * the piece and t, and read the answer there. Curves without pieces fall back on sample points
 * where a method allows it. Intersection flattens both entities into ranged pieces and tests each
 * pair. Circles and arcs keep their centre in the coordinate system of their normal, so centre and
 * normal must change together.
 */
#include "platform/host/curves.h"

#include "platform/host/dxfattr.h"
#include "platform/host/entprotocol.h"
#include "platform/host/entities.h"

#include <algorithm>
#include <cmath>
#include <limits>

using zhost::CurveGeom;
using zhost::CurvePiece;
using zhost::kPi;
using zhost::kTwoPi;

namespace
{
constexpr double kInf = std::numeric_limits<double>::infinity();

// Sorted cut parameters strictly inside (lo, hi), repeated ones merged.
std::vector<double> interiorCuts(const AcGeDoubleArray& params, double lo, double hi, bool keepLo)
{
    std::vector<double> cuts;
    // The tolerance grows with the size of the range: for 0 to 100 it is about 1e-7.
    double eps = 1e-9 * (1.0 + std::max(std::fabs(lo), std::fabs(hi)));
    for (double p : params)
    {
        // keepLo is for closed curves, where lo is a real cut and hi is the same point. On a full
        // circle, parameters 2pi and 1 become the cuts 0 and 1.
        if (keepLo ? (p >= lo - eps && p < hi - eps) : (p > lo + eps && p < hi - eps))
            cuts.push_back(std::max(p, lo));
        else if (keepLo && std::fabs(p - hi) <= eps)
            cuts.push_back(lo);
    }
    std::sort(cuts.begin(), cuts.end());
    // Cuts closer than eps to the last one kept are dropped, since they would give segments of
    // practically no length.
    std::vector<double> out;
    for (double c : cuts)
        if (out.empty() || c - out.back() > eps)
            out.push_back(c);
    return out;
}

// Not-a-number and infinite values fail as well; an empty list passes.
bool paramsInRange(const AcGeDoubleArray& params, double lo, double hi)
{
    double eps = 1e-9 * (1.0 + std::max(std::fabs(lo), std::fabs(hi)));
    for (double p : params)
        if (!std::isfinite(p) || p < lo - eps || p > hi + eps)
            return false;
    return true;
}

} // namespace

// ---------------------------------------------------------------- shared helpers

namespace zhost
{
// Transforms the two in-plane axes and crosses them instead of transforming the normal itself.
// Mirroring X with normal Z turns the axes into -X and Y, so the new normal is -Z and curves still
// run counterclockwise about it.
AcGeVector3d transformNormal(const AcGeMatrix3d& m, const AcGeVector3d& normal)
{
    AcGeVector3d x, y;
    ocsAxes(normal, x, y);
    AcGeVector3d n = (m * x).crossProduct(m * y);
    // The transform flattened the plane to a line or a point, so there is no new normal and the
    // old one is kept.
    if (n.isZeroLength())
        return normal;
    return n.normal();
}

// Tells whether a circle in this plane stays a circle: both axes must grow alike and stay
// perpendicular. What happens along the normal does not count, so scaling by (2, 2, 5) with normal
// Z passes with scale 2, while (2, 3, 1) fails. scale is written even when the answer is false.
bool inPlaneUniform(const AcGeMatrix3d& m, const AcGeVector3d& normal, double& scale)
{
    AcGeVector3d x, y;
    ocsAxes(normal, x, y);
    AcGeVector3d mx = m * x, my = m * y;
    double lx = mx.length(), ly = my.length();
    scale = lx;
    if (!(lx > 0) || !(ly > 0))
        return false;
    return std::fabs(lx - ly) <= 1e-9 * std::max(lx, ly) && std::fabs(mx.dotProduct(my)) <= 1e-9 * lx * ly;
}

// dir need not have unit length, and any part of it along the normal drops out of the two
// products.
double angleInOcs(const AcGeVector3d& dir, const AcGeVector3d& normal)
{
    AcGeVector3d x, y;
    ocsAxes(normal, x, y);
    return normalizeAngle(std::atan2(dir.dotProduct(y), dir.dotProduct(x)));
}

// Builds an ellipse from two radius vectors that need not be perpendicular, such as the
// transformed axes of a circle. The caller owns the result; null means the vectors collapsed to a
// line. source may be null and otherwise lends its properties.
AcDbEllipse* ellipseFromConjugate(const AcGePoint3d& c, const AcGeVector3d& u, const AcGeVector3d& v,
                                  double t0, double t1, const AcDbEntity* source)
{
    // Principal axes of c + u cos t + v sin t.
    double t = 0.5 * std::atan2(2.0 * u.dotProduct(v), u.dotProduct(u) - v.dotProduct(v));
    AcGeVector3d a = u * std::cos(t) + v * std::sin(t);
    AcGeVector3d b = u * (-std::sin(t)) + v * std::cos(t);
    double shift = t;
    // a must be the longer axis. Swapping with one sign changed keeps a x b pointing the same way,
    // and the parameter moves by a quarter turn to match.
    if (a.length() < b.length())
    {
        AcGeVector3d na = b, nb = a * -1.0;
        a = na;
        b = nb;
        shift += kPi / 2.0;
    }
    AcGeVector3d n = a.crossProduct(b);
    if (n.isZeroLength() || a.isZeroLength())
        return nullptr;
    double ratio = std::min(1.0, b.length() / a.length());
    auto* e = new AcDbEllipse();
    bool full = std::fabs(t1 - t0) >= kTwoPi - 1e-12;
    // The angles t0 and t1 belong to u and v, so they are shifted to count from a. With u = (2, 0,
    // 0) and v = (0, 3, 0) the long axis is v and shift is pi/2; t0 = 0 becomes -pi/2, the same as
    // 3pi/2, where the ellipse passes through u again.
    double s = full ? 0.0 : normalizeAngle(t0 - shift);
    double f = full ? kTwoPi : s + (t1 - t0);
    e->set(c, n.normal(), a, ratio, 0.0, kTwoPi);
    e->setStartParam(s);
    e->setEndParam(f);
    if (source)
        e->setPropertiesFrom(source);
    return e;
}

// Adds the two ends and, for an arc, the points where a coordinate turns back. Open ends of lines
// are not considered, so callers must keep unbounded pieces out.
void addPieceExtents(const CurvePiece& c, AcDbExtents& ext)
{
    ext.addPoint(c.pointAt(0.0));
    ext.addPoint(c.pointAt(1.0));
    if (c.kind != CurvePiece::kArc || c.sweep == 0.0)
        return;
    for (unsigned k = 0; k < 3; ++k)
    {
        // Along the circle this coordinate varies as A cos + B sin, which peaks at atan2(B, A) and
        // is lowest half a turn later. If both are zero the coordinate is constant.
        double A = c.radius * c.xAxis[k], B = c.radius * c.yAxis[k];
        if (A == 0.0 && B == 0.0)
            continue;
        double th = std::atan2(B, A);
        for (double cand : {th, th + kPi})
        {
            // Counts only if the sweep reaches it. A unit arc from 0 to pi reaches its Y peak at
            // pi/2, so (0, 1) is added, but not the low point at 3pi/2.
            double rel = normalizeAngle((c.sweep > 0 ? 1.0 : -1.0) * (cand - c.startAngle));
            if (rel <= std::fabs(c.sweep) + 1e-12)
                ext.addPoint(c.pointAt(rel / std::fabs(c.sweep)));
        }
    }
}

void deleteEntities(AcDbVoidPtrArray& ents)
{
    // The array holds untyped pointers; without the cast back to AcDbEntity no destructor could
    // run.
    for (void* p : ents)
        delete static_cast<AcDbEntity*>(p);
    ents.removeAll();
}

// Appends the entity's outline to out as pieces with their ranges of t. extend frees the first and
// last piece of an open curve; other entities ignore it. Nested entities are followed until depth
// exceeds 8, which ends endless nesting.
void collectPieces(const AcDbEntity* ent, bool extend, std::vector<RangedPiece>& out, int depth)
{
    if (!ent || depth > 8)
        return;
    if (const auto* curve = AcDbCurve::cast(ent))
    {
        CurveGeom g;
        if (curve->zhostCurveGeom(g))
        {
            size_t n = g.pieces.size();
            for (size_t k = 0; k < n; ++k)
            {
                RangedPiece r;
                r.piece = g.pieces[k];
                r.lo = r.piece.openStart ? -kInf : 0.0;
                r.hi = r.piece.openEnd ? kInf : 1.0;
                if (extend && !g.closed)
                {
                    if (k == 0)
                        r.lo = -kInf;
                    if (k + 1 == n)
                        r.hi = kInf;
                }
                out.push_back(r);
            }
            return;
        }
        std::vector<AcGePoint3d> pts;
        // No exact pieces, so the curve is replaced by the chords between its sample points, and
        // intersections found on them are approximate.
        curve->zhostSample(pts, 64);
        for (size_t k = 0; k + 1 < pts.size(); ++k)
            out.push_back({CurvePiece::line(pts[k], pts[k + 1], 0, 1), 0.0, 1.0});
        return;
    }
    if (const auto* solid = AcDbSolid::cast(ent))
    {
        AcGePoint3d p[4];
        for (int i = 0; i < 4; ++i)
            solid->getPointAt(i, p[i]);
        // The corners of a solid are stored in zigzag order, so the outline runs 0, 1, 3, 2. Edges
        // of zero length, as when two corners coincide, are left out.
        const int order[5] = {0, 1, 3, 2, 0};
        for (int i = 0; i < 4; ++i)
            if (p[order[i]].distanceTo(p[order[i + 1]]) > 0)
                out.push_back({CurvePiece::line(p[order[i]], p[order[i + 1]], 0, 1), 0.0, 1.0});
        return;
    }
    if (const auto* text = AcDbText::cast(ent))
    {
        AcGePoint3d box[4];
        text->zhostBox(box);
        for (int i = 0; i < 4; ++i)
            out.push_back({CurvePiece::line(box[i], box[(i + 1) % 4], 0, 1), 0.0, 1.0});
        return;
    }
    // Anything else is taken apart and its parts collected in turn. The pieces are copies, so the
    // parts can be deleted afterwards, and they are deleted even if explode fails after adding
    // some.
    AcDbVoidPtrArray parts;
    if (ent->explode(parts) == Acad::eOk)
        for (void* p : parts)
            collectPieces(static_cast<AcDbEntity*>(p), false, out, depth + 1);
    deleteEntities(parts);
}
} // namespace zhost

// ---------------------------------------------------------------- AcDbCurve

ACRX_NO_CONS_DEFINE_MEMBERS(AcDbCurve, AcDbEntity)

bool AcDbCurve::zhostCurveGeom(CurveGeom&) const
{
    // The answer of a curve that has no line and arc form; the methods below then report
    // eNotApplicable or turn to sample points.
    return false;
}

// Appends the points of a chain of pieces. A line needs its two ends, an arc at least four steps.
void AcDbCurve::zhostSample(std::vector<AcGePoint3d>& points, int perSpan) const
{
    CurveGeom g;
    if (!zhostCurveGeom(g))
        return;
    for (const CurvePiece& c : g.pieces)
    {
        int n = c.kind == CurvePiece::kLine ? 1 : std::max(4, perSpan);
        // Later pieces skip their first point because the piece before has already added it. The
        // list must therefore be empty on entry, or the very first point is lost.
        for (int i = points.empty() ? 0 : 1; i <= n; ++i)
            points.push_back(c.pointAt(double(i) / n));
    }
}

bool AcDbCurve::isClosed() const
{
    CurveGeom g;
    return zhostCurveGeom(g) && g.closed;
}

Acad::ErrorStatus AcDbCurve::getStartParam(double& param) const
{
    CurveGeom g;
    if (!zhostCurveGeom(g))
        return Acad::eNotApplicable;
    if (g.empty())
        return Acad::eDegenerateGeometry;
    param = g.startParam();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getEndParam(double& param) const
{
    CurveGeom g;
    if (!zhostCurveGeom(g))
        return Acad::eNotApplicable;
    if (g.empty())
        return Acad::eDegenerateGeometry;
    // A curve that runs on without end has no end parameter, although the piece itself stores a
    // p1.
    if (g.pieces.back().openEnd)
        return Acad::eNotApplicable;
    param = g.endParam();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getStartPoint(AcGePoint3d& point) const
{
    CurveGeom g;
    if (!zhostCurveGeom(g))
        return Acad::eNotApplicable;
    if (g.empty())
        return Acad::eDegenerateGeometry;
    point = g.pieces.front().pointAt(0.0);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getEndPoint(AcGePoint3d& point) const
{
    CurveGeom g;
    if (!zhostCurveGeom(g))
        return Acad::eNotApplicable;
    if (g.empty())
        return Acad::eDegenerateGeometry;
    if (g.pieces.back().openEnd)
        return Acad::eNotApplicable;
    point = g.pieces.back().pointAt(1.0);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getPointAtParam(double param, AcGePoint3d& point) const
{
    CurveGeom g;
    if (!zhostCurveGeom(g))
        return Acad::eNotApplicable;
    // pieceAtParam also gives -1 for a curve without pieces, so the index is valid after the
    // check.
    double t = 0;
    int k = g.pieceAtParam(param, t);
    if (k < 0)
        return Acad::eInvalidInput;
    point = g.pieces[k].pointAt(t);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getDistAtParam(double param, double& dist) const
{
    CurveGeom g;
    if (!zhostCurveGeom(g))
        return Acad::eNotApplicable;
    double t = 0;
    int k = g.pieceAtParam(param, t);
    if (k < 0)
        return Acad::eInvalidInput;
    dist = g.distAtPiece(k, t);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getParamAtDist(double dist, double& param) const
{
    CurveGeom g;
    if (!zhostCurveGeom(g))
        return Acad::eNotApplicable;
    if (g.empty() || !std::isfinite(dist))
        return Acad::eInvalidInput;
    double eps = 1e-9 * (1.0 + std::fabs(dist));
    // A negative distance has a meaning only where the curve runs on before its start.
    if (dist < -eps && !g.pieces.front().openStart)
        return Acad::eInvalidInput;
    double acc = 0.0;
    for (size_t k = 0; k < g.pieces.size(); ++k)
    {
        const CurvePiece& c = g.pieces[k];
        // An unbounded line has no total length to compare with; its length from t = 0 to 1 serves
        // as the unit, so distances beyond it and before it simply scale.
        if (c.isUnbounded())
        {
            param = c.paramAt((dist - acc) / c.length());
            return Acad::eOk;
        }
        double len = c.length();
        // Walks the pieces until the distance falls within one. With lengths 3 and 4, distance 5
        // passes the first piece and lands in the second at t = (5 - 3) / 4 = 0.5. A distance of
        // exactly 3 stays at the end of the first.
        if (dist <= acc + len + eps || k + 1 == g.pieces.size())
        {
            if (dist > acc + len + eps)
                return Acad::eInvalidInput;
            // The clamp removes what eps let through, and a zero-length piece avoids the division.
            double t = len > 0 ? std::clamp((dist - acc) / len, 0.0, 1.0) : 0.0;
            param = c.paramAt(t);
            return Acad::eOk;
        }
        acc += len;
    }
    return Acad::eInvalidInput;
}

Acad::ErrorStatus AcDbCurve::getPointAtDist(double dist, AcGePoint3d& point) const
{
    // Goes through the parameter, so a failure there is passed on unchanged.
    double param = 0;
    Acad::ErrorStatus es = getParamAtDist(dist, param);
    if (es != Acad::eOk)
        return es;
    return getPointAtParam(param, point);
}

Acad::ErrorStatus AcDbCurve::getParamAtPoint(const AcGePoint3d& point, double& param) const
{
    CurveGeom g;
    if (!zhostCurveGeom(g))
        return Acad::eNotApplicable;
    if (g.empty())
        return Acad::eDegenerateGeometry;
    int k = -1;
    double t = 0;
    // The nearest point is taken without extending the curve, and the point counts as on it if the
    // gap is within tolerance. Where a curve crosses itself, the earliest piece gives the
    // parameter.
    AcGePoint3d q = g.closest(point, false, k, t);
    if (k < 0 || q.distanceTo(point) > zhost::onCurveTol(point))
        return Acad::eInvalidInput;
    param = g.pieces[k].paramAt(t);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getDistAtPoint(const AcGePoint3d& point, double& dist) const
{
    CurveGeom g;
    if (!zhostCurveGeom(g))
    {
        // Without pieces the distance is reached by way of the parameter, and the first error is
        // returned.
        double param = 0;
        Acad::ErrorStatus es = getParamAtPoint(point, param);
        return es == Acad::eOk ? getDistAtParam(param, dist) : es;
    }
    if (g.empty())
        return Acad::eDegenerateGeometry;
    int k = -1;
    double t = 0;
    AcGePoint3d q = g.closest(point, false, k, t);
    if (k < 0 || q.distanceTo(point) > zhost::onCurveTol(point))
        return Acad::eInvalidInput;
    // Uses the piece and t directly, so a point on a joint is not looked up a second time by
    // parameter.
    dist = g.distAtPiece(k, t);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getFirstDeriv(double param, AcGeVector3d& deriv) const
{
    CurveGeom g;
    if (!zhostCurveGeom(g))
        return Acad::eNotApplicable;
    double t = 0;
    int k = g.pieceAtParam(param, t);
    if (k < 0)
        return Acad::eInvalidInput;
    const CurvePiece& c = g.pieces[k];
    double dp = c.p1 - c.p0;
    deriv = dp != 0 ? c.derivAt(t) / dp : AcGeVector3d(0, 0, 0);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getSecondDeriv(double param, AcGeVector3d& deriv) const
{
    CurveGeom g;
    if (!zhostCurveGeom(g))
        return Acad::eNotApplicable;
    double t = 0;
    int k = g.pieceAtParam(param, t);
    if (k < 0)
        return Acad::eInvalidInput;
    const CurvePiece& c = g.pieces[k];
    double dp = c.p1 - c.p0;
    // Second derivative, so the span is divided out twice.
    deriv = dp != 0 ? c.deriv2At(t) / (dp * dp) : AcGeVector3d(0, 0, 0);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getClosestPointTo(const AcGePoint3d& point, AcGePoint3d& closest,
                                               bool extend) const
{
    CurveGeom g;
    if (!zhostCurveGeom(g))
        return Acad::eNotApplicable;
    if (g.empty())
        return Acad::eDegenerateGeometry;
    int k = -1;
    double t = 0;
    closest = g.closest(point, extend, k, t);
    return Acad::eOk;
}

// Finds the curve point that looks nearest when viewed along normal. Distances are compared after
// flattening onto the plane across it, but the result is the real point on the curve.
Acad::ErrorStatus AcDbCurve::getClosestPointTo(const AcGePoint3d& point, const AcGeVector3d& normal,
                                               AcGePoint3d& closest, bool extend) const
{
    AcGeVector3d n = normal.normal();
    if (n.isZeroLength())
        return Acad::eInvalidInput;
    auto flat = [&](const AcGePoint3d& p) { return p - n * (p - AcGePoint3d::kOrigin).dotProduct(n); };
    CurveGeom g;
    if (zhostCurveGeom(g) && !g.empty())
    {
        bool ok = true;
        // Seen at a slant an arc looks like an ellipse, which closestT cannot handle, so one such
        // arc sends the whole curve to the sampling below.
        for (const CurvePiece& c : g.pieces)
            if (c.kind == CurvePiece::kArc && !c.normal().isParallelTo(n, AcGeTol(1e-10, 1e-9)))
                ok = false;
        if (ok)
        {
            double bestD = kInf;
            for (size_t k = 0; k < g.pieces.size(); ++k)
            {
                const CurvePiece& c = g.pieces[k];
                double lo = c.openStart ? -kInf : 0.0, hi = c.openEnd ? kInf : 1.0;
                if (extend && !g.closed)
                {
                    if (k == 0)
                        lo = -kInf;
                    if (k + 1 == g.pieces.size())
                        hi = kInf;
                }
                double t;
                if (c.kind == CurvePiece::kLine)
                {
                    // Flattening a line keeps proportions along it, so the t found on the flat
                    // copy is valid on the real piece.
                    CurvePiece f = CurvePiece::line(flat(c.a), flat(c.b), 0, 1);
                    t = f.closestT(flat(point), lo, hi);
                }
                else
                {
                    // Moves the point along the view direction into the arc's own plane, which
                    // leaves its flattened position as it was.
                    AcGePoint3d onPlane = point - n * (point - c.center).dotProduct(n);
                    t = c.closestT(onPlane, lo, hi);
                }
                AcGePoint3d q = c.pointAt(t);
                double d = flat(q).distanceTo(flat(point));
                if (d < bestD)
                {
                    bestD = d;
                    closest = q;
                }
            }
            return Acad::eOk;
        }
    }
    // The result here is the best of the sample points, not the exact nearest point, and extend
    // has no effect.
    std::vector<AcGePoint3d> pts;
    zhostSample(pts, 256);
    if (pts.empty())
        return Acad::eNotApplicable;
    double bestD = kInf;
    for (const AcGePoint3d& q : pts)
        if (double d = flat(q).distanceTo(flat(point)); d < bestD)
        {
            bestD = d;
            closest = q;
        }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::getOffsetCurves(double, AcDbVoidPtrArray&) const
{
    return Acad::eNotApplicable;
}

Acad::ErrorStatus AcDbCurve::getSplitCurves(const AcGeDoubleArray&, AcDbVoidPtrArray&) const
{
    return Acad::eNotApplicable;
}

// Any point off the curve makes the whole call fail with eInvalidInput; parameters found before it
// remain in params.
Acad::ErrorStatus AcDbCurve::paramsOfPoints(const AcGePoint3dArray& points, AcGeDoubleArray& params) const
{
    for (const AcGePoint3d& p : points)
    {
        double param = 0;
        Acad::ErrorStatus es = getParamAtPoint(p, param);
        if (es != Acad::eOk)
            return Acad::eInvalidInput;
        params.append(param);
    }
    return Acad::eOk;
}

// The points are turned into parameters first, so each class needs to split by parameter alone.
Acad::ErrorStatus AcDbCurve::getSplitCurves(const AcGePoint3dArray& points,
                                            AcDbVoidPtrArray& curveSegments) const
{
    AcGeDoubleArray params;
    Acad::ErrorStatus es = paramsOfPoints(points, params);
    if (es != Acad::eOk)
        return es;
    return getSplitCurves(params, curveSegments);
}

// Area enclosed by the pieces, with an open curve closed by a straight chord. Each piece adds its
// share of the integral of x dy - y dx in the curve's plane; the sign is dropped at the end, so
// direction does not matter, but loops turning opposite ways cancel.
Acad::ErrorStatus AcDbCurve::getArea(double& area) const
{
    CurveGeom g;
    if (!zhostCurveGeom(g))
        return Acad::eNotApplicable;
    area = 0.0;
    if (g.empty())
        return Acad::eOk;
    for (const CurvePiece& c : g.pieces)
        if (c.isUnbounded())
            return Acad::eNotApplicable;
    // The plane: an arc's, or the one the points span.
    AcGeVector3d n(0, 0, 0);
    for (const CurvePiece& c : g.pieces)
        if (c.kind == CurvePiece::kArc)
        {
            n = c.normal();
            break;
        }
    if (n.isZeroLength())
    {
        std::vector<AcGePoint3d> pts;
        for (const CurvePiece& c : g.pieces)
            pts.push_back(c.a);
        pts.push_back(g.pieces.back().b);
        for (size_t i = 0; i < pts.size(); ++i)
        {
            const AcGePoint3d& p = pts[i];
            const AcGePoint3d& q = pts[(i + 1) % pts.size()];
            // Sums the edge terms of the polygon, which give its normal even when it has inward
            // corners. Points on one line sum to zero and the area is then 0.
            n +=
                AcGeVector3d((p.y - q.y) * (p.z + q.z), (p.z - q.z) * (p.x + q.x), (p.x - q.x) * (p.y + q.y));
        }
        if (n.isZeroLength())
            return Acad::eOk;
        n.normalize();
    }
    AcGeVector3d X, Y;
    zhost::ocsAxes(n, X, Y);
    // Measuring from the first point keeps the numbers small for curves far from the origin.
    AcGePoint3d o = g.pieces.front().a;
    auto to2 = [&](const AcGePoint3d& p)
    { return AcGePoint2d((p - o).dotProduct(X), (p - o).dotProduct(Y)); };
    double sum = 0.0; // twice the signed area
    for (const CurvePiece& c : g.pieces)
    {
        AcGePoint2d p = to2(c.a), q = to2(c.b);
        if (c.kind == CurvePiece::kLine)
        {
            sum += p.x * q.y - q.x * p.y;
            continue;
        }
        // The integral of x dy - y dx along the arc, in the plane's terms.
        AcGePoint2d cc = to2(c.center);
        // An arc whose normal opposes the plane's turns the other way in plane coordinates, so its
        // start angle and sweep change sign.
        double s = c.normal().dotProduct(n) >= 0 ? 1.0 : -1.0;
        AcGeVector2d ax(c.xAxis.dotProduct(X), c.xAxis.dotProduct(Y));
        // Direction of the arc's own X axis in the plane, from which its angles are counted.
        double base = std::atan2(ax.y, ax.x);
        double th0 = base + s * c.startAngle, th1 = th0 + s * c.sweep;
        double r = c.radius;
        // For a unit arc from 0 to pi the r * r term gives pi and the others vanish, as does the
        // chord, so the area is pi / 2.
        sum += r * cc.x * (std::sin(th1) - std::sin(th0)) - r * cc.y * (std::cos(th1) - std::cos(th0)) +
               r * r * (th1 - th0);
    }
    // The closing chord.
    AcGePoint2d e = to2(g.pieces.back().b), s0 = to2(g.pieces.front().a);
    sum += e.x * s0.y - s0.x * e.y;
    area = std::fabs(sum) / 2.0;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::reverseCurve()
{
    return Acad::eNotApplicable;
}

Acad::ErrorStatus AcDbCurve::getGeomExtents(AcDbExtents& extents) const
{
    CurveGeom g;
    if (!zhostCurveGeom(g))
    {
        std::vector<AcGePoint3d> pts;
        zhostSample(pts, 64);
        // Nothing to measure, so the caller's box is left untouched.
        if (pts.empty())
            return Acad::eInvalidExtents;
        extents = AcDbExtents();
        for (const AcGePoint3d& p : pts)
            extents.addPoint(p);
        return Acad::eOk;
    }
    if (g.empty())
        return Acad::eInvalidExtents;
    // Collected in a local box, so a later unbounded piece can fail the call without leaving half
    // a result.
    AcDbExtents e;
    for (const CurvePiece& c : g.pieces)
    {
        if (c.isUnbounded())
            return Acad::eInvalidExtents;
        zhost::addPieceExtents(c, e);
    }
    extents = e;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCurve::intersectWith(const AcDbEntity* other, AcDb::Intersect type,
                                           AcGePoint3dArray& points, int64_t thisGsMarker,
                                           int64_t otherGsMarker) const
{
    return AcDbEntity::intersectWith(other, type, points, thisGsMarker, otherGsMarker);
}

// Tests each piece of one entity against each piece of the other and appends the points, leaving
// those already in the array. No meeting is not an error: the call still returns eOk.
Acad::ErrorStatus AcDbEntity::intersectWith(const AcDbEntity* other, AcDb::Intersect type,
                                            AcGePoint3dArray& points, int64_t, int64_t) const
{
    if (!other)
        return Acad::eNullObjectPointer;
    // Extending applies separately to each side, and collectPieces honours it for open curves.
    bool extThis = type == AcDb::kExtendThis || type == AcDb::kExtendBoth;
    bool extOther = type == AcDb::kExtendArg || type == AcDb::kExtendBoth;
    std::vector<zhost::RangedPiece> a, b;
    zhost::collectPieces(this, extThis, a);
    zhost::collectPieces(other, extOther, b);
    std::vector<AcGePoint3d> found;
    for (const auto& pa : a)
        for (const auto& pb : b)
            zhost::meetPieces(pa.piece, pa.lo, pa.hi, pb.piece, pb.lo, pb.hi, found);
    // A line through a vertex of a chain is found on both neighbouring pieces. Such repeats differ
    // by rounding, hence ten times the tolerance.
    std::vector<AcGePoint3d> unique;
    for (const AcGePoint3d& p : found)
    {
        bool dup = false;
        for (const AcGePoint3d& q : unique)
            if (q.distanceTo(p) <= 10 * zhost::onCurveTol(p))
                dup = true;
        if (!dup)
            unique.push_back(p);
    }
    for (const AcGePoint3d& p : unique)
        points.append(p);
    return Acad::eOk;
}

// ---------------------------------------------------------------- AcDbLine

ACRX_DXF_DEFINE_MEMBERS(AcDbLine, AcDbCurve, L"LINE")

Acad::ErrorStatus AcDbLine::setStartPoint(const AcGePoint3d& p)
{
    ZHOST_WRITE();
    m_start = p;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::setEndPoint(const AcGePoint3d& p)
{
    ZHOST_WRITE();
    m_end = p;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::setThickness(double t)
{
    ZHOST_WRITE();
    m_thickness = t;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::setNormal(const AcGeVector3d& n)
{
    // Checked before any change, so a refused normal leaves the line as it was.
    if (n.isZeroLength())
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    m_normal = n.normal();
    return Acad::eOk;
}

bool AcDbLine::zhostCurveGeom(CurveGeom& g) const
{
    // The parameter runs from 0 to the length, so on a line parameter and distance are the same
    // number.
    g.pieces.push_back(CurvePiece::line(m_start, m_end, 0.0, m_start.distanceTo(m_end)));
    return true;
}

Acad::ErrorStatus AcDbLine::transformBy(const AcGeMatrix3d& xform)
{
    ZHOST_WRITE();
    m_start = xform * m_start;
    m_end = xform * m_end;
    m_normal = zhost::transformNormal(xform, m_normal);
    return Acad::eOk;
}

// Shifts a copy sideways by d, to the right of the direction for positive values. Along +X with
// normal Z, d = 2 moves the line to y = -2. The caller owns the new line.
Acad::ErrorStatus AcDbLine::getOffsetCurves(double d, AcDbVoidPtrArray& out) const
{
    AcGeVector3d u = m_end - m_start;
    if (u.isZeroLength())
        return Acad::eDegenerateGeometry;
    AcGeVector3d n = m_normal;
    // The cross product needs an axis that is not along the line, so Z stands in, or X for a
    // vertical line.
    if (u.isParallelTo(n))
        n = AcGeVector3d::kZAxis.isParallelTo(u) ? AcGeVector3d::kXAxis : AcGeVector3d::kZAxis;
    AcGeVector3d right = u.normal().crossProduct(n).normal() * d;
    AcDbLine* l = zhost::cloneOf(this);
    if (!l)
        return Acad::eOutOfMemory;
    l->m_start = m_start + right;
    l->m_end = m_end + right;
    out.append(l);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& out) const
{
    double len = m_start.distanceTo(m_end);
    if (!paramsInRange(params, 0.0, len))
        return Acad::eInvalidInput;
    // Cuts at the very ends are dropped and both ends put back once. Length 10 with parameters 4
    // and 10 gives 0, 4, 10 and so two lines.
    std::vector<double> cuts = interiorCuts(params, 0.0, len, false);
    cuts.insert(cuts.begin(), 0.0);
    cuts.push_back(len);
    AcGeVector3d u = len > 0 ? (m_end - m_start) / len : AcGeVector3d(0, 0, 0);
    for (size_t i = 0; i + 1 < cuts.size(); ++i)
    {
        AcDbLine* l = zhost::cloneOf(this);
        // The outer ends are copied rather than computed, so rounding cannot move them.
        l->m_start = i == 0 ? m_start : m_start + u * cuts[i];
        l->m_end = i + 2 == cuts.size() ? m_end : m_start + u * cuts[i + 1];
        out.append(l);
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLine::reverseCurve()
{
    ZHOST_WRITE();
    std::swap(m_start, m_end);
    return Acad::eOk;
}

// ---------------------------------------------------------------- AcDbCircle

ACRX_DXF_DEFINE_MEMBERS(AcDbCircle, AcDbCurve, L"CIRCLE")

AcDbCircle::AcDbCircle(const AcGePoint3d& center, const AcGeVector3d& normal, double radius)
    : m_center(center), m_radius(radius),
      m_normal(normal.isZeroLength() ? AcGeVector3d::kZAxis : normal.normal())
{
    // The stored centre is in the coordinate system of the normal, so the conversion must wait
    // until m_normal is set.
    m_center = zhost::worldToOcs(m_normal) * center;
}

Acad::ErrorStatus AcDbCircle::setCenter(const AcGePoint3d& c)
{
    ZHOST_WRITE();
    m_center = zhost::worldToOcs(m_normal) * c;
    return Acad::eOk;
}

AcGePoint3d AcDbCircle::center() const
{
    // Converts the stored centre back to world coordinates with the current normal.
    return zhost::ocsToWorld(m_normal) * m_center;
}

bool AcDbCircle::zhostCurveGeom(CurveGeom& g) const
{
    AcGeVector3d x, y;
    zhost::ocsAxes(m_normal, x, y);
    // The parameter is the angle from the X axis of the normal's system, from 0 to 2pi.
    g.pieces.push_back(CurvePiece::arc(center(), m_radius, x, y, 0.0, kTwoPi, 0.0, kTwoPi));
    g.closed = true;
    return true;
}

Acad::ErrorStatus AcDbCircle::transformBy(const AcGeMatrix3d& xform)
{
    double scale = 1.0;
    if (!zhost::inPlaneUniform(xform, m_normal, scale))
        return Acad::eCannotScaleNonUniformly;
    ZHOST_WRITE();
    // center() depends on m_normal, so the world centre must be taken before the normal changes,
    // then stored again under the new one.
    AcGePoint3d c = xform * center();
    m_radius *= scale;
    m_normal = zhost::transformNormal(xform, m_normal);
    m_center = zhost::worldToOcs(m_normal) * c;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::getTransformedCopy(const AcGeMatrix3d& xform, AcDbEntity*& copy) const
{
    double scale = 1.0;
    if (zhost::inPlaneUniform(xform, m_normal, scale))
        return AcDbEntity::getTransformedCopy(xform, copy);
    AcGeVector3d x, y;
    zhost::ocsAxes(m_normal, x, y);
    // Uneven scaling makes an ellipse, so the copy changes class: the two transformed radii are
    // handed over as they are. The caller owns the copy.
    copy = zhost::ellipseFromConjugate(xform * center(), xform * (x * m_radius), xform * (y * m_radius), 0.0,
                                       kTwoPi, this);
    return copy ? Acad::eOk : Acad::eDegenerateGeometry;
}

Acad::ErrorStatus AcDbCircle::getOffsetCurves(double d, AcDbVoidPtrArray& out) const
{
    // A positive d enlarges the circle. Radius 5 with d = -5 would leave nothing and is refused,
    // as is a NaN.
    if (!(m_radius + d > 0.0))
        return Acad::eInvalidInput;
    AcDbCircle* c = zhost::cloneOf(this);
    c->m_radius = m_radius + d;
    out.append(c);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& out) const
{
    if (!paramsInRange(params, 0.0, kTwoPi))
        return Acad::eInvalidInput;
    // The starting point is an ordinary point of a circle, so a cut at 0 or 2pi counts.
    std::vector<double> cuts = interiorCuts(params, 0.0, kTwoPi, true);
    if (cuts.empty())
    {
        out.append(zhost::cloneOf(this));
        return Acad::eOk;
    }
    for (size_t i = 0; i < cuts.size(); ++i)
    {
        // Each arc runs to the next cut and the last one round to the first. Cuts 0 and pi give
        // two half circles; a single cut gives one arc over the full turn, because its equal end
        // angles read as a whole circle.
        double a0 = cuts[i], a1 = i + 1 < cuts.size() ? cuts[i + 1] : cuts[0] + kTwoPi;
        auto* arc = new AcDbArc(center(), m_normal, m_radius, a0, a1);
        arc->setPropertiesFrom(this);
        arc->setThickness(m_thickness);
        out.append(arc);
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbCircle::getArea(double& area) const
{
    area = kPi * m_radius * m_radius;
    return Acad::eOk;
}

// ---------------------------------------------------------------- AcDbArc

ACRX_DXF_DEFINE_MEMBERS(AcDbArc, AcDbCurve, L"ARC")

AcDbArc::AcDbArc(const AcGePoint3d& center, double radius, double startAngle, double endAngle)
    : m_center(center), m_radius(radius), m_start(zhost::normalizeAngle(startAngle)),
      m_end(zhost::normalizeAngle(endAngle))
{
}

// center is given in world coordinates. Both angles are brought into one turn, and a zero normal
// becomes Z.
AcDbArc::AcDbArc(const AcGePoint3d& center, const AcGeVector3d& normal, double radius, double startAngle,
                 double endAngle)
    : m_center(center), m_radius(radius), m_start(zhost::normalizeAngle(startAngle)),
      m_end(zhost::normalizeAngle(endAngle)),
      m_normal(normal.isZeroLength() ? AcGeVector3d::kZAxis : normal.normal())
{
    m_center = zhost::worldToOcs(m_normal) * center;
}

Acad::ErrorStatus AcDbArc::setCenter(const AcGePoint3d& c)
{
    ZHOST_WRITE();
    m_center = zhost::worldToOcs(m_normal) * c;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::setRadius(double r)
{
    // This form of the test refuses NaN along with zero and negative values.
    if (!(r > 0.0) || !std::isfinite(r))
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    m_radius = r;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::setStartAngle(double a)
{
    if (!std::isfinite(a))
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    m_start = zhost::normalizeAngle(a);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::setEndAngle(double a)
{
    if (!std::isfinite(a))
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    m_end = zhost::normalizeAngle(a);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::setThickness(double t)
{
    ZHOST_WRITE();
    m_thickness = t;
    return Acad::eOk;
}

AcGePoint3d AcDbArc::center() const
{
    return zhost::ocsToWorld(m_normal) * m_center;
}

double AcDbArc::totalAngle() const
{
    // Counterclockwise from start to end, also across zero: from 3pi/2 to pi/2 gives pi. Equal
    // angles mean the full turn, so the result is never zero.
    double s = zhost::normalizeAngle(m_end - m_start);
    return s <= 1e-14 ? kTwoPi : s;
}

bool AcDbArc::zhostCurveGeom(CurveGeom& g) const
{
    AcGeVector3d x, y;
    zhost::ocsAxes(m_normal, x, y);
    double total = totalAngle();
    // The end parameter is start plus sweep, so it can exceed 2pi; this keeps parameters rising
    // along the arc.
    g.pieces.push_back(CurvePiece::arc(center(), m_radius, x, y, m_start, total, m_start, m_start + total));
    return true;
}

Acad::ErrorStatus AcDbArc::transformBy(const AcGeMatrix3d& xform)
{
    double scale = 1.0;
    if (!zhost::inPlaneUniform(xform, m_normal, scale))
        return Acad::eCannotScaleNonUniformly;
    ZHOST_WRITE();
    AcGeVector3d x, y;
    zhost::ocsAxes(m_normal, x, y);
    // The end directions are taken with the old normal and measured again in the new system.
    // Mirroring X on an arc from 0 to pi/2 gives normal -Z and again 0 to pi/2, now counted from
    // -X, so start and end need no swap.
    AcGeVector3d ds = x * std::cos(m_start) + y * std::sin(m_start);
    AcGeVector3d de = x * std::cos(m_end) + y * std::sin(m_end);
    AcGeVector3d n = zhost::transformNormal(xform, m_normal);
    m_start = zhost::angleInOcs(xform * ds, n);
    m_end = zhost::angleInOcs(xform * de, n);
    // center() still reads the old normal here, which is why m_normal is assigned last.
    m_center = zhost::worldToOcs(n) * (xform * center());
    m_radius *= scale;
    m_normal = n;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::getTransformedCopy(const AcGeMatrix3d& xform, AcDbEntity*& copy) const
{
    double scale = 1.0;
    if (zhost::inPlaneUniform(xform, m_normal, scale))
        return AcDbEntity::getTransformedCopy(xform, copy);
    AcGeVector3d x, y;
    zhost::ocsAxes(m_normal, x, y);
    // The arc's angles are passed unchanged, since they count from the same two axes that are
    // transformed here.
    copy = zhost::ellipseFromConjugate(xform * center(), xform * (x * m_radius), xform * (y * m_radius),
                                       m_start, m_start + totalAngle(), this);
    return copy ? Acad::eOk : Acad::eDegenerateGeometry;
}

Acad::ErrorStatus AcDbArc::getOffsetCurves(double d, AcDbVoidPtrArray& out) const
{
    if (!(m_radius + d > 0.0))
        return Acad::eInvalidInput;
    AcDbArc* a = zhost::cloneOf(this);
    a->m_radius = m_radius + d;
    out.append(a);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& out) const
{
    double total = totalAngle();
    AcGeDoubleArray adjusted;
    for (double p : params)
    {
        // An angle given below the start names the same point a turn later.
        double q = p;
        // For an arc from 3pi/2 to pi/2 the range is 3pi/2 to 5pi/2; a cut at 0 is moved to 2pi
        // and so falls inside.
        if (std::isfinite(q) && q < m_start - 1e-9)
            q += kTwoPi;
        adjusted.append(q);
    }
    if (!paramsInRange(adjusted, m_start, m_start + total))
        return Acad::eInvalidInput;
    std::vector<double> cuts = interiorCuts(adjusted, m_start, m_start + total, false);
    cuts.insert(cuts.begin(), m_start);
    cuts.push_back(m_start + total);
    for (size_t i = 0; i + 1 < cuts.size(); ++i)
    {
        AcDbArc* a = zhost::cloneOf(this);
        // Cuts past 2pi are brought back into one turn, the form in which arcs store their angles.
        a->m_start = zhost::normalizeAngle(cuts[i]);
        a->m_end = zhost::normalizeAngle(cuts[i + 1]);
        out.append(a);
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbArc::getArea(double& area) const
{
    double th = totalAngle();
    // The sector less the triangle to the centre, that is the area between arc and chord. A half
    // circle gives pi r^2 / 2, and a full turn the whole disc.
    area = m_radius * m_radius / 2.0 * (th - std::sin(th));
    return Acad::eOk;
}

// ---------------------------------------------------------------- AcDbXline, AcDbRay

ACRX_DXF_DEFINE_MEMBERS(AcDbXline, AcDbCurve, L"XLINE")
ACRX_DXF_DEFINE_MEMBERS(AcDbRay, AcDbCurve, L"RAY")

void AcDbXline::setBasePoint(const AcGePoint3d& p)
{
    // There is no return value, so without write access the point stays as it was and the caller
    // is not told.
    if (assertWriteEnabled() == Acad::eOk)
        m_base = p;
}

Acad::ErrorStatus AcDbXline::setUnitDir(const AcGeVector3d& v)
{
    if (v.isZeroLength())
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    // Kept at unit length, which makes parameters along the line true distances.
    m_dir = v.normal();
    return Acad::eOk;
}

bool AcDbXline::zhostCurveGeom(CurveGeom& g) const
{
    CurvePiece c = CurvePiece::line(m_base, m_base + m_dir, 0.0, 1.0);
    // The stored piece is one unit long and open both ways: parameter -3 lies three units behind
    // the base point.
    c.openStart = c.openEnd = true;
    g.pieces.push_back(c);
    return true;
}

Acad::ErrorStatus AcDbXline::transformBy(const AcGeMatrix3d& xform)
{
    AcGeVector3d d = xform * m_dir;
    if (d.isZeroLength())
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    m_base = xform * m_base;
    // Made unit length again, so a scaling transform does not change what a parameter measures.
    m_dir = d.normal();
    return Acad::eOk;
}

namespace
{
// Direction to the right as seen from above, (0, -1, 0) for +X. A vertical direction has no right
// in that view, so X is crossed instead.
AcGeVector3d rightOf(const AcGeVector3d& dir)
{
    AcGeVector3d n = dir.isParallelTo(AcGeVector3d::kZAxis) ? AcGeVector3d::kXAxis : AcGeVector3d::kZAxis;
    return dir.crossProduct(n).normal();
}
} // namespace

Acad::ErrorStatus AcDbXline::getOffsetCurves(double d, AcDbVoidPtrArray& out) const
{
    AcDbXline* x = zhost::cloneOf(this);
    x->m_base = m_base + rightOf(m_dir) * d;
    out.append(x);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbXline::getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& out) const
{
    for (double p : params)
        if (!std::isfinite(p))
            return Acad::eInvalidInput;
    std::vector<double> cuts = interiorCuts(params, -1e300, 1e300, false);
    if (cuts.empty())
    {
        out.append(zhost::cloneOf(this));
        return Acad::eOk;
    }
    auto* first = new AcDbRay();
    first->setPropertiesFrom(this);
    first->setBasePoint(m_base + m_dir * cuts.front());
    // The part before the first cut has no start of its own, so it becomes a ray from the cut
    // pointing backwards.
    first->setUnitDir(-m_dir);
    out.append(first);
    for (size_t i = 0; i + 1 < cuts.size(); ++i)
    {
        auto* l = new AcDbLine(m_base + m_dir * cuts[i], m_base + m_dir * cuts[i + 1]);
        l->setPropertiesFrom(this);
        out.append(l);
    }
    auto* last = new AcDbRay();
    last->setPropertiesFrom(this);
    last->setBasePoint(m_base + m_dir * cuts.back());
    last->setUnitDir(m_dir);
    out.append(last);
    return Acad::eOk;
}

void AcDbRay::setBasePoint(const AcGePoint3d& p)
{
    if (assertWriteEnabled() == Acad::eOk)
        m_base = p;
}

Acad::ErrorStatus AcDbRay::setUnitDir(const AcGeVector3d& v)
{
    if (v.isZeroLength())
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    m_dir = v.normal();
    return Acad::eOk;
}

bool AcDbRay::zhostCurveGeom(CurveGeom& g) const
{
    CurvePiece c = CurvePiece::line(m_base, m_base + m_dir, 0.0, 1.0);
    // Open at the far end alone, so negative parameters beyond the tolerance are refused, unlike
    // on a construction line.
    c.openEnd = true;
    g.pieces.push_back(c);
    return true;
}

Acad::ErrorStatus AcDbRay::transformBy(const AcGeMatrix3d& xform)
{
    // Worked out before anything is written: a transform that flattens the direction leaves the
    // ray unchanged.
    AcGeVector3d d = xform * m_dir;
    if (d.isZeroLength())
        return Acad::eInvalidInput;
    ZHOST_WRITE();
    m_base = xform * m_base;
    m_dir = d.normal();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbRay::getOffsetCurves(double d, AcDbVoidPtrArray& out) const
{
    AcDbRay* r = zhost::cloneOf(this);
    // Moves the base sideways and keeps the direction; a negative d goes to the left.
    r->m_base = m_base + rightOf(m_dir) * d;
    out.append(r);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbRay::getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& out) const
{
    for (double p : params)
        if (!std::isfinite(p) || p < -1e-9)
            return Acad::eInvalidInput;
    std::vector<double> cuts = interiorCuts(params, 0.0, 1e300, false);
    cuts.insert(cuts.begin(), 0.0);
    for (size_t i = 0; i + 1 < cuts.size(); ++i)
    {
        auto* l = new AcDbLine(m_base + m_dir * cuts[i], m_base + m_dir * cuts[i + 1]);
        l->setPropertiesFrom(this);
        out.append(l);
    }
    AcDbRay* last = zhost::cloneOf(this);
    last->m_base = m_base + m_dir * cuts.back();
    out.append(last);
    return Acad::eOk;
}
