/*
 * Finds the piece of a block under a point, rewrites tagged attributes and paints slides. For a
 * pick, GetBlkPickSeg walks the definition and passes its entities to HitEntity, which brings
 * their geometry into drawing coordinates with the reference's matrix and tests it there. The
 * first hit in definition order ends the walk, even if a later piece lies nearer. The attribute
 * and slide functions share no state with the pick.
 */
#include "toolkit/BlockPick.h"

#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/entities.h"
#include "platform/host/symtab.h"
#include "platform/kernel/imagedraw.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/kwall.h"
#include "platform/kernel/zorexport.h"
#include "platform/kernel/zorexport_curves.h"
#include "platform/mfc/gdi.h"
#include "platform/mfc/wnd.h"
#include "platform/win/crt.h"
#include "toolkit/CurveSampling.h"
#include "toolkit/DbHelpers.h"
#include "toolkit/PickHelpers.h"
#include "toolkit/XBlock.h"

#include <cmath>
#include <utility>

namespace
{
// In drawing units, since the tests run after the transform: a block at scale 100 has the same
// reach as one at scale 1.
constexpr double kPickTol = 25.0;

TADSGePoint3d Xform(const AcGeMatrix3d& m, const TADSGePoint3d& p)
{
    return TADSGePoint3d(m * p.asPnt3d());
}

// The arc in drawing coordinates: its ends go through the transform with its
// centre, so a turned block turns the arc and a mirrored one runs it the
// other way round (held counter-clockwise, its ends swap).
LUGeArc XformArc(const AcGeMatrix3d& m, const TADSGePoint3d& centre, double radius,
                 const TADSGePoint3d& start, const TADSGePoint3d& end, double scale)
{
    // The ends are kept as angles about the moved centre. An arc from 0 to 90 degrees mirrored
    // across the Y axis gets ends at 180 and 90; swapped, it runs from 90 to 180, the same quarter
    // and not the other three.
    TADSGePoint3d c = Xform(m, centre);
    double a1 = c.AngleTo(Xform(m, start));
    double a2 = c.AngleTo(Xform(m, end));
    if (m.det() < 0.0)
        std::swap(a1, a2);
    return LUGeArc(c, radius * scale, a1, a2);
}

bool HitLine(const AcGeMatrix3d& m, const TADSGePoint3d& p1, const TADSGePoint3d& p2,
             const TADSGePoint3d& pick, LUGeCurveSegment& hit)
{
    LUGeLine line(Xform(m, p1), Xform(m, p2));
    if (!IsPtOnLine(pick, line, kPickTol))
        return false;
    hit = LUGeCurveSegment(line);
    return true;
}

bool HitArc(const LUGeArc& arc, const TADSGePoint3d& pick, LUGeCurveSegment& hit)
{
    if (!IsPtOnArc(pick, arc, kPickTol))
        return false;
    hit = LUGeCurveSegment(arc);
    return true;
}

bool HitWall(const TDbWall* wall, const AcGeMatrix3d& m, double scale, const TADSGePoint3d& pick,
             LUGeCurveSegment& hit)
{
    // Both sides start as empty segments, which the loops below skip. They are tried as lines
    // first and then as arcs, so a straight side wins over a curved one when the pick is near
    // both.
    LUGeCurveSegment sides[2] = {LUGeCurveSegment(1), LUGeCurveSegment(1)};
    wall->GetWallData().GetSideCurve(sides[0], sides[1], 0.0, 0, true);
    for (const LUGeCurveSegment& side : sides)
        if (!side.IsEmpty() && side.Is() == LUGeCurveSegment::kLine &&
            HitLine(m, side.StartPoint(), side.EndPoint(), pick, hit))
            return true;
    for (const LUGeCurveSegment& side : sides)
    {
        if (side.IsEmpty() || side.Is() != LUGeCurveSegment::kArc)
            continue;
        LUGeArc arc = side.GetArc();
        if (HitArc(XformArc(m, arc.Center(), arc.Radius(), arc.StartPoint(), arc.EndPoint(), scale), pick,
                   hit))
            return true;
    }
    return false;
}

bool HitEntity(const AcDbEntity* ent, const AcGeMatrix3d& m, double scale, const TADSGePoint3d& pick,
               LUGeCurveSegment& hit)
{
    if (const AcDbCircle* circle = AcDbCircle::cast(ent))
    {
        // The matrix moves the centre alone, so the radius has to be scaled separately.
        LUGeCircle c(Xform(m, circle->center()), circle->radius() * scale);
        if (!IsPtOnCircle(pick, c, kPickTol))
            return false;
        hit = LUGeCurveSegment(c);
        return true;
    }
    if (const AcDbSolid* solid = AcDbSolid::cast(ent))
    {
        AcGePoint3d pts[4];
        for (int i = 0; i < 4; ++i)
            solid->getPointAt(i, pts[i]);
        // The outline; the host keeps the corners in zigzag order.
        static const int edges[4][2] = {{0, 1}, {1, 3}, {2, 3}, {2, 0}};
        for (const auto& e : edges)
            if (HitLine(m, pts[e[0]], pts[e[1]], pick, hit))
                return true;
        return false;
    }
    if (const AcDbPolyline* pline = AcDbPolyline::cast(ent))
    {
        LUGePoly2D poly;
        // The polyline is converted whole and then transformed, so the segment found is in drawing
        // coordinates. GetSegByPt takes no tolerance: what counts as near is settled there and not
        // by kPickTol.
        if (ZorExport2::PolyConvert(pline, poly) != RTNORM)
            return false;
        poly.transformBy(m);
        double angle = 0.0;
        LUGeCurveSegment seg = GetSegByPt(poly, pick, angle);
        if (seg.IsEmpty())
            return false;
        hit = seg;
        return true;
    }
    if (const AcDbLine* line = AcDbLine::cast(ent))
        return HitLine(m, line->startPoint(), line->endPoint(), pick, hit);
    if (const AcDbArc* arc = AcDbArc::cast(ent))
    {
        AcGePoint3d start, end;
        arc->getStartPoint(start);
        arc->getEndPoint(end);
        return HitArc(XformArc(m, arc->center(), arc->radius(), start, end, scale), pick, hit);
    }
    if (const TDbWall* wall = TDbWall::cast(ent))
        return HitWall(wall, m, scale, pick, hit);
    return false;
}

// Whether layer "0" is locked now.
bool IsLayer0Locked()
{
    // The answer is also false when the database, the table or the record cannot be read;
    // SetBlkAttrText then does not lock the layer afterwards.
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbLayerTable* table = nullptr;
    if (!db || db->getLayerTable(table, AcDb::kForRead) != Acad::eOk)
        return false;
    AcDbLayerTableRecord* rec = nullptr;
    Acad::ErrorStatus es = table->getAt(L"0", rec, AcDb::kForRead);
    table->close();
    if (es != Acad::eOk || !rec)
        return false;
    bool locked = rec->isLocked();
    rec->close();
    return locked;
}
} // namespace

