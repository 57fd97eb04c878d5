/*
 * Turns a diagonal and a side angle into a rectangle, then lays a grid over it. The constructor
 * finds the side lengths by trigonometry and lets GetAngle choose the directions that lead from
 * the first corner towards the opposite one. GetRectInsPt builds such a rectangle and fills it
 * with rows that run along the start direction.
 */
#include "toolkit/XRect.h"

#include "toolkit/CurveSampling.h"
#include "toolkit/GeomUtil.h"

#include <cmath>

XRect::XRect(TADSGePoint3d first, TADSGePoint3d opposite, double angle)
{
    if (angle > 359.99)
        angle -= 360.0;
    m_dAngle = angle;
    const double a = angle * kPiF / 180.0;
    const double length = first.DistanceTo2d(opposite);
    const double b = first.AngleTo(opposite);
    // The diagonal is projected on the two side directions, and fabs drops the sign that depends
    // on the quadrant. From (0,0) to (4,3) at 0 degrees the length is 5 and the sides are 4 and 3.
    m_dWidth = std::fabs(length * std::cos(b - a));
    m_dHeight = std::fabs(length * std::sin(b - a));
    GetAngle(a, b, m_dStartAngle, m_dEndAngle, m_dFoldAngle);
    m_ptA = first.Polar(m_dStartAngle, m_dWidth);
    m_ptB = first.Polar(m_dEndAngle, m_dHeight);
    m_ptFirst = first;
    m_ptOpposite = opposite;
    m_ptOpposite2 = opposite;
    m_ptFirst2 = first;
    m_dWidth = first.DistanceTo(m_ptA);
    m_dHeight = first.DistanceTo(m_ptB);
}

XRect::~XRect() = default;

void XRect::AsPoly2D(LUGePoly2D& poly) const
{
    poly.SetClosed(true);
    // This order goes round the outline, so that no edge becomes a diagonal.
    poly.Append(m_ptB, 0.0);
    poly.Append(m_ptOpposite2, 0.0);
    poly.Append(m_ptA, 0.0);
    poly.Append(m_ptFirst2, 0.0);
}

void XRect::GetAngle(double a, double b, double& start, double& end, double& fold) const
{
    // Keeps b - a from being negative: a diagonal at 10 degrees against a side at 350 becomes 370,
    // and the difference of 20 falls in the first case below.
    if (b >= 0.0 && b < a)
        b += kTwoPiF;

    // The side line folded into the first quadrant, then turned so that it
    // points to positive x.
    if (a >= 0.0 && a <= kHalfPiF)
        fold = a < kHalfPiF ? a : kPiF - a;
    else if (a > kHalfPiF && a < kPiF)
        fold = kTwoPiF - (kPiF - a);
    else if (a >= kPiF && a <= kThreeHalfPiF)
        fold = a < kThreeHalfPiF ? a - kPiF : kTwoPiF - a;
    else if (a > kThreeHalfPiF && a < kTwoPiF)
        fold = kTwoPiF - (kTwoPiF - a);

    // The quarter turn that holds b - a decides both directions. With a at 0 and b at 135 degrees,
    // start is 180 and end is 90.
    if (b >= a && b < a + kHalfPiF)
    {
        start = a;
        end = a + kHalfPiF;
    }
    else if (b >= a + kHalfPiF && b < a + kPiF)
    {
        start = a + kPiF;
        end = a + kHalfPiF;
    }
    else if (b >= a + kPiF && b < a + kThreeHalfPiF)
    {
        start = a + kPiF;
        end = a + kThreeHalfPiF;
    }
    else if (b >= a + kThreeHalfPiF && b < a + kTwoPiF)
    {
        start = a + kTwoPiF;
        end = a + kThreeHalfPiF;
    }
}

int GetRectInsPt(TADSGePoint3d first, TADSGePoint3d opposite, double angle, int rows, int cols,
                 TADSGePointList& points, int mode)
{
    points.Reset();
    XRect r(first, opposite, angle);
    TADSGePointList rowStarts;
    GetPointList(LUGeCurveSegment(r.m_ptB, r.m_ptFirst), rows, rowStarts, mode);
    if (rowStarts.Length() != rows)
        return 0;
    for (const TADSGePoint3d& q : rowStarts)
    {
        TADSGePointList row;
        GetPointList(LUGeCurveSegment(q, q.Polar(r.m_dStartAngle, r.m_dWidth)), cols, row, mode);
        // A part of a grid is no grid: the caller would place too few.
        if (row.Length() != cols)
        {
            points.Reset();
            return 0;
        }
        // Point j of row i ends up at index i * cols + j, both counted from 0.
        for (const TADSGePoint3d& p : row)
            points.Append(p);
    }
    return 1;
}
