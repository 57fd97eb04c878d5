// Curves: the curve protocol (points, parameters, distances, closest
// points, splitting, offsetting) and the curve entities: lines, arcs,
// circles, ellipses, construction lines and rays, light-weight polylines
// and splines.
//
// Parameters as the host gives them: a line's run from 0 at its start
// point by distance; an arc's are its angles (the end above the start), a
// circle's run from 0 to 2pi; a polyline's are vertex numbers, with the
// part between two vertices in proportion to length along the segment; a
// construction line's and a ray's are distances from the base point.
#pragma once

#include "platform/host/entity.h"

#include <vector>

namespace zhost
{
struct CurveGeom;
}

class AcDbCurve : public AcDbEntity
{
    ACRX_DECLARE_MEMBERS(AcDbCurve)
public:
    AcDbCurve() = default;

    virtual bool isClosed() const;
    virtual bool isPeriodic() const { return false; }

    virtual Acad::ErrorStatus getStartParam(double& param) const;
    virtual Acad::ErrorStatus getEndParam(double& param) const;
    virtual Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const;
    virtual Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const;
    // eInvalidInput for a parameter or distance outside the curve.
    virtual Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const;
    virtual Acad::ErrorStatus getParamAtDist(double dist, double& param) const;
    virtual Acad::ErrorStatus getDistAtParam(double param, double& dist) const;
    virtual Acad::ErrorStatus getPointAtDist(double dist, AcGePoint3d& point) const;
    // eInvalidInput for a point that is not on the curve.
    virtual Acad::ErrorStatus getParamAtPoint(const AcGePoint3d& point, double& param) const;
    virtual Acad::ErrorStatus getDistAtPoint(const AcGePoint3d& point, double& dist) const;
    virtual Acad::ErrorStatus getFirstDeriv(double param, AcGeVector3d& deriv) const;
    virtual Acad::ErrorStatus getSecondDeriv(double param, AcGeVector3d& deriv) const;
    // The point of the curve nearest to a point; with extend, of the curve
    // extended (a line's infinite line, an arc's circle, a polyline's end
    // segments extended).
    virtual Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& point, AcGePoint3d& closest,
                                                bool extend = false) const;
    // The same, along a direction of view: the curve and the point are
    // projected on the plane normal to it.
    Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& point, const AcGeVector3d& normal,
                                        AcGePoint3d& closest, bool extend = false) const;

    // New curves outside any database, for the caller to delete. A
    // positive distance offsets to the right of the direction of travel
    // (outwards for an arc or a counter-clockwise polyline).
    virtual Acad::ErrorStatus getOffsetCurves(double offsetDist, AcDbVoidPtrArray& offsetCurves) const;
    // The pieces between the given parameters or points (ends and
    // repeated values are ignored; points must lie on the curve). A closed
    // curve gives as many pieces as cuts, the last running across its
    // start. Pieces of a polyline keep their bulges (of the part of the
    // arc they hold) and widths (interpolated at the cut).
    virtual Acad::ErrorStatus getSplitCurves(const AcGeDoubleArray& params,
                                             AcDbVoidPtrArray& curveSegments) const;
    virtual Acad::ErrorStatus getSplitCurves(const AcGePoint3dArray& points,
                                             AcDbVoidPtrArray& curveSegments) const;
    // The area enclosed (an open curve is closed by the chord between its ends).
    virtual Acad::ErrorStatus getArea(double& area) const;
    virtual Acad::ErrorStatus reverseCurve();

    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus intersectWith(const AcDbEntity* other, AcDb::Intersect type, AcGePoint3dArray& points,
                                    int64_t thisGsMarker = 0, int64_t otherGsMarker = 0) const override;

    // The curve as the stand-in's geometry: lines and circular arcs with
    // their parameter ranges. False for curves that are not made of those
    // (ellipses, splines), which answer the protocol themselves.
    virtual bool zhostCurveGeom(zhost::CurveGeom& geom) const;
    // Points where the curve crosses a line, circle or arc piece (for
    // intersections with curves that are not made of those).
    virtual void zhostSample(std::vector<AcGePoint3d>& points, int perSpan) const;

protected:
    // Maps parameters for getSplitCurves(points).
    Acad::ErrorStatus paramsOfPoints(const AcGePoint3dArray& points, AcGeDoubleArray& params) const;
};

// ---------------------------------------------------------------- line

class AcDbLine : public AcDbCurve
{
    ACRX_DECLARE_MEMBERS(AcDbLine)
public:
    AcDbLine() = default;
    AcDbLine(const AcGePoint3d& start, const AcGePoint3d& end) : m_start(start), m_end(end) {}

