// Small selections around a point or along a path, tolerance tests of a
// point against lines, arcs, circles and closed polylines, and a few point
// and angle operations the toolkit shares.
//
// Plan coordinates throughout; angles in radians counter-clockwise from X.
//
// Position codes (GetPtPosOn*):
//   0 off the curve (circle: outside)
//   1 at the start point (circle: on it)
//   2 at the end point
//   3 between the ends (circle: inside)
//   4 on the line beyond its ends (lines only)
// Inside codes (IsPointInPolygon): 0 outside, 3 inside, 5 on the boundary.
#pragma once

#include "platform/kernel/entset.h"
#include "platform/kernel/kgeom.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/tpoint.h"

// ---------------------------------------------------------------- selections

// Crossing selection of the square of half side `half` around the point.
void GetPointPickSet(TADSGePoint3d point, TPickEntSet& set, TRBList& filter, int half);
// 1 when fewer than two entities cross the square of half side 1 around
// the point, else 0.
int IsPointLinkNull(TADSGePoint3d point);
// Fence selection along the outline of the strip of the half width around
// the segment from `from` to `to`; entities wholly inside the strip that do
// not cross its outline are not taken.
void Get2PtFLinePick(TPickEntSet& set, TADSGePoint3d from, TADSGePoint3d to, TRBList& filter, int halfWidth);

// ---------------------------------------------------------------- point on curve (1 or 0)

int IsPtOnLine(TADSGePoint3d point, LUGeLine line, double tol);
int IsPtOnCircle(TADSGePoint3d point, LUGeCircle circle, double tol);
// A point exactly at an end angle is not on the arc.
int IsPtOnArc(TADSGePoint3d point, LUGeArc arc, double tol);
// Both ends of a nearer than 2.0 to b's line (not symmetric).
int Is2LineOnLine(LUGeLine a, LUGeLine b);
// Same centre and radii within 0.1; the angles are not compared.
int Is2ArcOnArc(LUGeArc a, LUGeArc b);

// ---------------------------------------------------------------- position codes, inside test

int GetPtPosOnLine(const TADSGePoint3d& point, const LUGeLine& line);
int GetPtPosOnArc(const TADSGePoint3d& point, const LUGeArc& arc);
int GetPtPosOnCircle(const TADSGePoint3d& point, const LUGeCircle& circle);
int GetPtPosOnCurve(const TADSGePoint3d& point, const LUGeCurveSegment& seg);
// Not re-entrant: the ray and scratch segment are kept between calls.
int IsPointInPolygon(const TADSGePoint3d& point, const LUGePoly2D& poly);

// ---------------------------------------------------------------- comparators, small operations

// Sort comparators: ascending, and descending.
int DoubleCmp(const double* a, const double* b);
int DoubleCmp2(const double* a, const double* b);
TADSGePoint3d SubtractPoints(const TADSGePoint3d& a, const TADSGePoint3d& b);
TADSGePoint3d AddVectorToPoint(const TADSGePoint3d& a, const TADSGePoint3d& b);
TADSGePoint3d MaxPoint(const TADSGePoint3d& a, const TADSGePoint3d& b);
TADSGePoint3d MinPoint(const TADSGePoint3d& a, const TADSGePoint3d& b);
// The angle brought into one turn, [0, 2pi] in single-precision 2pi.
double NormalizeAngle(double angle);
