/*
 * Turns drawing entities into flat primitives and hands them to a sink. An entity's world draw
 * calls geometry and trait objects that all write into one shared state: current traits, a stack
 * of transforms and a stack of block scopes. The emit functions apply the top transform, resolve
 * colour through the top scope and pass the result on. Blocks recurse through the same path,
 * pushing a scope and a transform before their contents and popping both after. The second half
 * decides how each built-in entity class is drawn, falling back to exploded pieces for the rest.
 */
#include "platform/host/gi.h"

#include "platform/host/curvegeom.h"
#include "platform/host/database.h"
#include "platform/host/dxfio.h"
#include "platform/host/entities.h"
#include "platform/host/hatchpattern.h"
#include "platform/host/symtab.h"
#include "platform/win/path.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <memory>
#include <sys/stat.h>

using zhost::GiContext;
using zhost::GiPrimitive;

namespace
{
// Ends the recursion when a block contains itself, directly or through others: drawBlock returns
// without drawing once this many levels are open.
constexpr int kMaxBlockDepth = 32;

// What stands for ByBlock and layer "0" while a block's contents are drawn.
struct BlockScope
{
    // These defaults serve a block drawn without a reference: ByBlock becomes white, and the null
    // layer means that layer "0" is not replaced.
    uint32_t rgb = 0xFFFFFF;
    int colorIndex = 7;
    AcDbObjectId layer;
};

// Looks the record up without opening it. An id that leads nowhere, to an erased object or to
// another class gives null, so callers handle one failure value.
AcDbLayerTableRecord* layerRecord(AcDbObjectId id)
{
    AcDbObject* o = zhost::peekObject(id);
    return o && !o->isErased() ? AcDbLayerTableRecord::cast(o) : nullptr;
}

// Compares the name rather than an id. A layer that can't be found is not layer "0", and so is
// never swapped for the reference's layer.
bool isLayerZero(AcDbObjectId id)
{
    AcDbLayerTableRecord* rec = layerRecord(id);
    return rec && rec->name() == L"0";
}
} // namespace

// ---------------------------------------------------------------- the context's state

struct GiContext::Impl
{
    // Set by GiContext's constructor right after the Impl is built; the emit functions reach the
    // sink through it, so nothing may be drawn before that.
    GiContext* self = nullptr;
    bool dragging = false;

    // Traits of what is drawn next.
    int colorIndex = 256;
    // While this is set, stamp uses trueColor and does not look at colorIndex, which may still
    // hold an older value.
    bool hasTrueColor = false;
    uint32_t trueColor = 0xFFFFFF;
    AcDbObjectId layer;
    AcDbObjectId linetype;
    AcGiFillType fill = kAcGiFillAlways;
    int lineWeight = -1;

    // Each entry is the whole product from the innermost space to the world, so the last one is
    // enough to place a point. The identity at the bottom stays, which keeps back() valid.
    std::vector<AcGeMatrix3d> transforms{AcGeMatrix3d::kIdentity};
    // The innermost scope is last. drawBlock and drawOwned push here, and must pop before they
    // return.
    std::vector<BlockScope> scopes;
    // Counts nested drawBlock calls, not scopes: drawOwned adds a scope without adding depth.
    int depth = 0;

    // Writes straight into the Impl, so a trait set by an entity holds for its later geometry
    // calls until drawEntity restores the saved set.
    class Traits : public AcGiSubEntityTraits
    {
    public:
        explicit Traits(Impl& i) : m(i) {}
        void setColor(uint16_t color) override
        {
            m.colorIndex = color;
            // Without this an earlier true colour would go on hiding the index just set, because
            // stamp tests the flag first.
            m.hasTrueColor = false;
        }
        uint16_t color() const override { return static_cast<uint16_t>(m.colorIndex); }
        void setTrueColor(uint32_t rgb) override
        {
            m.hasTrueColor = true;
            m.trueColor = rgb & 0xFFFFFF;
        }
        void setLayer(AcDbObjectId id) override { m.layer = id; }
        AcDbObjectId layerId() const override { return m.layer; }
        void setLineType(AcDbObjectId id) override { m.linetype = id; }
        AcDbObjectId lineTypeId() const override { return m.linetype; }
        void setFillType(AcGiFillType type) override { m.fill = type; }
        AcGiFillType fillType() const override { return m.fill; }
        void setLineWeight(int weight) override { m.lineWeight = weight; }
        int lineWeight() const override { return m.lineWeight; }

    private:
        Impl& m;
    };

    // The geometry calls, shared by the world and the viewport drawing.
    template <class Base> class Geometry : public Base
    {
    public:
        explicit Geometry(Impl& i) : m(i) {}
        bool circle(const AcGePoint3d& c, double r, const AcGeVector3d& n) const override
        {
            // A full circle has no meaningful start, so a zero vector is passed and emitArc takes
            // the first axis of the plane instead.
            m.emitArc(c, r, n, AcGeVector3d(), zhost::kTwoPi, true, kAcGiArcSimple);
            return false;
        }
        bool circle(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3) const override
        {
            AcGePoint3d c;
            double r;
            AcGeVector3d n;
            if (circleThrough(p1, p2, p3, c, r, n))
                m.emitArc(c, r, n, AcGeVector3d(), zhost::kTwoPi, true, kAcGiArcSimple);
            return false;
        }
        bool circularArc(const AcGePoint3d& c, double r, const AcGeVector3d& n, const AcGeVector3d& start,
                         double sweep, AcGiArcType type) const override
        {
            m.emitArc(c, r, n, start, sweep, false, type);
            return false;
        }
        bool circularArc(const AcGePoint3d& s, const AcGePoint3d& p, const AcGePoint3d& e,
                         AcGiArcType type) const override
        {
            AcGePoint3d c;
            double r;
            AcGeVector3d n;
            // Points on one line have no circle through them; the arc is then drawn as the
            // straight run from s to e, leaving p out.
            if (!circleThrough(s, p, e, c, r, n))
            {
                const AcGePoint3d pts[2] = {s, e};
                m.emitPoints(GiPrimitive::kPolyline, pts, 2);
                return false;
            }
            AcGeVector3d x, y;
            // Angles are measured in the plane of the three points, from these axes and about the
            // circle's centre.
            zhost::ocsAxes(n, x, y);
            auto angle = [&](const AcGePoint3d& q)
            {
                AcGeVector3d d = q - c;
                return std::atan2(d.dotProduct(y), d.dotProduct(x));
            };
            double a0 = angle(s), sweep = zhost::normalizeAngle(angle(e) - a0);
            // The arc runs through p: otherwise it is the other way round.
            if (zhost::normalizeAngle(angle(p) - a0) > sweep)
                sweep -= zhost::kTwoPi;
            // The start vector s - c has the length of the radius; emitArc reduces it to unit
            // length and uses r for the size.
            m.emitArc(c, r, n, s - c, sweep, false, type);
            return false;
        }
        bool polyline(uint32_t n, const AcGePoint3d* pts, const AcGeVector3d*, int64_t) const override
        {
            m.emitPoints(GiPrimitive::kPolyline, pts, n);
            return false;
        }
        bool polygon(uint32_t n, const AcGePoint3d* pts) const override
        {
            m.emitPoints(GiPrimitive::kPolygon, pts, n);
            return false;
        }
        bool worldLine(const AcGePoint3d pts[2]) override
        {
            m.emitPoints(GiPrimitive::kPolyline, pts, 2);
            return false;
        }
        bool text(const AcGePoint3d& pos, const AcGeVector3d& normal, const AcGeVector3d& dir, double height,
                  double width, double oblique, const wchar_t* msg) const override
        {
            GiPrimitive t;
            t.kind = GiPrimitive::kText;
            t.position = pos;
            t.normal = normal;
            t.direction = dir;
            t.height = height;
            t.widthFactor = width;
            t.oblique = oblique;
            // A null message becomes an empty string, since building a wstring from a null pointer
            // is undefined.
            t.text = msg ? msg : L"";
            m.emitText(std::move(t));
            return false;
        }
        bool draw(AcGiDrawable* drawable) const override
        {
            // Entities go through drawEntity, which checks visibility and layer and protects the
            // current traits. Other drawables are drawn directly with the traits as they stand. A
            // null drawable fails both tests and draws nothing.
            if (auto* ent = dynamic_cast<AcDbEntity*>(drawable))
                m.self->drawEntity(ent);
            else if (drawable && drawable->subWorldDraw(&m.world) == 0)
                drawable->subViewportDraw(&m.viewportDraw);
            return false;
        }
        bool pushModelTransform(const AcGeMatrix3d& xform) override
        {
            // The new transform is multiplied on the right, so it acts on points first. With a
            // move by (10, 0) on the stack and a scale of 2 pushed, the point (1, 0) becomes (2,
            // 0) and then (12, 0).
            m.transforms.push_back(m.transforms.back() * xform);
            return false;
        }
        bool popModelTransform() override
        {
            // One pop too many is ignored, because removing the bottom entry would leave xf()
            // without a matrix to return.
            if (m.transforms.size() > 1)
                m.transforms.pop_back();
            return false;
        }

    private:
        // Fills center, r and n on success alone; on false they are left as they were, so callers
        // must not read them.
        static bool circleThrough(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c,
                                  AcGePoint3d& center, double& r, AcGeVector3d& n)
        {
            AcGeVector3d u = b - a, v = c - a;
            AcGeVector3d w = u.crossProduct(v);
            // The squared length of the cross product is close to zero when the points coincide or
            // lie on one line. The limit of 1e-24 corresponds to a length of 1e-12 and also keeps
            // the division by w2 below away from zero.
            double w2 = w.dotProduct(w);
            if (w2 < 1e-24)
                return false;
            // The offset from a to the circumcentre. For a = (0, 0), b = (2, 0), c = (0, 2): w =
            // (0, 0, 4) and w2 = 16, the sum in brackets is (32, 32, 0), and times 0.5 / 16 it
            // gives (1, 1, 0), with a radius of about 1.414.
            AcGeVector3d off =
                (w.crossProduct(u) * v.dotProduct(v) + v.crossProduct(w) * u.dotProduct(u)) * (0.5 / w2);
            center = a + off;
            r = off.length();
            n = w.normal();
            return true;
        }
        Impl& m;
    };