    AcGePoint3d startPoint() const { return m_start; }
    Acad::ErrorStatus setStartPoint(const AcGePoint3d& p);
    AcGePoint3d endPoint() const { return m_end; }
    Acad::ErrorStatus setEndPoint(const AcGePoint3d& p);
    double thickness() const { return m_thickness; }
    Acad::ErrorStatus setThickness(double t);
    AcGeVector3d normal() const { return m_normal; }
    Acad::ErrorStatus setNormal(const AcGeVector3d& n);
    AcGeVector3d delta() const { return m_end - m_start; }

    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus getOffsetCurves(double offsetDist, AcDbVoidPtrArray& offsetCurves) const override;
    Acad::ErrorStatus getSplitCurves(const AcGeDoubleArray& params,
                                     AcDbVoidPtrArray& curveSegments) const override;
    using AcDbCurve::getSplitCurves;
    Acad::ErrorStatus reverseCurve() override;
    bool zhostCurveGeom(zhost::CurveGeom& geom) const override;

private:
    friend struct ZhostCurveDecls;
    AcGePoint3d m_start{0, 0, 0};
    AcGePoint3d m_end{0, 0, 0};
    double m_thickness = 0.0;
    AcGeVector3d m_normal{0, 0, 1};
};

// ---------------------------------------------------------------- circle and arc

class AcDbCircle : public AcDbCurve
{
    ACRX_DECLARE_MEMBERS(AcDbCircle)
public:
    AcDbCircle() = default;
    AcDbCircle(const AcGePoint3d& center, const AcGeVector3d& normal, double radius);

    AcGePoint3d center() const;
    Acad::ErrorStatus setCenter(const AcGePoint3d& c);
    double radius() const { return m_radius; }
    AcGeVector3d normal() const { return m_normal; }
    double thickness() const { return m_thickness; }
    double diameter() const { return 2.0 * m_radius; }

    bool isClosed() const override { return true; }
    bool isPeriodic() const override { return true; }
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus getTransformedCopy(const AcGeMatrix3d& xform, AcDbEntity*& copy) const override;
    Acad::ErrorStatus getOffsetCurves(double offsetDist, AcDbVoidPtrArray& offsetCurves) const override;
    Acad::ErrorStatus getSplitCurves(const AcGeDoubleArray& params,
                                     AcDbVoidPtrArray& curveSegments) const override;
    using AcDbCurve::getSplitCurves;
    Acad::ErrorStatus getArea(double& area) const override;
    Acad::ErrorStatus reverseCurve() override { return Acad::eNotApplicable; }
    bool zhostCurveGeom(zhost::CurveGeom& geom) const override;

private:
    friend struct ZhostCurveDecls;
    AcGePoint3d m_center{0, 0, 0}; // in the normal's coordinate system, as DXF has it
    double m_radius = 0.0;
    AcGeVector3d m_normal{0, 0, 1};
    double m_thickness = 0.0;
};

class AcDbArc : public AcDbCurve
{
    ACRX_DECLARE_MEMBERS(AcDbArc)
public:
    AcDbArc() = default;
    // Angles in radians, counter-clockwise about the normal from the
    // normal's X axis (the world X axis for the usual normal 0,0,1).
    AcDbArc(const AcGePoint3d& center, double radius, double startAngle, double endAngle);
    AcDbArc(const AcGePoint3d& center, const AcGeVector3d& normal, double radius, double startAngle,
            double endAngle);

    AcGePoint3d center() const;
    Acad::ErrorStatus setCenter(const AcGePoint3d& c);
    double radius() const { return m_radius; }
    Acad::ErrorStatus setRadius(double r);
    // Kept in [0, 2pi).
    double startAngle() const { return m_start; }
    Acad::ErrorStatus setStartAngle(double a);
    double endAngle() const { return m_end; }
    Acad::ErrorStatus setEndAngle(double a);
    AcGeVector3d normal() const { return m_normal; }
    double thickness() const { return m_thickness; }
    Acad::ErrorStatus setThickness(double t);
    // The sweep from the start to the end angle, in (0, 2pi].
    double totalAngle() const;
    double length() const { return m_radius * totalAngle(); }

    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus getTransformedCopy(const AcGeMatrix3d& xform, AcDbEntity*& copy) const override;
    Acad::ErrorStatus getOffsetCurves(double offsetDist, AcDbVoidPtrArray& offsetCurves) const override;
    Acad::ErrorStatus getSplitCurves(const AcGeDoubleArray& params,
                                     AcDbVoidPtrArray& curveSegments) const override;
    using AcDbCurve::getSplitCurves;
    Acad::ErrorStatus getArea(double& area) const override;
    bool zhostCurveGeom(zhost::CurveGeom& geom) const override;

private:
    friend struct ZhostCurveDecls;
    AcGePoint3d m_center{0, 0, 0}; // in the normal's coordinate system
    double m_radius = 0.0;
    double m_start = 0.0;
    double m_end = 0.0;
    AcGeVector3d m_normal{0, 0, 1};
    double m_thickness = 0.0;
};

