// The floor frame and the band rectangle.
#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/entities.h"
#include "platform/kernel/kentities.h"

#include <cmath>

// Two plan entities are built from a centre and two sizes: a frame that stays parallel to the axes
// and can carry a name, and a rectangle that can lie at an angle. Corners are computed from those
// values, and transformBy rewrites the values. Both explode through ClosedPolyline. Edit requests
// for the frame go to one function pointer shared by all frames, and Edit returns 0 until
// SetEditMethod has installed one.
ACRX_DXF_DEFINE_MEMBERS(TDbFloorRect, TDbEntity, L"ZOR_FLOORRECT")
ACRX_DXF_DEFINE_MEMBERS(TDbRect, TDbCurveEntity, L"ZOR_RECT")

namespace
{
TDbFloorRect::EditMethod g_editMethod = nullptr;

// The vertices are 2D, so the height comes from the first point alone and n must be at least 1.
// The caller takes ownership of the new polyline.
AcDbPolyline* ClosedPolyline(const AcGePoint3d* pts, int n, const AcDbEntity* props)
{
    auto* pl = new AcDbPolyline();
    for (int i = 0; i < n; ++i)
        pl->addVertexAt(static_cast<unsigned>(i), AcGePoint2d(pts[i].x, pts[i].y));
    pl->setClosed(true);
    pl->setElevation(pts[0].z);
    pl->setPropertiesFrom(props);
    return pl;
}
} // namespace

// ---------------------------------------------------------------- floor frame

AcDbObjectId TDbFloorRect::GetTextStyleId() const
{
    const AcDbDatabase* db = database() ? database() : acdbHostApplicationServices()->workingDatabase();
    return m_style.id(db);
}

// A height that does not convert to a positive value is ignored and the old one stays.
void TDbFloorRect::SetTextHeight(double h, bool flag)
{
    double v = ToPaper(h, flag ? 1 : 0);
    if (v > 0.0)
        m_dTextHeight = v;
}

AcGePoint3d TDbFloorRect::GetLowLeft() const
{
    return AcGePoint3d(m_ptCenter.x - m_dWidth / 2.0, m_ptCenter.y - m_dHeight / 2.0, m_ptCenter.z);
}

AcGePoint3d TDbFloorRect::GetUpRight() const
{
    return AcGePoint3d(m_ptCenter.x + m_dWidth / 2.0, m_ptCenter.y + m_dHeight / 2.0, m_ptCenter.z);
}

// Returns the previous handler so that a caller can restore it later.
TDbFloorRect::EditMethod TDbFloorRect::SetEditMethod(EditMethod method)
{
    EditMethod old = g_editMethod;
    g_editMethod = method;
    return old;
}

TDbFloorRect::EditMethod TDbFloorRect::GetEditMethod()
{
    return g_editMethod;
}

int TDbFloorRect::Edit(AcDbObjectId id)
{
    return g_editMethod ? g_editMethod(id) : 0;
}

Acad::ErrorStatus TDbFloorRect::getGeomExtents(AcDbExtents& extents) const
{
    extents = AcDbExtents(GetLowLeft(), GetUpRight());
    return Acad::eOk;
}

// The frame stays axis-aligned: its points move, its sizes scale.
Acad::ErrorStatus TDbFloorRect::transformBy(const AcGeMatrix3d& xform)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    // Both corners must be read before m_ptCenter moves, as they are computed from it. Under a
    // quarter turn about the origin, a centred 10 by 4 frame has its corners (-5, -2) and (5, 2)
    // sent to (2, -5) and (-2, 5), which gives width 4 and height 10.
    AcGePoint3d ll = xform * GetLowLeft(), ur = xform * GetUpRight();
    m_ptBase = xform * m_ptBase;
    m_ptCenter = xform * m_ptCenter;
    m_dWidth = std::fabs(ur.x - ll.x);
    m_dHeight = std::fabs(ur.y - ll.y);
    return Acad::eOk;
}

Acad::ErrorStatus TDbFloorRect::explode(AcDbVoidPtrArray& entitySet) const
{
    AcGePoint3d ll = GetLowLeft(), ur = GetUpRight();
    const AcGePoint3d pts[4] = {ll, AcGePoint3d(ur.x, ll.y, ll.z), ur, AcGePoint3d(ll.x, ur.y, ll.z)};
    entitySet.append(ClosedPolyline(pts, 4, this));
    if (!m_sName.empty())
    {
        AcGePoint3d at(ll.x, ur.y + GetTextHeight(false) * 0.5, ll.z);
        auto* t = new AcDbText(at, m_sName.c_str(), GetTextStyleId(), GetTextHeight(false), 0.0);
        t->setPropertiesFrom(this);
        entitySet.append(t);
    }
    return Acad::eOk;
}

// ---------------------------------------------------------------- band rectangle

TDbRect::TDbRect(const AcGePoint3d& center, double angle, double length, double width)
    : m_ptCenter(center), m_dAngle(angle), m_dLength(length), m_dWidth(width)
{
}

// The signs sx and sy pick the corner in the rectangle's own axes before the turn by m_dAngle.
// With length 10, width 4, angle 0 and the centre at the origin, Corner(1, -1) is (5, -2).
AcGePoint3d TDbRect::Corner(int sx, int sy) const
{
    double c = std::cos(m_dAngle), s = std::sin(m_dAngle);
    double x = sx * m_dLength / 2.0, y = sy * m_dWidth / 2.0;
    return AcGePoint3d(m_ptCenter.x + x * c - y * s, m_ptCenter.y + x * s + y * c, m_ptCenter.z);
}

Acad::ErrorStatus TDbRect::getGeomExtents(AcDbExtents& extents) const
{
    AcDbExtents e;
    e.addPoint(GetLowLeft());
    e.addPoint(GetLowRight());
    e.addPoint(GetUpLeft());
    e.addPoint(GetUpRight());
    extents = e;
    return Acad::eOk;
}

Acad::ErrorStatus TDbRect::transformBy(const AcGeMatrix3d& xform)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    // Both unit axes come from the old angle, so they are mapped before m_dAngle changes; their
    // lengths in plan become the scale factors for length and width.
    AcGeVector3d along = xform * AcGeVector3d(std::cos(m_dAngle), std::sin(m_dAngle), 0.0);
    AcGeVector3d across = xform * AcGeVector3d(-std::sin(m_dAngle), std::cos(m_dAngle), 0.0);
    double la = std::hypot(along.x, along.y), lc = std::hypot(across.x, across.y);
    m_ptCenter = xform * m_ptCenter;
    if (la > 0.0)
        m_dAngle = std::atan2(along.y, along.x);
    m_dLength *= la;
    m_dWidth *= lc;
    return Acad::eOk;
}

Acad::ErrorStatus TDbRect::explode(AcDbVoidPtrArray& entitySet) const
{
    const AcGePoint3d pts[4] = {GetLowLeft(), GetLowRight(), GetUpRight(), GetUpLeft()};
    entitySet.append(ClosedPolyline(pts, 4, this));
    return Acad::eOk;
}