    class WorldDraw : public AcGiWorldDraw
    {
    public:
        explicit WorldDraw(Impl& i) : m(i) {}
        AcGiRegenType regenType() const override { return kAcGiStandardDisplay; }
        AcGiSubEntityTraits& subEntityTraits() const override { return m.traits; }
        bool isDragging() const override { return m.dragging; }
        AcGiWorldGeometry& geometry() const override { return m.worldGeom; }
        // Public so that GiContext::of can get from a draw object back to its context.
        Impl& m;
    };

    class Viewport : public AcGiViewport
    {
    public:
        explicit Viewport(Impl& i) : m(i) {}
        void getNumPixelsInUnitSquare(const AcGePoint3d&, AcGePoint2d& area, bool) const override
        {
            // The point is ignored: the scale is the same everywhere in the view. It includes the
            // current transform, so the answer is in units of the block being drawn.
            double k = m.self->pixelsPerUnit();
            area = AcGePoint2d(k, k);
        }
        void getViewportDcCorners(AcGePoint2d& ll, AcGePoint2d& ur) const override
        {
            m.self->sink().dcCorners(ll, ur);
        }
        // Model and eye space are the same here, so both directions return the identity.
        void getModelToEyeTransform(AcGeMatrix3d& xform) const override { xform = AcGeMatrix3d::kIdentity; }
        void getEyeToModelTransform(AcGeMatrix3d& xform) const override { xform = AcGeMatrix3d::kIdentity; }
        Impl& m;
    };

    class ViewportDraw : public AcGiViewportDraw
    {
    public:
        explicit ViewportDraw(Impl& i) : m(i) {}
        AcGiRegenType regenType() const override { return kAcGiStandardDisplay; }
        // The same traits object as the world draw uses, so what was set in subWorldDraw still
        // holds in a subViewportDraw that follows it.
        AcGiSubEntityTraits& subEntityTraits() const override { return m.traits; }
        bool isDragging() const override { return m.dragging; }
        AcGiViewportGeometry& geometry() const override { return m.vpGeom; }
        const AcGiViewport& viewport() const override { return m.vp; }
        Impl& m;
    };

    // These helpers hold a reference to this very Impl. A copied or moved Impl would have helpers
    // writing into the old one, which is why GiContext keeps a single instance on the heap.
    mutable Traits traits{*this};
    mutable Geometry<AcGiWorldGeometry> worldGeom{*this};
    mutable Geometry<AcGiViewportGeometry> vpGeom{*this};
    Viewport vp{*this};
    WorldDraw world{*this};
    ViewportDraw viewportDraw{*this};

    // ---- emitting

    // The colour and layer of what is drawn now, resolved.
    void stamp(GiPrimitive& p) const
    {
        // The primitive gets the entity's own layer, even when that is layer "0" inside a block;
        // the replacement below affects the colour alone.
        p.layer = layer;
        p.lineWeight = lineWeight;
        if (hasTrueColor)
        {
            // An index of -1 tells the sink that the colour is given by rgb and not by a table
            // index.
            p.colorIndex = -1;
            p.rgb = trueColor;
            return;
        }
        // The index is passed on unresolved, so 0 and 256 can reach the sink next to an rgb that
        // is already worked out.
        p.colorIndex = colorIndex;
        const BlockScope* scope = scopes.empty() ? nullptr : &scopes.back();
        // Index 0 is ByBlock: the colour comes from the enclosing scope, or is white when nothing
        // encloses the entity.
        if (colorIndex == 0)
            p.rgb = scope ? scope->rgb : 0xFFFFFF;
        else if (colorIndex >= 256)
        {
            // Index 256 and above is ByLayer. An entity on layer "0" in a block whose reference is
            // on a red layer therefore comes out red, as if it stood on that layer.
            AcDbObjectId lay = layer;
            if (scope && !scope->layer.isNull() && isLayerZero(lay))
                lay = scope->layer;
            // Read in place: the drawing may hold the layer open.
            AcDbLayerTableRecord* rec = layerRecord(lay);
            // A missing layer record gives white. A negative trueColorRgb means the layer has no
            // true colour, and its index is looked up instead.
            p.rgb = !rec ? 0xFFFFFF
                         : (rec->trueColorRgb() >= 0 ? static_cast<uint32_t>(rec->trueColorRgb())
                                                     : zhost::aciToRgb(rec->colorIndex()));
        }
        else
            p.rgb = zhost::aciToRgb(colorIndex);
    }

    const AcGeMatrix3d& xf() const { return transforms.back(); }

    void emitPoints(GiPrimitive::Kind kind, const AcGePoint3d* pts, uint32_t n) const
    {
        // Empty input sends nothing, so the sink does not receive a point primitive without
        // points.
        if (!pts || n == 0)
            return;
        GiPrimitive p;
        p.kind = kind;
        p.filled = fill != kAcGiFillNever;
        for (uint32_t i = 0; i < n; ++i)
            p.points.push_back(xf() * pts[i]);
        stamp(p);
        self->sink().primitive(p);
    }

