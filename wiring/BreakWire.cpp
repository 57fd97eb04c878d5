/*
 * Cuts wires at gaps and finds where a wire crosses a circle. DoBreakPLine first has
 * CollectBreakIntervals turn the gaps into separate stretches of the curve, then splits the curve
 * at their end points. A piece whose ends coincide with a gap's two points is dropped; the other
 * pieces lend their geometry to clones of the wire, which go into the drawing before the wire is
 * erased. The gap list is shared state: it is rewritten in place for the caller, and the index
 * that matches the pieces refers to that same list.
 */
#include "wiring/BreakWire.h"

#include "platform/host/curves.h"
#include "platform/host/entities.h"
#include "platform/kernel/zorexport.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace
{
// Gap points this near the curve are on it; piece ends this near a gap's
// points are that gap.
constexpr double kTol = 0.001;

double Dist(const TADSGePoint3d& a, const TADSGePoint3d& b)
{
    return acutDistance(a.asAdsPoint(), b.asAdsPoint());
}

long long CellOf(double v)
{
    // Rounds down rather than towards zero, so cells are equally wide on both sides of the origin:
    // 0.0025 falls in cell 2 and -0.0005 in cell -1.
    return static_cast<long long>(std::floor(v / kTol));
}

long long CellKey(long long cx, long long cy)
{
    // Different cells may share a key. That only adds candidates, because Matches compares the
    // real distances afterwards.
    return cx * 73856093LL ^ cy * 19349663LL;
}

// A gap as a stretch of the curve.
struct SInterval
{
    TADSGePoint3d a, b;
    double da = 0, db = 0;
    int order = 0; // where its first gap stood among the gaps kept
};

// The segments of a wire for the circle test, with its two ends.
bool WireSegments(TEntitySet wire, std::vector<LUGeCurveSegment>& segs, TADSGePoint3d& s, TADSGePoint3d& e)
{
    if (wire.Is(L"LINE"))
    {
        wire.GetData(10, s);
        wire.GetData(11, e);
        segs.emplace_back(LUGeLine(s, e));
        return true;
    }
    const LUGePoly2D poly(wire.GetName(), 1);
    if (poly.GetVertexCount() == 0)
        return false;
    s = poly[0];
    e = poly[poly.GetVertexCount() - 1];
    for (int i = 0; i < poly.GetSegmentCount(); ++i)
    {
        // A segment that cannot be read is left out, while s and e still come from the first and
        // last vertices.
        LUGeCurveSegment seg;
        if (poly.GetSegment(i, seg) == RTNORM)
            segs.push_back(seg);
    }
    return true;
}

// The piece's geometry given to the copy of the wire; false for a curve
// type the wire library does not cut.
bool TakeGeometry(AcDbCurve* copy, const AcDbCurve* piece)
{
    // Only geometry is written, so what the clone took over from the wire, such as its layer and
    // colour, stays. On false the caller must discard the copy.
    if (auto* line = AcDbLine::cast(copy))
    {
        AcGePoint3d s, e;
        piece->getStartPoint(s);
        piece->getEndPoint(e);
        line->setStartPoint(s);
        line->setEndPoint(e);
        return true;
    }
    if (auto* arc = AcDbArc::cast(copy))
    {
        const auto* from = AcDbArc::cast(piece);
        if (!from)
            return false;
        arc->setStartAngle(from->startAngle());
        arc->setEndAngle(from->endAngle());
        arc->setCenter(from->center());
        arc->setRadius(from->radius());
        return true;
    }
    auto* pline = AcDbPolyline::cast(copy);
    const auto* from = AcDbPolyline::cast(piece);
    if (!pline || !from)
        return false;
    // Removing from the end keeps the remaining indexes valid.
    for (int i = static_cast<int>(pline->numVerts()) - 1; i >= 0; --i)
        pline->removeVertexAt(static_cast<unsigned>(i));
    // Where the host keeps one vertex, it is overwritten in place.
    const bool keptOne = pline->numVerts() == 1;
    for (unsigned i = 0; i < from->numVerts(); ++i)
    {
        AcGePoint2d pt;
        double bulge = 0.0, sw = 0.0, ew = 0.0;
        from->getPointAt(i, pt);
        from->getBulgeAt(i, bulge);
        from->getWidthsAt(i, sw, ew);
        if (i == 0 && keptOne)
        {
            pline->setPointAt(0, pt);
            pline->setBulgeAt(0, bulge);
            pline->setWidthsAt(0, sw, ew);
        }
        else
            pline->addVertexAt(i, pt, bulge, sw, ew);
    }
    // The closed flag comes from the piece: an open piece of a closed wire would otherwise gain a
    // segment joining its two ends.
    pline->setClosed(from->isClosed());
    return true;
}

// The intervals, in curve order, united where they overlap or touch.
std::vector<SInterval> Unite(std::vector<SInterval> spans)
{
    // Sorting by start distance lets one pass compare each span with the last united one only.
    // This relies on da <= db in every span.
    std::stable_sort(spans.begin(), spans.end(),
                     [](const SInterval& x, const SInterval& y) { return x.da < y.da; });
    std::vector<SInterval> united;
    for (const SInterval& span : spans)
    {
        // Equal distances count as touching: 10 to 20 and 20 to 30 become 10 to 30. A span lying
        // inside the last one changes nothing but possibly its order.
        if (united.empty() || span.da > united.back().db)
        {
            united.push_back(span);
            continue;
        }
        SInterval& last = united.back();
        if (span.db > last.db)
        {
            last.db = span.db;
            last.b = span.b;
        }
        last.order = std::min(last.order, span.order);
    }
    // Each united stretch has a different smallest order, so there are no ties and this sort need
    // not be stable.
    std::sort(united.begin(), united.end(),
              [](const SInterval& x, const SInterval& y) { return x.order < y.order; });
    return united;
}
} // namespace

