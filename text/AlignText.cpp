/*
 * Lines up texts and symbols against a base line, group by group. The command gathers the entities
 * and the base, Measure turns each entity into a four-corner box, PlanTextAlignment splits the
 * boxes into groups with one offset each, and the command then moves the entities. Planning works
 * on boxes and a curve alone and changes nothing in the drawing. A LINE with length in plan is
 * searched through TAlongLine, other curves by scanning the waiting boxes with BesideSegment. Box
 * indices tie the plan to the entities, so the list of boxes and the list of ids must stay
 * parallel.
 */
#include "text/AlignText.h"

#include "platform/host/curves.h"
#include "platform/host/editor.h"
#include "platform/host/entities.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/ksymbols.h"
#include "platform/kernel/ktextpos.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/zorexport.h"
#include "toolkit/DbHelpers.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

namespace
{
// Tolerance on the detour AP + PB - AB. A point past an end by e adds 2e, so with AB = 10 a point
// 0.0004 past B gives 0.0008 and still counts. The ordered search therefore widens its range by
// half this value at each end.
constexpr double kOnSegment = 0.001;
// -3π/4 as the single-precision constant it has always been.
constexpr double kIndexTurn = static_cast<double>(-2.356194496154785f);

double PlanDist(const AcGePoint3d& a, const AcGePoint3d& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The last argument prolongs the curve past its ends, so an entity beyond the end of a line still
// gets a foot on it. q starts as p to hold a defined value if the call fails.
AcGePoint3d Closest(const AcDbCurve& base, const AcGePoint3d& p)
{
    AcGePoint3d q = p;
    base.getClosestPointTo(p, q, true);
    return q;
}

// The two projected corners of the anchor farthest apart, the first of
// equal pairs kept.
void FarthestPair(const AcGePoint3d proj[4], AcGePoint3d& a, AcGePoint3d& b)
{
    // Below any distance, so the first pair is taken and a and b get set even when all four points
    // coincide.
    double best = -1.0;
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            if (const double d = PlanDist(proj[i], proj[j]); d > best)
            {
                best = d;
                a = proj[i];
                b = proj[j];
            }
}

// Whether one of the corners projects onto the segment AB of the line
// through A and B. A segment without length has no line, and nothing
// joins it.
bool BesideSegment(const SAlignBox& box, const AcGePoint3d& a, const AcGePoint3d& b)
{
    const double vx = b.x - a.x, vy = b.y - a.y;
    const double len2 = vx * vx + vy * vy;
    // The negated test refuses NaN as well as zero, which keeps the division by len2 sound.
    if (!(len2 > 0.0))
        return false;
    const double ab = std::sqrt(len2);
    for (const AcGePoint3d& c : box.corners)
    {
        // t is 0 at A and 1 at B; outside that range the foot lies past an end, and the detour
        // test below rejects it once it is beyond the tolerance.
        const double t = ((c.x - a.x) * vx + (c.y - a.y) * vy) / len2;
        const AcGePoint3d p(a.x + t * vx, a.y + t * vy, 0.0);
        if (std::fabs(PlanDist(p, a) + PlanDist(p, b) - ab) < kOnSegment)
            return true;
    }
    return false;
}

// The boxes still waiting, ordered along a straight base line by where
// their corners project onto it. Corners of boxes that have left are
// skipped over by a next-alive link (path-compressed), so that every query
// costs a search and what it finds.
class TAlongLine
{
public:
    // dir must have length 1: Param then gives distances in drawing units, which the caller's
    // tolerance relies on.
    TAlongLine(const std::vector<SAlignBox>& boxes, const AcGePoint3d& origin, const AcGeVector3d& dir)
        : m_origin(origin), m_dir(dir)
    {
        m_along.reserve(boxes.size() * 4);
        for (size_t i = 0; i < boxes.size(); ++i)
            for (const AcGePoint3d& c : boxes[i].corners)
                m_along.emplace_back(Param(c), static_cast<int>(i));
        std::sort(m_along.begin(), m_along.end());
        // One link more than there are places: the last is never removed and stops a search at the
        // end of the list.
        m_next.resize(m_along.size() + 1);
        std::iota(m_next.begin(), m_next.end(), size_t(0));
        m_where.assign(boxes.size() * 4, 0);
        std::vector<int> seen(boxes.size(), 0);
        for (size_t p = 0; p < m_along.size(); ++p)
        {
            // seen counts the corners of a box met so far, so its four places land in slots box *
            // 4 to box * 4 + 3.
            const int box = m_along[p].second;
            m_where[size_t(box) * 4 + size_t(seen[size_t(box)]++)] = p;
        }
    }
    double Param(const AcGePoint3d& p) const
    {
        return (p.x - m_origin.x) * m_dir.x + (p.y - m_origin.y) * m_dir.y;
    }
    void Remove(int i)
    {
        // A removed place points to its right neighbour. The sorted list itself does not shrink,
        // so the places in m_where stay valid.
        for (size_t k = 0; k < 4; ++k)
            m_next[m_where[size_t(i) * 4 + k]] = m_where[size_t(i) * 4 + k] + 1;
    }
    // The boxes with a corner strictly between lo and hi (a box once per
    // corner).
    void Between(double lo, double hi, std::vector<int>& out)
    {
        auto first = std::upper_bound(m_along.begin(), m_along.end(), lo,
                                      [](double v, const std::pair<double, int>& e) { return v < e.first; });
        for (size_t p = Alive(size_t(first - m_along.begin())); p < m_along.size() && m_along[p].first < hi;
             p = Alive(p + 1))
            out.push_back(m_along[p].second);
    }

private:
    size_t Alive(size_t p)
    {
        size_t root = p;
        while (m_next[root] != root)
            root = m_next[root];
        // A second walk links the places passed straight to the root. With 2 and 3 removed,
        // Alive(2) goes 2, 3, 4 and leaves 2 linked to 4.
        while (m_next[p] != root)
        {
            const size_t up = m_next[p];
            m_next[p] = root;
            p = up;
        }
        return root;
    }

    AcGePoint3d m_origin;
    AcGeVector3d m_dir;
    std::vector<std::pair<double, int>> m_along;
    std::vector<size_t> m_next;  // itself while alive, else towards the next one
    std::vector<size_t> m_where; // the four places of each box in m_along
};
} // namespace

// Each box lands in exactly one group, as anchor or as companion of an earlier anchor. Example:
// the base runs along the X axis, box A covers x 10 to 20 and y 3 to 6, box B x 15 to 30 and y 8
// to 11. A is nearer (3 against 8) and becomes the anchor; B has corners at 15, inside 10 to 20,
// so both move by (0, -3).
std::vector<SAlignGroup> PlanTextAlignment(const std::vector<SAlignBox>& boxes, const AcDbCurve& base)
{
    const size_t n = boxes.size();
    std::vector<double> dist(n);
    std::vector<AcGeVector3d> offset(n);
    for (size_t i = 0; i < n; ++i)
    {
        const AcGePoint3d& ll = boxes[i].corners[1];
        const AcGePoint3d q = Closest(base, ll);
        // The ranking uses the distance in plan, while the offset keeps its z part, so a move can
        // also change an entity's height.
        dist[i] = PlanDist(ll, q);
        offset[i] = q - ll;
    }
    // Anchors nearest first; of equal distances the one met first.
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return dist[size_t(a)] < dist[size_t(b)]; });

    std::unique_ptr<TAlongLine> along;
    if (const AcDbLine* line = AcDbLine::cast(&base))
    {
        AcGeVector3d dir(line->endPoint().x - line->startPoint().x, line->endPoint().y - line->startPoint().y,
                         0.0);
        // A line without length in plan has no direction to normalise and takes the scan instead.
        if (dir.length() > 0.0)
            along = std::make_unique<TAlongLine>(boxes, line->startPoint(), dir.normal());
    }
    std::vector<char> gone(n, 0);
    std::vector<int> waiting; // for a base line without an order along it
    if (!along)
        waiting.assign(order.begin(), order.end());

    std::vector<SAlignGroup> groups;
    for (int anchor : order)
    {
        if (gone[size_t(anchor)])
            continue;
        SAlignGroup g;
        g.offset = offset[size_t(anchor)];
        const SAlignBox& box = boxes[size_t(anchor)];
        // A box marked alone gathers no companions when its turn as anchor comes.
        if (!box.alone)
        {
            AcGePoint3d proj[4];
            for (int k = 0; k < 4; ++k)
                proj[k] = Closest(base, box.corners[k]);
            AcGePoint3d a, b;
            FarthestPair(proj, a, b);
            if (along)
            {
                double ta = along->Param(a), tb = along->Param(b);
                // Without this test the widened range would still catch corners at that one spot;
                // BesideSegment refuses a segment without length in the same way.
                if (PlanDist(a, b) > 0.0)
                {
                    std::vector<int> found;
                    along->Between(std::min(ta, tb) - kOnSegment / 2, std::max(ta, tb) + kOnSegment / 2,
                                   found);
                    // A box can turn up here up to four times, once per corner; setting gone at
                    // the first hit keeps it from being added again.
                    for (int j : found)
                        if (j != anchor && !gone[size_t(j)])
                        {
                            gone[size_t(j)] = 1;
                            g.members.push_back(j);
                        }
                }
            }
            else
                for (int j : waiting)
                    if (j != anchor && !gone[size_t(j)] && BesideSegment(boxes[size_t(j)], a, b))
                    {
                        gone[size_t(j)] = 1;
                        g.members.push_back(j);
                    }
        }
        // The anchor goes in last and the sort below stops short of it, so members holds the
        // companions by index, then the anchor.
        gone[size_t(anchor)] = 1;
        g.members.push_back(anchor);
        if (along)
            for (int j : g.members)
                along->Remove(j);
        else
            std::erase_if(waiting, [&](int j) { return gone[size_t(j)] != 0; });
        std::sort(g.members.begin(), g.members.end() - 1);
        groups.push_back(std::move(g));
    }
    return groups;
}

