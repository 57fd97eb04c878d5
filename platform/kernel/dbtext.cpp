// The kernel's single-line text.
#include "platform/host/database.h"
#include "platform/host/entities.h"
#include "platform/kernel/kentities.h"

#include <cmath>

ACRX_DXF_DEFINE_MEMBERS(TDbText, TDbEntity, L"ZOR_TEXT")

namespace
{
bool ValidAlignment(int a)
{
    // Codes 1 to 9 form the three by three grid that AlignmentGrid decodes; 10, 11, 12 and 14 are
    // the further ones accepted, and 13 is refused.
    return (a >= 1 && a <= 9) || a == 10 || a == 11 || a == 12 || a == 14;
}

// Column (0 left, 1 centre, 2 right) and row (0 base line, 1 middle, 2 top).
void AlignmentGrid(int a, int& col, int& row)
{
    if (a >= 1 && a <= 9)
    {
        // The codes run left to right and then upwards: 1 is left on the base line, 5 is centre
        // and middle, 9 is right and top.
        col = (a - 1) % 3;
        row = (a - 1) / 3;
        return;
    }
    row = 0;
    // The codes above 9 all lie on the base line; 11 is centred, 12 is right, and the others count
    // as left.
    col = a == 11 ? 1 : a == 12 ? 2 : 0;
}

// Angle and length factor of the x direction of a rotation under a matrix.
void MapDirection(const AcGeMatrix3d& xform, double angle, double& newAngle, double& factor)
{
    AcGeVector3d d = xform * AcGeVector3d(std::cos(angle), std::sin(angle), 0.0);
    // Only the plan part of the mapped vector is measured. When nothing of it is left the old
    // angle is returned with a factor of zero, which tells transformBy to keep the height.
    factor = std::sqrt(d.x * d.x + d.y * d.y);
    newAngle = factor > 0.0 ? std::atan2(d.y, d.x) : angle;
}
} // namespace

AcDbObjectId TDbText::GetStyleId() const
{
    // A text outside any drawing resolves its style in the working database.
    const AcDbDatabase* db = database() ? database() : acdbHostApplicationServices()->workingDatabase();
    return m_style.id(db);
}

void TDbText::SetHeight(double height, int flag)
{
    double h = ToPaper(height, flag);
    if (h > 0.0)
        m_dHeight = h;
}

void TDbText::SetWidthFactor(double factor)
{
    // Zero, negative and not-a-number factors are ignored, which keeps the estimated width usable.
    if (factor > 0.0)
        m_dWidthFactor = factor;
}

void TDbText::SetAlignment(int alignment)
{
    if (ValidAlignment(alignment))
        m_nAlignment = alignment;
}

double TDbText::GetTextWidth() const
{
    // the host's own estimate: one height (times the width factor) a character
    return static_cast<double>(m_sText.size()) * GetHeight(0) * m_dWidthFactor;
}

void TDbText::GetOutline(AcGePoint3d corners[4]) const
{
    // Builds the box on the text's own axes, shifts it by the alignment, then rotates it about the
    // location. A width of 6 and height of 2 with alignment 5 give x from -3 to 3 and y from -1 to
    // 1. The corners run base left, base right, top right, top left, an order that SplitBox
    // depends on when it cuts out characters.
    int col = 0, row = 0;
    AlignmentGrid(m_nAlignment, col, row);
    double w = GetTextWidth(), h = GetHeight(0);
    double x0 = -w * col / 2.0, y0 = -h * row / 2.0;
    const double xs[4] = {x0, x0 + w, x0 + w, x0};
    const double ys[4] = {y0, y0, y0 + h, y0 + h};
    double c = std::cos(m_dRotation), s = std::sin(m_dRotation);
    for (int i = 0; i < 4; ++i)
        corners[i] = AcGePoint3d(m_ptLocation.x + xs[i] * c - ys[i] * s,
                                 m_ptLocation.y + xs[i] * s + ys[i] * c, m_ptLocation.z);
}

