// Points and solids.
#include "platform/host/entities.h"

#include "platform/host/dxfattr.h"
#include "platform/host/entprotocol.h"

#include <cmath>

using namespace dxfattr;

ACRX_DXF_DEFINE_MEMBERS(AcDbPoint, AcDbEntity, L"POINT")
ACRX_DXF_DEFINE_MEMBERS(AcDbSolid, AcDbEntity, L"SOLID")

// ---------------------------------------------------------------- point

Acad::ErrorStatus AcDbPoint::setPosition(const AcGePoint3d& p)
{
    ZHOST_WRITE();
    m_position = p;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPoint::getGeomExtents(AcDbExtents& extents) const
{
    // A point's extents are a box of zero size at its position.
    extents = AcDbExtents(m_position, m_position);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbPoint::transformBy(const AcGeMatrix3d& xform)
{
    ZHOST_WRITE();
    // The position is moved directly by the matrix, without the conversion through the normal that
    // AcDbSolid needs for its corners.
    m_position = xform * m_position;
    m_normal = zhost::transformNormal(xform, m_normal);
    return Acad::eOk;
}

// ---------------------------------------------------------------- solid

AcDbSolid::AcDbSolid(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2,
                     const AcGePoint3d& p3)
{
    // The corners are stored exactly as given, whereas setPointAt converts from world coordinates
    // first.
    m_pts[0] = p0;
    m_pts[1] = p1;
    m_pts[2] = p2;
    m_pts[3] = p3;
}

// A triangle is stored as four corners with the third repeated, so code that walks all four needs
// no special case.
AcDbSolid::AcDbSolid(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& p2)
    : AcDbSolid(p0, p1, p2, p2)
{
}

// Corners are kept in the normal's coordinate system, as DXF has them.
Acad::ErrorStatus AcDbSolid::getPointAt(int index, AcGePoint3d& point) const
{
    if (index < 0 || index > 3)
        return Acad::eInvalidIndex;
    point = zhost::ocsToWorld(m_normal) * m_pts[index];
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSolid::setPointAt(int index, const AcGePoint3d& point)
{
    if (index < 0 || index > 3)
        return Acad::eInvalidIndex;
    ZHOST_WRITE();
    // Converted with the current normal, so getPointAt returns the same world point for as long as
    // the normal stays unchanged.
    m_pts[index] = zhost::worldToOcs(m_normal) * point;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSolid::getGeomExtents(AcDbExtents& extents) const
{
    AcDbExtents e;
    for (int i = 0; i < 4; ++i)
    {
        AcGePoint3d p;
        getPointAt(i, p);
        e.addPoint(p);
    }
    extents = e;
    return Acad::eOk;
}

// The corners are read out in world coordinates while the old normal still holds, and stored again
// only after the new normal is set. Changing m_normal first would make getPointAt read them in the
// wrong system.
Acad::ErrorStatus AcDbSolid::transformBy(const AcGeMatrix3d& xform)
{
    ZHOST_WRITE();
    AcGePoint3d w[4];
    for (int i = 0; i < 4; ++i)
    {
        getPointAt(i, w[i]);
        w[i] = xform * w[i];
    }
    m_normal = zhost::transformNormal(xform, m_normal);
    AcGeMatrix3d back = zhost::worldToOcs(m_normal);
    for (int i = 0; i < 4; ++i)
        m_pts[i] = back * w[i];
    return Acad::eOk;
}

// ---------------------------------------------------------------- DXF

struct ZhostEntityDecls
{
    static DxfClassDecl point()
    {
        using C = AcDbPoint;
        DxfSection s;
        s.marker = L"AcDbPoint";
        s.attrs.push_back(member(10, DxfType::Point3d, &C::m_position));
        s.attrs.push_back(nonDefault(39, DxfType::Real, &C::m_thickness, 0.0));
        s.attrs.push_back(normal(210, &C::m_normal));
        s.attrs.push_back(nonDefault(50, DxfType::Angle, &C::m_ecsRotation, 0.0));
        return declare(std::move(s));
    }

    static DxfClassDecl solid()
    {
        using C = AcDbSolid;
        DxfSection s;
        // DXF files a SOLID's data under the subclass marker AcDbTrace, so this differs from the
        // class name on purpose.
        s.marker = L"AcDbTrace";
        // Corners 0 to 3 use group codes 10 to 13 and are written as stored, in the normal's
        // system. The index is captured by value because the accessors outlive the loop.
        for (int i = 0; i < 4; ++i)
            s.attrs.push_back(getSet<C>(
                10 + i, DxfType::Point3d, [i](const C& c) { return c.m_pts[i]; },
                [i](C& c, const DxfGroup& g)
                {
                    if (!g.isPoint())
                        return Acad::eInvalidInput;
                    c.m_pts[i] = g.asPoint();
                    return Acad::eOk;
                }));
        s.attrs.push_back(nonDefault(39, DxfType::Real, &C::m_thickness, 0.0));
        s.attrs.push_back(normal(210, &C::m_normal));
        return declare(std::move(s));
    }
};

namespace
{
// The registrars below take the addresses of these declarations. Objects in one source file are
// constructed in order, so the declarations must stay above them.
const DxfClassDecl kPointDecl = ZhostEntityDecls::point();
const DxfClassDecl kSolidDecl = ZhostEntityDecls::solid();
const Registrar kRegister[] = {{AcDbPoint::desc(), &kPointDecl}, {AcDbSolid::desc(), &kSolidDecl}};
} // namespace
