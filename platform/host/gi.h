// Drawing entities: the world and viewport drawing interfaces an entity
// draws itself through (its geometry, the traits of what it draws next, the
// viewport it is drawn in), and the host's own drawing context behind them.
//
// The context turns every call into a primitive in world coordinates with
// its colour resolved (ByLayer from the layer, ByBlock from the block
// reference being drawn, 7 white on the dark model background) and hands it
// to a sink: a recording (jigs record what their entity draws at each
// sample) or the view's renderer.
#pragma once

#include "platform/host/geometry.h"
#include "platform/host/objectid.h"

#include <cstdint>
#include <string>
#include <vector>

class AcDbEntity;
class AcDbDatabase;

enum AcGiRegenType
{
    kAcGiStandardDisplay = 2,
    kAcGiHideOrShadeCommand = 3,
    kAcGiRenderCommand = 4,
    kAcGiForExplode = 5,
    kAcGiSaveWorldDrawForProxy = 6,
};

enum AcGiFillType
{
    kAcGiFillAlways = 1,
    kAcGiFillNever = 2,
};

enum AcGiArcType
{
    kAcGiArcSimple = 0, // the arc alone
    kAcGiArcSector = 1, // closed through the centre
    kAcGiArcChord = 2,  // closed by the chord
};

// What is drawn next is drawn with these.
class AcGiSubEntityTraits
{
public:
    virtual ~AcGiSubEntityTraits() = default;
    // A colour index: 0 ByBlock, 1-255, 256 ByLayer.
    virtual void setColor(uint16_t color) = 0;
    virtual uint16_t color() const = 0;
    // 0xRRGGBB; replaces the index until setColor is called again.
    virtual void setTrueColor(uint32_t rgb) = 0;
    virtual void setLayer(AcDbObjectId layerId) = 0;
    virtual AcDbObjectId layerId() const = 0;
    virtual void setLineType(AcDbObjectId linetypeId) = 0;
    virtual AcDbObjectId lineTypeId() const = 0;
    virtual void setFillType(AcGiFillType type) = 0;
    virtual AcGiFillType fillType() const = 0;
    virtual void setLineWeight(int weight) = 0;
    virtual int lineWeight() const = 0;
    virtual void setSelectionMarker(int64_t) {}
};

class AcGiDrawable;

// The geometry calls. Each answers true when the drawing should stop (the
// host's regeneration was aborted), which it never is here.
class AcGiGeometry
{
public:
    virtual ~AcGiGeometry() = default;
    virtual bool circle(const AcGePoint3d& center, double radius, const AcGeVector3d& normal) const = 0;
    // The circle through three points.
    virtual bool circle(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3) const = 0;
    // From startVector (in the plane of normal) through sweep radians,
    // counter-clockwise about the normal.
    virtual bool circularArc(const AcGePoint3d& center, double radius, const AcGeVector3d& normal,
                             const AcGeVector3d& startVector, double sweepAngle,
                             AcGiArcType arcType = kAcGiArcSimple) const = 0;
    virtual bool circularArc(const AcGePoint3d& start, const AcGePoint3d& point, const AcGePoint3d& end,
                             AcGiArcType arcType = kAcGiArcSimple) const = 0;
    virtual bool polyline(uint32_t nbPoints, const AcGePoint3d* points, const AcGeVector3d* normal = nullptr,
                          int64_t baseSubEntMarker = -1) const = 0;
    // Closed and filled (when the fill type says so, which it does by default).
    virtual bool polygon(uint32_t nbPoints, const AcGePoint3d* points) const = 0;
    // Two points.
    virtual bool worldLine(const AcGePoint3d points[2]) = 0;
    // Left aligned on the base line at position; width is the width factor,
    // oblique the slant in radians.
    virtual bool text(const AcGePoint3d& position, const AcGeVector3d& normal, const AcGeVector3d& direction,
                      double height, double width, double oblique, const wchar_t* msg) const = 0;
    // Draws another drawable (an entity) in place.
    virtual bool draw(AcGiDrawable* drawable) const = 0;
    // The transformation applied to what is drawn until the matching pop.
    virtual bool pushModelTransform(const AcGeMatrix3d& xform) = 0;
    virtual bool popModelTransform() = 0;
};

