// The symbols carrying a text: arrow, elevation mark, drawing index.
#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/entities.h"
#include "platform/kernel/ksymbols.h"

#include <algorithm>
#include <cmath>

// The base is registered without a constructor or a DXF name; the classes derived from it here
// each carry their own name.
ACRX_NO_CONS_DEFINE_MEMBERS(TDbSymbWithText, TDbEntity)
ACRX_DXF_DEFINE_MEMBERS(TDbSymbArrow, TDbSymbWithText, L"ZOR_ARROW")
ACRX_DXF_DEFINE_MEMBERS(TDbSymbElevation, TDbSymbWithText, L"ZOR_ELEVATION")
ACRX_DXF_DEFINE_MEMBERS(TDbSymbDrawingIndex, TDbSymbWithText, L"ZOR_DRAWINGINDEX")

namespace
{
std::vector<std::wstring> Rows(const std::wstring& text)
{
    // A line feed ends a row and carriage returns are dropped, so "A\r\nB" gives "A" and "B". The
    // last row is pushed after the loop even when it is empty: an empty text gives one empty row
    // and "A\n" gives two, so the result has at least one row.
    std::vector<std::wstring> rows;
    std::wstring row;
    for (wchar_t c : text)
    {
        if (c == L'\r')
            continue;
        if (c == L'\n')
        {
            rows.push_back(row);
            row.clear();
        }
        else
            row += c;
    }
    rows.push_back(row);
    return rows;
}
} // namespace

// ---------------------------------------------------------------- base

AcDbObjectId TDbSymbWithText::GetTextStyleId() const
{
    // A symbol not yet added to a drawing has no database, so its style is looked up in the
    // working one.
    const AcDbDatabase* db = database() ? database() : acdbHostApplicationServices()->workingDatabase();
    return m_style.id(db);
}

void TDbSymbWithText::SetTextHeight(double h, int flag)
{
    // A height that converts to zero, a negative value or no number at all is ignored and the old
    // height stays.
    double v = ToPaper(h, flag);
    if (v > 0.0)
        m_dTextHeight = v;
}

AcGePoint3d TDbSymbWithText::Local(double x, double y) const
{
    // Takes x and y in paper units on the symbol's own axes, turns them by the rotation,
    // multiplies them by the drawing scale and adds the location. At scale 100 and a rotation of
    // 90 degrees, (3, 0) lands 300 above the location. The shapes below can therefore be written
    // unrotated and in paper size.
    double s = GetPScale(), c = std::cos(m_dRotation), n = std::sin(m_dRotation);
    return m_ptLocation + AcGeVector3d((x * c - y * n) * s, (x * n + y * c) * s, 0.0);
}

AcDbLine* TDbSymbWithText::Line(double x1, double y1, double x2, double y2) const
{
    auto* line = new AcDbLine(Local(x1, y1), Local(x2, y2));
    line->setPropertiesFrom(this);
    return line;
}

void TDbSymbWithText::AppendTextRows(AcDbVoidPtrArray& out, const AcGePoint3d& start) const
{
    // Without this test an empty text would still produce one empty text entity, since Rows
    // returns a row for it.
    if (m_sText.empty())
        return;
    // The height is in drawing units here, because the start point has already been through Local
    // and the steps are added to it directly.
    double h = GetTextHeight(0);
    // This is the symbol's own downward direction, 1.5 text heights long. At rotation 0 and height
    // 200 it is (0, -300); at 90 degrees it is (300, 0), so the rows still stack below each other
    // as read.
    AcGeVector3d down(std::sin(m_dRotation) * 1.5 * h, -std::cos(m_dRotation) * 1.5 * h, 0.0);
    AcGePoint3d at = start;
    for (const std::wstring& row : Rows(m_sText))
    {
        auto* text = new AcDbText(at, row.c_str(), GetTextStyleId(), h, m_dRotation);
        text->setPropertiesFrom(this);
        out.append(text);
        at = at + down;
    }
}

