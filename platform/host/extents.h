// An axis-aligned box in world coordinates, as entities report their
// geometric extents. An empty box has a far-positive lower-left corner and
// a far-negative upper-right one, so that the first point added makes it
// that point.
#pragma once

#include "platform/host/geometry.h"
#include "platform/host/status.h"

class AcDbExtents
{
public:
    AcDbExtents() = default;
    // The corners are taken as given (min is not checked against max).
    AcDbExtents(const AcGePoint3d& min, const AcGePoint3d& max) : m_min(min), m_max(max) {}

    AcGePoint3d minPoint() const { return m_min; }
    AcGePoint3d maxPoint() const { return m_max; }
    // eInvalidExtents when min is above max on some axis; the box is then
    // left alone.
    Acad::ErrorStatus set(const AcGePoint3d& min, const AcGePoint3d& max);

    void addPoint(const AcGePoint3d& p);
    void addExt(const AcDbExtents& other);
    // The box of the transformed corners.
    void transformBy(const AcGeMatrix3d& m);

    // True until a point has been added.
    bool isEmpty() const { return m_min.x > m_max.x || m_min.y > m_max.y || m_min.z > m_max.z; }

    static constexpr double kFar = 1e20;

private:
    AcGePoint3d m_min{kFar, kFar, kFar};
    AcGePoint3d m_max{-kFar, -kFar, -kFar};
};
