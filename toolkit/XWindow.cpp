/*
 * Takes a window's block reference apart at construction: the axis ends come from its insertion
 * point, rotation and X scale, and the wall lines are then picked around the second end. Placing
 * equipment uses the block's own lines instead. GetInsEquipPt first calls GetPickOnLine, which
 * refills m_lstLines in drawing coordinates, and then counts crossings against that list, so the
 * pick has to come first. Angles are radians throughout and become degrees only on output.
 */
#include "toolkit/XWindow.h"

#include "platform/host/ads.h"
#include "platform/host/curves.h"
#include "platform/host/symtab.h"
#include "platform/kernel/laynames.h"
#include "toolkit/PickHelpers.h"
#include "toolkit/GeomUtil.h"

#include <cmath>

namespace
{
// The wall lines at the axis end are looked for this far around it.
constexpr int kWallPickHalf = 200;
// The probe that counts the window's lines on each side of a picked line.
constexpr double kProbeFrom = 1.0;
constexpr double kProbeTo = 800.0;

} // namespace

XWindow::XWindow(TEntitySet window) : XBlock(window)
{
    double xScale = 1.0, yScale = 1.0;
    wchar_t name[256] = {};
    window.GetData(41, xScale);
    window.GetData(42, yScale);
    window.GetData(10, m_ptInsert);
    window.GetData(50, m_dRotate);
    window.GetData(2, name, 256);

    m_bLibBlock = name[0] == L'$' ? 1 : 0;
    // Magnitudes are compared, so a mirrored window with scales 1 and -1 still counts as equally
    // scaled.
    m_bEqualScale = std::fabs(std::fabs(xScale) - std::fabs(yScale)) < 0.0001 ? 1 : 0;

    // A library window is drawn from its other end.
    double half = xScale / 2.0;
    // The block counts as one unit long, so its X scale is the window's length. With scale 1500,
    // rotation 0 and insertion at the origin, a plain block gets ends (-750, 0) and (750, 0); a
    // library block gets them swapped.
    if (m_bLibBlock)
    {
        m_ptEnd1 = PolarPoint(m_ptInsert, m_dRotate, half);
        m_ptEnd2 = PolarPoint(m_ptInsert, m_dRotate + kPiF, half);
    }
    else
    {
        m_ptEnd1 = PolarPoint(m_ptInsert, m_dRotate + kPiF, half);
        m_ptEnd2 = PolarPoint(m_ptInsert, m_dRotate, half);
    }

    // A window end in a wall meets the jamb across the wall and the two
    // faces; anything else is no wall the thickness can be read from.
    TPickEntSet set;
    TRBList filter(0, L"LINE");
    filter.Append(8, LAY_WALL);
    GetPointPickSet(m_ptEnd2, set, filter, kWallPickHalf);
    if (set.Length() != 3)
        return;
    for (int i = 0; i < set.Length(); ++i)
    {
        TEntitySet ent = set[i];
        LUGeLine wall(ent.GetName(), 1);
        if (GetPtPosOnLine(m_ptEnd2, wall) == 3)
        {
            m_dThick = wall.Length();
            m_entJamb = ent;
        }
        else if (!m_entSide1)
            m_entSide1 = ent;
        else
            m_entSide2 = ent;
    }
}

XWindow::~XWindow()
{
    m_lstLines.Reset();
}

int XWindow::GetPickOnLine(TADSGePoint3d point, LUGeLine& line)
{
    m_lstLines.Reset();
    AcDbBlockTableRecordIterator* it = GetIterator();
    if (!it)
        return 0;
    AcGeMatrix3d xform = GetMatrix3d();
    int found = 0;
    for (it->start(true, true); !it->done(); it->step(true, true))
    {
        AcDbEntity* ent = nullptr;
        if (it->getEntity(ent, AcDb::kForRead) != Acad::eOk || !ent)
            continue;
        if (AcDbLine* dbLine = AcDbLine::cast(ent))
        {
            TADSGePoint3d start = TADSGePoint3d(dbLine->startPoint()).transformBy(xform);
            TADSGePoint3d end = TADSGePoint3d(dbLine->endPoint()).transformBy(xform);
            LUGeLine piece(start, end, 1);
            // The list needs its own heap copy because piece ends with this pass. The walk goes on
            // after a hit, since GetInsEquipPt counts crossings over the whole list.
            m_lstLines.Append(new LUGeLine(piece));
            int pos = GetPtPosOnLine(point, piece);
            if (pos >= 1 && pos <= 3)
            {
                found = 1;
                line = piece;
            }
        }
        ent->close();
    }
    return found;
}

int XWindow::GetInsEquipPt(TADSGePoint3d& point, double& angle, double distance)
{
    LUGeLine picked;
    if (!GetPickOnLine(point, picked))
        return 0;
    // From here a is a normal of the picked line, a quarter turn ahead of its direction.
    double a = acutAngle(picked.StartPoint().asAdsPoint(), picked.EndPoint().asAdsPoint()) + kHalfPiF;

    auto crossings = [&](double towards)
    {
        // Starting 1 off the point keeps the picked line itself out of the count.
        LUGeLine probe(PolarPoint(point, towards, kProbeFrom), PolarPoint(point, towards, kProbeTo), 1);
        int n = 0;
        for (int i = 0; i < m_lstLines.Length(); ++i)
        {
            TADSGePoint3d at;
            if (probe.Intersection(*m_lstLines[i], at, 1))
                ++n;
        }
        return n;
    };
    int first = crossings(a);
    int second = crossings(a + kPiF);
    // For a line at 0 degrees, a is 90. If that side crosses fewer lines, a becomes 0 and the
    // point moves towards 90; otherwise, ties included, a becomes 180 and the point moves towards
    // 270. The result is not brought below 360: a line at 270 can give 450.
    if (first < second)
        a -= kHalfPiF;
    else
        a += kHalfPiF;

    point = PolarPoint(point, a + kHalfPiF, distance);
    angle = a * 180.0 / kPiF;
    return 1;
}
