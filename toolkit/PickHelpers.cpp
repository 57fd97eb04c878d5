// Selections around a point or a path, and the tolerance tests of points
// against lines, arcs, circles and closed polylines.
#include "toolkit/PickHelpers.h"

#include "platform/host/ads.h"
#include "platform/host/geometry.h"
#include "platform/kernel/zorgelib.h"
#include "toolkit/GeomUtil.h"

#include <cmath>

namespace
{
// The first ray leaves 0.13 pi off the first vertex; each retry turns it
// by 0.11 pi, so that it meets no vertex.
constexpr double kRayStart = 0.40840705633163454;
// With six tries the ray directions run from 0.13 pi to 0.68 pi off the first vertex.
constexpr double kRayStep = 0.34557520151138305;
// The ray is a finite segment, so it must reach beyond the far side of the polygon.
constexpr double kRayLength = 1e10;
constexpr int kRayTries = 6;

// Code 4, on a line's extension, does not count as touching. For a circle code 3 means inside, so
// this test suits lines and arcs only.
bool onCurveCode(int code)
{
    return code == 1 || code == 2 || code == 3;
}
} // namespace

// ---------------------------------------------------------------- selections

void GetPointPickSet(TADSGePoint3d point, TPickEntSet& set, TRBList& filter, int half)
{
    // Upper left, then lower right corner: half 1 around (10, 20) gives (9, 21) and (11, 19).
    TADSGePoint3d first(point.x - half, point.y + half, point.z);
    TADSGePoint3d second(point.x + half, point.y - half, point.z);
    // An empty selection is an answer here, not an error.
    set.Get(L"C", first, second, filter.get());
}

int IsPointLinkNull(TADSGePoint3d point)
{
    TPickEntSet set;
    TRBList filter;
    GetPointPickSet(point, set, filter, 1);
    // One entity is still allowed, such as the curve that itself ends at the point.
    return set.Length() < 2 ? 1 : 0;
}

void Get2PtFLinePick(TPickEntSet& set, TADSGePoint3d from, TADSGePoint3d to, TRBList& filter, int halfWidth)
{
    double a = PolarAngle(from, to);
    TADSGePoint3d c1 = PolarPoint(from, a + kHalfPiF, halfWidth);
    TADSGePoint3d c2 = PolarPoint(from, a - kHalfPiF, halfWidth);
    TADSGePoint3d c3 = PolarPoint(to, a + kHalfPiF, halfWidth);
    TADSGePoint3d c4 = PolarPoint(to, a - kHalfPiF, halfWidth);
    // From (0, 0) to (100, 0) with half width 5 the corners are c1 (0, 5), c2 (0, -5), c3 (100, 5)
    // and c4 (100, -5). Taking c4 before c3 goes round the strip; the other order would cut across
    // it diagonally. Repeating c1 closes the outline.
    TADSGePointList fence;
    fence += c1;
    fence += c2;
    fence += c4;
    fence += c3;
    fence += c1;
    set.Get(L"F", fence, filter.get());
}

// ---------------------------------------------------------------- point on curve

int IsPtOnLine(TADSGePoint3d point, LUGeLine line, double tol)
{
    double d = line.DistanceTo(point);
    if (std::fabs(d) > tol)
        return 0;
    // The distances to both ends add up to the length only between the ends. On a line of length
    // 10, a point 3 past the end gives 13 + 3 - 10 = 6; past an end the excess is twice the
    // overshoot, so up to half of tol is let through.
    double s =
        std::fabs(point.DistanceTo(line.StartPoint()) + point.DistanceTo(line.EndPoint()) - line.Length());
    return s <= tol ? 1 : 0;
}

int IsPtOnCircle(TADSGePoint3d point, LUGeCircle circle, double tol)
{
    // The comparison is strict, so a tol of 0 accepts nothing, unlike the radius test in
    // IsPtOnArc.
    return std::fabs(point.DistanceTo(circle.Center()) - circle.Radius()) < tol ? 1 : 0;
}

