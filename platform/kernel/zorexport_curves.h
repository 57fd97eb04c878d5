// Conversions between the kernel's plan polyline and the host's, and the
// curve clean-up and boundary helpers built on the kernel geometry.
#pragma once

#include "platform/host/database.h"
#include "platform/kernel/kgeom.h"
#include "platform/kernel/ktypes.h"

class AcDbPolyline;
class TPickEntSet;

namespace ZorExport2
{
// The host polyline's vertices (in world coordinates, at its elevation),
// bulges and closed flag into poly (emptied first); bulges are copied as
// they are (both sides use tan(theta / 4)). RTNORM, RTERROR for a null
// polyline.
int PolyConvert(const AcDbPolyline* pline, LUGePoly2D& poly);
// The other way: pline's vertices are replaced by poly's (in the
// polyline's plane), bulges copied, closed flag set; widths are cleared.
int PolyConvert(const LUGePoly2D& poly, AcDbPolyline* pline);

// The outer boundary of the pieces: they are chained end to end (ends
// equal under the kernel tolerance), and of the closed loops found the
// one enclosing the largest area is returned, counter-clockwise. RTNORM
// with the loop, RTERROR when the pieces make no closed loop (boundary
// then empty).
int GetExternalBoundaryFromCurves(const TDPtrList<LUGeCurveSegment>& curves, LUGePoly2D& boundary);
int GetExternalBoundaryFromCurves(const std::vector<LUGeCurveSegment>& curves, LUGePoly2D& boundary);
} // namespace ZorExport2

namespace ZorExport
{
// Erases every LINE, ARC and CIRCLE of the set that is equal (as a kernel
// segment: a line equals its reversal) to one earlier in the set; the
// number erased.
int HandleCurveDup(const AcDbObjectIdArray& ids);
int HandleCurveDup(TPickEntSet& set);
} // namespace ZorExport