    // Takes start by value because it is replaced below. A full circle and an arc share the path;
    // full decides the primitive's kind and makes start irrelevant.
    void emitArc(const AcGePoint3d& c, double r, const AcGeVector3d& n, AcGeVector3d start, double sweep,
                 bool full, AcGiArcType type) const
    {
        if (r <= 0.0)
            return;
        // A zero normal can't be normalized, so the arc is laid in the XY plane.
        AcGeVector3d normal = n.isZeroLength() ? AcGeVector3d::kZAxis : n.normal();
        AcGeVector3d x, y;
        zhost::ocsAxes(normal, x, y);
        if (full || start.isZeroLength())
            start = x;
        // Into the plane, of unit length.
        start = (start - normal * start.dotProduct(normal));
        // Removing the part along the normal leaves nothing when start was parallel to it; the
        // plane's first axis then takes its place.
        start = start.isZeroLength() ? x : start.normal();
        const AcGeMatrix3d& m = xf();
        // A true circle or arc survives only a uniform scale with right angles kept. Chords and
        // sectors need a closed outline, so they take the point path even then.
        bool simple = m.isUniScaledOrtho() && type == kAcGiArcSimple;
        if (simple)
        {
            GiPrimitive p;
            p.kind = full ? GiPrimitive::kCircle : GiPrimitive::kArc;
            p.center = m * c;
            // With a uniform scale one factor holds in all directions, so it can be applied to the
            // radius directly.
            double s = m.scale();
            p.radius = r * s;
            AcGeVector3d tn = m * normal;
            AcGeVector3d ts = m * start;
            // A mirroring turns the sense of the arc: keep the normal, turn the sweep.
            p.normal = tn.normal();
            p.startVector = ts.normal();
            p.sweep = sweep;
            stamp(p);
            self->sink().primitive(p);
            return;
        }
        // Under a shear or an uneven scale the arc is drawn as points.
        AcGeVector3d sy = normal.crossProduct(start);
        // Steps of 96 to the full turn: a quarter turn gets 24 segments. Short arcs still get 4,
        // and a sweep beyond one turn stays at 96.
        int segs = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / zhost::kTwoPi * 96)), 4, 96);
        std::vector<AcGePoint3d> pts;
        // With the centre as first point, the polygon's edges to it become the two straight sides
        // of the sector.
        if (type == kAcGiArcSector)
            pts.push_back(c);
        // Runs to segs inclusive, giving segs + 1 points, so the last one lies at the end of the
        // sweep.
        for (int i = 0; i <= segs; ++i)
        {
            double a = sweep * i / segs;
            // These points are still in the entity's space. emitPoints applies the transform;
            // applying it here as well would place the arc twice.
            pts.push_back(c + start * (r * std::cos(a)) + sy * (r * std::sin(a)));
        }
        // As a polygon, the closing edge from the last point to the first supplies the chord.
        if (type != kAcGiArcSimple)
            emitPoints(GiPrimitive::kPolygon, pts.data(), static_cast<uint32_t>(pts.size()));
        else
            emitPoints(GiPrimitive::kPolyline, pts.data(), static_cast<uint32_t>(pts.size()));
    }

    void emitText(GiPrimitive t) const
    {
        const AcGeMatrix3d& m = xf();
        // The text's upward direction isn't stored, so it is derived from the normal and the
        // direction. It is needed to see how the transform treats height apart from width.
        AcGeVector3d up = t.normal.crossProduct(t.direction);
        // A normal parallel to the direction gives no upward vector; the world Z axis is tried
        // instead of the normal.
        if (up.isZeroLength())
            up = AcGeVector3d::kZAxis.crossProduct(t.direction);
        AcGeVector3d dir = m * t.direction;
        AcGeVector3d tup = m * up;
        // Height follows the scale across the line and the width factor the ratio of both scales.
        // For text along X under scales 2 and 3, a height of 1 becomes 3 and a width factor of 1
        // becomes 2 / 3, so letters come out 3 * 2 / 3 = 2 times as wide.
        double lenDir = t.direction.length();
        double scaleUp = up.isZeroLength() ? 1.0 : tup.length() / up.length();
        double scaleDir = lenDir > 0 ? dir.length() / lenDir : 1.0;
        t.position = m * t.position;
        t.height *= scaleUp;
        if (scaleUp > 0)
            t.widthFactor *= scaleDir / scaleUp;
        // The fit width is a length along the line of text, so it takes the scale of that
        // direction and no ratio.
        t.fitWidth *= scaleDir;
        // A mirroring transformation shows the text mirrored.
        AcGeVector3d tn = m * t.normal;
        // The triple product is negative when the transformed axes have changed handedness.
        // Mirroring X turns direction (1, 0, 0) into (-1, 0, 0) while up and normal stay, giving
        // -1. The flag is toggled rather than set, so text already mirrored turns back.
        if (dir.crossProduct(tup).dotProduct(tn) < 0)
            t.mirrorY = !t.mirrorY;
        // Normalized last, because the lengths of the transformed vectors were needed above for
        // the scales.
        t.direction = dir.isZeroLength() ? AcGeVector3d::kXAxis : dir.normal();
        t.normal = tn.isZeroLength() ? AcGeVector3d::kZAxis : tn.normal();
        stamp(t);
        self->sink().primitive(t);
    }

    void emitRings(const std::vector<std::vector<AcGePoint3d>>& rings) const
    {
        // All rings travel in one primitive, so that the sink sees outer boundaries and holes
        // together.
        GiPrimitive p;
        p.kind = GiPrimitive::kPolygon;
        p.filled = fill != kAcGiFillNever;
        for (const auto& ring : rings)
        {
            // Fewer than three points enclose no area. If no ring is left, nothing is sent.
            if (ring.size() < 3)
                continue;
            std::vector<AcGePoint3d> r;
            for (const AcGePoint3d& q : ring)
                r.push_back(xf() * q);
            p.rings.push_back(std::move(r));
        }
        if (p.rings.empty())
            return;
        stamp(p);
        self->sink().primitive(p);
    }

    // Traits from an entity's own properties, before it draws.
    void takeTraits(const AcDbEntity* ent)
    {
        // Overwrites the live traits without saving them, so callers bracket it with save and
        // restore.
        AcCmColor c = ent->color();
        if (c.isByColor())
        {
            hasTrueColor = true;
            trueColor = c.rgb();
        }
        else
        {
            hasTrueColor = false;
            colorIndex = c.colorIndex();
        }
        layer = ent->layerId();
        linetype = ent->linetypeId();
        lineWeight = ent->lineWeight();
        // Each entity starts out filled; a fill type chosen by an enclosing entity does not carry
        // over.
        fill = kAcGiFillAlways;
    }

    // What a reference's ByBlock colour and layer "0" become inside its block.
    BlockScope scopeOf(const AcDbEntity* ref)
    {
        // This changes the current traits, so both callers save them before and restore them
        // after.
        takeTraits(ref);
        // The probe is stamped but never sent: it borrows stamp's colour rules. As the new scope
        // isn't pushed yet, a ByBlock reference nested in a red one resolves against the outer
        // scope and passes red on to its own contents.
        GiPrimitive probe;
        stamp(probe);
        BlockScope s;
        s.rgb = probe.rgb;
        s.colorIndex = probe.colorIndex;
        s.layer = layer;
        // A reference that itself lies on layer "0" in a block hands down the outer reference's
        // layer, so the replacement works through several levels.
        if (!scopes.empty() && isLayerZero(layer) && !scopes.back().layer.isNull())
            s.layer = scopes.back().layer;
        return s;
    }

    // Holds the traits alone. Transforms, scopes and depth are not part of it and have to be
    // popped by whoever pushed them.
    struct SavedTraits
    {
        int colorIndex;
        bool hasTrueColor;
        uint32_t trueColor;
        AcDbObjectId layer, linetype;
        AcGiFillType fill;
        int lineWeight;
    };
    SavedTraits save() const
    {
        // The values are matched to the fields of SavedTraits by position, so a new or moved field
        // must change both places and restore.
        return {colorIndex, hasTrueColor, trueColor, layer, linetype, fill, lineWeight};
    }
    void restore(const SavedTraits& s)
    {
        colorIndex = s.colorIndex;
        hasTrueColor = s.hasTrueColor;
        trueColor = s.trueColor;
        layer = s.layer;
        linetype = s.linetype;
        fill = s.fill;
        lineWeight = s.lineWeight;
    }
};

// ---------------------------------------------------------------- GiContext

GiContext::GiContext(GiSink& sink, bool dragging) : m_sink(sink), m_impl(new Impl)
{
    m_impl->self = this;
    m_impl->dragging = dragging;
}

GiContext::~GiContext()
{
    delete m_impl;
}

AcGiWorldDraw* GiContext::worldDraw()
{
    // Points into the Impl, and is valid for as long as this context lives.
    return &m_impl->world;
}

GiContext* GiContext::of(const AcGiCommonDraw* draw)
{
    // Gives null for a draw object that isn't one of this context's two classes. Callers then use
    // the plain geometry calls, which can't carry anchors, masks, images or block scopes.
    if (auto* w = dynamic_cast<const Impl::WorldDraw*>(draw))
        return w->m.self;
    if (auto* v = dynamic_cast<const Impl::ViewportDraw*>(draw))
        return v->m.self;
    return nullptr;
}

