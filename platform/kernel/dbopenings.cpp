// Doors and windows: the opening in a wall and the corner window.
#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/entities.h"
#include "platform/kernel/kopenings.h"

#include <cmath>

// These wall symbols share a number that can be hidden, and each draws itself as plain lines plus
// that number. The opening is held as a position, an angle and size data, and GetOutline turns
// these into four corners for both the extents and explode. The corner window holds three points
// instead and uses them directly. The base class supplies AppendNumber, which each explode calls
// last.
ACRX_NO_CONS_DEFINE_MEMBERS(TDbNumberedSymb, TDbEntity)
ACRX_DXF_DEFINE_MEMBERS(TDbOpening, TDbNumberedSymb, L"ZOR_OPENING")
ACRX_DXF_DEFINE_MEMBERS(TDbCornerWin, TDbNumberedSymb, L"ZOR_CORNER_WINDOW")

namespace
{
AcDbLine* Line(const AcGePoint3d& a, const AcGePoint3d& b, const AcDbEntity* props)
{
    auto* line = new AcDbLine(a, b);
    line->setPropertiesFrom(props);
    return line;
}
} // namespace

// ---------------------------------------------------------------- number

Acad::ErrorStatus TDbNumberedSymb::SetNumber(const wchar_t* number)
{
    // The write check comes first, so an object that is not open for writing keeps its old value;
    // the other setters and transformBy follow the same pattern.
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    // Null is stored as an empty number, which AppendNumber then does not draw.
    m_sNumber = number ? number : L"";
    return Acad::eOk;
}

Acad::ErrorStatus TDbNumberedSymb::SetShowNumber(bool show)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    m_bShowNumber = show;
    return Acad::eOk;
}

void TDbNumberedSymb::AppendNumber(AcDbVoidPtrArray& out, const AcGePoint3d& pt, double angle) const
{
    if (!m_bShowNumber || m_sNumber.empty())
        return;
    auto* text = new AcDbText(pt, m_sNumber.c_str(), AcDbObjectId(), GetNumberHeight(0), angle);
    text->setHorizontalMode(AcDb::kTextCenter);
    // Text with a justification other than left is placed by its alignment point, so setting the
    // position alone would not centre it on pt.
    text->setAlignmentPoint(pt);
    text->setPropertiesFrom(this);
    out.append(text);
}

// ---------------------------------------------------------------- opening

Acad::ErrorStatus TDbOpening::SetFirstBlockId(AcDbObjectId id)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    m_firstBlock = id;
    return Acad::eOk;
}

Acad::ErrorStatus TDbOpening::SetSecondBlockId(AcDbObjectId id)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    m_secondBlock = id;
    return Acad::eOk;
}

// The corners run round the rectangle in order, which lets explode join each to the next. The
// position is the middle: the width is halved, while GetWallThickness(0) is applied in full to
// either side. At angle 0, with a width of 900 and a value of 120, the corners lie at 450 left and
// right and 120 below and above the position.
void TDbOpening::GetOutline(AcGePoint3d corners[4]) const
{
    AcGeVector3d along(std::cos(m_dAngle), std::sin(m_dAngle), 0.0);
    AcGeVector3d across(-along.y, along.x, 0.0);
    double hw = m_data.GetWidth() / 2.0, ht = m_data.GetWallThickness(0);
    corners[0] = m_ptPosition - along * hw - across * ht;
    corners[1] = m_ptPosition + along * hw - across * ht;
    corners[2] = m_ptPosition + along * hw + across * ht;
    corners[3] = m_ptPosition - along * hw + across * ht;
}

Acad::ErrorStatus TDbOpening::getGeomExtents(AcDbExtents& extents) const
{
    AcGePoint3d c[4];
    GetOutline(c);
    AcDbExtents box;
    for (const AcGePoint3d& p : c)
        box.addPoint(p);
    extents = box;
    return Acad::eOk;
}

// The opening keeps its size: a door does not grow with the view.
Acad::ErrorStatus TDbOpening::transformBy(const AcGeMatrix3d& xform)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    AcGeVector3d d = xform * AcGeVector3d(std::cos(m_dAngle), std::sin(m_dAngle), 0.0);
    // If the matrix leaves the direction no length in plan, there is no angle to read, so the old
    // one is kept.
    if (d.x != 0.0 || d.y != 0.0)
        m_dAngle = std::atan2(d.y, d.x);
    m_ptPosition = xform * m_ptPosition;
    return Acad::eOk;
}

Acad::ErrorStatus TDbOpening::explode(AcDbVoidPtrArray& entitySet) const
{
    AcGePoint3d c[4];
    GetOutline(c);
    for (int i = 0; i < 4; ++i)
        entitySet.append(Line(c[i], c[(i + 1) % 4], this));
    // the number beside the wall's outer face
    AcGeVector3d across(-std::sin(m_dAngle), std::cos(m_dAngle), 0.0);
    // The outline reaches GetWallThickness(0) from the position, so adding one number height
    // leaves the text clear of it. The text is turned with the opening.
    AppendNumber(entitySet, m_ptPosition + across * (m_data.GetWallThickness(0) + GetNumberHeight(0)),
                 m_dAngle);
    return Acad::eOk;
}

// ---------------------------------------------------------------- corner window

Acad::ErrorStatus TDbCornerWin::getGeomExtents(AcDbExtents& extents) const
{
    AcDbExtents box;
    box.addPoint(m_ptCorner);
    box.addPoint(m_ptFirst);
    box.addPoint(m_ptSecond);
    extents = box;
    return Acad::eOk;
}

Acad::ErrorStatus TDbCornerWin::transformBy(const AcGeMatrix3d& xform)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    // All three points are mapped, so unlike the opening this window takes on the scale of the
    // matrix.
    m_ptCorner = xform * m_ptCorner;
    m_ptFirst = xform * m_ptFirst;
    m_ptSecond = xform * m_ptSecond;
    return Acad::eOk;
}

Acad::ErrorStatus TDbCornerWin::explode(AcDbVoidPtrArray& entitySet) const
{
    entitySet.append(Line(m_ptCorner, m_ptFirst, this));
    entitySet.append(Line(m_ptCorner, m_ptSecond, this));
    AppendNumber(entitySet, m_ptCorner, 0.0);
    return Acad::eOk;
}