LUGeCurveSegment GetBlkPickSeg(TEntitySet block, TADSGePoint3d pick)
{
    // Group 41 holds the X scale factor, negative for a block mirrored in X. Radii need its size:
    // -2 turns a radius of 50 into 100. The mirroring itself reaches the arcs through the sign of
    // the matrix's determinant.
    double scale = 1.0;
    block.GetData(41, scale);
    scale = std::fabs(scale);

    XBlock blk(block);
    if (!blk.IsValid())
        return LUGeCurveSegment(1);
    AcGeMatrix3d m = blk.GetMatrix3d();
    AcDbBlockTableRecordIterator* it = blk.GetIterator();
    for (; it && !it->done(); it->step())
    {
        AcDbEntity* ent = nullptr;
        if (it->getEntity(ent, AcDb::kForRead) != Acad::eOk || !ent)
            continue;
        LUGeCurveSegment hit(1);
        bool found = HitEntity(ent, m, scale, pick, hit);
        // Closed before the result is looked at, so the early return leaves no entity open.
        ent->close();
        if (found)
            return hit;
    }
    return LUGeCurveSegment(1);
}

void SetBlkAttrText(TEntitySet block, const wchar_t* text, const wchar_t* tag, double height, int show,
                    int align)
{
    // Attributes on a locked layer "0" would not open for writing; the lock
    // is the draughtsman's and goes back on afterwards.
    bool relock = IsLayer0Locked();
    // The lock state has to be read before this call, which would wipe it out.
    SetLayer0UnLocked();
    {
        // The inner braces end this pointer's life, and so close the reference, before the layer
        // is locked again. Reading is enough here, because the attributes are opened one by one
        // for writing.
        TAcDbObjectPtr<AcDbBlockReference> ref(block.GetId(), AcDb::kForRead);
        if (ref)
        {
            AcDbObjectIterator* it = ref->attributeIterator();
            for (it->start(); !it->done(); it->step())
            {
                AcDbAttribute* att = nullptr;
                if (acdbOpenObject(att, it->objectId(), AcDb::kForWrite) != Acad::eOk || !att)
                    continue;
                // The walk goes on after a match, so attributes sharing the tag are all changed. A
                // null tag matches none.
                if (tag && _wcsicmp(att->tag().c_str(), tag) == 0)
                {
                    if (show)
                    {
                        att->setTextString(text ? text : L"");
                        // A height of 3.5 at a drawing scale of 100 becomes 350 in the drawing.
                        att->setHeight(height * DocGetPScale());
                        att->setInvisible(false);
                        if (align)
                        {
                            att->setHorizontalMode(AcDb::kTextLeft);
                            att->setVerticalMode(AcDb::kTextTop);
                        }
                    }
                    else
                        att->setInvisible(true);
                }
                att->close();
            }
            // The host hands this iterator over to the caller, who has to delete it.
            delete it;
        }
    }
    if (relock)
        SetLayerLocked(L"0", 1);
}

void DrawSlide(const wchar_t* slide, CWnd* window)
{
    if (!window)
        return;
    TImageDrawDC painter;
    CDC* dc = window->GetDC();
    if (!dc)
        return;
    CRect rect;
    window->GetClientRect(&rect);
    painter.Init(dc, rect, GetModelBkColor());
    painter.PaintSlide(slide);
    // The painter lives on until the function returns, past ReleaseDC, so it has to let go of the
    // borrowed DC first.
    painter.m_pDC = nullptr;
    window->ReleaseDC(dc);
}

void DrawSlide(const wchar_t* slide, CDC* dc, CRect rect)
{
    TImageDrawDC painter;
    painter.Init(dc, rect, GetModelBkColor());
    painter.PaintSlide(slide);
    // The DC belongs to the caller, so the painter gives up its pointer and nothing is released
    // here.
    painter.m_pDC = nullptr;
}