int IsPtOnArc(TADSGePoint3d point, LUGeArc arc, double tol)
{
    if (std::fabs(point.DistanceTo(arc.Center()) - arc.Radius()) > tol)
        return 0;
    double a = PolarAngle(arc.Center(), point);
    double s = arc.StartAngle();
    double e = arc.EndAngle();
    if (e > s)
        return s < a && a < e ? 1 : 0;
    // The arc runs through angle 0 here: from 350 to 20 degrees, 355 and 10 pass and 100 fails.
    return a > s || a < e ? 1 : 0;
}

int Is2LineOnLine(LUGeLine a, LUGeLine b)
{
    return b.DistanceTo(a.StartPoint()) < 2.0 && b.DistanceTo(a.EndPoint()) < 2.0 ? 1 : 0;
}

int Is2ArcOnArc(LUGeArc a, LUGeArc b)
{
    return a.Center() == b.Center() && std::fabs(a.Radius() - b.Radius()) < 0.1 ? 1 : 0;
}

// ---------------------------------------------------------------- position codes

int GetPtPosOnLine(const TADSGePoint3d& point, const LUGeLine& line)
{
    const double t = ZorGeLib::_DIST_SNAP;
    if (line.DistanceTo(point, false) > t)
        return 0;
    double d1 = point.DistanceTo(line.StartPoint());
    // The start is tested first, so on a line shorter than the snap distance a point near both
    // ends gives 1.
    if (d1 < t)
        return 1;
    double d2 = point.DistanceTo(line.EndPoint());
    if (d2 < t)
        return 2;
    // On a line of length 10, a point 4 along gives 4 + 6 and code 3; one 5 past the end gives 15
    // + 5 and code 4.
    return std::fabs(line.Length() - (d1 + d2)) < t ? 3 : 4;
}

int GetPtPosOnArc(const TADSGePoint3d& point, const LUGeArc& arc)
{
    const double t = ZorGeLib::_DIST_SNAP;
    // The angle test below sees only the plan, so a point at another elevation is turned away
    // first.
    if (std::fabs(point.z - arc.Center().z) > t)
        return 0;
    if (std::fabs(arc.Center().DistanceTo(point) - arc.Radius()) > t)
        return 0;
    double a = PolarAngle(arc.Center(), point);
    // The ends are settled by distance before the angles are compared, since the strict angle
    // tests leave out a point exactly at an end.
    if (arc.StartPoint().DistanceTo(point) < t)
        return 1;
    if (arc.EndPoint().DistanceTo(point) < t)
        return 2;
    double s = arc.StartAngle();
    double e = arc.EndAngle();
    if (e > s)
        return s < a && a < e ? 3 : 0;
    // For an arc through angle 0 the gap lies from e up to s: with 350 to 20 degrees, 100 falls in
    // it and gives 0.
    return a <= s && a >= e ? 0 : 3;
}

int GetPtPosOnCircle(const TADSGePoint3d& point, const LUGeCircle& circle)
{
    // Signed distance from the circle, negative inside: radius 10 and a point 7 from the centre
    // give -3, hence code 3.
    double x = point.DistanceTo(circle.Center()) - circle.Radius();
    if (std::fabs(x) < ZorGeLib::_DIST_SNAP)
        return 1;
    return x < 0 ? 3 : 0;
}

int GetPtPosOnCurve(const TADSGePoint3d& point, const LUGeCurveSegment& seg)
{
    switch (seg.Is())
    {
    case LUGeCurveSegment::kLine:
        return GetPtPosOnLine(point, seg.GetLine());
    case LUGeCurveSegment::kArc:
        return GetPtPosOnArc(point, seg.GetArc());
    // Whatever is neither line nor arc is read as a circle.
    default:
        return GetPtPosOnCircle(point, seg.GetCircle());
    }
}

