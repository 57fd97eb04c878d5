// Equipment blocks for the wire-finding, breaking and routing tests: block
// definitions built from a list of entities, inserted moved, turned,
// mirrored or scaled on an equipment layer, and a world point worked out
// from a point of the definition by hand (scale, then turn, then move).
#pragma once

#include "WiringFixture.h"

#include <cmath>
#include <functional>
#include <initializer_list>

// Where a block is placed: scaled, then turned, then moved.
struct SPlace
{
    SPlace() = default;
    SPlace(double xx, double yy, double a = 0, double scaleX = 1, double scaleY = 1)
        : x(xx), y(yy), angle(a), sx(scaleX), sy(scaleY)
    {
    }
    double x = 0, y = 0, angle = 0, sx = 1, sy = 1;
    // A point of the definition in the drawing.
    TADSGePoint3d at(double px, double py) const
    {
        const double u = px * sx, v = py * sy;
        return {x + u * std::cos(angle) - v * std::sin(angle), y + u * std::sin(angle) + v * std::cos(angle),
                0};
    }
};

class EquipTest : public WiringTest
{
protected:
    // A definition holding the entities, in that order.
    AcDbObjectId defineBlock(const wchar_t* name, std::initializer_list<AcDbEntity*> ents)
    {
        AcDbObjectId def = AddBlockDef(name);
        for (AcDbEntity* e : ents)
            AppendToSpace(e, def);
        return def;
    }

    static AcDbPolyline* square(double x0, double y0, double size, bool closed = true)
    {
        auto* pl = new AcDbPolyline();
        unsigned i = 0;
        for (AcGePoint2d p : {AcGePoint2d(x0, y0), AcGePoint2d(x0 + size, y0),
                              AcGePoint2d(x0 + size, y0 + size), AcGePoint2d(x0, y0 + size)})
            pl->addVertexAt(i++, p);
        pl->setClosed(closed);
        return pl;
    }
    static AcDbLine* line(double x1, double y1, double x2, double y2)
    {
        return new AcDbLine(AcGePoint3d(x1, y1, 0), AcGePoint3d(x2, y2, 0));
    }
    static AcDbCircle* circle(double x, double y, double r)
    {
        return new AcDbCircle(AcGePoint3d(x, y, 0), AcGeVector3d::kZAxis, r);
    }
    static AcDbArc* arc(double x, double y, double r, double a1, double a2)
    {
        return new AcDbArc(AcGePoint3d(x, y, 0), r, a1, a2);
    }
    static AcDbPoint* point(double x, double y) { return new AcDbPoint(AcGePoint3d(x, y, 0)); }
    static AcDbBlockReference* nested(AcDbObjectId def, double x, double y, double angle = 0,
                                      double scale = 1)
    {
        auto* ref = new AcDbBlockReference(AcGePoint3d(x, y, 0), def);
        ref->setRotation(angle);
        ref->setScaleFactors(AcGeScale3d(scale, scale, 1));
        return ref;
    }

    TEntitySet insert(AcDbObjectId def, const SPlace& place = SPlace(),
                      const wchar_t* layer = LAY_EQUIP_ILLUME)
    {
        InitLayer(layer, 0);
        auto* ref = new AcDbBlockReference(AcGePoint3d(place.x, place.y, 0), def);
        ref->setRotation(place.angle);
        ref->setScaleFactors(AcGeScale3d(place.sx, place.sy, 1));
        ref->setLayer(layer);
        return TEntitySet(AppendToModel(ref));
    }

    AcDbObjectId wireLine(const TADSGePoint3d& a, const TADSGePoint3d& b,
                          const wchar_t* layer = LAY_WIRE_POWER)
    {
        return addLineOn(layer, a, b);
    }
    AcDbObjectId wireArc(double x, double y, double r, double a1, double a2,
                         const wchar_t* layer = LAY_WIRE_POWER)
    {
        InitLayer(layer, 0);
        auto* a = arc(x, y, r, a1, a2);
        a->setLayer(layer);
        return AppendToModel(a);
    }
    AcDbObjectId wirePoly(std::initializer_list<AcGePoint2d> pts, double width = 0.5)
    {
        return addPolylineOn(LAY_WIRE_POWER, pts, width);
    }
};
