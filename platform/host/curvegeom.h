// The geometry under the curve entities: a curve as a run of line and
// circular-arc pieces with their parameter ranges, the coordinate system of
// a normal, and the meeting points of pieces. Internal to the host stand-in.
#pragma once

#include "platform/host/angles.h"
#include "platform/host/geometry.h"

#include <vector>

namespace zhost
{
// The distance within which a point counts as on a curve near p: the
// tolerance for equal points, widened with the size of the coordinates so
// that large drawings still meet their own points.
double onCurveTol(const AcGePoint3d& p);

// The coordinate system of an entity's normal (its OCS): the X axis by the
// arbitrary-axis rule, Y = normal x X.
void ocsAxes(const AcGeVector3d& normal, AcGeVector3d& xAxis, AcGeVector3d& yAxis);
AcGeMatrix3d ocsToWorld(const AcGeVector3d& normal);
AcGeMatrix3d worldToOcs(const AcGeVector3d& normal);

struct CurvePiece
{
    enum Kind
    {
        kLine,
        kArc,
    };
    Kind kind = kLine;
    // Lines: a at t = 0, b at t = 1. A line open at an end runs on without
    // bound there (rays and construction lines).
    AcGePoint3d a{0, 0, 0};
    AcGePoint3d b{0, 0, 0};
    bool openStart = false;
    bool openEnd = false;
    // Arcs: centre, radius, the plane's unit axes, the start angle from
    // xAxis towards yAxis and the signed sweep (positive turns from xAxis
    // to yAxis).
    AcGePoint3d center{0, 0, 0};
    double radius = 0.0;
    AcGeVector3d xAxis{1, 0, 0};
    AcGeVector3d yAxis{0, 1, 0};
    double startAngle = 0.0;
    double sweep = 0.0;
    // The curve's parameters at t = 0 and t = 1.
    double p0 = 0.0;
    double p1 = 1.0;

    static CurvePiece line(const AcGePoint3d& a, const AcGePoint3d& b, double p0, double p1);
    static CurvePiece arc(const AcGePoint3d& center, double radius, const AcGeVector3d& xAxis,
                          const AcGeVector3d& yAxis, double startAngle, double sweep, double p0, double p1);

    AcGePoint3d pointAt(double t) const;
    // d(point)/dt and d2(point)/dt2.
    AcGeVector3d derivAt(double t) const;
    AcGeVector3d deriv2At(double t) const;
    double length() const; // infinite pieces: the length from t = 0 to 1
    AcGeVector3d normal() const { return xAxis.crossProduct(yAxis); }
    bool isUnbounded() const { return kind == kLine && (openStart || openEnd); }
    double paramAt(double t) const { return p0 + t * (p1 - p0); }
    double tAtParam(double param) const { return p1 == p0 ? 0.0 : (param - p0) / (p1 - p0); }
    // The piece's t of the point nearest to p, t limited to [lo, hi] (which
    // may be infinite); for arcs an unlimited range means the full circle.
    double closestT(const AcGePoint3d& p, double lo, double hi) const;
};

struct CurveGeom
{
    std::vector<CurvePiece> pieces;
    bool closed = false;

    bool empty() const { return pieces.empty(); }
    double startParam() const { return pieces.empty() ? 0.0 : pieces.front().p0; }
    double endParam() const { return pieces.empty() ? 0.0 : pieces.back().p1; }
    // The piece holding a parameter (-1 outside the range, with a little
    // tolerance at the ends), and the t there.
    int pieceAtParam(double param, double& t) const;
    // The closest point, its piece and t; extend lets the first piece run
    // on before its start and the last after its end (arcs as circles).
    AcGePoint3d closest(const AcGePoint3d& p, bool extend, int& piece, double& t) const;
    double distAtPiece(int piece, double t) const;
};

// Where two pieces meet, each within its range [lo, hi] of t (infinite for
// extended pieces); the points are appended.
void meetPieces(const CurvePiece& a, double aLo, double aHi, const CurvePiece& b, double bLo, double bHi,
                std::vector<AcGePoint3d>& out);

// The centre, radius and angles (in the 2D plane) of a bulged segment.
// False when the bulge is zero or the ends coincide.
bool bulgeArc(const AcGePoint2d& p, const AcGePoint2d& q, double bulge, AcGePoint2d& center, double& radius,
              double& startAngle, double& sweep);
} // namespace zhost
