// The wall entity and its side curves.
#include "platform/host/curves.h"
#include "platform/kernel/kwall.h"

#include "platform/host/dxfattr.h"

#include <cmath>

ACRX_DXF_DEFINE_MEMBERS(TDbWall, TDbCurveEntity, L"ZOR_WALL")

namespace
{
constexpr double kTiny = 1e-10;

struct ArcOf
{
    double cx, cy, r;
};

// Centre and radius of the arc from a to b with a bulge (not zero).
ArcOf ArcFromBulge(const AcGePoint3d& a, const AcGePoint3d& b, double bulge)
{
    // Both the chord and the bulge are divisors here, so neither may be zero. For a chord of 2 and
    // a bulge of 0.5 the centre lies 2 * 0.75 / 2 = 0.75 left of the chord and the radius is 1.25.
    // A bulge of 1 is a half circle with its centre on the chord, and a negative bulge below that
    // size puts the centre on the right.
    double dx = b.x - a.x, dy = b.y - a.y;
    double chord = std::hypot(dx, dy);
    // distance from the chord's midpoint to the centre, to the left of a->b
    double h = chord * (1.0 - bulge * bulge) / (4.0 * bulge);
    double mx = (a.x + b.x) / 2.0, my = (a.y + b.y) / 2.0;
    double nx = -dy / chord, ny = dx / chord;
    ArcOf arc{mx + nx * h, my + ny * h, 0.0};
    // Measured from the start point, so the start lies on the arc within rounding.
    arc.r = std::hypot(a.x - arc.cx, a.y - arc.cy);
    return arc;
}
} // namespace

TWallData::TWallData(const AcGePoint3d& start, const AcGePoint3d& end, double leftWidth, double rightWidth,
                     double bulge)
    : m_ptStart(start), m_ptEnd(end), m_dBulge(bulge)
{
    // The widths go through the same check as later changes; a negative one leaves the members at
    // their initial values.
    SetWidths(leftWidth, rightWidth);
}

void TWallData::SetWidths(double leftWidth, double rightWidth)
{
    // Both widths are taken or neither, so one bad value cannot leave a half-changed pair. Zero is
    // allowed and puts that side on the centre line.
    if (leftWidth < 0.0 || rightWidth < 0.0)
        return;
    m_dLeftWidth = leftWidth;
    m_dRightWidth = rightWidth;
}

LUGeCurveSegment TWallData::GetCenterCurve() const
{
    return LUGeCurveSegment(TADSGePoint3d(m_ptStart), TADSGePoint3d(m_ptEnd), m_dBulge);
}

int TWallData::GetSideCurve(LUGeCurveSegment& side1, LUGeCurveSegment& side2, double offset, int, bool) const
{
    // Both results are reset first, so a return of 0 does not leave curves from an earlier call in
    // them.
    side1 = LUGeCurveSegment();
    side2 = LUGeCurveSegment();
    double dx = m_ptEnd.x - m_ptStart.x, dy = m_ptEnd.y - m_ptStart.y;
    double len = std::hypot(dx, dy);
    // A wall whose ends coincide has no direction and therefore no sides. The test also protects
    // the divisions by the length below.
    if (len < kTiny)
        return 0;
    // A positive offset moves both sides away from the centre line, a negative one brings them
    // closer.
    double d1 = m_dLeftWidth + offset, d2 = m_dRightWidth + offset;
    if (std::fabs(m_dBulge) < kTiny)
    {
        // The unit normal points left of the direction from start to end, so side1 is the left
        // side and side2 the right. A wall from (0,0) to (10,0) with widths 2 and 1 has its sides
        // at y = 2 and y = -1.
        double nx = -dy / len, ny = dx / len;
        auto moved = [&](const AcGePoint3d& p, double d)
        { return TADSGePoint3d(p.x + nx * d, p.y + ny * d, p.z); };
        side1 = LUGeCurveSegment(moved(m_ptStart, d1), moved(m_ptEnd, d1));
        side2 = LUGeCurveSegment(moved(m_ptStart, -d2), moved(m_ptEnd, -d2));
        return 1;
    }
    ArcOf arc = ArcFromBulge(m_ptStart, m_ptEnd, m_dBulge);
    // a counter-clockwise arc has its centre on the left
    double sign = m_dBulge > 0.0 ? 1.0 : -1.0;
    // The side towards the centre gets the smaller radius. With a radius of 10 and widths 2 and 1,
    // a positive bulge gives 8 and 11, a negative one 12 and 9.
    double r1 = arc.r - sign * d1, r2 = arc.r + sign * d2;
    // A side that would reach or pass the centre has no arc, and then neither side is returned.
    if (r1 < kTiny || r2 < kTiny)
        return 0;
    auto onRadius = [&](const AcGePoint3d& p, double r)
    {
        // Each end slides along its own radius. The angle between the ends stays the same, which
        // is why both sides can keep the wall's bulge unchanged.
        double k = r / arc.r;
        return TADSGePoint3d(arc.cx + (p.x - arc.cx) * k, arc.cy + (p.y - arc.cy) * k, p.z);
    };
    side1 = LUGeCurveSegment(onRadius(m_ptStart, r1), onRadius(m_ptEnd, r1), m_dBulge);
    side2 = LUGeCurveSegment(onRadius(m_ptStart, r2), onRadius(m_ptEnd, r2), m_dBulge);
    return 1;
}

int TWallData::GetStandardCurve(LUGeCurveSegment& side1, LUGeCurveSegment& side2, double offset,
                                int mode) const
{
    return GetSideCurve(side1, side2, offset, mode, false);
}

