// Points along plan curve segments (lines, arcs, circles): equal division,
// a fixed step and a spacing on the building grid of 25 and 50; the piece
// of a polyline under a point; the direction of a wire.
//
// Points are appended to the caller's list in order; the list is not
// emptied first. Distances run from the start of the segment's host curve.
#pragma once

#include "platform/kernel/entset.h"
#include "platform/kernel/kgeom.h"
#include "platform/kernel/tpoint.h"

// count points dividing the segment evenly; the margin at both ends is a
// fraction of the spacing: mode 0 a half (centres of count equal parts),
// 1 none (both ends included), 2 a quarter, any other mode none. A single
// point with no margin is the middle. A count below 1 appends nothing.
void GetPointList(LUGeCurveSegment segment, int count, TADSGePointList& points, int mode);

// Points every |step| along the segment, from the start for a positive step
// and from the end backwards for a negative one; the far end is included
// when the length is a whole multiple of the step, and no point lies beyond
// the segment. A step of 0 appends nothing.
void GetPointList(LUGeCurveSegment segment, double step, TADSGePointList& points);

// count points on a line or arc with the spacing brought onto the building
// grid (multiples of 25 on lines, 50 on arcs), at least 2 * minHalfSpacing
// when that is positive, and widened until the margin before the first
// point is at most maxMargin; both end margins shrink alike as it widens.
// Circles and counts below 1 give no points.
void GetPointList(LUGeCurveSegment segment, int count, TADSGePointList& points, double minHalfSpacing,
                  double maxMargin);

// The segment of the polyline under the point (the empty segment when the
// point is off it) and, in angle, its direction there; angle is left as it
// was when there is no segment.
LUGeCurveSegment GetSegByPt(LUGePoly2D polyline, TADSGePoint3d point, double& angle);

// The direction of a wire from its first to its second end point, in
// [0, 2pi).
double GetLineAngle(TEntitySet wire);

// x brought to the nearest multiple of unit (halves up) within its hundred:
// the building grid of the spacings above.
double GridStep(double x, double unit);