// ---------------------------------------------------------------- ellipse

class AcDbEllipse : public AcDbCurve
{
    ACRX_DECLARE_MEMBERS(AcDbEllipse)
public:
    AcDbEllipse() = default;
    // Parameters (not angles) of the start and end: 0 and 2pi for a full ellipse.
    AcDbEllipse(const AcGePoint3d& center, const AcGeVector3d& unitNormal, const AcGeVector3d& majorAxis,
                double radiusRatio, double startAngle = 0.0, double endAngle = 6.28318530717958647692);

    AcGePoint3d center() const { return m_center; }
    Acad::ErrorStatus setCenter(const AcGePoint3d& c);
    AcGeVector3d normal() const { return m_normal; }
    AcGeVector3d majorAxis() const { return m_major; }
    AcGeVector3d minorAxis() const;
    double radiusRatio() const { return m_ratio; }
    double startParam() const { return m_startParam; }
    double endParam() const { return m_endParam; }
    Acad::ErrorStatus setStartParam(double p);
    Acad::ErrorStatus setEndParam(double p);
    Acad::ErrorStatus set(const AcGePoint3d& center, const AcGeVector3d& unitNormal,
                          const AcGeVector3d& majorAxis, double radiusRatio, double startAngle = 0.0,
                          double endAngle = 6.28318530717958647692);
    double paramAtAngle(double angle) const;
    bool isNull() const { return m_major.isZeroLength(); }

    bool isClosed() const override;
    Acad::ErrorStatus getStartParam(double& param) const override;
    Acad::ErrorStatus getEndParam(double& param) const override;
    Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
    Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
    Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
    Acad::ErrorStatus getParamAtPoint(const AcGePoint3d& point, double& param) const override;
    Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
    Acad::ErrorStatus getParamAtDist(double dist, double& param) const override;
    Acad::ErrorStatus getFirstDeriv(double param, AcGeVector3d& deriv) const override;
    Acad::ErrorStatus getSecondDeriv(double param, AcGeVector3d& deriv) const override;
    Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& point, AcGePoint3d& closest,
                                        bool extend = false) const override;
    using AcDbCurve::getClosestPointTo;
    Acad::ErrorStatus getOffsetCurves(double, AcDbVoidPtrArray&) const override
    {
        return Acad::eNotApplicable;
    }
    Acad::ErrorStatus getSplitCurves(const AcGeDoubleArray& params,
                                     AcDbVoidPtrArray& curveSegments) const override;
    using AcDbCurve::getSplitCurves;
    Acad::ErrorStatus getArea(double& area) const override;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus explode(AcDbVoidPtrArray&) const override { return Acad::eCannotExplodeEntity; }
    Acad::ErrorStatus reverseCurve() override { return Acad::eNotApplicable; }
    void zhostSample(std::vector<AcGePoint3d>& points, int perSpan) const override;

private:
    friend struct ZhostCurveDecls;
    AcGePoint3d m_center{0, 0, 0};
    AcGeVector3d m_normal{0, 0, 1};
    AcGeVector3d m_major{1, 0, 0};
    double m_ratio = 1.0;
    double m_startParam = 0.0;
    double m_endParam = 6.28318530717958647692;
};

// ---------------------------------------------------------------- construction lines

class AcDbXline : public AcDbCurve
{
    ACRX_DECLARE_MEMBERS(AcDbXline)
public:
    AcDbXline() = default;

    AcGePoint3d basePoint() const { return m_base; }
    void setBasePoint(const AcGePoint3d& p);
    AcGeVector3d unitDir() const { return m_dir; }
    // The direction is kept normalised; a zero vector is refused.
    Acad::ErrorStatus setUnitDir(const AcGeVector3d& v);
    AcGePoint3d secondPoint() const { return m_base + m_dir; }
    void setSecondPoint(const AcGePoint3d& p) { setUnitDir(p - m_base); }

