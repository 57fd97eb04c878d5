// The route of a wire between two equipment blocks: from a connection
// point of the first block to the second block's connection point nearest
// a given point, straight along an axis of the current UCS or with one
// corner, clear of the two blocks' outlines where it can be, its ends
// pulled back onto the outlines. The drawing is not changed.
#pragma once

#include "platform/kernel/entset.h"
#include "platform/kernel/kgeom.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/tpoint.h"
#include "wiring/WireFind.h"

#include <vector>

// Empties the route and fills it with 0 to 3 points (world coordinates).
void GetEquipLinkPath(TEntitySet& first, TEntitySet& second, const TADSGePoint3d& given,
                      TDPtrList<TADSGePoint3d>& route);

// ---- inside the wire library

// The block's lines, arcs and circles one explode deep, in drawing
// coordinates, appended.
void LinkPathBlockOutline(TEntitySet& block, TOutline& outline);
// Along the X or Y axis of the current UCS (vector tolerance 0.001).
bool IsAxisParallelSegment(const LUGeLine& seg);
// |dist(p, start) + dist(p, end) - length| < 0.001, in 3D.
bool PointOnSegment(const TADSGePoint3d& p, const LUGeLine& seg);
// The piece cuts the segment: two crossings, or one away from its ends.
bool PieceCrossesSegment(const LUGeCurveSegment& piece, const LUGeLine& seg);
// A straight piece parallel to the segment with an end of one on the other.
bool PieceAlongSegment(const LUGeCurveSegment& piece, const LUGeLine& seg);
bool SegmentCrossesOutline(const LUGeLine& seg, const TOutline& outline);
bool SegmentAlongOutline(const LUGeLine& seg, const TOutline& outline);
// Moves the segment's start onto the block's outline.
void TrimRouteAtOutline(const TOutline& block, LUGeLine& seg);
// Trims the route's ends at the first and the second block's outline.
void BuildOrthogonalRoute(const TOutline& first, const TOutline& second, TDPtrList<TADSGePoint3d>& route);
// The pair (i from a, j from b) of least plan distance, the first met on
// ties (a outer, b inner); false when either list is empty.
bool NearestPointPair(const TADSGePointList& a, const TADSGePointList& b, int& i, int& j);

// The outline pieces by cell of a grid turned with the current UCS, so that
// the tests of a route leg (running along a UCS axis) look only at the
// pieces near it. Same answers as the plain tests over the whole outline.
class TOutlineIndex
{
public:
    explicit TOutlineIndex(const TOutline& outline);
    bool Crosses(const LUGeLine& seg) const;
    bool Along(const LUGeLine& seg) const;

private:
    struct SBox
    {
        double x0, y0, x1, y1;
    };
    SBox FrameBox(const TADSGePoint3d* pts, int count, double margin) const;
    template <class Test> bool AnyNear(const LUGeLine& seg, Test test) const;

    const TOutline& m_outline;
    double m_cos = 1.0, m_sin = 0.0;
    double m_x0 = 0, m_y0 = 0, m_cell = 1;
    int m_cols = 0, m_rows = 0;
    std::vector<int> m_start; // cell c holds m_items[m_start[c] .. m_start[c + 1])
    std::vector<int> m_items;
    mutable std::vector<unsigned> m_seen;
    mutable unsigned m_stamp = 0;
};
