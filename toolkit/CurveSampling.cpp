#include "toolkit/CurveSampling.h"

#include "platform/host/ads.h"
#include "platform/host/curves.h"
#include "platform/kernel/zorgelib.h"
#include "wiring/DorFun.h"
#include "toolkit/GeomUtil.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
// The point at dist along the curve; false when the curve gives none.
bool PointAtDist(const AcDbCurve& curve, double dist, TADSGePoint3d& point)
{
    AcGePoint3d p;
    if (curve.getPointAtDist(dist, p) != Acad::eOk)
        return false;
    point = p;
    return true;
}

// Arc distance of a chord on a circle of radius r. A chord longer than the
// diameter counts as the diameter (half the circle).
double ArcOfChord(double chord, double r)
{
    if (!(r > 0.0))
        return chord;
    return 2.0 * r * std::asin(std::clamp(chord / (2.0 * r), -1.0, 1.0));
}

// The number of 25-unit widenings after which the margin e is at most
// maxMargin, when every widening takes shrink off it.
double WideningsNeeded(double e, double maxMargin, double shrink)
{
    if (!(e > maxMargin) || !(shrink > 0.0))
        return 0.0;
    double k = std::ceil((e - maxMargin) / shrink);
    if (!std::isfinite(k))
        return 0.0;
    // The loop form stops at the first margin not above the limit; correct
    // the division's rounding by a step or two (a bounded number, as k - 1
    // equals k for huge k).
    for (int n = 0; n < 4 && k > 0.0 && e - shrink * (k - 1.0) <= maxMargin; ++n)
        k -= 1.0;
    for (int n = 0; n < 4 && e - shrink * k > maxMargin; ++n)
        k += 1.0;
    return k;
}
} // namespace

double GridStep(double x, double unit)
{
    const double q = std::trunc(x / 100.0);
    const double k = std::trunc((x - 100.0 * q) / unit + 0.5);
    return 100.0 * q + unit * k;
}

void GetPointList(LUGeCurveSegment segment, int count, TADSGePointList& points, int mode)
{
    if (count < 1)
        return;
    const double length = segment.Length();
    double f = 0.0;
    if (mode == 0)
        f = 0.5;
    else if (mode == 2)
        f = 0.25;
    std::unique_ptr<AcDbCurve> curve(segment.GetTempCurve());
    if (!curve)
        return;
    // With no margin a single point has no spacing: it takes the middle.
    const bool middle = count == 1 && f == 0.0;
    const double spacing = middle ? 0.0 : length / (2.0 * f + count - 1);
    TADSGePoint3d point;
    for (int i = 0; i < count; ++i)
    {
        double dist = middle ? length / 2.0 : f * spacing + i * spacing;
        PointAtDist(*curve, std::clamp(dist, 0.0, length), point);
        points.Append(point);
    }
}

void GetPointList(LUGeCurveSegment segment, double step, TADSGePointList& points)
{
    if (!(step != 0.0) || !std::isfinite(step))
        return;
    std::unique_ptr<AcDbCurve> curve(segment.GetTempCurve());
    if (!curve)
        return;
    const double length = segment.Length();
    const double s = std::fabs(step);
    // A last distance that lands on the end but for rounding still counts.
    const double eps = 1e-9 * (1.0 + length);
    TADSGePoint3d point;
    if (step > 0.0)
    {
        double last = 0.0;
        for (long long i = 0; length > last; ++i)
        {
            last = static_cast<double>(i) * s;
            if (last <= length + eps && PointAtDist(*curve, std::min(last, length), point))
                points.Append(point);
        }
    }
    else
    {
        double last = 1.0;
        for (long long i = 0; last > 0.0; ++i)
        {
            last = length - static_cast<double>(i) * s;
            if (last >= -eps && PointAtDist(*curve, std::max(last, 0.0), point))
                points.Append(point);
        }
    }
}

void GetPointList(LUGeCurveSegment segment, int count, TADSGePointList& points, double minHalfSpacing,
                  double maxMargin)
{
    if (count < 1 || segment.IsEmpty())
        return;
    const double length = segment.Length();
    if (segment.Is() == LUGeCurveSegment::kLine)
    {
        const double a = segment.Angle();
        double h = length / count / 2.0;
        if (minHalfSpacing > h && minHalfSpacing > 0.0)
            h = minHalfSpacing;
        h = GridStep(h, 25.0);
        double e = (length - 2.0 * h * (count - 1)) / 2.0;
        // Each widening moves both end margins in by the same amount.
        const double k = WideningsNeeded(e, maxMargin, 25.0 * (count - 1));
        h += 25.0 * k;
        e -= 25.0 * (count - 1) * k;
        e = GridStep(e, 50.0);
        const TADSGePoint3d start = segment.StartPoint();
        for (int i = 0; i < count; ++i)
        {
            TADSGePoint3d p;
            acutPolar(start.asAdsPoint(), a, e + 2.0 * i * h, p.asAdsPoint());
            points.Append(p);
        }
        return;
    }
    if (segment.Is() != LUGeCurveSegment::kArc)
        return;

    const LUGeArc arc = segment.GetArc();
    const double r = arc.Radius();
    double h = length / count;
    if (2.0 * minHalfSpacing > h && minHalfSpacing > 0.0)
        h = 2.0 * minHalfSpacing;
    h = GridStep(h, 50.0);
    double e = (length - h * (count - 1)) / 2.0;
    const double k = WideningsNeeded(e, maxMargin, 25.0 * (count - 1));
    h += 50.0 * k;
    e -= 25.0 * (count - 1) * k;
    e = GridStep(e, 50.0);
    e = ArcOfChord(e, r);
    h = ArcOfChord(h, r);

    AcDbArc hostArc(arc.Center(), r, arc.StartAngle(), arc.EndAngle());
    const TADSGePoint3d center = arc.Center();
    // Beyond the ends of the arc the points run on along its circle, as a
    // line's run on along the line.
    auto pointAt = [&](double dist)
    {
        TADSGePoint3d p;
        if (!PointAtDist(hostArc, dist, p))
            acutPolar(center.asAdsPoint(), arc.StartAngle() + dist / r, r, p.asAdsPoint());
        return p;
    };
    points.Append(pointAt(e));
    if (h > 0.001)
        for (int i = 1; i < count; ++i)
            points.Append(pointAt(e + i * h));
}

LUGeCurveSegment GetSegByPt(LUGePoly2D polyline, TADSGePoint3d point, double& angle)
{
    const int hit = polyline.HitTestOnCurve(point, ZorGeLib::_DIST_SNAP);
    if (hit == 0)
        return LUGeCurveSegment();
    int index = hit > 0 ? hit - 2 : -hit - 1;
    if (index < 0)
        index = 0;
    LUGeCurveSegment seg;
    if (polyline.GetSegment(index, seg) != RTNORM)
        return LUGeCurveSegment();
    if (seg.Is() == LUGeCurveSegment::kLine)
        angle = seg.Angle();
    else if (seg.Is() == LUGeCurveSegment::kArc)
        angle = seg.Center().AngleTo(point) + kHalfPiF;
    return seg;
}

double GetLineAngle(TEntitySet wire)
{
    TADSGePoint3d start, end;
    GetWire2Point(wire, start, end);
    return acutAngle(start.asAdsPoint(), end.asAdsPoint());
}