class AcGiWorldGeometry : public AcGiGeometry
{
};

// Points in eye or display coordinates are not offered: the world forms serve.
class AcGiViewportGeometry : public AcGiGeometry
{
};

// The viewport being drawn in.
class AcGiViewport
{
public:
    virtual ~AcGiViewport() = default;
    // Pixels per drawing unit along x and y at a world point.
    virtual void getNumPixelsInUnitSquare(const AcGePoint3d& givenWorldpt, AcGePoint2d& pixelArea,
                                          bool includePerspective = true) const = 0;
    virtual void getViewportDcCorners(AcGePoint2d& lowerLeft, AcGePoint2d& upperRight) const = 0;
    virtual void getModelToEyeTransform(AcGeMatrix3d& xform) const = 0;
    virtual void getEyeToModelTransform(AcGeMatrix3d& xform) const = 0;
    virtual AcGeVector3d viewDir() const { return AcGeVector3d(0, 0, 1); }
    virtual int64_t viewportId() const { return 2; }
};

class AcGiCommonDraw
{
public:
    virtual ~AcGiCommonDraw() = default;
    virtual AcGiRegenType regenType() const = 0;
    virtual bool regenAbort() const { return false; }
    virtual AcGiSubEntityTraits& subEntityTraits() const = 0;
    virtual bool isDragging() const = 0;
    virtual uint32_t numberOfIsolines() const { return 4; }
    virtual double deviation(int, const AcGePoint3d&) const { return 0.0; }
};

class AcGiWorldDraw : public AcGiCommonDraw
{
public:
    virtual AcGiWorldGeometry& geometry() const = 0;
};

class AcGiViewportDraw : public AcGiCommonDraw
{
public:
    virtual AcGiViewportGeometry& geometry() const = 0;
    virtual const AcGiViewport& viewport() const = 0;
    virtual uint32_t sequenceNumber() const { return 0; }
};

// Something that draws itself: an entity, or a drawable of the module's own.
class AcGiDrawable
{
public:
    virtual ~AcGiDrawable() = default;
    // True when the drawing is complete; false asks for the viewport
    // drawing as well.
    virtual int subWorldDraw(AcGiWorldDraw* wd) = 0;
    virtual void subViewportDraw(AcGiViewportDraw*) {}
    int worldDraw(AcGiWorldDraw* wd) { return subWorldDraw(wd); }
    void viewportDraw(AcGiViewportDraw* vd) { subViewportDraw(vd); }
};