    Acad::ErrorStatus getGeomExtents(AcDbExtents&) const override { return Acad::eInvalidExtents; }
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus getOffsetCurves(double offsetDist, AcDbVoidPtrArray& offsetCurves) const override;
    Acad::ErrorStatus getSplitCurves(const AcGeDoubleArray& params,
                                     AcDbVoidPtrArray& curveSegments) const override;
    using AcDbCurve::getSplitCurves;
    Acad::ErrorStatus getArea(double& area) const override
    {
        area = 0.0;
        return Acad::eOk;
    }
    bool zhostCurveGeom(zhost::CurveGeom& geom) const override;

private:
    friend struct ZhostCurveDecls;
    AcGePoint3d m_base{0, 0, 0};
    AcGeVector3d m_dir{1, 0, 0};
};

class AcDbRay : public AcDbCurve
{
    ACRX_DECLARE_MEMBERS(AcDbRay)
public:
    AcDbRay() = default;

    AcGePoint3d basePoint() const { return m_base; }
    void setBasePoint(const AcGePoint3d& p);
    AcGeVector3d unitDir() const { return m_dir; }
    Acad::ErrorStatus setUnitDir(const AcGeVector3d& v);
    AcGePoint3d secondPoint() const { return m_base + m_dir; }
    void setSecondPoint(const AcGePoint3d& p) { setUnitDir(p - m_base); }

    Acad::ErrorStatus getGeomExtents(AcDbExtents&) const override { return Acad::eInvalidExtents; }
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus getOffsetCurves(double offsetDist, AcDbVoidPtrArray& offsetCurves) const override;
    Acad::ErrorStatus getSplitCurves(const AcGeDoubleArray& params,
                                     AcDbVoidPtrArray& curveSegments) const override;
    using AcDbCurve::getSplitCurves;
    bool zhostCurveGeom(zhost::CurveGeom& geom) const override;

private:
    friend struct ZhostCurveDecls;
    AcGePoint3d m_base{0, 0, 0};
    AcGeVector3d m_dir{1, 0, 0};
};

// ---------------------------------------------------------------- light-weight polyline

class AcDb2dPolyline;

class AcDbPolyline : public AcDbCurve
{
    ACRX_DECLARE_MEMBERS(AcDbPolyline)
public:
    enum SegType
    {
        kLine,
        kArc,
        kCoincident, // a segment of zero length
        kPoint,      // the polyline has a single vertex
        kEmpty,      // the polyline has no vertex
    };

    AcDbPolyline() = default;
    explicit AcDbPolyline(unsigned int reserved) { m_verts.reserve(reserved); }

    unsigned int numVerts() const { return static_cast<unsigned int>(m_verts.size()); }
    // Inserts before vertex index (index = numVerts appends). Negative
    // widths take the constant width when the polyline has one, else 0.
    Acad::ErrorStatus addVertexAt(unsigned int index, const AcGePoint2d& pt, double bulge = 0.0,
                                  double startWidth = -1.0, double endWidth = -1.0);
    Acad::ErrorStatus removeVertexAt(unsigned int index);
    // Points in the polyline's own plane (2D) or in world coordinates (3D).
    Acad::ErrorStatus getPointAt(unsigned int index, AcGePoint2d& pt) const;
    Acad::ErrorStatus getPointAt(unsigned int index, AcGePoint3d& pt) const;
    Acad::ErrorStatus setPointAt(unsigned int index, const AcGePoint2d& pt);
    // The bulge of the segment that starts at a vertex: the tangent of a
    // quarter of its included angle, positive counter-clockwise.
    Acad::ErrorStatus getBulgeAt(unsigned int index, double& bulge) const;
    Acad::ErrorStatus setBulgeAt(unsigned int index, double bulge);
    Acad::ErrorStatus getWidthsAt(unsigned int index, double& startWidth, double& endWidth) const;
    Acad::ErrorStatus setWidthsAt(unsigned int index, double startWidth, double endWidth);
    // eOk with the width when every segment has it at both ends; otherwise
    // eNotApplicable and 0.
    Acad::ErrorStatus getConstantWidth(double& width) const;
    Acad::ErrorStatus setConstantWidth(double width);
    SegType segType(unsigned int index) const;
    // A segment's arc: centre (world), radius, and angles in the
    // polyline's plane, counter-clockwise from start to end.
    Acad::ErrorStatus getArcSegAt(unsigned int index, AcGePoint3d& center, double& radius, double& startAngle,
                                  double& endAngle) const;

