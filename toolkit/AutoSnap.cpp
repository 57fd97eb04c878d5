/*
 * Moves a point onto nearby wall or line geometry. It collects walls and lines from a square
 * around the cursor, reduces them to curves and tries their end points first. Crossings between
 * the curves are tried only when no end point qualifies. The return value tells which kind of snap
 * was made, and the point is changed only when there was one.
 */
#include "toolkit/AutoSnap.h"

#include "platform/host/curves.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/kgeom.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/kwall.h"
#include "platform/kernel/zorexport.h"

#include <memory>
#include <vector>

namespace
{
constexpr double kMinAperture = 1e-6;
constexpr double kSnapPixels = 10.0;

// The side curves of the walls and the lines the selection holds, in its
// order.
std::vector<LUGeCurveSegment> CurvesOf(const TPickEntSet& set)
{
    std::vector<LUGeCurveSegment> curves;
    for (AcDbObjectId id : set.Ids())
    {
        TAcDbObjectPtr<AcDbEntity> ent(id, AcDb::kForRead);
        if (!ent)
            continue;
        if (const TDbWall* wall = TDbWall::cast(ent.get()))
        {
            LUGeCurveSegment side1, side2;
            wall->GetWallData().GetStandardCurve(side1, side2, 0.0, 0);
            // A wall can give up to two curves, and a side that came back empty is left out.
            for (const LUGeCurveSegment* side : {&side1, &side2})
                if (!side->IsEmpty())
                    curves.push_back(*side);
        }
        else if (const AcDbLine* line = AcDbLine::cast(ent.get()))
            curves.emplace_back(TADSGePoint3d(line->startPoint()), TADSGePoint3d(line->endPoint()));
    }
    return curves;
}

// The nearest of the candidates within reach of the cursor; the first found
// stays on a tie.
class Nearest
{
public:
    Nearest(const TADSGePoint3d& cursor, double reach) : m_cursor(cursor), m_reach(reach) {}
    void Offer(const TADSGePoint3d& pt)
    {
        // Distance is measured in plan, so a difference in height does not count. A candidate
        // exactly at the reach is accepted, and one as far away as the current best does not
        // replace it.
        double d = m_cursor.DistanceTo2d(pt);
        if (d > m_reach || (m_found && d >= m_best))
            return;
        m_found = true;
        m_best = d;
        m_point = pt;
    }
    bool Found() const { return m_found; }
    const TADSGePoint3d& Point() const { return m_point; }

private:
    TADSGePoint3d m_cursor;
    double m_reach;
    bool m_found = false;
    double m_best = 0.0;
    TADSGePoint3d m_point;
};
} // namespace

int AutoSnapPoint(TADSGePoint3d& point, TADSGePoint3d* /*basePoint*/)
{
    double r = ZorExport::GetApertureWcs();
    if (r < kMinAperture)
        return kAutoSnapNone;
    // The aperture is half the side of the square: a cursor at (100,100) with an aperture of 5
    // searches from (95,95) to (105,105).
    const TADSGePoint3d low = point - AcGeVector3d(r, r, 0.0);
    const TADSGePoint3d high = point + AcGeVector3d(r, r, 0.0);

    // Walls first, then lines, into the one set.
    TPickEntSet set;
    // The order decides ties: the ends of walls are offered before those of lines, so at equal
    // distance the wall's end wins.
    ZorExport::GetSafeSelectionEx(1, low, high, TDbWall::desc(), set);
    ZorExport::GetSafeSelectionEx(1, low, high, AcDbLine::desc(), set);
    const std::vector<LUGeCurveSegment> curves = CurvesOf(set);
    if (curves.empty())
        return kAutoSnapNone;

    // The reach comes from a fixed number of screen pixels, so in drawing units it varies with the
    // zoom. It is independent of the aperture used for the search.
    const double reach = ZorExport::PixelToWcs(kSnapPixels);
    const LUGeRectAngle square(low, high);
    // An end point has to pass two tests, the search square here and the reach inside Offer. This
    // matters for long curves, which may touch the square while their ends lie far outside it.
    Nearest end(point, reach);
    for (const LUGeCurveSegment& c : curves)
        for (const TADSGePoint3d& p : {c.StartPoint(), c.EndPoint()})
            if (square.OnWhichSide(p) != 0)
                end.Offer(p);
    if (end.Found())
    {
        point = end.Point();
        return kAutoSnapEnd;
    }
    // A crossing needs two curves.
    if (curves.size() < 2)
        return kAutoSnapNone;

    // Crossings only when no end point qualified: the host curves are made
    // once, each pair is met with both extended.
    std::vector<std::unique_ptr<AcDbCurve>> hostCurves;
    hostCurves.reserve(curves.size());
    // The temporary curves belong to this vector and are freed on return. An entry can be null,
    // which the loops below check before using it.
    for (const LUGeCurveSegment& c : curves)
        hostCurves.emplace_back(c.GetTempCurve());
    Nearest crossing(point, reach);
    for (size_t i = 0; i < hostCurves.size(); ++i)
    {
        if (!hostCurves[i])
            continue;
        // Starting at i + 1 meets each pair once and never a curve with itself: three curves give
        // the pairs 0-1, 0-2 and 1-2.
        for (size_t j = i + 1; j < hostCurves.size(); ++j)
        {
            if (!hostCurves[j])
                continue;
            AcGePoint3dArray pts;
            // Because both curves are extended, a crossing may lie beyond their drawn ends, as at
            // a corner that was left open. Only the reach limits how far from the cursor it can
            // be.
            if (hostCurves[i]->intersectWith(hostCurves[j].get(), AcDb::kExtendBoth, pts) != Acad::eOk)
                continue;
            for (int k = 0; k < pts.length(); ++k)
                crossing.Offer(TADSGePoint3d(pts[k]));
        }
    }
    if (!crossing.Found())
        return kAutoSnapNone;
    point = crossing.Point();
    return kAutoSnapIntersection;
}
