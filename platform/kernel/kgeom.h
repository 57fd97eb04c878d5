// The kernel's plan geometry: lines, arcs, circles, the curve segment that
// is the element of polylines, the plan polyline, rectangles and sectors.
//
// Everything is plan geometry: z is carried along on the points but the
// computations (distances, angles, intersections) use x and y only.
// Angles are radians, counter-clockwise from the X axis, in [0, 2pi).
//
// Bulge: the bulge of a segment is tan(theta / 4) for its included angle
// theta, positive when the segment turns counter-clockwise from its start
// to its end, 0 for a straight segment. It is the host polyline's own
// value, so converting to and from AcDbPolyline copies it unchanged; code
// that holds an included angle converts with LUGeBulgeFromAngle.
//
// Side codes (OnWhichSide): 0 the point lies to the left of the direction
// of travel, 1 to the right, -1 on the line (within ZorGeLib::_DIST_SNAP).
//
// Entities: the "from an entity" constructors take an entity name (an
// ads_name) or an open entity. With flag 1 the entity's own points are
// taken in world coordinates; an entity of the wrong kind or one that does
// not open leaves the object empty (operator! is true).
#pragma once

#include "platform/host/ads.h"
#include "platform/host/geometry.h"
#include "platform/host/objectid.h"
#include "platform/kernel/tpoint.h"

class AcDbEntity;
class AcDbCurve;
class AcDbLine;
class AcDbDatabase;
class AcGiWorldDraw;
class LUGeArc;
class LUGeCircle;
class LUGePoly2D;

double LUGeBulgeFromAngle(double includedAngle);
double LUGeAngleFromBulge(double bulge);
// Side of pt against the directed line p1 -> p2 (codes above).
int OnWhichSide(const TADSGePoint3d& p1, const TADSGePoint3d& p2, const TADSGePoint3d& pt);

class LUGeEntity
{
public:
    virtual ~LUGeEntity() = default;
};

class LUGeCurve : public LUGeEntity
{
};

class LUGeLinearEnt : public LUGeCurve
{
};

// A bounded plan line from its start to its end point.
class LUGeLine : public LUGeLinearEnt
{
public:
    LUGeLine() = default;
    // flag 1: the points are taken in plan (z set to 0).
    LUGeLine(const TADSGePoint3d& p1, const TADSGePoint3d& p2, int flag = 0);
    // A LINE (its start and end point); any other curve gives its start
    // and end point too.
    LUGeLine(const int64_t* ent, int flag = 1);
    LUGeLine(const AcDbEntity* ent, int flag = 1);

    // Not set, or of zero length.
    bool operator!() const { return IsEmpty(); }
    virtual bool IsEmpty() const;

    const TADSGePoint3d& StartPoint() const { return m_start; }
    const TADSGePoint3d& EndPoint() const { return m_end; }
    void SetStartPoint(const TADSGePoint3d& p);
    void SetEndPoint(const TADSGePoint3d& p);
    void Set(const TADSGePoint3d& p1, const TADSGePoint3d& p2);

    virtual double Length() const;
    // Unit plan vector from start to end (zero for an empty line).
    AcGeVector3d Direction() const;
    // Plan angle from start to end.
    double Angle() const;
    virtual TADSGePoint3d MidPoint() const;
    virtual void Reverse();

    // Plan distance from pt to the line (bounded: to the segment).
    double DistanceTo(const TADSGePoint3d& pt, bool bounded = true) const;
    // The nearest point of the carrier (bounded: of the segment); z
    // interpolated along the line.
    TADSGePoint3d Project(const TADSGePoint3d& pt, bool bounded = false) const;
    // Crossing of the two carriers (flag 1: of the two bounded segments,
    // ends included within the tolerance). 1 with the point, 0 when there
    // is none: parallel or collinear lines have no single crossing.
    int Intersection(const LUGeLine& other, TADSGePoint3d& pt, int flag = 0) const;
    int OnWhichSide(const TADSGePoint3d& pt) const;

