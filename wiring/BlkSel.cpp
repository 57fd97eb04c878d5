/*
 * Finds which drawn piece of a block reference lies under a point. GetBlkSel gathers the entities
 * of the block and its nested blocks level by level, each with its matrix into the drawing, then
 * tests them in that order and returns the first hit. The geometry is moved into the drawing
 * before it is tested, so the tolerance is in drawing units whatever the block's scale. Nested
 * references give the empty piece when tested themselves, because their contents appear as entries
 * of the next level.
 */
#include "wiring/BlkSel.h"

#include "frame/Globals.h"
#include "platform/host/curves.h"
#include "platform/host/entities.h"
#include "platform/host/symtab.h"
#include "platform/kernel/ktypes.h"
#include "toolkit/PickHelpers.h"
#include "toolkit/XBlock.h"

#include <cmath>

namespace
{
// Below this a polyline segment is straight.
constexpr double kStraightBulge = 0.0001;

double Tolerance()
{
    // Dividing by 20.0 keeps the fraction: a length of 350 gives 17.5.
    return g_nEqBlkLength / 20.0;
}

// The plan scale of a transform that keeps shapes (rotation, mirror,
// uniform scale); false for an uneven one.
bool UniformPlanScale(const AcGeMatrix3d& m, double& scale)
{
    // The first two matrix columns are the images of the X and Y axes; the scale is uniform when
    // they are equally long and at right angles. A quarter turn at scale 2 gives (0, 2) and (-2,
    // 0), hence 2; X scale 2 with Y scale 3 fails. The limits are relative, so they suit small and
    // large scales alike.
    const double ax = m(0, 0), ay = m(1, 0), bx = m(0, 1), by = m(1, 1);
    const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    if (la <= 0 || std::fabs(la - lb) > 1e-9 * la || std::fabs(ax * bx + ay * by) > 1e-9 * la * lb)
        return false;
    scale = la;
    return true;
}

void AppendDefinition(AcDbObjectId blockId, const AcGeMatrix3d& toDrawing,
                      std::vector<SBlockLevelEntry>& level)
{
    TAcDbObjectPtr<AcDbBlockTableRecord> def(blockId, AcDb::kForRead);
    if (!def)
        return;
    AcDbBlockTableRecordIterator* it = nullptr;
    // The iterator is handed to the caller, who must delete it after the loop. The flags make it
    // start at the beginning and skip erased entities.
    if (def->newIterator(it, true, true) != Acad::eOk || !it)
        return;
    for (; !it->done(); it->step(true, true))
    {
        AcDbObjectId id;
        if (it->getEntityId(id) == Acad::eOk)
            level.push_back({id, toDrawing});
    }
    delete it;
}

LUGeCurveSegment Hit(bool on, const LUGeCurveSegment& piece)
{
    return on ? piece : LUGeCurveSegment();
}

// A circle or an arc (ccw from start to end angle) of a definition placed
// in the drawing. A shape-keeping transform carries it whole (a mirror
// reverses the sweep); under an uneven one the centre is carried and the
// radius takes the outer block's X scale.
LUGeArc PlaceArc(const TADSGePoint3d& centre, double radius, double start, double end, double scale,
                 const AcGeMatrix3d& m, bool full)
{
    double planScale = 1.0;
    if (!UniformPlanScale(m, planScale))
        return LUGeArc(TADSGePoint3d(centre).transformBy(m), radius * scale, start, end);
    if (full)
        return LUGeArc(TADSGePoint3d(centre).transformBy(m), radius * planScale, 0.0, 0.0);
    LUGeCurveSegment seg(LUGeArc(centre, radius, start, end));
    seg.transformBy(m);
    return seg.GetArc();
}

LUGeCurveSegment PolylineSegmentAt(const AcDbPolyline* pline, const TADSGePoint3d& point,
                                   const AcGeMatrix3d& m, double tol)
{
    const unsigned n = pline->numVerts();
    for (unsigned i = 0; i < n; ++i)
    {
        // An open polyline has no segment back to its first vertex.
        if (i + 1 == n && !pline->isClosed())
            break;
        AcGePoint3d a, b;
        double bulge = 0.0;
        // The modulo leads the last segment of a closed polyline back to vertex 0: with 4
        // vertices, segment 3 runs from 3 to 0. A segment that cannot be read is skipped and the
        // others are still tested.
        if (pline->getPointAt(i, a) != Acad::eOk || pline->getBulgeAt(i, bulge) != Acad::eOk ||
            pline->getPointAt((i + 1) % n, b) != Acad::eOk)
            continue;
        // A bulge is the tangent of a quarter of the included angle, and the arc rises over its
        // chord by the bulge times half the chord. At 0.0001 a chord of 1000 rises 0.05 on a
        // radius of about 2.5 million, so it is tested as a line.
        const bool straight = std::fabs(bulge) <= kStraightBulge;
        LUGeCurveSegment seg(a, b, straight ? 0.0 : bulge);
        seg.transformBy(m);
        if (straight)
        {
            const LUGeLine line(seg.StartPoint(), seg.EndPoint());
            if (IsPtOnLine(point, line, tol))
                return LUGeCurveSegment(line);
        }
        else if (IsPtOnArc(point, seg.GetArc(), tol))
            return seg;
    }
    return LUGeCurveSegment();
}
} // namespace