TBreakIndex::TBreakIndex(const TDPtrList<CBreakPtList>& gaps) : m_gaps(gaps)
{
    // Both ends of a gap are entered under its number. The list is held by reference, so it must
    // outlive the index and stay unchanged while the index is in use.
    for (int i = 0; i < gaps.Length(); ++i)
        for (const TADSGePoint3d* p : {&gaps[i]->m_pt1, &gaps[i]->m_pt2})
            m_cells.emplace(CellKey(CellOf(p->x), CellOf(p->y)), i);
}

bool TBreakIndex::Matches(const TADSGePoint3d& s, const TADSGePoint3d& e) const
{
    // Looking round s alone is enough: in either direction a matching gap has one point near s,
    // and both its points are indexed. Cells are as wide as the tolerance, so such a point lies in
    // the cell of s or one of its eight neighbours.
    const long long cx = CellOf(s.x), cy = CellOf(s.y);
    for (long long dx = -1; dx <= 1; ++dx)
        for (long long dy = -1; dy <= 1; ++dy)
        {
            auto range = m_cells.equal_range(CellKey(cx + dx, cy + dy));
            for (auto it = range.first; it != range.second; ++it)
            {
                const CBreakPtList& gap = *m_gaps[it->second];
                if ((Dist(gap.m_pt1, s) < kTol && Dist(gap.m_pt2, e) < kTol) ||
                    (Dist(gap.m_pt1, e) < kTol && Dist(gap.m_pt2, s) < kTol))
                    return true;
            }
        }
    return false;
}

bool PieceMatchesBreak(const TADSGePoint3d& s, const TADSGePoint3d& e, const TBreakIndex& gaps)
{
    return gaps.Matches(s, e);
}

void GetBlkBreakPtByPoly(LUGeCircle circle, TEntitySet wire, TADSGePoint3d& p1, TADSGePoint3d& p2)
{
    std::vector<LUGeCurveSegment> segs;
    TADSGePoint3d s, e;
    // Without usable geometry both points stay as passed.
    if (!WireSegments(wire, segs, s, e))
        return;
    int found = 0;
    for (const LUGeCurveSegment& seg : segs)
    {
        if (seg.Is() == LUGeCurveSegment::kCircle)
            continue;
        TADSGePoint3d a, b;
        const int n = circle.Intersection(seg, a, b, 1);
        // Two crossings on one segment take precedence: they also overwrite a single crossing
        // found on an earlier segment.
        if (n == 2)
        {
            p1 = a;
            p2 = b;
            return;
        }
        // Single crossings arise when a corner of the wire lies inside the circle, one segment
        // entering and a later one leaving.
        if (n == 1)
        {
            (found == 0 ? p1 : p2) = a;
            if (++found == 2)
                return;
        }
    }
    // Reached with fewer than two crossings, as when the wire ends inside the circle; the gap then
    // runs from the crossing to that end. On equal distances the start is taken.
    p2 = Dist(s, circle.Center()) <= Dist(e, circle.Center()) ? s : e;
}

