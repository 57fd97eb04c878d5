// The module's object-snap marker and the point input that shows it.
//
// XDbOsnapPoint is an entity that never goes into a database: a point jig
// hands it to the host to draw while dragging. It draws a snap glyph of a
// fixed size in pixels at its location (a square for an end point, an X
// for an intersection, an hourglass for nearest, an L with a square corner
// for perpendicular), guide geometry in drawing units (a line from the base
// point, or a rectangle laid along an angle), and an entity the caller
// lends it.
#pragma once

#include "platform/host/entity.h"
#include "platform/host/gi.h"
#include "platform/host/jig.h"
#include "platform/kernel/tpoint.h"

class XDbOsnapPoint : public AcDbEntity
{
public:
    // Glyph codes (the host's OSMODE bits).
    enum
    {
        kShapeNone = 0,
        kShapeEnd = 1,
        kShapeIntersection = 32,
        kShapePerpendicular = 128,
        kShapeNearest = 512,
    };
    // Guide geometry.
    enum
    {
        kDrawNone = 0,
        kDrawLine = 1,
        kDrawRect = 2,
    };

    XDbOsnapPoint();
    // Copies the marker's own fields; the lent entity stays lent.
    XDbOsnapPoint(const XDbOsnapPoint& other);
    XDbOsnapPoint& operator=(const XDbOsnapPoint& other);
    ~XDbOsnapPoint() override;

    void SetLocation(TADSGePoint3d const& pt) { m_ptLocation = pt; }
    TADSGePoint3d GetLocation() const { return m_ptLocation; }
    void SetBasePoint(TADSGePoint3d const& pt) { m_ptBase = pt; }
    TADSGePoint3d GetBasePoint() const { return m_ptBase; }
    // Glyph code: 0, 1, 32, 128 or 512; any other draws no glyph.
    void SetSnapShape(int shape) { m_nSnapShape = shape; }
    int GetSnapShape() const { return m_nSnapShape; }
    // 1 line from the base point, 2 rectangle, any other nothing.
    void SetDrawShape(int shape) { m_nDrawShape = shape; }
    int GetDrawShape() const { return m_nDrawShape; }
    // Radians in the world: the direction of the rectangle's first side.
    void SetRectAngle(double angle) { m_dRectAngle = angle; }
    double GetRectAngle() const { return m_dRectAngle; }
    // Drawn with the marker; borrowed, never deleted by it.
    void SetEntityEx(AcDbEntity* ent) { m_pEntity = ent; }
    AcDbEntity* GetEntityEx() const { return m_pEntity; }
    // Kept for the caller; the drawing does not look at it.
    void SetDrawSnap(bool draw) { m_bDrawSnap = draw; }
    bool GetDrawSnap() const { return m_bDrawSnap; }

    // The guide geometry, then the lent entity; false, so that the glyph
    // (viewport drawing) follows.
    int subWorldDraw(AcGiWorldDraw* wd) override;
    // The glyph.
    void subViewportDraw(AcGiViewportDraw* vd) override;

private:
    void DrawOsnapShape(AcGiViewportDraw* vd);
    void DrawShape(AcGiWorldDraw* wd);

    TADSGePoint3d m_ptLocation;
    TADSGePoint3d m_ptBase;
    int m_nSnapShape = kShapeNone;
    int m_nDrawShape = kDrawNone;
    AcDbEntity* m_pEntity = nullptr;
    double m_dRectAngle = 0.0;
    bool m_bDrawSnap = true;
};

// The point jig behind GetSnapPoint (the module's own; sibling modules call
// GetSnapPoint). It shows the marker at the accepted cursor point and, with
// g_bAssisitantSnap on, snaps the cursor through AutoSnapPoint.
class XOsPointEdJig : public AcEdJig
{
public:
    // The prompt and keywords are borrowed; keywords may be null.
    XOsPointEdJig(const wchar_t* prompt, const wchar_t* keywords, const TADSGePoint3d& start);
    ~XOsPointEdJig() override;
    XOsPointEdJig(const XOsPointEdJig&) = delete;
    XOsPointEdJig& operator=(const XOsPointEdJig&) = delete;

    // Drags and answers the host's status: 5100 a point (GetPoint), 5000
    // Enter, -5002 Esc or a failed drag, -5005 a keyword with its 1-based
    // place stored through keyword (when not null), -5001 for anything else.
    int DoIt(int* keyword);

    DragStatus sampler() override;
    bool update() override;
    AcDbEntity* entity() const override;

    XDbOsnapPoint* Marker() const { return m_pMarker; }
    TADSGePoint3d GetPoint() const { return m_ptCur; }
    int GetSnapKind() const { return m_nSnapKind; }
    // The status the last drag ended with (-4 when it threw).
    int GetDragStatus() const { return m_nDragStatus; }

private:
    int m_nDragStatus = kNormal;
    const wchar_t* m_pPrompt;
    const wchar_t* m_pKeywords;
    XDbOsnapPoint* m_pMarker;
    TADSGePoint3d m_ptCur;
    int m_nSnapKind = 0;
};

// Asks for one point with the snap marker. base: three doubles (world) or
// null; prompt; pt: the starting point on entry, the point (world) on 5100;
// drawShape and rectAngle (radians) for the marker's guide geometry;
// keywords (blank-separated) or null; keyword: the 1-based place of the
// keyword answered, stored on -5005 when not null; osmode: the host's
// running snaps are suspended (OSMODE bit 0x4000) during the input, and
// OSMODE is put back as it was afterwards. Returns 5100, 5000 (Enter),
// -5002 (Esc), -5005 (a keyword), -5001 (any other end of the input).
int GetSnapPoint(double* base, wchar_t const* prompt, TADSGePoint3d& pt, int drawShape, double rectAngle,
                 wchar_t const* keywords, int* keyword, bool osmode);

// Two points, the second dragged with the rectangle laid along the angle
// (radians, world): the sizes along the angle and across it. 5100 with both
// sizes, else the status of the input that failed (the sizes untouched).
int SelRectByWall(double angle, double& along, double& across);

// The OSMODE bit (and glyph code) of a snap kind: 1 end 1, 2 intersection
// 32, 3 nearest 512, 4 perpendicular 128; 0 for any other.
int AsOsnapMask(int kind);
