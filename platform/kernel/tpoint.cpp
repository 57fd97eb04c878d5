/*
 * Gives points tolerant comparison, distances, angles and coordinate changes, and applies the same
 * operations to lists of points. Equality runs from the operators through IsEqualTo to DistanceTo,
 * with a shared global as the tolerance, so changing that value also changes what a list's Find
 * matches. The transforming methods alter the point in place and return it for chaining, while
 * Polar and ProjectTo return new points.
 */
#include "platform/kernel/tpoint.h"

#include "platform/host/angles.h"
#include "platform/host/ucs.h"
#include "platform/kernel/kgeom.h"
#include "platform/kernel/zorgelib.h"

#include <algorithm>
#include <cmath>

namespace ZorGeLib
{
// Equality within a tolerance does not carry over: at 0.001, x values 0 and 0.0008 match, as do
// 0.0008 and 0.0016, but 0 and 0.0016 do not.
double _distSnap = 0.001;
double _angSnap = 0.001;
bool g_bFastCalMode = false;
} // namespace ZorGeLib

bool TADSGePoint3d::operator==(const TADSGePoint3d& p) const
{
    return IsEqualTo(p, ZorGeLib::_distSnap);
}

bool TADSGePoint3d::operator!() const
{
    return IsEqualTo(TADSGePoint3d(), ZorGeLib::_distSnap);
}

bool TADSGePoint3d::IsEqualTo(const TADSGePoint3d& p, double tol) const
{
    return DistanceTo(p) <= tol;
}

double TADSGePoint3d::DistanceTo(const TADSGePoint3d& p) const
{
    return std::sqrt((p.x - x) * (p.x - x) + (p.y - y) * (p.y - y) + (p.z - z) * (p.z - z));
}

double TADSGePoint3d::DistanceTo2d(const TADSGePoint3d& p) const
{
    // Leaves z out, so points straight above one another are at distance 0.
    return std::hypot(p.x - x, p.y - y);
}

double TADSGePoint3d::AngleTo(const TADSGePoint3d& p) const
{
    double dx = p.x - x, dy = p.y - y;
    // Coinciding plan positions have no direction; 0 is returned by convention. The test is exact,
    // not within the snap tolerance.
    if (dx == 0.0 && dy == 0.0)
        return 0.0;
    double a = std::atan2(dy, dx);
    // atan2 answers from -pi to pi; adding a full turn to negatives maps straight down from -pi/2
    // to 3pi/2.
    return a < 0 ? a + zhost::kTwoPi : a;
}

TADSGePoint3d TADSGePoint3d::Polar(double angle, double dist) const
{
    return {x + dist * std::cos(angle), y + dist * std::sin(angle), z};
}

TADSGePoint3d& TADSGePoint3d::TransUCS(int from, int to, int disp)
{
    // acedTrans takes the coordinate systems as result buffers, here holding integer codes. A
    // nonzero disp treats the point as a displacement. If the call fails, the point keeps its old
    // value.
    resbuf rbFrom{}, rbTo{};
    rbFrom.restype = RTSHORT;
    rbFrom.resval.rint = static_cast<short>(from);
    rbTo.restype = RTSHORT;
    rbTo.resval.rint = static_cast<short>(to);
    ads_point in{x, y, z}, out{x, y, z};
    if (acedTrans(in, &rbFrom, &rbTo, disp, out) == RTNORM)
        Set(out[0], out[1], out[2]);
    return *this;
}

TADSGePoint3d& TADSGePoint3d::transformBy(const AcGeMatrix3d& m)
{
    *this = m.transform(asPnt3d());
    return *this;
}

AcGeMatrix3d TADSGePoint3d::GetRotationMatrix(double angle) const
{
    return AcGeMatrix3d::rotation(angle, AcGeVector3d::kZAxis, asPnt3d());
}

AcGeMatrix3d TADSGePoint3d::GetMoveMatrix(const TADSGePoint3d& to) const
{
    return AcGeMatrix3d::translation(to - *this);
}

TADSGePoint3d TADSGePoint3d::ProjectTo(const LUGeLine& line, bool bounded) const
{
    return line.Project(*this, bounded);
}

TADSGePoint3d TADSGePoint3d::ProjectTo(const LUGeCurveSegment& seg) const
{
    return seg.ProjectToMe(*this);
}

void TADSGePointList::Insert(int index, const TADSGePoint3d& p)
{
    // An index outside the list, negative ones included, appends instead of failing; Remove
    // ignores such an index.
    if (index < 0 || index >= Length())
        m_pts.push_back(p);
    else
        m_pts.insert(m_pts.begin() + index, p);
}

void TADSGePointList::Remove(int index)
{
    if (index >= 0 && index < Length())
        m_pts.erase(m_pts.begin() + index);
}

void TADSGePointList::Reverse()
{
    std::reverse(m_pts.begin(), m_pts.end());
}

int TADSGePointList::Find(const TADSGePoint3d& p) const
{
    // Returns the first point within tolerance, which need not be the nearest.
    for (int i = 0; i < Length(); ++i)
        if (m_pts[static_cast<size_t>(i)] == p)
            return i;
    return -1;
}

void TADSGePointList::TransUCS(int from, int to, int disp)
{
    for (auto& p : m_pts)
        p.TransUCS(from, to, disp);
}

void TADSGePointList::transformBy(const AcGeMatrix3d& m)
{
    for (auto& p : m_pts)
        p.transformBy(m);
}

AcGePoint3dArray TADSGePointList::AsArray() const
{
    AcGePoint3dArray a;
    for (const auto& p : m_pts)
        a.append(p.asPnt3d());
    return a;
}