// Counts how often a long ray from the point crosses the outline; an odd count means inside. A
// point on a vertex or segment returns 5 before any parity is used, and fewer than two segments
// return 0.
int IsPointInPolygon(const TADSGePoint3d& point, const LUGePoly2D& poly)
{
    // Kept between calls (the function is on hot paths of the wall and
    // frame tests); they carry no result from one call to the next.
    static LUGeLine ray;
    static TADSGePoint3d farPoint;
    static TADSGePoint3d crossing;
    static LUGeCurveSegment seg(1);

    int n = poly.GetSegmentCount();
    if (n < 2)
        return 0;

    double a = PolarAngle(point, poly.GetVertex(0)) + kRayStart;
    for (int attempt = 0; attempt < kRayTries; ++attempt)
    {
        farPoint = PolarPoint(point, a, kRayLength);
        ray.Set(point, farPoint);
        bool touches = false;
        for (int v = 0; v < poly.GetVertexCount(); ++v)
        {
            TADSGePoint3d vertex = poly.GetVertex(v);
            if (vertex == point)
                return 5;
            // A ray through a vertex meets two neighbouring segments at once and could be counted
            // twice, which would upset the parity, so another direction is tried.
            if (onCurveCode(GetPtPosOnLine(vertex, ray)))
            {
                touches = true;
                break;
            }
        }
        // Leaving before the angle is turned keeps farPoint and ray in step; the last direction is
        // used as it stands.
        if (!touches || attempt == kRayTries - 1)
            break;
        a += kRayStep;
    }

    LUGeCurveSegment raySeg(ray);
    int count = 0;
    for (int i = 0; i < n; ++i)
    {
        if (poly.GetSegment(i, seg) != RTNORM)
            return 0;
        // The boundary is tested segment by segment, ahead of that segment's crossings, because
        // parity says nothing about a point on the outline.
        if (onCurveCode(GetPtPosOnCurve(point, seg)))
            return 5;
        // Fast mode counts straight segments with a plain 2D test against the same far point; arcs
        // still take the general route.
        if (seg.Is() == LUGeCurveSegment::kLine && ZorGeLib::g_bFastCalMode)
        {
            AcGePoint2d at;
            if (AcGeIntersectSegments2d(seg.StartPoint().asPnt2d(), seg.EndPoint().asPnt2d(), point.asPnt2d(),
                                        farPoint.asPnt2d(), at))
                ++count;
        }
        else
        {
            TADSGePoint3d second;
            // The number of crossings is added, not just a hit, as a ray can cut one arc twice.
            count += seg.Intersection(raySeg, crossing, second, 1);
        }
    }
    // In a square from 0 to 10, the point (5, 5) has one crossing and gives 3; from (20, 5) the
    // ray crosses twice or not at all and gives 0.
    return count % 2 == 1 ? 3 : 0;
}

// ---------------------------------------------------------------- comparators, small operations

int DoubleCmp(const double* a, const double* b)
{
    if (*a < *b)
        return -1;
    return *a > *b ? 1 : 0;
}

int DoubleCmp2(const double* a, const double* b)
{
    if (*a > *b)
        return -1;
    return *a < *b ? 1 : 0;
}

TADSGePoint3d SubtractPoints(const TADSGePoint3d& a, const TADSGePoint3d& b)
{
    return TADSGePoint3d(a.x - b.x, a.y - b.y, a.z - b.z);
}

TADSGePoint3d AddVectorToPoint(const TADSGePoint3d& a, const TADSGePoint3d& b)
{
    return TADSGePoint3d(a.x + b.x, a.y + b.y, a.z + b.z);
}

// Works on each coordinate separately, so the result need not be either point: (1, 9, 0) and (4,
// 2, 0) give (4, 9, 0). With MinPoint it yields the corners of the box around both.
TADSGePoint3d MaxPoint(const TADSGePoint3d& a, const TADSGePoint3d& b)
{
    return TADSGePoint3d(std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z));
}

TADSGePoint3d MinPoint(const TADSGePoint3d& a, const TADSGePoint3d& b)
{
    return TADSGePoint3d(std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z));
}

double NormalizeAngle(double angle)
{
    // Tested once, before the loop: 2T comes out as T, which callers rely on.
    if (std::fabs(angle - kTwoPiF) < 1e-9)
        return 0.0;
    // Each pass moves the angle by one turn, so it must be finite: -pi/2 becomes 3pi/2. The 1e-9
    // slack leaves values just outside the range unchanged, so a result can be very slightly
    // negative.
    while (angle > kTwoPiF + 1e-9 || angle < -1e-9)
    {
        if (angle < -1e-9)
            angle += kTwoPiF;
        else
            angle -= kTwoPiF;
    }
    return angle;
}