void CollectBreakIntervals(TEntitySet wire, TDPtrList<CBreakPtList>& gaps)
{
    if (gaps.IsEmpty())
        return;
    std::vector<SInterval> spans;
    {
        TAcDbObjectPtr<AcDbCurve> curve(wire.GetName(), AcDb::kForRead);
        for (int i = 0; curve && i < gaps.Length(); ++i)
        {
            SInterval span;
            span.a = gaps[i]->m_pt1;
            span.b = gaps[i]->m_pt2;
            AcGePoint3d ca, cb;
            // Snapping comes first because getDistAtPoint fails for a point off the curve. Both
            // points must be near the curve, or neither is moved.
            if (curve->getClosestPointTo(span.a, ca, false) == Acad::eOk &&
                curve->getClosestPointTo(span.b, cb, false) == Acad::eOk && Dist(ca, span.a) <= kTol &&
                Dist(cb, span.b) <= kTol)
            {
                span.a = ca;
                span.b = cb;
            }
            if (curve->getDistAtPoint(span.a, span.da) != Acad::eOk ||
                curve->getDistAtPoint(span.b, span.db) != Acad::eOk)
                continue;
            // A gap given against the curve is turned round: from 30 to 10 becomes 10 to 30.
            if (span.da > span.db)
            {
                std::swap(span.a, span.b);
                std::swap(span.da, span.db);
            }
            // Counts only the spans kept so far, so dropped gaps leave no holes in the numbering.
            span.order = static_cast<int>(spans.size());
            spans.push_back(span);
        }
    }
    gaps.Reset();
    for (const SInterval& span : Unite(std::move(spans)))
        gaps.Append(new CBreakPtList(span.a, span.b));
}

void DoBreakPLine(TEntitySet wire, TDPtrList<CBreakPtList>& gaps)
{
    // Uniting matters for the matching below. Gaps 10 to 30 and 20 to 40 would cut at 10, 20, 30
    // and 40, giving pieces that match neither gap and would be kept; united, 10 to 40 is one
    // piece and is dropped.
    CollectBreakIntervals(wire, gaps);
    if (gaps.IsEmpty())
        return;
    bool kept = false;
    {
        TAcDbObjectPtr<AcDbCurve> curve(wire.GetName(), AcDb::kForRead);
        if (!curve)
            return;
        struct SCut
        {
            double dist;
            AcGePoint3d pt;
        };
        std::vector<SCut> cuts;
        for (int i = 0; i < gaps.Length(); ++i)
            for (const TADSGePoint3d* p : {&gaps[i]->m_pt1, &gaps[i]->m_pt2})
            {
                SCut cut{0.0, *p};
                if (curve->getDistAtPoint(cut.pt, cut.dist) != Acad::eOk)
                    return;
                cuts.push_back(cut);
            }
        // getSplitCurves expects its points in order along the curve, but the gaps stand in the
        // order they were given.
        std::stable_sort(cuts.begin(), cuts.end(),
                         [](const SCut& x, const SCut& y) { return x.dist < y.dist; });
        AcGePoint3dArray points;
        for (const SCut& cut : cuts)
            points.append(cut.pt);
        AcDbVoidPtrArray pieces;
        if (curve->getSplitCurves(points, pieces) != Acad::eOk)
            return;
        const TBreakIndex index(gaps);
        // The split pieces are not in the database and belong to this function, so each is deleted
        // whether or not it was used.
        for (void* p : pieces)
        {
            auto* piece = static_cast<AcDbCurve*>(p);
            AcGePoint3d s, e;
            piece->getStartPoint(s);
            piece->getEndPoint(e);
            if (!PieceMatchesBreak(s, e, index))
            {
                auto* copy = static_cast<AcDbCurve*>(curve->clone());
                // A copy the drawing refuses stays ours, and the wire stays.
                if (copy && TakeGeometry(copy, piece) &&
                    !ZorExport::AddToCurrentSpace(copy, 1, nullptr).isNull())
                    kept = true;
                else
                    delete copy;
            }
            delete piece;
        }
    }
    // The block above has closed the wire by now; still open for reading, it could not be opened
    // for writing. If no piece was kept, the wire stays as it was.
    if (kept)
    {
        TAcDbObjectPtr<AcDbEntity> old(wire.GetName(), AcDb::kForWrite);
        if (old)
            old->erase();
    }
}

TEntitySet GetCulBreakPWire(TPickEntSet& first, TPickEntSet& second)
{
    for (int i = 0; i < first.Length(); ++i)
        if (second.In(first.GetId(i)))
            return first[i];
    return TEntitySet();
}