double GiContext::pixelsPerUnit() const
{
    double k = m_sink.pixelsPerUnit();
    // The current transform counts too: at 10 pixels per unit and a block scale of 3, one unit
    // inside the block covers 30 pixels, and curves are divided accordingly. A scale of zero or
    // less falls back to the sink's value.
    double s = m_impl->xf().scale();
    return s > 0 ? k * s : k;
}

bool GiContext::layerShown(AcDbObjectId layer)
{
    AcDbLayerTableRecord* rec = layerRecord(layer);
    // A layer that can't be found counts as shown, so a damaged layer id does not make an entity
    // vanish.
    return !rec || (!rec->isOff() && !rec->isFrozen());
}

void GiContext::drawEntity(const AcDbEntity* ent)
{
    // These tests and the layer test below come before any state is saved, so the early returns
    // leave nothing to undo.
    if (!ent || ent->isErased() || ent->visibility() != AcDb::kVisible)
        return;
    Impl& m = *m_impl;
    AcDbObjectId lay = ent->layerId();
    // Inside a block, layer "0" takes the reference's layer.
    if (!m.scopes.empty() && isLayerZero(lay) && !m.scopes.back().layer.isNull())
        lay = m.scopes.back().layer;
    if (!layerShown(lay))
        return;
    // Whatever the entity does to the traits ends with it; without this the next entity, or the
    // rest of a parent's own drawing, would inherit them.
    Impl::SavedTraits saved = m.save();
    m.takeTraits(ent);
    // The draw methods aren't const, although the caller passes a const entity.
    auto* e = const_cast<AcDbEntity*>(ent);
    // A result of 0 from the world draw asks for the viewport draw as well; any other value means
    // the entity is finished.
    if (e->subWorldDraw(&m.world) == 0)
        e->subViewportDraw(&m.viewportDraw);
    m.restore(saved);
}

void GiContext::drawBlock(AcDbObjectId blockRecord, const AcGeMatrix3d& xform, const AcDbEntity* reference)
{
    Impl& m = *m_impl;
    AcDbObject* o = zhost::peekObject(blockRecord);
    auto* btr = o && !o->isErased() ? AcDbBlockTableRecord::cast(o) : nullptr;
    // Checked before anything is pushed. At depth 31 one more block still opens; at 32 the call
    // returns and the contents are left out.
    if (!btr || m.depth >= kMaxBlockDepth)
        return;
    // The scope is computed while the enclosing scope is still on top, and restore takes back the
    // traits that scopeOf overwrote. Pushing first would make the reference resolve its ByBlock
    // colour against itself.
    Impl::SavedTraits saved = m.save();
    BlockScope scope = reference ? m.scopeOf(reference) : BlockScope{};
    m.restore(saved);
    m.scopes.push_back(scope);
    // Placed right of the current matrix, so block coordinates first go into the parent's space
    // and from there to the world.
    m.transforms.push_back(m.xf() * xform);
    ++m.depth;
    for (const AcDbObjectId& id : btr->zhostEntityIds())
    {
        AcDbObject* child = zhost::peekObject(id);
        auto* ent = child ? AcDbEntity::cast(child) : nullptr;
        if (!ent || ent->isErased())
            continue;
        // Definitions of attributes show only when constant: the
        // references carry the values.
        if (auto* def = AcDbAttributeDefinition::cast(ent); def && !def->isConstant())
            continue;
        // Applies the child's own visibility, layer and traits, and comes back to drawBlock when
        // the child is a reference.
        drawEntity(ent);
    }
    // Undoes all three pushes, so the caller's stacks are as it left them.
    --m.depth;
    m.transforms.pop_back();
    m.scopes.pop_back();
}

void GiContext::drawOwned(const AcDbEntity* owned, const AcDbEntity* reference)
{
    // For attributes, whose coordinates are already those of the reference's surroundings: a scope
    // is pushed for ByBlock and layer "0", but no transform. Unlike in drawBlock, the reference
    // must not be null, since scopeOf reads it.
    Impl& m = *m_impl;
    Impl::SavedTraits saved = m.save();
    BlockScope scope = m.scopeOf(reference);
    m.restore(saved);
    m.scopes.push_back(scope);
    drawEntity(owned);
    m.scopes.pop_back();
}

void GiContext::alignedText(GiPrimitive text)
{
    // Sets the kind itself, so callers need not. Anchors, fit and mirror flags pass through here,
    // for which the plain text call has no parameters.
    text.kind = GiPrimitive::kText;
    m_impl->emitText(std::move(text));
}

void GiContext::filledRings(const std::vector<std::vector<AcGePoint3d>>& rings)
{
    m_impl->emitRings(rings);
}

void GiContext::mask(const std::vector<AcGePoint3d>& ring)
{
    // Built directly instead of through emitPoints, because the mask flag has to be set; the
    // transform is applied here for the same reason.
    GiPrimitive p;
    p.kind = GiPrimitive::kPolygon;
    p.mask = true;
    for (const AcGePoint3d& q : ring)
        p.points.push_back(m_impl->xf() * q);
    m_impl->stamp(p);
    m_sink.primitive(p);
}

void GiContext::image(const std::string& hostFile, const std::vector<AcGePoint3d>& boundary,
                      const AcGePoint3d& topLeft, const AcGeVector3d& u, const AcGeVector3d& v)
{
    const AcGeMatrix3d& m = m_impl->xf();
    GiPrimitive p;
    p.kind = GiPrimitive::kImage;
    for (const AcGePoint3d& q : boundary)
        p.points.push_back(m * q);
    p.imageFile = hostFile;
    // topLeft is a point and moves with the transform, while u and v are directions that are
    // turned and scaled but not shifted. They are the steps of one pixel along a row and down the
    // rows.
    p.position = m * topLeft;
    p.pixelU = m * u;
    p.pixelV = m * v;
    m_impl->stamp(p);
    m_sink.primitive(p);
}

// ---------------------------------------------------------------- the host's entities

namespace
{
// Points of an arc in a plane, close enough to the arc at the pixel size.
void arcPoints(const AcGePoint2d& c, double r, double a0, double sweep, double ppu,
               std::vector<AcGePoint2d>& out, bool withFirst)
{
    // The radius in pixels, kept above zero because it is divided by below.
    double rpx = std::max(r * ppu, 1e-9);
    // The step at which a chord strays a quarter pixel from the arc. For a radius of 100 pixels it
    // is 2 * acos(0.9975), about 0.141 radians, which makes 45 segments for a full circle. Up to
    // half a pixel the formula isn't used.
    double step = rpx > 0.5 ? 2.0 * std::acos(std::max(-1.0, 1.0 - 0.25 / rpx)) : zhost::kPi / 2;
    // Between half a degree and 45 degrees, so huge arcs stay affordable and tiny circles still
    // have eight sides.
    step = std::clamp(step, zhost::kTwoPi / 720.0, zhost::kPi / 4);
    int n = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / step)), 1, 720);
    // Without withFirst the start point is left out, for a caller that already has it.
    for (int i = withFirst ? 0 : 1; i <= n; ++i)
    {
        double a = a0 + sweep * i / n;
        out.emplace_back(c.x + r * std::cos(a), c.y + r * std::sin(a));
    }
}

// A segment of a polyline in its plane: the straight or bulged run from p
// to q, as points (p included).
void segmentPoints(const AcGePoint2d& p, const AcGePoint2d& q, double bulge, double ppu,
                   std::vector<AcGePoint2d>& out)
{
    // Leaves at least two points in an empty out, whether arc or straight. The callers rely on
    // that when they take differences of neighbours or drop the last point.
    AcGePoint2d c;
    double r, a0, sweep;
    if (bulge != 0.0 && zhost::bulgeArc(p, q, bulge, c, r, a0, sweep))
        arcPoints(c, r, a0, sweep, ppu, out, true);
    else
    {
        out.push_back(p);
        out.push_back(q);
    }
}

AcGePoint3d lift(const AcGeMatrix3d& ocs, const AcGePoint2d& p, double z)
{
    // z is the height along the plane's normal, so elevation is applied before the turn into world
    // coordinates.
    return ocs * AcGePoint3d(p.x, p.y, z);
}

