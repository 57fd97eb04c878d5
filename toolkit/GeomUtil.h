// Plan geometry the toolkit's sources share. Internal to the toolkit.
#pragma once

#include "platform/host/ads.h"
#include "platform/kernel/kgeom.h"
#include "platform/kernel/tpoint.h"
#include "toolkit/PlanAngles.h"

// The point `dist` away from `from` in the direction `angle`, at its height.
inline TADSGePoint3d PolarPoint(const TADSGePoint3d& from, double angle, double dist)
{
    TADSGePoint3d to;
    acutPolar(from.asAdsPoint(), angle, dist, to.asAdsPoint());
    return to;
}

// The direction from one point to another as the host measures it.
inline double PolarAngle(const TADSGePoint3d& from, const TADSGePoint3d& to)
{
    return acutAngle(from.asAdsPoint(), to.asAdsPoint());
}

// Exactly one of the segment's two ends: curves join only end to end.
inline bool IsEndOf(const TADSGePoint3d& p, const LUGeCurveSegment& seg)
{
    return p == seg.StartPoint() || p == seg.EndPoint();
}

// The end of `a` that is an end of `b` too, a's start tried first; false
// (and `joint` untouched) when they do not meet.
inline bool SharedEnd(const LUGeCurveSegment& a, const LUGeCurveSegment& b, TADSGePoint3d& joint)
{
    if (IsEndOf(a.StartPoint(), b))
        joint = a.StartPoint();
    else if (IsEndOf(a.EndPoint(), b))
        joint = a.EndPoint();
    else
        return false;
    return true;
}
