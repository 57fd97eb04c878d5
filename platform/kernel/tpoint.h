// The kernel's point and point list. Points are passed by value; equality
// is under the kernel's distance tolerance (ZorGeLib::_DIST_SNAP), so two
// points called equal anywhere in the module are within 0.001 of each
// other. The origin doubles as "no point yet": operator! tests for it.
#pragma once

#include "platform/host/ads.h"
#include "platform/host/geometry.h"

#include <vector>

class LUGeLine;
class LUGeCurveSegment;

class TADSGePoint3d
{
public:
    constexpr TADSGePoint3d() = default;
    constexpr TADSGePoint3d(double xx, double yy, double zz = 0.0) : x(xx), y(yy), z(zz) {}
    constexpr TADSGePoint3d(const AcGePoint3d& p) : x(p.x), y(p.y), z(p.z) {}
    constexpr TADSGePoint3d(const AcGePoint2d& p) : x(p.x), y(p.y), z(0.0) {}
    // From the AutoLISP point form (three reals).
    explicit TADSGePoint3d(const ads_real* p) : x(p[0]), y(p[1]), z(p[2]) {}

    // The host's point forms.
    operator AcGePoint3d() const { return {x, y, z}; }
    AcGePoint3d asPnt3d() const { return {x, y, z}; }
    AcGePoint2d asPnt2d() const { return {x, y}; }
    // The AutoLISP point form, for calls that take an ads_point.
    ads_real* asAdsPoint() { return m_ads(); }
    const ads_real* asAdsPoint() const { return const_cast<TADSGePoint3d*>(this)->m_ads(); }
    void CopyTo(ads_point out) const
    {
        out[0] = x;
        out[1] = y;
        out[2] = z;
    }

    // Within ZorGeLib::_DIST_SNAP of each other (in space).
    bool operator==(const TADSGePoint3d& p) const;
    bool operator!=(const TADSGePoint3d& p) const { return !(*this == p); }
    // The null point: the origin, within the tolerance.
    bool operator!() const;
    bool IsEqualTo(const TADSGePoint3d& p, double tol) const;

    TADSGePoint3d operator+(const AcGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
    TADSGePoint3d operator-(const AcGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
    AcGeVector3d operator-(const TADSGePoint3d& p) const { return {x - p.x, y - p.y, z - p.z}; }
    TADSGePoint3d& operator+=(const AcGeVector3d& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    TADSGePoint3d& operator-=(const AcGeVector3d& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }

    void Set(double xx, double yy, double zz = 0.0)
    {
        x = xx;
        y = yy;
        z = zz;
    }
    double DistanceTo(const TADSGePoint3d& p) const;
    // Distance in plan: z ignored.
    double DistanceTo2d(const TADSGePoint3d& p) const;
    // Plan angle from this point to p, counter-clockwise from X, [0, 2pi);
    // 0 when the two coincide in plan.
    double AngleTo(const TADSGePoint3d& p) const;
    // The point at dist along the plan angle, same z.
    TADSGePoint3d Polar(double angle, double dist) const;
    // Midpoint of the two.
    TADSGePoint3d MidPoint(const TADSGePoint3d& p) const
    {
        return {(x + p.x) / 2, (y + p.y) / 2, (z + p.z) / 2};
    }
    // Same point with z = 0.
    TADSGePoint3d Plan() const { return {x, y, 0.0}; }

    // Between coordinate systems with the host codes (0 world, 1 current
    // UCS, 2 display); disp non-zero treats the point as a displacement.
    // The point is left as it is when the host cannot convert.
    TADSGePoint3d& TransUCS(int from, int to, int disp = 0);
    TADSGePoint3d UcsToWcs(int disp = 0) const { return TADSGePoint3d(*this).TransUCS(1, 0, disp); }
    TADSGePoint3d WcsToUcs(int disp = 0) const { return TADSGePoint3d(*this).TransUCS(0, 1, disp); }
    TADSGePoint3d& transformBy(const AcGeMatrix3d& m);

    // The plan rotation by angle (radians, counter-clockwise) about this
    // point, and the move from this point to another.
    AcGeMatrix3d GetRotationMatrix(double angle) const;
    AcGeMatrix3d GetMoveMatrix(const TADSGePoint3d& to) const;

    // The nearest point of the line's carrier (bounded: of the segment).
    TADSGePoint3d ProjectTo(const LUGeLine& line, bool bounded = false) const;
    // The nearest point of the segment (line, arc or circle).
    TADSGePoint3d ProjectTo(const LUGeCurveSegment& seg) const;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

private:
    ads_real* m_ads() { return &x; }
};
static_assert(sizeof(TADSGePoint3d) == 3 * sizeof(double), "laid out as an ads_point");

class TADSGePointList
{
public:
    TADSGePointList() = default;

    int Length() const { return static_cast<int>(m_pts.size()); }
    bool IsEmpty() const { return m_pts.empty(); }
    void Append(const TADSGePoint3d& p) { m_pts.push_back(p); }
    TADSGePointList& operator+=(const TADSGePoint3d& p)
    {
        Append(p);
        return *this;
    }
    // Before index (index = Length appends); out-of-range index appends.
    void Insert(int index, const TADSGePoint3d& p);
    // Out-of-range index: nothing.
    void Remove(int index);
    void Reset() { m_pts.clear(); }
    void Reverse();
    TADSGePoint3d& operator[](int i) { return m_pts[static_cast<size_t>(i)]; }
    const TADSGePoint3d& operator[](int i) const { return m_pts[static_cast<size_t>(i)]; }
    TADSGePoint3d& Last() { return m_pts.back(); }
    const TADSGePoint3d& Last() const { return m_pts.back(); }
    // Index of the first point equal to p (kernel tolerance), or -1.
    int Find(const TADSGePoint3d& p) const;
    // Every point between systems (host codes as TADSGePoint3d::TransUCS).
    void TransUCS(int from, int to, int disp = 0);

    std::vector<TADSGePoint3d>::const_iterator begin() const { return m_pts.begin(); }
    std::vector<TADSGePoint3d>::const_iterator end() const { return m_pts.end(); }

private:
    std::vector<TADSGePoint3d> m_pts;
};