void drawLightweight(AcGiWorldDraw* wd, const AcDbPolyline* pl, double ppu)
{
    const auto& v = pl->zhostVertices();
    size_t n = v.size();
    if (n == 0)
        return;
    AcGeMatrix3d ocs = pl->zhostOcsToWorld();
    double z = pl->elevation();
    AcGiWorldGeometry& g = wd->geometry();
    // A single vertex has no segment; it is drawn as a line of zero length so that it still
    // reaches the sink.
    if (n == 1)
    {
        AcGePoint3d p = lift(ocs, v[0].pt, z);
        const AcGePoint3d pts[2] = {p, p};
        g.polyline(2, pts);
        return;
    }
    // A closed outline has one more segment, from the last vertex to the first: four vertices give
    // 4 segments closed and 3 open. The modulo below does the wrapping.
    size_t segs = pl->isClosed() ? n : n - 1;
    // Collects neighbouring segments without width into one polyline, instead of a separate one
    // per segment.
    std::vector<AcGePoint3d> thin;
    auto flushThin = [&]
    {
        if (thin.size() >= 2)
            g.polyline(static_cast<uint32_t>(thin.size()), thin.data());
        thin.clear();
    };
    AcGiFillType oldFill = wd->subEntityTraits().fillType();
    for (size_t i = 0; i < segs; ++i)
    {
        const auto& a = v[i];
        const auto& b = v[(i + 1) % n];
        std::vector<AcGePoint2d> pts;
        segmentPoints(a.pt, b.pt, a.bulge, ppu, pts);
        double w0 = a.startWidth, w1 = a.endWidth;
        if (w0 <= 0.0 && w1 <= 0.0)
        {
            // A run already begun ends at this segment's first point, so that point is skipped to
            // avoid doubling it.
            for (size_t k = thin.empty() ? 0 : 1; k < pts.size(); ++k)
                thin.push_back(lift(ocs, pts[k], z));
            continue;
        }
        // The run before a wide segment ends here, which also keeps the drawing order along the
        // polyline.
        flushThin();
        // A wide segment: the outline of its two sides, the width running
        // from the start to the end width along the length.
        std::vector<double> along(pts.size(), 0.0);
        // The distance covered up to each point, so that the width can change evenly along the
        // curve.
        for (size_t k = 1; k < pts.size(); ++k)
            along[k] = along[k - 1] + pts[k].distanceTo(pts[k - 1]);
        double len = along.back();
        std::vector<AcGePoint2d> left, right;
        for (size_t k = 0; k < pts.size(); ++k)
        {
            // The direction at a point: at the two ends that of the one neighbouring piece, in
            // between from the point before to the point after, which makes the sides of an arc
            // run smoothly.
            AcGeVector2d d = k + 1 < pts.size() ? pts[k + 1] - pts[k] : pts[k] - pts[k - 1];
            if (k > 0 && k + 1 < pts.size())
                d = pts[k + 1] - pts[k - 1];
            // Coincident points have no direction; X is taken so that the division below has a
            // length.
            if (d.length() < 1e-15)
                d = AcGeVector2d(1, 0);
            d = d / d.length();
            AcGeVector2d nrm(-d.y, d.x);
            double t = len > 0 ? along[k] / len : 0.0;
            // Half the width at this point. From width 2 to width 4, halfway along, t = 0.5 gives
            // 0.5 * (2 + 2 * 0.5) = 1.5 to each side.
            double hw = 0.5 * (w0 + (w1 - w0) * t);
            left.push_back(pts[k] + nrm * hw);
            right.push_back(pts[k] - nrm * hw);
        }
        std::vector<AcGePoint3d> poly;
        for (const auto& p : left)
            poly.push_back(lift(ocs, p, z));
        // The right side is walked backwards, so the outline goes round the segment instead of
        // crossing itself.
        for (auto it = right.rbegin(); it != right.rend(); ++it)
            poly.push_back(lift(ocs, *it, z));
        wd->subEntityTraits().setFillType(kAcGiFillAlways);
        g.polygon(static_cast<uint32_t>(poly.size()), poly.data());
        wd->subEntityTraits().setFillType(oldFill);
    }
    flushThin();
}

void drawCurveBySamples(AcGiWorldDraw* wd, const AcDbCurve* c, int samples)
{
    double s = 0, e = 0;
    // An empty or reversed parameter range draws nothing, which also covers a curve that can't
    // tell its range.
    if (c->getStartParam(s) != Acad::eOk || c->getEndParam(e) != Acad::eOk || e <= s)
        return;
    std::vector<AcGePoint3d> pts;
    for (int i = 0; i <= samples; ++i)
    {
        AcGePoint3d p;
        // Steps are even in the parameter, not in length. A point that can't be evaluated is
        // skipped, and its neighbours are joined directly.
        if (c->getPointAtParam(s + (e - s) * i / samples, p) == Acad::eOk)
            pts.push_back(p);
    }
    if (pts.size() >= 2)
        wd->geometry().polyline(static_cast<uint32_t>(pts.size()), pts.data());
}

