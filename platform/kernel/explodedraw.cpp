/*
 * Turns what an entity draws into separate database entities. Draw runs the entity's worldDraw
 * with this object as the drawing context; property calls land in a shared traits record, and
 * geometry calls build lines, arcs, polylines and texts from it. Each new piece takes the current
 * traits, then the top matrix of the transform stack, and is appended to the caller's array.
 * Traits persist between Draw calls, so SetPropertiesFrom must run before Draw if pieces are to
 * start with an entity's own layer, colour and linetype.
 */
#include "platform/kernel/explodedraw.h"

#include "platform/host/angles.h"
#include "platform/host/color.h"
#include "platform/host/curvegeom.h"
#include "platform/host/curves.h"
#include "platform/host/entities.h"
#include "platform/host/entity.h"
#include "platform/kernel/kentities.h"

#include <cmath>

int LUGiExplodeDraw::m_bExportZor4 = 0;
// Nonzero makes draw() break nested kernel entities down into their pieces; zero keeps them as
// whole clones. Being static, it acts on every LUGiExplodeDraw at once.
int LUGiExplodeDraw::m_bFullExplode = 0;

namespace
{
using zhost::kTwoPi;

class Traits : public AcGiSubEntityTraits
{
public:
    void setColor(uint16_t color) override
    {
        m_color = color;
        // An indexed colour cancels an earlier true colour; otherwise add() would go on preferring
        // m_rgb.
        m_rgb = -1;
    }
    uint16_t color() const override { return m_color; }
    void setTrueColor(uint32_t rgb) override { m_rgb = static_cast<int64_t>(rgb & 0xFFFFFF); }
    void setLayer(AcDbObjectId layerId) override { m_layer = layerId; }
    AcDbObjectId layerId() const override { return m_layer; }
    void setLineType(AcDbObjectId linetypeId) override { m_linetype = linetypeId; }
    AcDbObjectId lineTypeId() const override { return m_linetype; }
    void setFillType(AcGiFillType type) override { m_fill = type; }
    AcGiFillType fillType() const override { return m_fill; }
    void setLineWeight(int weight) override { m_weight = weight; }
    int lineWeight() const override { return m_weight; }

    uint16_t m_color = 256;
    // -1 means no true colour. Zero can't serve, as it is black, hence the signed type wider than
    // the 24 bits.
    int64_t m_rgb = -1;
    AcDbObjectId m_layer;
    AcDbObjectId m_linetype;
    AcGiFillType m_fill = kAcGiFillAlways;
    int m_weight = AcDb::kLnWtByLayer;
    // No trait setter here changes this; it comes from SetPropertiesFrom.
    double m_ltscale = 1.0;
};
} // namespace

struct LUGiExplodeDraw::Impl : public AcGiWorldGeometry
{
    Impl(LUGiExplodeDraw& owner, AcDbVoidPtrArray& target) : owner(owner), target(target) {}

    LUGiExplodeDraw& owner;
    AcDbVoidPtrArray& target;
    // Mutable because the geometry calls are const, yet draw() has to restore the traits after a
    // nested entity.
    mutable Traits traits;
    // Each entry is the full product of the transforms pushed so far, so only the top one is ever
    // applied.
    std::vector<AcGeMatrix3d> stack;
    int depth = 0;

    bool transformed() const { return !stack.empty(); }

    // A new piece: the properties, then the drawing's transform.
    bool add(AcDbEntity* ent) const
    {
        if (!ent)
            return false;
        // A null layer or linetype id is not passed on, which leaves the new entity with what its
        // constructor gave it.
        if (!traits.m_layer.isNull())
            ent->setLayer(traits.m_layer, false);
        if (traits.m_rgb >= 0)
        {
            AcCmColor c;
            c.setRGB(static_cast<uint32_t>(traits.m_rgb));
            ent->setColor(c, false);
        }
        else
            ent->setColorIndex(traits.m_color, false);
        if (!traits.m_linetype.isNull())
            ent->setLinetype(traits.m_linetype, false);
        ent->setLinetypeScale(traits.m_ltscale, false);
        ent->setLineWeight(static_cast<AcDb::LineWeight>(traits.m_weight), false);
        return place(ent);
    }

    // Takes ownership of the entity: it is deleted if the transform fails, otherwise the target
    // array holds the pointer. The result is false either way, since a true return from an AcGi
    // geometry call asks the drawing entity to stop.
    bool place(AcDbEntity* ent) const
    {
        if (transformed() && ent->transformBy(stack.back()) != Acad::eOk)
        {
            delete ent;
            return false;
        }
        target.append(ent);
        return false;
    }