    void setClosed(bool closed);
    bool isClosed() const override { return m_closed; }
    // Line-type generation continuous across vertices (flag 128).
    bool hasPlinegen() const { return m_plinegen; }
    void setPlinegen(bool on);
    double elevation() const { return m_elevation; }
    void setElevation(double z);
    AcGeVector3d normal() const { return m_normal; }
    Acad::ErrorStatus setNormal(const AcGeVector3d& n);
    double thickness() const { return m_thickness; }
    Acad::ErrorStatus setThickness(double t);
    bool hasBulges() const;
    bool isOnlyLines() const { return !hasBulges(); }
    void reset(bool reuse, unsigned int numVerts);
    void minimizeMemory() {}
    void maximizeMemory() {}
    // Takes the vertices, widths, elevation, normal and properties of an
    // old-style polyline.
    Acad::ErrorStatus convertFrom(const AcDb2dPolyline* source);

    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;
    Acad::ErrorStatus getOffsetCurves(double offsetDist, AcDbVoidPtrArray& offsetCurves) const override;
    Acad::ErrorStatus getSplitCurves(const AcGeDoubleArray& params,
                                     AcDbVoidPtrArray& curveSegments) const override;
    using AcDbCurve::getSplitCurves;
    Acad::ErrorStatus getArea(double& area) const override;
    Acad::ErrorStatus reverseCurve() override;
    bool zhostCurveGeom(zhost::CurveGeom& geom) const override;

    struct Vertex
    {
        AcGePoint2d pt;
        double bulge = 0.0;
        double startWidth = 0.0;
        double endWidth = 0.0;
    };
    const std::vector<Vertex>& zhostVertices() const { return m_verts; }
    // The plane's coordinate system: OCS to world.
    AcGeMatrix3d zhostOcsToWorld() const;

private:
    friend struct ZhostCurveDecls;
    std::vector<Vertex> m_verts;
    bool m_closed = false;
    bool m_plinegen = false;
    double m_elevation = 0.0;
    double m_thickness = 0.0;
    double m_constWidth = -1.0; // the constant width when one was set (group 43)
    AcGeVector3d m_normal{0, 0, 1};
};

// ---------------------------------------------------------------- spline

class AcDbSpline : public AcDbCurve
{
    ACRX_DECLARE_MEMBERS(AcDbSpline)
public:
    AcDbSpline() = default;
    // A non-rational spline through control points, with a clamped
    // uniform knot vector when knots is empty.
    AcDbSpline(int degree, const AcGePoint3dArray& controlPoints,
               const AcGeDoubleArray& knots = AcGeDoubleArray(), bool periodic = false);

    int degree() const { return m_degree; }
    bool isRational() const { return (m_flags & 4) != 0; }
    bool isPeriodic() const override { return (m_flags & 2) != 0; }
    bool isClosed() const override;
    int numControlPoints() const { return static_cast<int>(m_ctrl.size()); }
    Acad::ErrorStatus getControlPointAt(int index, AcGePoint3d& point) const;
    Acad::ErrorStatus setControlPointAt(int index, const AcGePoint3d& point);
    int numKnots() const { return static_cast<int>(m_knots.size()); }
    int numFitPoints() const { return static_cast<int>(m_fit.size()); }
    AcGeVector3d normal() const { return m_normal; }

    Acad::ErrorStatus getStartParam(double& param) const override;
    Acad::ErrorStatus getEndParam(double& param) const override;
    Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
    Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
    Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
    Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& point, AcGePoint3d& closest,
                                        bool extend = false) const override;
    using AcDbCurve::getClosestPointTo;
    Acad::ErrorStatus getParamAtPoint(const AcGePoint3d& point, double& param) const override;
    Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
    Acad::ErrorStatus getParamAtDist(double dist, double& param) const override;
    Acad::ErrorStatus getOffsetCurves(double, AcDbVoidPtrArray&) const override
    {
        return Acad::eNotApplicable;
    }
    Acad::ErrorStatus getSplitCurves(const AcGeDoubleArray&, AcDbVoidPtrArray&) const override
    {
        return Acad::eNotApplicable;
    }
    using AcDbCurve::getSplitCurves;
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus explode(AcDbVoidPtrArray&) const override { return Acad::eCannotExplodeEntity; }
    Acad::ErrorStatus reverseCurve() override { return Acad::eNotApplicable; }
    void zhostSample(std::vector<AcGePoint3d>& points, int perSpan) const override;

private:
    friend struct ZhostCurveDecls;
    int m_flags = 8; // 1 closed, 2 periodic, 4 rational, 8 planar
    int m_degree = 3;
    AcGeVector3d m_normal{0, 0, 1};
    double m_knotTol = 1e-10;
    double m_ctrlTol = 1e-10;
    double m_fitTol = 1e-10;
    AcGeVector3d m_startTangent{0, 0, 0};
    AcGeVector3d m_endTangent{0, 0, 0};
    std::vector<double> m_knots;
    std::vector<AcGePoint3d> m_ctrl;
    std::vector<double> m_weights;
    std::vector<AcGePoint3d> m_fit;
};