Acad::ErrorStatus TDbText::getGeomExtents(AcDbExtents& extents) const
{
    // All four corners are added because a rotated text has its extremes at any of them.
    AcGePoint3d c[4];
    GetOutline(c);
    AcDbExtents e;
    for (const AcGePoint3d& p : c)
        e.addPoint(p);
    extents = e;
    return Acad::eOk;
}

Acad::ErrorStatus TDbText::transformBy(const AcGeMatrix3d& xform)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    // The angle and factor are taken from the old rotation before any member changes. A scaling by
    // 2 turns a height of 3.5 into 7; the drawing scale is not touched, unlike for the symbols.
    double angle = 0.0, factor = 1.0;
    MapDirection(xform, m_dRotation, angle, factor);
    m_ptLocation = xform * m_ptLocation;
    m_dRotation = angle;
    if (factor > 0.0)
        m_dHeight *= factor;
    return Acad::eOk;
}

Acad::ErrorStatus TDbText::ConvertFrom(const AcDbText* text)
{
    // Both checks come before the first assignment, so a failed conversion leaves this text as it
    // was.
    if (!text)
        return Acad::eNullObjectPointer;
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    m_sText = text->textString();
    m_style.setName(text->textStyleName());
    if (!text->textStyle().isNull())
        m_style.setId(text->textStyle());
    // The stored height is the paper height, so the host's drawing height is divided by the scale:
    // 350 at scale 100 becomes 3.5. A height that is not positive leaves the present one.
    if (text->height() > 0.0)
        m_dHeight = text->height() / GetPScale();
    m_dWidthFactor = text->widthFactor() > 0.0 ? text->widthFactor() : 1.0;
    m_dRotation = text->rotation();
    int h = text->horizontalMode(), v = text->verticalMode();
    // the host's vertical modes: 0 base line, 1 bottom, 2 middle, 3 top
    int row = v == 3 ? 2 : v == 2 ? 1 : 0;
    int col = h == 1 || h == 4 ? 1 : h == 2 ? 2 : 0;
    // Inverse of AlignmentGrid for the codes 1 to 9: top (2) and right (2) give 2 * 3 + 2 + 1 = 9.
    m_nAlignment = row * 3 + col + 1;
    // The host places a left, base-line text by its position and any other by its alignment point,
    // so the anchor comes from whichever applies.
    m_ptLocation = text->isDefaultAlignment() ? text->position() : text->alignmentPoint();
    setPropertiesFrom(text);
    return Acad::eOk;
}

AcDbText* TDbText::ToHostText() const
{
    // Returns a new text in no database, which the caller owns.
    auto* t = new AcDbText();
    t->setTextString(m_sText.c_str());
    AcDbObjectId style = GetStyleId();
    if (!style.isNull())
        t->setTextStyle(style);
    t->setHeight(GetHeight(0));
    t->setWidthFactor(m_dWidthFactor);
    t->setRotation(m_dRotation);
    int col = 0, row = 0;
    AlignmentGrid(m_nAlignment, col, row);
    t->setHorizontalMode(static_cast<AcDb::TextHorzMode>(col));
    // The middle row is the host's mode 2 and the top row its mode 3; mode 1, bottom, is never
    // written, as ConvertFrom folds it into the base line.
    t->setVerticalMode(static_cast<AcDb::TextVertMode>(row == 0 ? 0 : row == 1 ? 2 : 3));
    // Both points are set so that the anchor is right whichever one the chosen modes make the host
    // use.
    t->setPosition(m_ptLocation);
    t->setAlignmentPoint(m_ptLocation);
    t->setPropertiesFrom(this);
    return t;
}

Acad::ErrorStatus TDbText::explode(AcDbVoidPtrArray& entitySet) const
{
    entitySet.append(ToHostText());
    return Acad::eOk;
}