    // Circumcircle from the edge vectors u and v, whose cross product gives the plane. For (0,0),
    // (2,0), (0,2): n is (0,0,4), nn is 16, the bracket sums to (32,32,0), and dividing by 32 puts
    // the centre at (1,1) with radius √2.
    static bool circleThrough(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c,
                              AcGePoint3d& center, double& radius, AcGeVector3d& normal)
    {
        AcGeVector3d u = b - a, v = c - a;
        AcGeVector3d n = u.crossProduct(v);
        double nn = n.dotProduct(n);
        // Collinear or coinciding points have no circle, and nn would be a divisor near zero.
        if (nn < 1e-24)
            return false;
        AcGeVector3d toCenter =
            (n.crossProduct(u) * v.dotProduct(v) + v.crossProduct(n) * u.dotProduct(u)) * (1.0 / (2.0 * nn));
        center = a + toCenter;
        radius = toCenter.length();
        normal = n.normal();
        return true;
    }

    // An arc about the normal from the start vector through sweep radians.
    bool arc(const AcGePoint3d& center, double radius, const AcGeVector3d& normal, const AcGeVector3d& start,
             double sweep, AcGiArcType type) const
    {
        // Written as a negated test so that a NaN radius is rejected too.
        if (!(radius > 0.0) || sweep == 0.0)
            return false;
        if (std::fabs(sweep) >= kTwoPi - 1e-12)
            return add(new AcDbCircle(center, normal, radius));
        AcGeVector3d x, y;
        zhost::ocsAxes(normal, x, y);
        double a0 = std::atan2(start.dotProduct(y), start.dotProduct(x));
        double s = a0, e = a0 + sweep;
        // AcDbArc runs counter-clockwise from start to end, so a clockwise sweep swaps the ends:
        // from 90° through -90° becomes an arc from 0° to 90°.
        if (sweep < 0)
            std::swap(s, e);
        add(new AcDbArc(center, normal, radius, s, e));
        if (type == kAcGiArcSimple)
            return false;
        auto at = [&](double ang) { return center + (x * std::cos(ang) + y * std::sin(ang)) * radius; };
        // Taken from a0 and the sweep, not from s and e, so the closing lines keep the drawn
        // direction after a swap.
        AcGePoint3d p0 = at(a0), p1 = at(a0 + sweep);
        if (type == kAcGiArcChord)
            add(new AcDbLine(p1, p0));
        else
        {
            add(new AcDbLine(p1, center));
            add(new AcDbLine(center, p0));
        }
        return false;
    }

    bool lines(uint32_t n, const AcGePoint3d* pts, bool closed) const
    {
        if (n < 2 || !pts)
            return false;
        if (n == 2 && !closed)
            return add(new AcDbLine(pts[0], pts[1]));
        // AcDbPolyline holds 2D vertices at one elevation, so points of differing z need a 3D
        // polyline. The test is made before the model transform, which add() applies later.
        bool flat = true;
        for (uint32_t i = 1; i < n; ++i)
            flat = flat && std::fabs(pts[i].z - pts[0].z) < 1e-9;
        if (!flat)
        {
            AcGePoint3dArray a;
            for (uint32_t i = 0; i < n; ++i)
                a.append(pts[i]);
            return add(new AcDb3dPolyline(a, closed));
        }
        auto* pl = new AcDbPolyline(n);
        for (uint32_t i = 0; i < n; ++i)
            pl->addVertexAt(i, AcGePoint2d(pts[i].x, pts[i].y));
        pl->setElevation(pts[0].z);
        pl->setClosed(closed);
        return add(pl);
    }