// ---------------------------------------------------------------- entity

TDbWall::TDbWall(const AcGePoint3d& start, const AcGePoint3d& end, double leftWidth, double rightWidth,
                 double bulge)
    : TWallData(start, end, leftWidth, rightWidth, bulge)
{
}

Acad::ErrorStatus TDbWall::getGeomExtents(AcDbExtents& extents) const
{
    AcDbVoidPtrArray pieces;
    // A failing explode returns before it appends anything, so there is nothing to delete here,
    // and the caller's extents stay untouched.
    if (explode(pieces) != Acad::eOk || pieces.length() == 0)
        return Acad::eInvalidExtents;
    AcDbExtents all;
    for (void* p : pieces)
    {
        AcDbEntity* e = static_cast<AcDbEntity*>(p);
        AcDbExtents one;
        if (e->getGeomExtents(one) == Acad::eOk)
        {
            all.addPoint(one.minPoint());
            all.addPoint(one.maxPoint());
        }
        // The pieces were made for this measurement only and belong to no database.
        delete e;
    }
    extents = all;
    return Acad::eOk;
}

Acad::ErrorStatus TDbWall::transformBy(const AcGeMatrix3d& xform)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    // a mirror turns the arc the other way and swaps the sides
    AcGeVector3d ex = xform * AcGeVector3d(1, 0, 0), ey = xform * AcGeVector3d(0, 1, 0);
    // The plan determinant of the mapped axes is negative when the matrix mirrors; flipping x
    // alone gives -1.
    bool mirrored = ex.x * ey.y - ex.y * ey.x < 0.0;
    // The root of the area factor is the scale of a length: a uniform scaling by 2 has the
    // determinant 4 and doubles the widths. With different factors in x and y the widths get their
    // geometric mean.
    double scale = std::sqrt(std::fabs(ex.x * ey.y - ex.y * ey.x));
    m_ptStart = xform * m_ptStart;
    m_ptEnd = xform * m_ptEnd;
    m_dLeftWidth *= scale;
    m_dRightWidth *= scale;
    if (mirrored)
    {
        // Negating the bulge keeps the arc on the mirrored side of the chord. Exchanging the
        // widths is needed because left and right are measured from the direction start to end,
        // which the mirror does not reverse.
        m_dBulge = -m_dBulge;
        std::swap(m_dLeftWidth, m_dRightWidth);
    }
    return Acad::eOk;
}

Acad::ErrorStatus TDbWall::explode(AcDbVoidPtrArray& entitySet) const
{
    LUGeCurveSegment sides[2];
    // A wall without side curves reports failure before any piece is added to the set.
    if (!GetSideCurve(sides[0], sides[1], 0.0, 0, true))
        return Acad::eNotApplicable;
    for (const LUGeCurveSegment& s : sides)
    {
        AcDbEntity* piece = nullptr;
        if (s.Is() == LUGeCurveSegment::kLine)
            piece = new AcDbLine(s.StartPoint(), s.EndPoint());
        else
        {
            // The side's own ends and bulge give back the shared centre and the side's radius.
            ArcOf a = ArcFromBulge(s.StartPoint(), s.EndPoint(), s.Bulge());
            // For a side from (1,0) to (-1,0) with bulge 1 the angles are 0 and pi, the upper half
            // circle. With bulge -1 they are exchanged, and the arc from pi to 0 is the lower
            // half.
            double as = std::atan2(s.StartPoint().y - a.cy, s.StartPoint().x - a.cx);
            double ae = std::atan2(s.EndPoint().y - a.cy, s.EndPoint().x - a.cx);
            if (s.Bulge() < 0.0)
                std::swap(as, ae); // the host's arcs run counter-clockwise
            piece = new AcDbArc(AcGePoint3d(a.cx, a.cy, s.StartPoint().z), a.r, as, ae);
        }
        piece->setPropertiesFrom(this);
        // The new piece is in no database and now belongs to whoever called explode.
        entitySet.append(piece);
    }
    return Acad::eOk;
}

// ---------------------------------------------------------------- DXF

struct TWallDecls
{
    static DxfClassDecl wall()
    {
        // the members live in the TWallData base of the entity
        using C = TWallData;
        DxfSection s;
        s.marker = L"TDbWall";
        // A saved drawing identifies each value by its group code, so changing a code would cut it
        // off from drawings already written. Codes 40 and 41 are the left and right width, in that
        // order.
        s.attrs.push_back(dxfattr::member<TDbWall>(10, DxfType::Point3d, &C::m_ptStart));
        s.attrs.push_back(dxfattr::member<TDbWall>(11, DxfType::Point3d, &C::m_ptEnd));
        s.attrs.push_back(dxfattr::member<TDbWall>(42, DxfType::Real, &C::m_dBulge));
        s.attrs.push_back(dxfattr::member<TDbWall>(40, DxfType::Real, &C::m_dLeftWidth));
        s.attrs.push_back(dxfattr::member<TDbWall>(41, DxfType::Real, &C::m_dRightWidth));
        s.attrs.push_back(dxfattr::member<TDbWall>(43, DxfType::Real, &C::m_dHeight));
        return dxfattr::declare(std::move(s));
    }
};

namespace
{
// Must stay above the registrar: objects at namespace scope in one source file are initialised in
// order, and the registrar is given the address of this declaration.
const DxfClassDecl kWallDecl = TWallDecls::wall();
const dxfattr::Registrar kRegister(TDbWall::desc(), &kWallDecl);
} // namespace