    // Converts both ends between coordinate systems (host codes).
    void TransUCS(int from, int to);
    void WcsToUcs() { TransUCS(0, 1); }
    void UcsToWcs() { TransUCS(1, 0); }
    virtual void transformBy(const AcGeMatrix3d& m);

    // Writes the line back into a LINE entity (its start and end point).
    // RTNORM, or RTERROR when the entity is not a LINE or does not open.
    int Modify(const int64_t* ent) const;
    int Modify(AcDbObjectId id) const;
    // A new LINE (not in a database; the caller owns it).
    AcDbLine* AsDbLine() const;
    // Adds a LINE to the current space of db (null: the current database)
    // on the current layer, or on layer when given; the new id, null on
    // failure.
    AcDbObjectId Make(const wchar_t* layer = nullptr, AcDbDatabase* db = nullptr) const;

protected:
    TADSGePoint3d m_start;
    TADSGePoint3d m_end;
    bool m_set = false;
};

// A plan arc, always held counter-clockwise from its start angle to its end
// angle; its start point is the point at the start angle.
class LUGeArc : public LUGeCurve
{
public:
    LUGeArc() = default;
    LUGeArc(const TADSGePoint3d& center, double radius, double startAngle, double endAngle);
    // Through three points, p2 between p1 and p3 on the arc. Collinear (or
    // coincident) points make no arc: IsValid() is false. The arc is held
    // counter-clockwise, so for points given clockwise its start point is
    // p3.
    LUGeArc(const TADSGePoint3d& p1, const TADSGePoint3d& p2, const TADSGePoint3d& p3);
    // From start to end turning by the included angle (positive
    // counter-clockwise); a zero angle or coincident ends: invalid.
    LUGeArc(const TADSGePoint3d& start, const TADSGePoint3d& end, double includedAngle);
    // An ARC entity; a CIRCLE gives the full turn from angle 0.
    LUGeArc(const int64_t* ent, int flag = 1);
    LUGeArc(const AcDbEntity* ent, int flag = 1);

    bool IsValid() const { return m_valid; }
    bool operator!() const { return !m_valid; }

    const TADSGePoint3d& Center() const { return m_center; }
    double Radius() const { return m_radius; }
    double StartAngle() const { return m_startAng; }
    double EndAngle() const { return m_endAng; }
    void Set(const TADSGePoint3d& center, double radius, double startAngle, double endAngle);
    // The sweep from start to end, in (0, 2pi].
    double IncludedAngle() const;
    // Always positive (counter-clockwise).
    double Bulge() const { return LUGeBulgeFromAngle(IncludedAngle()); }
    TADSGePoint3d StartPoint() const;
    TADSGePoint3d EndPoint() const;
    TADSGePoint3d MidPoint() const;
    double Length() const { return m_radius * IncludedAngle(); }
    // The direction angle lies within the sweep (ends included).
    bool ContainsAngle(double angle) const;
    // Crossings with a line (flag 1: the bounded segment, else its
    // carrier), in order along the line; the count (0, 1 or 2).
    int Intersection(const LUGeLine& line, TADSGePoint3d& p1, TADSGePoint3d& p2, int flag = 1) const;
    int Intersection(const LUGeLine& line, TADSGePoint3d& first, int flag = 1) const;
    // A one-segment open polyline (the output is emptied first).
    void AsPoly2D(LUGePoly2D& poly) const;

private:
    TADSGePoint3d m_center;
    double m_radius = 0.0;
    double m_startAng = 0.0;
    double m_endAng = 0.0;
    bool m_valid = false;
};

class LUGeCircle : public LUGeCurve
{
public:
    LUGeCircle() = default;
    LUGeCircle(const TADSGePoint3d& center, double radius) : m_center(center), m_radius(radius) {}
    LUGeCircle(const int64_t* ent, int flag = 1);
    LUGeCircle(const AcDbEntity* ent, int flag = 1);