// Control codes of single-line text: %%d degree, %%p plus-minus, %%c
// diameter, %%% percent; %%u and %%o (underline, overline) are dropped.
std::wstring displayText(const std::wstring& s)
{
    std::wstring out;
    for (size_t i = 0; i < s.size(); ++i)
    {
        // Needs a character after the two percent signs, so "%%" at the end of the string stays as
        // it is. In the cases below, i moves by 2 and the loop adds the third step: "45%%d"
        // becomes "45" with a degree sign.
        if (s[i] == L'%' && i + 2 < s.size() && s[i + 1] == L'%')
        {
            wchar_t c = s[i + 2];
            switch (c)
            {
            case L'd':
            case L'D':
                out += L'\u00B0';
                i += 2;
                continue;
            case L'p':
            case L'P':
                out += L'\u00B1';
                i += 2;
                continue;
            case L'c':
            case L'C':
                out += L'\u2300';
                i += 2;
                continue;
            case L'%':
                out += L'%';
                i += 2;
                continue;
            case L'u':
            case L'U':
            case L'o':
            case L'O':
                i += 2;
                continue;
            default:
                if (c >= L'0' && c <= L'9')
                {
                    // %%nnn: a character by its code.
                    size_t j = i + 2;
                    // Takes one to three decimal digits: "%%65" gives A, and in "%%1234" the code
                    // is 123 and the 4 stays as text.
                    int code = 0;
                    while (j < s.size() && j < i + 5 && s[j] >= L'0' && s[j] <= L'9')
                        code = code * 10 + (s[j++] - L'0');
                    out += static_cast<wchar_t>(code);
                    // Set to the last digit, because the loop's own increment then moves to the
                    // character after it.
                    i = j - 1;
                    continue;
                }
            }
        }
        // \U+XXXX: a character by its code, as drawings of other programs write it.
        if (s[i] == L'\\' && i + 6 < s.size() && (s[i + 1] == L'U' || s[i + 1] == L'u') && s[i + 2] == L'+')
        {
            int code = 0;
            size_t j = i + 3;
            for (; j < s.size() && j < i + 7 && std::iswxdigit(s[j]); ++j)
                code = code * 16 + (std::iswdigit(s[j]) ? s[j] - L'0' : (std::towupper(s[j]) - L'A' + 10));
            // With fewer than four hexadecimal digits the backslash is copied as an ordinary
            // character and the rest follows as text. For 00B0 the code is 11 * 16 + 0 = 176.
            if (j == i + 7)
            {
                out += static_cast<wchar_t>(code);
                i = j - 1;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

double textHeightOr(const AcDbEntity* ent, double h)
{
    // A missing height falls back to the drawing's text size, and to 2.5 when there is no database
    // or it has no usable size, so text does not get a height of zero.
    if (h > 0)
        return h;
    AcDbDatabase* db = ent->database();
    return db && db->textsize() > 0 ? db->textsize() : 2.5;
}

void drawText(AcGiWorldDraw* wd, const AcDbText* t, const std::wstring& shown)
{
    // The string comes separately from the entity because an attribute definition may show its tag
    // instead of its text.
    GiPrimitive p;
    p.kind = GiPrimitive::kText;
    p.text = displayText(shown);
    p.height = textHeightOr(t, t->height());
    p.widthFactor = t->widthFactor() > 0 ? t->widthFactor() : 1.0;
    p.oblique = t->oblique();
    p.normal = t->normal();
    AcGeVector3d x, y;
    zhost::ocsAxes(p.normal, x, y);
    double rot = t->rotation();
    // The rotation is measured from the first axis of the text's own plane, not from the world X
    // axis.
    p.direction = x * std::cos(rot) + y * std::sin(rot);
    p.mirrorX = t->isMirroredInX();
    p.mirrorY = t->isMirroredInY();
    int h = t->horizontalMode(), v = t->verticalMode();
    if (t->isDefaultAlignment())
        p.position = t->position();
    else if (h == AcDb::kTextAlign || h == AcDb::kTextFit)
    {
        AcGePoint3d a = t->position(), b = t->alignmentPoint();
        p.position = a;
        // The line between both points replaces the rotation and sets the width to fill. When the
        // points coincide there is no direction, and the text keeps its rotation and natural
        // width.
        if (a.distanceTo(b) > 1e-12)
        {
            p.direction = (b - a).normal();
            p.fitWidth = a.distanceTo(b);
            p.fitMode = h == AcDb::kTextAlign ? 2 : 1;
        }
    }
    else
    {
        p.position = t->alignmentPoint();
        // 0 is left, 1 centre and 2 right; the middle mode shares the centre value.
        p.hAnchor = h == AcDb::kTextCenter || h == AcDb::kTextMid ? 1 : (h == AcDb::kTextRight ? 2 : 0);
        // The middle mode brings its own vertical centring, so the stored vertical mode is used
        // for the others alone.
        p.vAnchor = h == AcDb::kTextMid ? 2 : v;
    }
    // The context gets the whole primitive. The plain call passes neither anchors nor fit nor
    // mirroring.
    if (GiContext* ctx = GiContext::of(wd))
        ctx->alignedText(p);
    else
        wd->geometry().text(p.position, p.normal, p.direction, p.height, p.widthFactor, p.oblique,
                            p.text.c_str());
}

void drawMText(AcGiWorldDraw* wd, const AcDbMText* mt)
{
    std::vector<std::wstring> lines = mt->zhostLines();
    if (lines.empty())
        return;
    double th = textHeightOr(mt, mt->textHeight());
    // Base lines lie five thirds of the text height apart: a height of 3 at factor 1 gives 5. A
    // factor of zero or less counts as 1.
    double gap = th * 5.0 / 3.0 * (mt->lineSpacingFactor() > 0 ? mt->lineSpacingFactor() : 1.0);
    AcGeVector3d dir = mt->direction();
    dir = dir.isZeroLength() ? AcGeVector3d::kXAxis : dir.normal();
    AcGeVector3d normal = mt->normal();
    AcGeVector3d up = normal.crossProduct(dir);
    up = up.isZeroLength() ? AcGeVector3d::kYAxis : up.normal();
    // Numbered from 1 along the rows: 6 gives column 2 and row 1, which is middle right.
    int att = mt->attachment();
    int col = (att - 1) % 3; // 0 left, 1 centre, 2 right
    int row = (att - 1) / 3; // 0 top, 1 middle, 2 bottom
    size_t n = lines.size();
    // From the top of the first line to the last base line. With height 3, gap 5 and two lines it
    // is 8, and the first base line lies 3 below the location for top, -1 for middle and -5 for
    // bottom; in the last case the second line lands exactly on the location.
    double total = th + gap * static_cast<double>(n - 1);
    // The base line of the first line, measured down from the location.
    double first = row == 0 ? th : (row == 1 ? th - total / 2.0 : th - total);
    GiContext* ctx = GiContext::of(wd);
    for (size_t i = 0; i < n; ++i)
    {
        // Skipped after counting: i still advances, so an empty line leaves its gap.
        if (lines[i].empty())
            continue;
        GiPrimitive p;
        p.kind = GiPrimitive::kText;
        p.text = lines[i];
        p.height = th;
        p.direction = dir;
        p.normal = normal;
        p.position = mt->location() - up * (first + gap * static_cast<double>(i));
        p.hAnchor = col;
        if (ctx)
            ctx->alignedText(p);
        else
            wd->geometry().text(p.position, p.normal, p.direction, p.height, 1.0, 0.0, p.text.c_str());
    }
}

void drawReference(AcGiWorldDraw* wd, const AcDbBlockReference* ref)
{
    GiContext* ctx = GiContext::of(wd);
    AcDbObjectId block = ref->blockTableRecord();
    std::vector<AcGeMatrix3d> placements;
    // An ordinary reference has one placement. A multiple insert has one for each cell of its
    // grid, all drawn with the same reference.
    AcGeMatrix3d base = ref->blockTransform();
    if (auto* mi = AcDbMInsertBlock::cast(ref))
    {
        AcGeVector3d x, y;
        zhost::ocsAxes(ref->normal(), x, y);
        double r = ref->rotation();
        AcGeVector3d cx = x * std::cos(r) + y * std::sin(r);
        AcGeVector3d cy = ref->normal().crossProduct(cx);
        // The shift stands left of the base transform and so acts after it: the spacing follows
        // the rotation but isn't multiplied by the block's scale. Unrotated, with column spacing
        // 10 and row spacing 5, the cell at row 1 and column 2 is shifted by (20, 5).
        for (int row = 0; row < mi->rows(); ++row)
            for (int c = 0; c < mi->columns(); ++c)
                placements.push_back(AcGeMatrix3d::translation(cx * (c * mi->columnSpacing()) +
                                                               cy * (row * mi->rowSpacing())) *
                                     base);
    }
    else
        placements.push_back(base);
    for (const AcGeMatrix3d& xf : placements)
    {
        if (ctx)
            ctx->drawBlock(block, xf, ref);
        else
        {
            AcDbObject* o = zhost::peekObject(block);
            auto* btr = o ? AcDbBlockTableRecord::cast(o) : nullptr;
            if (!btr)
                continue;
            wd->geometry().pushModelTransform(xf);
            for (const AcDbObjectId& id : btr->zhostEntityIds())
                if (auto* e = AcDbEntity::cast(zhost::peekObject(id)); e && !e->isErased())
                    wd->geometry().draw(e);
            wd->geometry().popModelTransform();
        }
    }
    // Attributes belong to the reference and not to the block, so they are drawn once, outside the
    // loop over placements and without the block's transform.
    for (const AcDbObjectId& id : ref->zhostAttributeIds())
    {
        auto* attr = AcDbAttribute::cast(zhost::peekObject(id));
        if (!attr || attr->isErased() || attr->isInvisible())
            continue;
        if (ctx)
            ctx->drawOwned(attr, ref);
        else
            wd->geometry().draw(attr);
    }
}

std::vector<AcGePoint2d> loopPoints(const AcDbHatch::Loop& loop, double ppu)
{
    std::vector<AcGePoint2d> pts;
    if (loop.type & AcDbHatch::kPolyline)
    {
        size_t n = loop.vertices.size();
        for (size_t i = 0; i < n; ++i)
        {
            // The last vertex of an open loop starts no segment and is added alone.
            if (i + 1 == n && !loop.closed)
            {
                pts.push_back(loop.vertices[i]);
                break;
            }
            std::vector<AcGePoint2d> seg;
            // The list of bulges may be shorter than that of vertices; a missing one means a
            // straight segment.
            double b = i < loop.bulges.size() ? loop.bulges[i] : 0.0;
            segmentPoints(loop.vertices[i], loop.vertices[(i + 1) % n], b, ppu, seg);
            seg.pop_back(); // the next segment starts there
            pts.insert(pts.end(), seg.begin(), seg.end());
        }
        return pts;
    }
    for (const AcDbHatch::Edge& e : loop.edges)
    {
        switch (e.type)
        {
        case AcDbHatch::kLine:
            pts.push_back(e.p1);
            pts.push_back(e.p2);
            break;
        case AcDbHatch::kCirArc:
        case AcDbHatch::kEllArc:
        {
            // A span that normalizes to zero is read as a whole turn, so full circles and ellipses
            // don't disappear.
            double mag = zhost::normalizeAngle(e.a1 - e.a0);
            if (mag == 0.0)
                mag = zhost::kTwoPi;
            // Clockwise edges have their angles counted the other way: from 30 to 90 degrees
            // becomes a start of -30 and a sweep of -60, ending at -90.
            double s = e.ccw ? e.a0 : -e.a0;
            double sw = e.ccw ? mag : -mag;
            if (e.type == AcDbHatch::kCirArc)
                arcPoints(e.p1, e.radius, s, sw, ppu, pts, true);
            else
            {
                // Here p2 is the major axis as a vector from the centre, and radius the ratio of
                // minor to major: (4, 0) with 0.5 gives a minor axis of (0, 2).
                AcGeVector2d major = e.p2.asVector();
                AcGeVector2d minor(-major.y * e.radius, major.x * e.radius);
                const int n = 64;
                for (int i = 0; i <= n; ++i)
                {
                    double t = s + sw * i / n;
                    pts.push_back(e.p1 + major * std::cos(t) + minor * std::sin(t));
                }
            }
            break;
        }
        case AcDbHatch::kSpline:
        {
            // Fit points are preferred because they lie on the curve; control points serve when
            // there are none.
            const auto& src = e.fit.empty() ? e.ctrl : e.fit;
            pts.insert(pts.end(), src.begin(), src.end());
            break;
        }
        default:
            break;
        }
    }
    return pts;
}

void drawHatch(AcGiWorldDraw* wd, const AcDbHatch* h, double ppu)
{
    AcGeMatrix3d ocs = zhost::ocsToWorld(h->normal());
    std::vector<std::vector<AcGePoint3d>> rings;
    for (const AcDbHatch::Loop& loop : h->zhostLoops())
    {
        std::vector<AcGePoint2d> pts = loopPoints(loop, ppu);
        std::vector<AcGePoint3d> ring;
        for (const AcGePoint2d& p : pts)
            ring.push_back(lift(ocs, p, h->elevation()));
        // Keeps at least two points in each ring, so front() below has something to return.
        if (ring.size() >= 2)
            rings.push_back(std::move(ring));
    }
    GiContext* ctx = GiContext::of(wd);
    // The filled form needs the context. A solid hatch drawn without one goes on to the outline at
    // the end.
    if (h->isSolidFill() && ctx)
    {
        ctx->filledRings(rings);
        return;
    }
    if (!h->isSolidFill() && h->numPatternDefinitions() > 0)
    {
        // The pattern is worked out in the hatch's own plane, so the loops are needed again in two
        // dimensions, before lifting.
        std::vector<std::vector<AcGePoint2d>> flat;
        for (const AcDbHatch::Loop& loop : h->zhostLoops())
            flat.push_back(loopPoints(loop, ppu));
        for (const zhost::HatchSegment& s :
             zhost::hatchPatternSegments(h->zhostPatternLines(), flat, h->hatchStyle(), ppu))
        {
            const AcGePoint3d pts[2] = {lift(ocs, s.a, h->elevation()), lift(ocs, s.b, h->elevation())};
            wd->geometry().polyline(2, pts);
        }
        return;
    }
    // Without pattern lines the boundary shows where the hatch is.
    for (auto& ring : rings)
    {
        ring.push_back(ring.front());
        wd->geometry().polyline(static_cast<uint32_t>(ring.size()), ring.data());
    }
}

// The frame of a raster image or a wipeout kept as read: where it stands,
// its size in pixels, its clip boundary in pixels (top left at 0, 0, rows
// down) and the definition that names its file.
struct RasterFrame
{
    AcGePoint3d insert{0, 0, 0};
    // The steps of one pixel along a row and up a column, so the whole image spans u * width by v
    // * height from insert.
    AcGeVector3d u{1, 0, 0}, v{0, 1, 0};
    double width = 1.0, height = 1.0;
    bool clipping = false;
    std::vector<AcGePoint2d> clip;
    AcDbObjectId definition;
};

RasterFrame rasterFrame(const AcDbProxyEntity* e)
{
    RasterFrame f;
    for (const AcDbObject::RawGroup& r : e->rawGroups())
    {
        // A code that occurs again overwrites the earlier value, except 14, which adds a corner to
        // the clip boundary each time.
        const DxfGroup& g = r.group;
        AcGePoint3d p = g.asPoint();
        switch (g.code)
        {
        case 10:
            f.insert = p;
            break;
        case 11:
            f.u = p.asVector();
            break;
        case 12:
            f.v = p.asVector();
            break;
        case 13:
            f.width = p.x;
            f.height = p.y;
            break;
        case 14:
            f.clip.emplace_back(p.x, p.y);
            break;
        case 280:
            f.clipping = g.asInt() != 0;
            break;
        case 340:
            f.definition = g.asId();
            break;
        default:
            break;
        }
    }
    return f;
}

// The clip boundary in world coordinates: the whole image unless clipping
// is on; two points are the corners of a rectangle.
std::vector<AcGePoint3d> rasterBoundary(const RasterFrame& f)
{
    std::vector<AcGePoint2d> c = f.clip;
    // Pixel coordinates refer to pixel centres, so the full image runs from -0.5 to the size minus
    // 0.5. Clipping with fewer than two points counts as none.
    if (!f.clipping || c.size() < 2)
        c = {{-0.5, -0.5}, {f.width - 0.5, f.height - 0.5}};
    if (c.size() == 2)
        c = {c[0], {c[1].x, c[0].y}, c[1], {c[0].x, c[1].y}};
    // The place of pixel column 0 at a row value equal to the height, from which rows are counted
    // upwards. For 20 by 10 pixels the corner (-0.5, -0.5) gives insert + v * 10, the top left,
    // and (19.5, 9.5) gives insert + u * 20, the bottom right.
    AcGePoint3d origin = f.insert + f.u * 0.5 - f.v * 0.5;
    std::vector<AcGePoint3d> out;
    for (const AcGePoint2d& p : c)
        out.push_back(origin + f.u * p.x + f.v * (f.height - p.y));
    // Repeats the first point, because the frame is drawn as a polyline, which doesn't close
    // itself.
    if (!out.empty())
        out.push_back(out.front());
    return out;
}

// The host path of an image definition's file: as given when absolute,
// else beside the drawing; each name looked up without regard to case.
std::string imageFile(const AcDbEntity* e, AcDbObjectId definition)
{
    // Each failure gives an empty string, which drawRaster takes as a picture that can't be shown.
    AcDbObject* def = zhost::peekObject(definition);
    if (!def || def->isErased())
        return std::string();
    std::wstring path;
    for (const AcDbObject::RawGroup& r : def->rawGroups())
        if (r.group.code == 1 && r.group.isString())
            path = r.group.asString();
    if (path.empty())
        return std::string();
    // A leading slash of either kind or a drive letter with a colon counts as absolute.
    bool absolute = path[0] == L'\\' || path[0] == L'/' || (path.size() > 1 && path[1] == L':');
    if (!absolute)
    {
        const wchar_t* drawing = nullptr;
        AcDbDatabase* db = e->database();
        // A drawing without a name has no folder to look in, so a relative name can't be resolved.
        if (!db || db->getFilename(drawing) != Acad::eOk || !drawing || !*drawing)
            return std::string();
        std::wstring dir(drawing);
        // The separator is kept: for a drawing at C:\jobs\a.dwg the name img.png becomes
        // C:\jobs\img.png.
        size_t slash = dir.find_last_of(L"\\/");
        path = (slash == std::wstring::npos ? std::wstring() : dir.substr(0, slash + 1)) + path;
    }
    std::string host = WinPathToHost(path);
    struct stat st;
    // Folders and other special files are refused along with missing ones.
    return ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? host : std::string();
}

// Images show their picture inside their clip boundary (where the file can
// be read) and the boundary as their frame; wipeouts hide what is under
// them and show their frame.
void drawRaster(AcGiWorldDraw* wd, const AcDbProxyEntity* e, bool wipeout)
{
    RasterFrame f = rasterFrame(e);
    std::vector<AcGePoint3d> boundary = rasterBoundary(f);
    GiContext* ctx = GiContext::of(wd);
    // The mask goes out before the frame below; the other way round it would cover the frame.
    if (ctx && wipeout)
        ctx->mask(boundary);
    else if (ctx)
    {
        std::string file = imageFile(e, f.definition);
        // The insertion point is the lower left corner, so the height is added to reach the top
        // left, and v is negated because the picture's rows run downwards.
        if (!file.empty())
            ctx->image(file, boundary, f.insert + f.v * f.height, f.u, -f.v);
    }
    wd->geometry().polyline(static_cast<uint32_t>(boundary.size()), boundary.data());
}

void drawPieces(AcGiWorldDraw* wd, const AcDbEntity* ent)
{
    AcDbVoidPtrArray pieces;
    // A failed explode may have produced some pieces already; they are freed here, as nobody else
    // owns them.
    if (ent->explode(pieces) != Acad::eOk)
    {
        for (int i = 0; i < pieces.length(); ++i)
            delete static_cast<AcDbEntity*>(pieces[i]);
        return;
    }
    for (int i = 0; i < pieces.length(); ++i)
    {
        // The pieces are temporary and belong to this function: each is drawn and then deleted, so
        // nothing may keep a pointer to it.
        auto* piece = static_cast<AcDbEntity*>(pieces[i]);
        if (piece)
            wd->geometry().draw(piece);
        delete piece;
    }
}
} // namespace

namespace zhost
{
// Tries the classes in turn, and the order matters: derived classes come before their bases, such
// as attribute definitions before text, and images and wipeouts before other proxies. Entities
// outside the list are exploded. It returns 1 in all cases, so drawEntity skips the viewport draw.
int defaultWorldDraw(const AcDbEntity* ent, AcGiWorldDraw* wd)
{
    if (!ent || !wd)
        return 1;
    AcGiWorldGeometry& g = wd->geometry();
    GiContext* ctx = GiContext::of(wd);
    // Read once, after the block transforms are in place, and used to divide curves finely enough.
    // Without a context one pixel per unit is assumed.
    const double ppu = ctx ? ctx->pixelsPerUnit() : 1.0;

    if (auto* l = AcDbLine::cast(ent))
    {
        const AcGePoint3d pts[2] = {l->startPoint(), l->endPoint()};
        g.polyline(2, pts);
    }
    else if (auto* c = AcDbCircle::cast(ent))
        g.circle(c->center(), c->radius(), c->normal());
    else if (auto* a = AcDbArc::cast(ent))
    {
        AcGeVector3d x, y;
        ocsAxes(a->normal(), x, y);
        double s = a->startAngle();
        // The arc call wants a start vector, so the start angle is turned into one within the
        // arc's plane.
        g.circularArc(a->center(), a->radius(), a->normal(), x * std::cos(s) + y * std::sin(s),
                      a->totalAngle());
    }
    else if (auto* pl = AcDbPolyline::cast(ent))
        drawLightweight(wd, pl, ppu);
    else if (auto* p2 = AcDb2dPolyline::cast(ent))
    {
        // The conversion makes a new object, which is released at the end of this branch; null
        // draws nothing.
        std::unique_ptr<AcDbPolyline> lw(p2->zhostAsLightweight());
        if (lw)
            drawLightweight(wd, lw.get(), ppu);
    }
    else if (auto* el = AcDbEllipse::cast(ent))
        drawCurveBySamples(wd, el, 96);
    else if (auto* sp = AcDbSpline::cast(ent))
        drawCurveBySamples(wd, sp, std::max(32, sp->numControlPoints() * 16));
    else if (auto* xl = AcDbXline::cast(ent))
    {
        // An endless line is drawn as a finite one, reaching this far to both sides of its base
        // point.
        const double far = 1e8;
        const AcGePoint3d pts[2] = {xl->basePoint() - xl->unitDir() * far,
                                    xl->basePoint() + xl->unitDir() * far};
        g.polyline(2, pts);
    }
    else if (auto* ray = AcDbRay::cast(ent))
    {
        const AcGePoint3d pts[2] = {ray->basePoint(), ray->basePoint() + ray->unitDir() * 1e8};
        g.polyline(2, pts);
    }
    else if (auto* pt = AcDbPoint::cast(ent))
    {
        // A small cross of a few pixels.
        double r = 2.0 / std::max(ppu, 1e-12);
        AcGePoint3d p = pt->position();
        // The arms reach two pixels each way: at 10 pixels per unit r is 0.2, so the cross keeps
        // its size on screen at any scale.
        const AcGePoint3d h[2] = {p - AcGeVector3d(r, 0, 0), p + AcGeVector3d(r, 0, 0)};
        const AcGePoint3d v[2] = {p - AcGeVector3d(0, r, 0), p + AcGeVector3d(0, r, 0)};
        g.polyline(2, h);
        g.polyline(2, v);
    }
    else if (auto* so = AcDbSolid::cast(ent))
    {
        AcGePoint3d q[4];
        for (int i = 0; i < 4; ++i)
            so->getPointAt(i, q[i]);
        // Corners are stored in crossing order, so the outline takes 0, 1, 3, 2. For (0, 0), (1,
        // 0), (0, 1), (1, 1) this walks round the square. If the last two coincide, three points
        // make a triangle.
        std::vector<AcGePoint3d> outline{q[0], q[1], q[3]};
        if (!q[3].isEqualTo(q[2]))
            outline.push_back(q[2]);
        g.polygon(static_cast<uint32_t>(outline.size()), outline.data());
    }
    else if (auto* ad = AcDbAttributeDefinition::cast(ent))
        drawText(wd, ad, ad->isConstant() ? ad->textString() : ad->tag());
    else if (auto* t = AcDbText::cast(ent))
        drawText(wd, t, t->textString());
    else if (auto* mt = AcDbMText::cast(ent))
        drawMText(wd, mt);
    else if (auto* ref = AcDbBlockReference::cast(ent))
        drawReference(wd, ref);
    else if (auto* h = AcDbHatch::cast(ent))
        drawHatch(wd, h, ppu);
    else if (AcDbVertex::cast(ent))
    {
        // Vertices are drawn by their polyline.
    }
    else if (auto* raster = AcDbProxyEntity::cast(ent);
             raster && (raster->dxfTypeName() == L"IMAGE" || raster->dxfTypeName() == L"WIPEOUT"))
        drawRaster(wd, raster, raster->dxfTypeName() == L"WIPEOUT");
    else if (auto* proxy = AcDbProxyEntity::cast(ent))
    {
        // An entity kept as read (a table ...) shows its graphics block
        // when it names one, and its sub-entities.
        for (const AcDbObject::RawGroup& rg : proxy->rawGroups())
            if (rg.group.code == 2)
                if (const auto* name = std::get_if<std::wstring>(&rg.group.value))
                {
                    // The proxy serves as the reference, so ByBlock parts of the block take its
                    // colour. The first name found ends the search, whether or not such a block
                    // exists.
                    AcDbObjectId block = findSymbol(proxy->database(), SymbolRef::kBlock, *name);
                    if (!block.isNull() && ctx)
                        ctx->drawBlock(block, AcGeMatrix3d::kIdentity, proxy);
                    break;
                }
        for (const AcDbObjectId& id : proxy->zhostSubentityIds())
            if (auto* sub = AcDbEntity::cast(peekObject(id)); sub && !sub->isErased())
                g.draw(sub);
    }
    else
        drawPieces(wd, ent);
    return 1;
}

std::vector<GiPrimitive> recordDrawing(const AcDbEntity* ent)
{
    // Goes through drawEntity, so a null, erased or hidden entity, or one on a layer that is off
    // or frozen, gives an empty list.
    GiRecording rec;
    GiContext ctx(rec);
    ctx.drawEntity(ent);
    return rec.items;
}
} // namespace zhost

// ---------------------------------------------------------------- AcDbEntity's drawing

int AcDbEntity::subWorldDraw(AcGiWorldDraw* wd)
{
    // The default for classes without drawing code of their own; the result of 1 means the
    // viewport draw isn't called.
    return zhost::defaultWorldDraw(this, wd);
}

// Nothing to do by default, as the world draw above has already drawn everything.
void AcDbEntity::subViewportDraw(AcGiViewportDraw*) {}