int CollectBlockLevels(const AcDbBlockReference* ref, TBlockLevels& levels)
{
    if (!ref)
        return 0;
    std::vector<SBlockLevelEntry> first;
    AppendDefinition(ref->blockTableRecord(), ref->blockTransform(), first);
    if (first.empty())
        return 0;
    levels.push_back(std::move(first));
    for (;;)
    {
        std::vector<SBlockLevelEntry> next;
        for (const SBlockLevelEntry& entry : levels.back())
        {
            TAcDbObjectPtr<AcDbBlockReference> nested(entry.id, AcDb::kForRead);
            // The product applies the nested reference's own transform first, then its parent's,
            // leading from the nested definition to the drawing. The other order would misplace
            // pieces under a rotated or scaled parent.
            if (nested)
                AppendDefinition(nested->blockTableRecord(), entry.toDrawing * nested->blockTransform(),
                                 next);
        }
        if (next.empty())
            return 1;
        // Added only after the loop over levels.back() has ended, since growing the outer vector
        // may move the level being read.
        levels.push_back(std::move(next));
    }
}

LUGeCurveSegment OutlineSegmentAtPoint(AcDbObjectId id, const TADSGePoint3d& point, double scale,
                                       const AcGeMatrix3d& m)
{
    TAcDbObjectPtr<AcDbEntity> ent(id, AcDb::kForRead);
    if (!ent)
        return LUGeCurveSegment();
    const double tol = Tolerance();
    if (const auto* circle = AcDbCircle::cast(ent.get()))
    {
        const LUGeArc placed = PlaceArc(circle->center(), circle->radius(), 0, 0, scale, m, true);
        const LUGeCircle c(placed.Center(), placed.Radius());
        return Hit(IsPtOnCircle(point, c, tol), LUGeCurveSegment(c));
    }
    if (const auto* pline = AcDbPolyline::cast(ent.get()))
        return PolylineSegmentAt(pline, point, m, tol);
    if (const auto* line = AcDbLine::cast(ent.get()))
    {
        const LUGeLine placed(TADSGePoint3d(line->startPoint()).transformBy(m),
                              TADSGePoint3d(line->endPoint()).transformBy(m));
        return Hit(IsPtOnLine(point, placed, tol), LUGeCurveSegment(placed));
    }
    if (const auto* arc = AcDbArc::cast(ent.get()))
    {
        const LUGeArc placed =
            PlaceArc(arc->center(), arc->radius(), arc->startAngle(), arc->endAngle(), scale, m, false);
        return Hit(IsPtOnArc(point, placed, tol), LUGeCurveSegment(placed));
    }
    return LUGeCurveSegment();
}

LUGeCurveSegment GetBlkSel(TEntitySet block, TADSGePoint3d point)
{
    // Group 41 is the reference's X scale. It matters only for circles and arcs under an uneven
    // transform.
    double scale = 1.0;
    block.GetData(41, scale);
    XBlock ref(block);
    if (!ref.GetBlockReference())
        return LUGeCurveSegment();
    TBlockLevels levels;
    CollectBlockLevels(ref.GetBlockReference(), levels);
    for (const auto& level : levels)
        for (const SBlockLevelEntry& entry : level)
        {
            LUGeCurveSegment piece = OutlineSegmentAtPoint(entry.id, point, scale, entry.toDrawing);
            if (!piece.IsEmpty())
                return piece;
        }
    return LUGeCurveSegment();
}