    bool operator!() const { return !(m_radius > 0.0); }
    const TADSGePoint3d& Center() const { return m_center; }
    double Radius() const { return m_radius; }
    void Set(const TADSGePoint3d& center, double radius)
    {
        m_center = center;
        m_radius = radius;
    }
    // Crossings with a line (flag 1: bounded), in order along the line.
    int Intersection(const LUGeLine& line, TADSGePoint3d& p1, TADSGePoint3d& p2, int flag = 1) const;
    // Crossings with an arc (bounded by its sweep).
    int Intersection(const LUGeArc& arc, TADSGePoint3d& p1, TADSGePoint3d& p2) const;
    // Crossings with a segment (line, arc or circle; flag 1: bounded).
    int Intersection(const LUGeCurveSegment& seg, TADSGePoint3d& p1, TADSGePoint3d& p2, int flag = 1) const;

private:
    TADSGePoint3d m_center;
    double m_radius = 0.0;
};

// A plan piece: a line (bulge 0), an arc (start, end and bulge) or a full
// circle (centre and radius; its start and end point are the point at
// angle 0). The empty segment (default, or made with flag 1) counts as a
// line and reports itself empty.
class LUGeCurveSegment : public LUGeLine
{
public:
    enum Kind
    {
        kLine = 0,
        kArc = 1,
        kCircle = 2,
    };

    explicit LUGeCurveSegment(int flag = 1);
    LUGeCurveSegment(const TADSGePoint3d& p1, const TADSGePoint3d& p2, double bulge = 0.0);
    LUGeCurveSegment(const LUGeLine& line);
    LUGeCurveSegment(const LUGeArc& arc);
    LUGeCurveSegment(const LUGeCircle& circle);
    // A LINE, ARC or CIRCLE, or a one-segment LWPOLYLINE; anything else
    // gives the empty segment.
    LUGeCurveSegment(const int64_t* ent, int flag = 1);
    LUGeCurveSegment(const AcDbEntity* ent, int flag = 1);
    LUGeCurveSegment(const LUGeCurveSegment&) = default;
    LUGeCurveSegment& operator=(const LUGeCurveSegment&) = default;
    ~LUGeCurveSegment() override = default;

    // 0 line, 1 arc, 2 circle.
    int Is() const { return m_kind; }
    bool IsEmpty() const override;
    double Bulge() const { return m_kind == kArc ? m_bulge : 0.0; }
    // A bulge within 1e-10 of zero makes a line.
    void SetBulge(double bulge);

    double Length() const override;
    TADSGePoint3d MidPoint() const override;
    // Arc and circle: the centre and radius; a line answers its midpoint
    // and 0.
    TADSGePoint3d Center() const;
    double Radius() const;
    LUGeLine GetLine() const { return LUGeLine(m_start, m_end); }
    // Arc: its arc (counter-clockwise, so a clockwise segment's arc starts
    // at the segment's end); circle: the full turn; line: invalid.
    LUGeArc GetArc() const;
    LUGeCircle GetCircle() const;
    // Direction of travel (plan angle) at the nearest point to pt.
    double TangentAngleAt(const TADSGePoint3d& pt) const;

    void Reverse() override;
    // Ends (and centre) transformed; a mirroring flips the bulge; a circle's
    // radius scales.
    void transformBy(const AcGeMatrix3d& m) override;
    // The nearest point of the segment.
    TADSGePoint3d ProjectToMe(const TADSGePoint3d& pt) const;
    double DistanceTo(const TADSGePoint3d& pt) const;
    // Against the direction of travel at the nearest point (codes above):
    // inside a counter-clockwise arc is its left.
    int OnWhichSide(const TADSGePoint3d& pt) const;
    // How the segment takes part in intersections that go by the segments'
    // own modes: 1 (the default) bounded, 0 extended (a line its carrier, an
    // arc its full circle).
    void SetMode(int mode) { m_mode = mode; }
    int GetMode() const { return m_mode; }
    static constexpr int kByMode = -1;
    // Crossings with another segment, at most two, in order along this
    // one. flag 1: both bounded; 0: lines extended and arcs taken as their
    // full circles; kByMode: each segment as its mode says. Overlapping
    // collinear lines or coincident arcs have no crossing.
    int Intersection(const LUGeCurveSegment& other, TADSGePoint3d& p1, TADSGePoint3d& p2,
                     int flag = kByMode) const;

