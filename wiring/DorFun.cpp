/*
 * Finds where a wire ends and where it has to be cut at a block. The break routine first reads the
 * wire's ends, shrinks the block's extents into a rectangle, then intersects the wire with it. The
 * ends serve as stand-by results when the wire meets the outline only once.
 */
#include "wiring/DorFun.h"

#include "platform/host/ads.h"
#include "platform/kernel/kgeom.h"
#include "toolkit/GeomUtil.h"
#include "toolkit/PlanAngles.h"

namespace
{
// The corner directions of the break gap, in the float angles it has always
// been built with.
constexpr double kAngUpRight = kQuarterPiF;
constexpr double kAngLowLeft = kFiveQuarterPiF;

bool IsStrictlyInside(const TADSGePoint3d& pt, const LUGeRectAngle& rect)
{
    // A point exactly on the outline counts as outside, so a wire end that just touches it is not
    // taken for the inner end.
    const TADSGePoint3d lo = rect.LowLeft(), hi = rect.UpRight();
    return lo.x < pt.x && pt.x < hi.x && lo.y < pt.y && pt.y < hi.y;
}
} // namespace

void GetWire2Point(TEntitySet wire, TADSGePoint3d& start, TADSGePoint3d& end)
{
    if (wire.Is(L"LINE"))
    {
        wire.GetData(10, start);
        wire.GetData(11, end);
        return;
    }
    if (wire.Is(L"ARC"))
    {
        TADSGePoint3d center;
        double radius = 0.0, startAngle = 0.0, endAngle = 0.0;
        wire.GetData(10, center);
        wire.GetData(40, radius);
        wire.GetData(50, startAngle);
        wire.GetData(51, endAngle);
        acutPolar(center.asAdsPoint(), startAngle, radius, start.asAdsPoint());
        acutPolar(center.asAdsPoint(), endAngle, radius, end.asAdsPoint());
        return;
    }
    LUGePoly2D poly(wire.GetName(), 1);
    // Nothing to read from an entity that is no polyline (text, block ...).
    if (poly.GetVertexCount() == 0)
        return;
    start = poly[0];
    end = poly[poly.GetVertexCount() - 1];
}

void GetBlkBreakPt(TEntitySet block, TEntitySet wire, double gap, TADSGePoint3d& p1, TADSGePoint3d& p2)
{
    TADSGePoint3d s, e;
    GetWire2Point(wire, s, e);
    TADSGePoint3d lo, hi;
    if (!block.GetExtend(lo, hi))
        return;
    lo.z = hi.z = 0.0;
    // The shift is along the diagonal: a gap of 2 moves each corner by 1, about 0.707 on either
    // axis.
    const TADSGePoint3d q1 = PolarPoint(lo, kAngUpRight, gap / 2);
    const TADSGePoint3d q2 = PolarPoint(hi, kAngLowLeft, gap / 2);
    const LUGeRectAngle rect(q1, q2);
    if (wire.Is(L"LINE"))
    {
        if (rect.Intersection(LUGeLine(s, e), p1, p2) == 1)
            p2 = IsStrictlyInside(s, rect) ? s : e;
        return;
    }
    if (!wire.Is(L"ARC"))
        return;
    const LUGeArc arc(wire.GetName(), 1);
    const TADSGePoint3d lowRight(q2.x, q1.y), upLeft(q1.x, q2.y);
    // Bottom, right, top, left.
    const LUGeLine sides[4] = {LUGeLine(q1, lowRight), LUGeLine(lowRight, q2), LUGeLine(q2, upLeft),
                               LUGeLine(upLeft, q1)};
    for (int a = 0; a < 4; ++a)
    {
        // A side the arc meets twice is passed over like one it misses.
        if (arc.Intersection(sides[a], p1, p2) != 1)
            continue;
        // The outputs are swapped here so that the second side's single crossing goes to p2.
        for (int b = 0; b < 4; ++b)
            if (b != a && arc.Intersection(sides[b], p2, p1) == 1)
                return;
    }
    p2 = IsStrictlyInside(s, rect) ? s : e;
}