namespace
{
// The first three corners take the z of lo; hi keeps its own.
SAlignBox BoxOf(const AcGePoint3d& lo, const AcGePoint3d& hi)
{
    SAlignBox b;
    b.corners[0] = lo + AcGeVector3d(0, hi.y - lo.y, 0);
    b.corners[1] = lo;
    b.corners[2] = lo + AcGeVector3d(hi.x - lo.x, 0, 0);
    b.corners[3] = hi;
    return b;
}

// Measures the text as if its angle were 0 and puts the angle back even when the measurement
// failed. R lets setters with different return types fit.
template <class T, class R>
bool UnrotatedExtents(T* text, double rotation, R (T::*set)(double), AcDbExtents& ext)
{
    (text->*set)(0.0);
    const bool ok = text->getGeomExtents(ext) == Acad::eOk;
    (text->*set)(rotation);
    return ok;
}

// Until any is set, lo and hi hold nothing usable; the first point fills both, and their z stays
// that of this point.
void AddUcsExtents(const AcDbEntity* ent, TADSGePoint3d& lo, TADSGePoint3d& hi, bool& any)
{
    AcDbExtents ext;
    if (ent->getGeomExtents(ext) != Acad::eOk)
        return;
    for (const AcGePoint3d& w : {ext.minPoint(), ext.maxPoint()})
    {
        const TADSGePoint3d u = WcsToUcs(TADSGePoint3d(w.x, w.y, w.z), 0);
        if (!any)
            lo = hi = u;
        lo.x = std::min(lo.x, u.x);
        lo.y = std::min(lo.y, u.y);
        hi.x = std::max(hi.x, u.x);
        hi.y = std::max(hi.y, u.y);
        any = true;
    }
}

// The elevation mark by the pieces it explodes to: its lines and the rows of
// its text, measured in the UCS.
bool ElevationBox(const TDbSymbElevation* elev, SAlignBox& box)
{
    AcDbVoidPtrArray pieces;
    if (elev->explode(pieces) != Acad::eOk)
        return false;
    TADSGePoint3d lo, hi;
    bool any = false;
    for (int i = 0; i < pieces.length(); ++i)
    {
        // explode hands over new objects that belong to the caller, so the pieces, and the texts
        // of a nested explode, are deleted here.
        auto* piece = static_cast<AcDbEntity*>(pieces[i]);
        if (AcDbLine::cast(piece) || AcDbText::cast(piece))
            AddUcsExtents(piece, lo, hi, any);
        else if (auto* rows = TDbMText::cast(piece))
        {
            AcDbVoidPtrArray texts;
            if (rows->explode(texts) == Acad::eOk)
                for (int k = 0; k < texts.length(); ++k)
                {
                    auto* t = static_cast<AcDbEntity*>(texts[k]);
                    if (AcDbText::cast(t))
                        AddUcsExtents(t, lo, hi, any);
                    delete t;
                }
        }
        delete piece;
    }
    if (!any)
        return false;
    // Back in world coordinates, the lower-left corner takes its z from the mark's location, not
    // from the pieces.
    const TADSGePoint3d wlo = UcsToWcs(lo, 0), whi = UcsToWcs(hi, 0);
    box = BoxOf(AcGePoint3d(wlo.x, wlo.y, elev->GetLocation().z), AcGePoint3d(whi.x, whi.y, whi.z));
    return true;
}

// The box is found from centre and radius, along the diagonal of the square around the circle.
// With r = 5 and the UCS X along world X, turn is -135 degrees and half is 7.07, so lo is the
// centre plus (-5, -5) and hi the centre plus (5, 5).
SAlignBox DrawingIndexBox(const TDbSymbDrawingIndex* index)
{
    const double r = index->GetRadius();
    const double turn = AngleUcsToWcs(0.0) + kIndexTurn;
    const AcGeVector3d d(std::cos(turn), std::sin(turn), 0.0);
    const double half = std::sqrt(2.0 * r * r);
    const AcGePoint3d lo = index->GetCenter() + d * half;
    const AcGePoint3d hi = lo - d * (2.0 * half);
    SAlignBox box = BoxOf(lo, hi);
    box.alone = true;
    return box;
}

// The box of an entity open for writing (a text's rotation is set aside
// for the measurement); false for what cannot be measured.
bool Measure(AcDbEntity* ent, SAlignBox& box)
{
    AcDbExtents ext;
    // Texts fill ext and get their box at the end; the two symbols build their own and return
    // early.
    if (auto* own = TDbText::cast(ent))
    {
        if (!UnrotatedExtents(own, own->GetRotation(), &TDbText::SetRotation, ext))
            return false;
    }
    else if (auto* host = AcDbText::cast(ent))
    {
        if (!UnrotatedExtents(host, host->rotation(), &AcDbText::setRotation, ext))
            return false;
    }
    else if (auto* elev = TDbSymbElevation::cast(ent))
        return ElevationBox(elev, box);
    else if (auto* index = TDbSymbDrawingIndex::cast(ent))
    {
        box = DrawingIndexBox(index);
        return true;
    }
    else
        return false;
    box = BoxOf(ext.minPoint(), ext.maxPoint());
    return true;
}

// A base line drawn by two points, ORTHOMODE on while they are asked.
AcDbObjectId DrawBaseLine()
{
    ads_point p1, p2;
    {
        TPushAcadVar<int, 0> ortho(L"ORTHOMODE", 1);
        if (acedGetPoint(nullptr, L"\n请指定起点：", p1) != RTNORM)
            return AcDbObjectId();
        if (acedGetPoint(p1, L"\n请指定终点：", p2) != RTNORM)
            return AcDbObjectId();
    }
    // acedGetPoint answers in UCS coordinates, while the line is stored in world coordinates.
    const TADSGePoint3d a = UcsToWcs(TADSGePoint3d(p1[0], p1[1], p1[2]), 0);
    const TADSGePoint3d b = UcsToWcs(TADSGePoint3d(p2[0], p2[1], p2[2]), 0);
    return ZorExport::AddToCurrentSpace(new AcDbLine(AcGePoint3d(a.x, a.y, a.z), AcGePoint3d(b.x, b.y, b.z)));
}
} // namespace