// The pieces' and texts' extents, from the exploded form.
Acad::ErrorStatus TDbSymbWithText::getGeomExtents(AcDbExtents& extents) const
{
    AcDbVoidPtrArray parts;
    AcDbExtents box;
    // a symbol that draws nothing still has its location
    if (explode(parts) != Acad::eOk)
        parts.setLogicalLength(0);
    // Stays false when no piece could be measured, which is different from a box that merely has
    // no size.
    bool any = false;
    for (int i = 0; i < parts.length(); ++i)
    {
        auto* ent = static_cast<AcDbEntity*>(parts[i]);
        AcDbExtents e;
        if (ent->getGeomExtents(e) == Acad::eOk)
        {
            box.addExt(e);
            any = true;
        }
        // The exploded pieces belong to this method and are in no database, so each is deleted
        // whether or not it gave extents.
        delete ent;
    }
    if (!any)
        box.addPoint(m_ptLocation);
    extents = box;
    return Acad::eOk;
}

Acad::ErrorStatus TDbSymbWithText::transformBy(const AcGeMatrix3d& xform)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    // The rotation is carried as a direction vector, which a matrix turns and scales but does not
    // translate.
    AcGeVector3d d = xform * AcGeVector3d(std::cos(m_dRotation), std::sin(m_dRotation), 0.0);
    // The length of the mapped unit vector is the scale along the symbol's x axis. If it is zero
    // there is no direction to take an angle from, so rotation and scale stay as they were and the
    // location alone moves.
    double factor = std::sqrt(d.x * d.x + d.y * d.y);
    if (factor > 0.0)
    {
        m_dRotation = std::atan2(d.y, d.x);
        // a symbol keeps its paper size: a scaling changes its drawing scale
        SetPScale(GetPScale() * factor);
    }
    m_ptLocation = xform * m_ptLocation;
    return Acad::eOk;
}

// ---------------------------------------------------------------- arrow

void TDbSymbArrow::SetLength(double l, int flag)
{
    double v = ToPaper(l, flag);
    if (v > 0.0)
        m_dLength = v;
}

Acad::ErrorStatus TDbSymbArrow::explode(AcDbVoidPtrArray& entitySet) const
{
    // The shaft runs from the location along the x axis, and both barbs start at its far end. With
    // a length of 10 the tip is at (10, 0) and the barbs end at (7, 1.5) and (7, -1.5), all in
    // paper units.
    double l = m_dLength, barb = 1.5;
    entitySet.append(Line(0, 0, l, 0));
    entitySet.append(Line(l, 0, l - barb * 2, barb));
    entitySet.append(Line(l, 0, l - barb * 2, -barb));
    AppendTextRows(entitySet, Local(0, GetTextHeight(1) * 0.5));
    return Acad::eOk;
}

// ---------------------------------------------------------------- elevation

Acad::ErrorStatus TDbSymbElevation::explode(AcDbVoidPtrArray& entitySet) const
{
    // triangle 3 paper units high, its tip at the location
    const double t = 3.0;
    entitySet.append(Line(0, 0, -t, t));
    entitySet.append(Line(-t, t, t, t));
    entitySet.append(Line(t, t, 0, 0));
    // The paper height is used because the widths and offsets made from it go through Local, which
    // applies the scale.
    double h = GetTextHeight(1);
    int rows = static_cast<int>(Rows(GetText()).size());
    // The widest row decides how far the base line is drawn, counting 0.7 of the height for a
    // character. Four characters at height 2 give a width of 5.6.
    double width = 0.0;
    for (const std::wstring& row : Rows(GetText()))
        width = std::max(width, 0.7 * h * double(row.size()));
    // Runs from the triangle's left corner past its right one to the end of the text. The text
    // start is then raised by the rows above the last: with two rows of height 2 the first is at 3
    // + 1 + 3 = 7 and the second at 4, half a height above the line.
    entitySet.append(Line(-t, t, t + width, t));
    // the last row sits just above the base line
    AppendTextRows(entitySet, Local(0, t + 0.5 * h + (rows - 1) * 1.5 * h));
    return Acad::eOk;
}