    // ---- the geometry calls
    bool circle(const AcGePoint3d& center, double radius, const AcGeVector3d& normal) const override
    {
        return radius > 0.0 ? add(new AcDbCircle(center, normal, radius)) : false;
    }
    bool circle(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3) const override
    {
        AcGePoint3d c;
        double r = 0.0;
        AcGeVector3d n;
        return circleThrough(p1, p2, p3, c, r, n) ? add(new AcDbCircle(c, n, r)) : false;
    }
    bool circularArc(const AcGePoint3d& center, double radius, const AcGeVector3d& normal,
                     const AcGeVector3d& startVector, double sweepAngle, AcGiArcType arcType) const override
    {
        return arc(center, radius, normal, startVector, sweepAngle, arcType);
    }
    bool circularArc(const AcGePoint3d& start, const AcGePoint3d& point, const AcGePoint3d& end,
                     AcGiArcType arcType) const override
    {
        AcGePoint3d c;
        double r = 0.0;
        AcGeVector3d n;
        // Without a circle the arc degrades to a straight line from start to end; the middle point
        // is dropped.
        if (!circleThrough(start, point, end, c, r, n))
            return lines(2, std::vector<AcGePoint3d>{start, end}.data(), false);
        AcGeVector3d x, y;
        zhost::ocsAxes(n, x, y);
        auto ang = [&](const AcGePoint3d& p)
        {
            AcGeVector3d d = p - c;
            return std::atan2(d.dotProduct(y), d.dotProduct(x));
        };
        // The three points turn counter-clockwise about n (it is built from them).
        double a0 = ang(start), a1 = ang(end);
        // atan2 jumps at ±180°, so the raw difference can be off by a full turn: from 170° to
        // -170° gives -340° where the arc covers 20°.
        double sweep = zhost::normalizeAngle(a1 - a0);
        return arc(c, r, n, start - c, sweep, arcType);
    }
    bool polyline(uint32_t nbPoints, const AcGePoint3d* points, const AcGeVector3d*, int64_t) const override
    {
        return lines(nbPoints, points, false);
    }
    bool polygon(uint32_t nbPoints, const AcGePoint3d* points) const override
    {
        return lines(nbPoints, points, true);
    }
    bool worldLine(const AcGePoint3d points[2]) override { return lines(2, points, false); }
    bool text(const AcGePoint3d& position, const AcGeVector3d& normal, const AcGeVector3d& direction,
              double height, double width, double oblique, const wchar_t* msg) const override
    {
        if (!msg || !*msg)
            return false;
        AcGeVector3d x, y;
        zhost::ocsAxes(normal, x, y);
        // The rotation is the angle of the direction within the axes derived from the normal, not
        // the world X axis.
        auto* t = new AcDbText(position, msg, AcDbObjectId(), height > 0.0 ? height : 1.0,
                               std::atan2(direction.dotProduct(y), direction.dotProduct(x)));
        t->setNormal(normal);
        if (width > 0.0)
            t->setWidthFactor(width);
        t->setOblique(oblique);
        return add(t);
    }
    bool draw(AcGiDrawable* drawable) const override
    {
        auto* ent = dynamic_cast<AcDbEntity*>(drawable);
        // A drawable that is no entity cannot be cloned, so it draws itself through the same
        // context.
        if (!ent)
            return drawable ? (drawable->worldDraw(&owner), false) : false;
        // A kernel entity drawn in place is drawn down with the full explode
        // (not deeper than any real drawing nests).
        if (LUGiExplodeDraw::m_bFullExplode && TEntityBase::cast(ent) && depth < 32)
        {
            auto* self = const_cast<Impl*>(this);
            // Traits set by the nested entity must not leak into the pieces the outer one draws
            // next. The matrix stack is not saved, so pushes and pops inside must balance.
            Traits saved = traits;
            ++self->depth;
            ent->worldDraw(&owner);
            --self->depth;
            traits = saved;
            return false;
        }
        auto* copy = AcDbEntity::cast(ent->clone());
        // Uses place(), not add(): the clone keeps its own layer and colour and takes just the
        // transform.
        return copy ? place(copy) : false;
    }
    bool pushModelTransform(const AcGeMatrix3d& xform) override
    {
        // The inner transform applies first, then the outer: with a shift of 10 outside and a
        // scale of 2 inside, x = 1 goes to 2, then 12.
        stack.push_back(transformed() ? stack.back() * xform : xform);
        return false;
    }
    bool popModelTransform() override
    {
        if (!stack.empty())
            stack.pop_back();
        return false;
    }
};

// Impl keeps references to this object and to the array, so the array must outlive both.
LUGiExplodeDraw::LUGiExplodeDraw(AcDbVoidPtrArray& target) : m_impl(std::make_unique<Impl>(*this, target)) {}

// Defaulted here, where Impl is a complete type, as unique_ptr needs to delete it.
LUGiExplodeDraw::~LUGiExplodeDraw() = default;

void LUGiExplodeDraw::SetPropertiesFrom(const AcDbEntity* ent)
{
    if (!ent)
        return;
    Traits& t = m_impl->traits;
    t.m_layer = ent->layerId();
    t.m_linetype = ent->linetypeId();
    AcCmColor c = ent->color();
    if (c.isByColor())
    {
        t.m_color = 256;
        t.m_rgb = static_cast<int64_t>(c.rgb());
    }
    else
    {
        t.m_color = static_cast<uint16_t>(ent->colorIndex());
        t.m_rgb = -1;
    }
    t.m_ltscale = ent->linetypeScale();
    t.m_weight = ent->lineWeight();
}

int LUGiExplodeDraw::Draw(const AcDbEntity* ent)
{
    if (!ent)
        return 0;
    // The array may already hold pieces, so the result is the growth in length; pieces dropped on
    // a failed transform aren't counted.
    int before = m_impl->target.length();
    const_cast<AcDbEntity*>(ent)->worldDraw(this);
    return m_impl->target.length() - before;
}

AcGiSubEntityTraits& LUGiExplodeDraw::subEntityTraits() const
{
    return m_impl->traits;
}

AcGiWorldGeometry& LUGiExplodeDraw::geometry() const
{
    return *m_impl;
}