namespace zhost
{
// One thing drawn, in world coordinates.
struct GiPrimitive
{
    enum Kind
    {
        kPolyline, // points, open (closed ones repeat their first point)
        kPolygon,  // points, filled (an outline when the fill type is never)
        kCircle,   // center, radius, normal
        kArc,      // center, radius, normal, startVector, sweep
        kText,     // position, direction (x axis), normal, height, widthFactor, oblique, text
        kImage, // a raster file shown inside points (its clip boundary): imageFile, position, pixelU, pixelV
    };
    Kind kind = kPolyline;
    std::vector<AcGePoint3d> points;
    AcGePoint3d center{0, 0, 0};
    double radius = 0.0;
    AcGeVector3d normal{0, 0, 1};
    AcGeVector3d startVector{1, 0, 0};
    double sweep = 0.0;
    // Text: position is the anchor; hAnchor 0 left, 1 centre, 2 right of
    // the text's real width; vAnchor 0 base line, 1 bottom, 2 middle, 3 top.
    // fitWidth > 0 stretches the text to that width (aligned and fitted texts).
    std::wstring text;
    AcGePoint3d position{0, 0, 0};
    AcGeVector3d direction{1, 0, 0};
    double height = 0.0;
    double widthFactor = 1.0;
    double oblique = 0.0;
    int hAnchor = 0;
    int vAnchor = 0;
    double fitWidth = 0.0;
    // With fitWidth: 1 stretches the width only (fitted), 2 scales the
    // height with it (aligned).
    int fitMode = 1;
    bool mirrorX = false;
    bool mirrorY = false;
    bool filled = true;
    // kPolygon: filled with the view's background (a wipeout), whatever the colour.
    bool mask = false;
    // kImage: the raster file (host path), the world point of its top left
    // corner and the world vectors of one pixel to the right and one down.
    std::string imageFile;
    AcGeVector3d pixelU{1, 0, 0};
    AcGeVector3d pixelV{0, -1, 0};
    // kPolygon with holes: the rings (points is then empty).
    std::vector<std::vector<AcGePoint3d>> rings;
    // The colour as set (0-256, or -1 for a true colour) and as shown.
    int colorIndex = 256;
    uint32_t rgb = 0xFFFFFF;
    AcDbObjectId layer;
    int lineWeight = -1;
};

// Receives what a drawing context draws.
class GiSink
{
public:
    virtual ~GiSink() = default;
    virtual void primitive(const GiPrimitive& p) = 0;
    // Pixels per drawing unit (for the viewport's answer and for
    // tessellation); the recording answers 1.
    virtual double pixelsPerUnit() const { return 1.0; }
    // The view's corners in pixels (device coordinates).
    virtual void dcCorners(AcGePoint2d& lowerLeft, AcGePoint2d& upperRight) const
    {
        lowerLeft = AcGePoint2d(0, 0);
        upperRight = AcGePoint2d(1, 1);
    }
};

class GiRecording : public GiSink
{
public:
    void primitive(const GiPrimitive& p) override { items.push_back(p); }
    std::vector<GiPrimitive> items;
};

// The host's drawing context: the world and the viewport drawing of
// entities over a sink. Layers that are off or frozen hide what is drawn
// on them.
class GiContext
{
public:
    explicit GiContext(GiSink& sink, bool dragging = false);
    ~GiContext();
    GiContext(const GiContext&) = delete;
    GiContext& operator=(const GiContext&) = delete;

    AcGiWorldDraw* worldDraw();
    // The context behind one of its draws (null for a draw of another kind).
    static GiContext* of(const AcGiCommonDraw* draw);

    // Draws an entity: its world drawing, then its viewport drawing when
    // the world drawing asks for it. Invisible entities and those on
    // layers that are off or frozen are left out.
    void drawEntity(const AcDbEntity* ent);
    // Draws the entities of a block under a transformation, with the colour
    // and layer that stand for ByBlock and layer "0" inside it.
    void drawBlock(AcDbObjectId blockRecord, const AcGeMatrix3d& xform, const AcDbEntity* reference);
    // Draws an entity's attributes (or other owned texts) with the
    // reference's ByBlock colour and layer.
    void drawOwned(const AcDbEntity* owned, const AcDbEntity* reference);

    // ---- for the host's own entity kinds
    // Text whose alignment is measured on the real font by the sink.
    void alignedText(GiPrimitive text);
    // A filled area of several rings (holes by the even-odd rule).
    void filledRings(const std::vector<std::vector<AcGePoint3d>>& rings);
    // An area that hides what was drawn under it (a wipeout).
    void mask(const std::vector<AcGePoint3d>& ring);
    // A raster image inside a boundary: pixel (0, 0) at topLeft, u and v
    // one pixel to the right and down.
    void image(const std::string& hostFile, const std::vector<AcGePoint3d>& boundary,
               const AcGePoint3d& topLeft, const AcGeVector3d& u, const AcGeVector3d& v);
    GiSink& sink() const { return m_sink; }
    double pixelsPerUnit() const;

    // Whether a layer is shown (not off, not frozen).
    static bool layerShown(AcDbObjectId layer);

    struct Impl;

private:
    GiSink& m_sink;
    Impl* m_impl;
};

// The drawing of an entity of the host's own kinds (lines, arcs, texts,
// references ...) through a world draw; what AcDbEntity::subWorldDraw does.
int defaultWorldDraw(const AcDbEntity* ent, AcGiWorldDraw* wd);
// The primitives an entity draws (outside any view: one pixel per unit).
std::vector<GiPrimitive> recordDrawing(const AcDbEntity* ent);
} // namespace zhost
