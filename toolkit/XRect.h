// A rotated rectangle from two opposite corners and the angle of its sides,
// and a grid of insertion points filling it.
#pragma once

#include "platform/kernel/kgeom.h"
#include "platform/kernel/tpoint.h"

class XRect
{
public:
    // First corner, opposite corner, side angle in degrees (one turn is
    // taken off an angle above 359.99).
    XRect(TADSGePoint3d first, TADSGePoint3d opposite, double angle);
    ~XRect();
    XRect(const XRect&) = default;
    XRect& operator=(const XRect&) = default;

    // Marks the polyline closed and appends B, P2, A, P1 with bulge 0; the
    // polyline is not emptied first.
    void AsPoly2D(LUGePoly2D& poly) const;
    // For the side angle a and the direction b from P1 to P2 (radians): the
    // direction from P1 along the side towards P2 (start), along the other
    // side towards P2 (end), and the side line's direction with a
    // non-negative x component (fold). An output with no case stays as it
    // was.
    void GetAngle(double a, double b, double& start, double& end, double& fold) const;

    TADSGePoint3d m_ptFirst;     // P1
    TADSGePoint3d m_ptOpposite;  // P2
    TADSGePoint3d m_ptB;         // P1 moved by the height along the end angle
    TADSGePoint3d m_ptA;         // P1 moved by the width along the start angle
    TADSGePoint3d m_ptOpposite2; // P2 again
    TADSGePoint3d m_ptFirst2;    // P1 again
    double m_dWidth = 0.0;       // side P1-A
    double m_dHeight = 0.0;      // side P1-B
    double m_dAngle = 0.0;       // degrees
    double m_dFoldAngle = 0.0;   // radians
    double m_dStartAngle = 0.0;  // radians
    double m_dEndAngle = 0.0;    // radians
};

// Fills the rectangle of the two corners and the side angle (degrees) with
// rows by cols points, row by row from the side B-P1, spaced by the
// distribution mode of GetPointList. The list is emptied first. 1 when the
// grid is complete; 0 with an empty list when a row or a column cannot be
// laid out (a side of no length).
int GetRectInsPt(TADSGePoint3d first, TADSGePoint3d opposite, double angle, int rows, int cols,
                 TADSGePointList& points, int mode);