    // A line equals its reversal; arcs compare centre, radius and end
    // points; circles centre and radius.
    bool operator==(const LUGeCurveSegment& other) const;
    bool operator!=(const LUGeCurveSegment& other) const { return !(*this == other); }

    // A new host curve for a moment's use (LINE, ARC or CIRCLE; null when
    // empty): the caller deletes it.
    AcDbCurve* GetTempCurve() const;

private:
    int m_kind = kLine;
    double m_bulge = 0.0;
    TADSGePoint3d m_center; // circles only
    double m_radius = 0.0;  // circles only
    bool m_empty = true;
    int m_mode = 1;
};

// A plan polyline: vertices each with the bulge of the segment that starts
// there; closed or open.
class LUGePoly2D : public LUGeCurve
{
public:
    LUGePoly2D() = default;
    explicit LUGePoly2D(const TADSGePointList& points, bool closed = false);
    // An LWPOLYLINE or an old-style 2D POLYLINE (vertices and bulges, in
    // world coordinates), a LINE or ARC (one segment), a CIRCLE (two half
    // circles, closed). Anything else: IsValid() false.
    LUGePoly2D(const int64_t* ent, int flag = 1);
    LUGePoly2D(const AcDbEntity* ent, int flag = 1);

    bool IsValid() const { return m_valid || !m_pts.empty(); }
    bool operator!() const { return m_pts.empty(); }

    // The number of vertices.
    int Length() const { return static_cast<int>(m_pts.size()); }
    int GetVertexCount() const { return Length(); }
    const TADSGePoint3d& operator[](int i) const { return m_pts[static_cast<size_t>(i)]; }
    TADSGePoint3d GetVertex(int i) const { return m_pts[static_cast<size_t>(i)]; }
    double GetBulge(int i) const { return m_bulges[static_cast<size_t>(i)]; }
    void SetBulge(int i, double bulge) { m_bulges[static_cast<size_t>(i)] = bulge; }
    void Append(const TADSGePoint3d& p, double bulge = 0.0);
    // Appends the segment: its start (with its bulge) when the polyline
    // does not already end there, and its end.
    void Append(const LUGeCurveSegment& seg);
    void Remove(int index);
    void Reset();
    void Reverse();
    bool IsClosed() const { return m_closed; }
    void SetClosed(bool closed) { m_closed = closed; }

    // Open: vertices - 1; closed: vertices (the closing segment included).
    int GetSegmentCount() const;
    // RTNORM with segment i, RTERROR for an index out of range.
    int GetSegment(int i, LUGeCurveSegment& seg) const;
    bool HasArcSegment() const;
    double GetCurveLength() const;
    // The box of the curve (arcs by their extreme points); false when
    // empty.
    bool GetExtents(TADSGePoint3d& min, TADSGePoint3d& max) const;

    // 0 when pt is off the curve (farther than tol); j + 1 when it is at
    // vertex j; -(i + 1) when it is inside segment i.
    int HitTestOnCurve(const TADSGePoint3d& pt, double tol) const;

    void transformBy(const AcGeMatrix3d& m);
    void Rotate(double angle, const TADSGePoint3d& base);
    void TransUCS(int from, int to);