// All boxes are measured and the whole plan is made before anything moves, so one group's move
// cannot change the distances of the next.
void CmdAlignText()
{
    TRBList filter(acutBuildList(-4, L"<or", -4, L"<and", RTDXF0, L"TEXT", -4, L"and>", -4, L"<and", RTDXF0,
                                 L"ZOR_TEXT", -4, L"and>", -4, L"<and", RTDXF0, L"ZOR_ELEVATION", -4, L"and>",
                                 -4, L"<and", RTDXF0, L"ZOR_DRAWINGINDEX", -4, L"and>", -4, L"or>", 0));
    TPickEntSet set;
    if (SelectEntities(L"\n请选择要对齐的文字或者符号<退出>：", set, filter) != RTNORM)
        return;
    TRBList baseFilter(acutBuildList(-4, L"<or", -4, L"<and", RTDXF0, L"LWPOLYLINE", -4, L"and>", -4, L"<and",
                                     RTDXF0, L"LINE", -4, L"and>", -4, L"or>", 0));
    TEntitySet picked;
    AcDbObjectId baseId;
    bool drawn = false;
    // Any result other than a picked line or polyline leads to drawing the base by two points.
    if (SelectEntity(L"\n 请选择对齐基准线<绘制对齐基准线>：", picked, baseFilter) == RTNORM)
        baseId = picked.GetId();
    else
    {
        baseId = DrawBaseLine();
        if (baseId.isNull())
            return;
        drawn = true;
    }

    // The passes visit the selection in the order of the ids.
    std::vector<AcDbObjectId> ids;
    for (int i = 0; i < set.Length(); ++i)
        ids.push_back(set.GetId(i));
    // Equal distances are settled by index, so sorting makes the result independent of the picking
    // order.
    std::sort(ids.begin(), ids.end());
    std::vector<SAlignBox> boxes;
    std::vector<AcDbObjectId> measured;
    for (AcDbObjectId id : ids)
    {
        // What cannot be opened for writing (a locked layer) stays where it is.
        TAcDbObjectPtr<AcDbEntity> ent(id, AcDb::kForWrite);
        SAlignBox box;
        if (ent && Measure(ent.get(), box))
        {
            // The two lists grow together: an index in members is valid for both.
            boxes.push_back(box);
            measured.push_back(id);
        }
    }
    std::vector<SAlignGroup> groups;
    {
        // The block closes the base before the moves and before a drawn line is erased. If it
        // cannot be opened, groups stays empty and nothing moves.
        TAcDbObjectPtr<AcDbCurve> base(baseId, AcDb::kForRead);
        if (base)
            groups = PlanTextAlignment(boxes, *base);
    }
    for (const SAlignGroup& g : groups)
    {
        AcGeMatrix3d move;
        move.setToTranslation(g.offset);
        for (int i : g.members)
        {
            TAcDbObjectPtr<AcDbEntity> ent(measured[size_t(i)], AcDb::kForWrite);
            if (ent)
                ent->transformBy(move);
        }
    }
    if (drawn)
        TEntitySet(baseId).Erase();
}
