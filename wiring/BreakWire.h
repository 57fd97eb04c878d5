// Breaking wires at gaps: where a wire crosses a circle round a symbol, and
// the cut of a line, arc or polyline wire at a list of gaps, the pieces
// outside the gaps staying as wires with all the properties and labels of
// the wire they came from.
#pragma once

#include "platform/kernel/entset.h"
#include "platform/kernel/kgeom.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/tpoint.h"

#include <unordered_map>
#include <vector>

// One gap on a wire, from its first to its second point.
class CBreakPtList
{
public:
    CBreakPtList() = default;
    CBreakPtList(const TADSGePoint3d& first, const TADSGePoint3d& second) : m_pt1(first), m_pt2(second) {}

    TADSGePoint3d m_pt1;
    TADSGePoint3d m_pt2;
};

// The crossings of the wire (a LINE, or the plan polyline of another
// entity) with the circle: two on one segment, or the first two single
// ones. With fewer, p1 keeps the one found (or stays as passed) and p2 is
// the wire end nearer the circle's centre.
void GetBlkBreakPtByPoly(LUGeCircle circle, TEntitySet wire, TADSGePoint3d& p1, TADSGePoint3d& p2);
// Cuts the wire away over the gaps (rewritten as by CollectBreakIntervals);
// the kept pieces are copies of the wire, which is erased when any is kept.
void DoBreakPLine(TEntitySet wire, TDPtrList<CBreakPtList>& gaps);
// The first member of `first` that is also in `second`, or empty.
TEntitySet GetCulBreakPWire(TPickEntSet& first, TPickEntSet& second);

// ---- inside the wire library

// Rewrites the gaps as the disjoint stretches of the wire that they cover,
// each from its point nearer the start: points within 0.001 of the curve
// snapped onto it, points off the curve dropped, overlapping gaps united.
// A stretch keeps the place of the first gap it takes in. Not a curve: the
// list ends empty.
void CollectBreakIntervals(TEntitySet wire, TDPtrList<CBreakPtList>& gaps);

// The gaps' end points by plan cell, for matching pieces against them.
class TBreakIndex
{
public:
    explicit TBreakIndex(const TDPtrList<CBreakPtList>& gaps);
    // A gap whose two points lie within 0.001 of s and e, either way round.
    bool Matches(const TADSGePoint3d& s, const TADSGePoint3d& e) const;

private:
    const TDPtrList<CBreakPtList>& m_gaps;
    std::unordered_multimap<long long, int> m_cells;
};
bool PieceMatchesBreak(const TADSGePoint3d& s, const TADSGePoint3d& e, const TBreakIndex& gaps);