    // Parallel curve at dist, positive to the left of the direction of
    // travel. Quick: each vertex moves along its corner's bisector (mitre
    // join), arcs keep their bulge. RTNORM, or RTERROR when the polyline
    // has fewer than two vertices.
    int QuickOffset(double dist, LUGePoly2D& out) const;
    // As QuickOffset, then pieces that the offset turned round or shrank
    // to nothing (an arc whose radius would go through zero, a segment
    // reversed) are dropped and their neighbours joined.
    int Offset(double dist, LUGePoly2D& out) const;

    // The points of the curve for a fence or polygon selection: vertices,
    // with each arc divided into chords of at most maxAngleDeg degrees; a
    // closed polyline ends with its first point again.
    TADSGePointList Fence(int maxAngleDeg) const;
    // Arcs replaced by chords of at most maxAngleDeg degrees.
    void SubdivideArcs(int maxAngleDeg);
    // Drops repeated vertices and the middle vertex of two straight
    // segments running on in one direction; closeUp also drops a last
    // vertex equal to the first (marking the polyline closed) and treats
    // the closing corner like the others.
    void Compress(bool closeUp);

    // Draws the curve: straight runs as polylines, arcs as arcs.
    void Draw(AcGiWorldDraw* draw) const;

    // Adds the polyline as an LWPOLYLINE to the current space of db (null:
    // the current database), on layer when given; the new id, null when
    // it has fewer than two vertices or cannot be added.
    AcDbObjectId Make(const wchar_t* layer = nullptr, AcDbDatabase* db = nullptr) const;

private:
    std::vector<TADSGePoint3d> m_pts;
    std::vector<double> m_bulges;
    bool m_closed = false;
    bool m_valid = false;
};

// A plan rectangle with sides along the axes.
class LUGeRectAngle : public LUGeCurve
{
public:
    LUGeRectAngle() = default;
    // From two opposite corners, in any order.
    LUGeRectAngle(const TADSGePoint3d& p1, const TADSGePoint3d& p2);
    LUGeRectAngle(const TADSGePoint3d& center, double width, double height);

    TADSGePoint3d LowLeft() const { return m_min; }
    TADSGePoint3d UpRight() const { return m_max; }
    TADSGePoint3d LowRight() const { return {m_max.x, m_min.y, m_min.z}; }
    TADSGePoint3d UpLeft() const { return {m_min.x, m_max.y, m_min.z}; }
    TADSGePoint3d Center() const { return m_min.MidPoint(m_max); }
    double Width() const { return m_max.x - m_min.x; }
    double Height() const { return m_max.y - m_min.y; }

    // Crossings of the segment with the border, in order from its start:
    // the first into p1, the second into p2; the count (0, 1 or 2). A
    // segment running along a side meets it at that side's stretch ends
    // that lie on the segment.
    int Intersection(const LUGeLine& seg, TADSGePoint3d& p1, TADSGePoint3d& p2) const;
    // Strictly inside (farther than the tolerance from the border).
    bool IsInside(const TADSGePoint3d& pt) const;
    // 2 inside, 1 on the border (within the tolerance), 0 outside.
    int OnWhichSide(const TADSGePoint3d& pt) const;
    // Closed, lower left, lower right, upper right, upper left (counter-
    // clockwise), bulges 0; the output is emptied first.
    void AsPoly2D(LUGePoly2D& poly) const;

private:
    TADSGePoint3d m_min;
    TADSGePoint3d m_max;
};

// A plan sector: the region between the centre and an arc.
class LUGeSector : public LUGeCurve
{
public:
    LUGeSector() = default;
    LUGeSector(const TADSGePoint3d& center, double radius, double startAngle, double endAngle)
        : m_arc(center, radius, startAngle, endAngle)
    {
    }
    explicit LUGeSector(const LUGeArc& arc) : m_arc(arc) {}

    // Inside or on the border.
    bool IsInside(const TADSGePoint3d& pt) const;
    // Closed: centre, arc start (with the arc's bulge), arc end.
    void AsPoly2D(LUGePoly2D& poly) const;

private:
    LUGeArc m_arc;
};