// ---------------------------------------------------------------- drawing index

void TDbSymbDrawingIndex::SetRadius(double r, int flag)
{
    double v = ToPaper(r, flag);
    if (v > 0.0)
        m_dRadius = v;
}

Acad::ErrorStatus TDbSymbDrawingIndex::getGeomExtents(AcDbExtents& extents) const
{
    // Takes the box from the circle alone, in drawing units, so no pieces have to be built as the
    // base method does.
    double r = GetRadius(0);
    AcGePoint3d c = GetCenter();
    extents = AcDbExtents(c - AcGeVector3d(r, r, 0.0), c + AcGeVector3d(r, r, 0.0));
    return Acad::eOk;
}

Acad::ErrorStatus TDbSymbDrawingIndex::explode(AcDbVoidPtrArray& entitySet) const
{
    auto* circle = new AcDbCircle(GetCenter(), AcGeVector3d(0, 0, 1), GetRadius(0));
    circle->setPropertiesFrom(this);
    entitySet.append(circle);
    // The text starts left of the centre by 0.35 of the height for each character, half the 0.7
    // estimate used for the elevation mark, and half a height down. Five characters at height 2
    // start at (-3.5, -1).
    double h = GetTextHeight(1);
    AppendTextRows(entitySet, Local(-0.35 * h * double(std::wstring(GetText()).size()), -0.5 * h));
    return Acad::eOk;
}

// ---------------------------------------------------------------- wire dimensions

ACRX_DXF_DEFINE_MEMBERS(TWireDim, TDbSymbWithText, L"ZOR_WIREDIM")
ACRX_DXF_DEFINE_MEMBERS(TMutiWireDim, TWireDim, L"ZOR_WIREDIM2")

Acad::ErrorStatus TWireDim::SetHeight(double h)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    // Written as a negation so that a value that is not a number is refused too.
    if (!(h > 0.0))
        return Acad::eInvalidInput;
    SetTextHeight(h, 0);
    return Acad::eOk;
}

bool TWireDim::GetExtend(AcGePoint3d& minPt, AcGePoint3d& maxPt) const
{
    AcDbExtents ext;
    if (getGeomExtents(ext) != Acad::eOk)
        return false;
    minPt = ext.minPoint();
    maxPt = ext.maxPoint();
    return true;
}

Acad::ErrorStatus TWireDim::transformBy(const AcGeMatrix3d& xform)
{
    // The base checks write access and updates rotation, scale and location. The two end points
    // are moved only after it succeeds, so a refused call leaves the entity unchanged.
    if (Acad::ErrorStatus es = TDbSymbWithText::transformBy(xform); es != Acad::eOk)
        return es;
    m_ptStart = xform * m_ptStart;
    m_ptEnd = xform * m_ptEnd;
    return Acad::eOk;
}

Acad::ErrorStatus TWireDim::explode(AcDbVoidPtrArray& entitySet) const
{
    // The end points are stored in drawing coordinates, so they are used directly and not passed
    // through Local. The text rows start at the end point.
    auto* tick = new AcDbLine(m_ptStart, m_ptEnd);
    tick->setPropertiesFrom(this);
    entitySet.append(tick);
    AppendTextRows(entitySet, m_ptEnd);
    return Acad::eOk;
}

Acad::ErrorStatus TMutiWireDim::explode(AcDbVoidPtrArray& entitySet) const
{
    // With the flag off only the line is produced, and the text then plays no part in extents
    // taken from the exploded pieces either.
    if (m_bTextFlag)
        return TWireDim::explode(entitySet);
    auto* tick = new AcDbLine(GetStartPoint(), GetEndPoint());
    tick->setPropertiesFrom(this);
    entitySet.append(tick);
    return Acad::eOk;
}
