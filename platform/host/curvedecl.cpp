// The DXF faces of the curve classes.
#include "platform/host/curves.h"

#include "platform/host/curvegeom.h"
#include "platform/host/dxfattr.h"

#include <cmath>

using namespace dxfattr;

// Builds, for each curve class, the table that ties its fields to DXF group codes. Groups that
// occur once are attributes with a getter and a setter. Polylines and splines also hold lists,
// whose groups repeat, so they add three hooks: inBegin empties the lists, inExtra appends to them
// group by group, and outExtra writes them out. Setters check a value before they store it, so a
// refused group leaves the field as it was.
struct ZhostCurveDecls
{
    static DxfClassDecl line()
    {
        using C = AcDbLine;
        DxfSection s;
        s.marker = L"AcDbLine";
        // 0 is the default thickness, which is the value nonDefault is given to compare with.
        s.attrs.push_back(finite(nonDefault(39, DxfType::Real, &C::m_thickness, 0.0)));
        s.attrs.push_back(member(10, DxfType::Point3d, &C::m_start));
        s.attrs.push_back(member(11, DxfType::Point3d, &C::m_end));
        s.attrs.push_back(normal(210, &C::m_normal));
        return declare(std::move(s));
    }

    // A template because an arc carries the same circle section over its own fields; a change here
    // reaches both classes.
    template <class C> static DxfSection circleSection()
    {
        DxfSection s;
        s.marker = L"AcDbCircle";
        s.attrs.push_back(finite(nonDefault(39, DxfType::Real, &C::m_thickness, 0.0)));
        s.attrs.push_back(member(10, DxfType::Point3d, &C::m_center));
        s.attrs.push_back(getSet<C>(
            40, DxfType::Real, [](const C& c) { return c.m_radius; },
            [](C& c, const DxfGroup& g)
            {
                // A radius of 0 or below (some writers' placeholders) is kept as
                // it came: refused, it would be written twice. It is not drawn.
                if (!isNumber(g) || !std::isfinite(g.asReal()))
                    return Acad::eInvalidInput;
                // Only non-numbers, infinities and NaN have been turned away by now, so code that
                // uses m_radius has to expect 0 and negative values.
                c.m_radius = g.asReal();
                return Acad::eOk;
            }));
        s.attrs.push_back(normal(210, &C::m_normal));
        return s;
    }

    static DxfClassDecl circle() { return declare(circleSection<AcDbCircle>()); }

    // Two sections in order: centre, radius, thickness and normal under the circle's marker, then
    // the two angles under the arc's own.
    static DxfClassDecl arc()
    {
        using C = AcDbArc;
        DxfClassDecl d;
        d.sections.push_back(circleSection<C>());
        DxfSection s;
        s.marker = L"AcDbArc";
        s.attrs.push_back(getSet<C>(
            50, DxfType::Angle, [](const C& c) { return c.m_start; },
            [](C& c, const DxfGroup& g)
            {
                // Read into a local first, so a refused value does not disturb the stored angle.
                double a = 0;
                if (readFinite(a, g) != Acad::eOk)
                    return Acad::eInvalidInput;
                c.m_start = zhost::normalizeAngle(a);
                return Acad::eOk;
            }));
        s.attrs.push_back(getSet<C>(
            51, DxfType::Angle, [](const C& c) { return c.m_end; },
            [](C& c, const DxfGroup& g)
            {
                double a = 0;
                if (readFinite(a, g) != Acad::eOk)
                    return Acad::eInvalidInput;
                // Both ends are normalised separately and not ordered against each other, so the
                // end may be smaller than the start, as in an arc from 270 to 90 degrees.
                c.m_end = zhost::normalizeAngle(a);
                return Acad::eOk;
            }));
        d.sections.push_back(std::move(s));
        return d;
    }

    // The two parameters are kept so that the end lies above the start by more than 1e-14. Each
    // setter restores this by adding full turns to the end, never by moving the start.
    static DxfClassDecl ellipse()
    {
        using C = AcDbEllipse;
        DxfSection s;
        s.marker = L"AcDbEllipse";
        s.attrs.push_back(member(10, DxfType::Point3d, &C::m_center));
        s.attrs.push_back(member(11, DxfType::Point3d, &C::m_major));
        s.attrs.push_back(direction(210, &C::m_normal));
        s.attrs.push_back(getSet<C>(
            40, DxfType::Real, [](const C& c) { return c.m_ratio; },
            [](C& c, const DxfGroup& g)
            {
                double r = 0;
                // Zero and negative ratios are refused; there is no upper limit.
                if (readFinite(r, g) != Acad::eOk || !(r > 0.0))
                    return Acad::eInvalidInput;
                // Kept as given, even a little above 1 (some writers' rounding):
                // clamped, the ellipse would change its shape.
                c.m_ratio = r;
                return Acad::eOk;
            }));
        s.attrs.push_back(getSet<C>(
            41, DxfType::Real, [](const C& c) { return c.m_startParam; },
            [](C& c, const DxfGroup& g)
            {
                double p = 0;
                if (readFinite(p, g) != Acad::eOk)
                    return Acad::eInvalidInput;
                // The old span has to be taken before the start is overwritten, as it tells
                // whether the ellipse was closed.
                double span = c.m_endParam - c.m_startParam;
                c.m_startParam = p;
                // A closed ellipse that receives start 0 gets an end of exactly one turn, so
                // rounding left from the old values does not open it.
                if (span >= zhost::kTwoPi - 1e-9 && std::fabs(p) < 1e-12)
                    c.m_endParam = zhost::kTwoPi;
                // With the end at 6.283, a new start of 7 moves the end to 12.566, while a start
                // of 3 leaves it alone.
                while (c.m_endParam <= c.m_startParam + 1e-14)
                    c.m_endParam += zhost::kTwoPi;
                return Acad::eOk;
            }));
        s.attrs.push_back(getSet<C>(
            42, DxfType::Real, [](const C& c) { return c.m_endParam; },
            [](C& c, const DxfGroup& g)
            {
                double p = 0;
                if (readFinite(p, g) != Acad::eOk)
                    return Acad::eInvalidInput;
                // With start 5, an end of 1 becomes 7.283. An end equal to the start becomes a
                // full turn, so start 0 and end 0 give a whole ellipse.
                while (p <= c.m_startParam + 1e-14)
                    p += zhost::kTwoPi;
                c.m_endParam = p;
                return Acad::eOk;
            }));
        return declare(std::move(s));
    }

    // Rays and construction lines both consist of a base point and a direction; just the class and
    // the marker differ.
    template <class C> static DxfClassDecl rayLike(const wchar_t* marker)
    {
        DxfSection s;
        s.marker = marker;
        s.attrs.push_back(member(10, DxfType::Point3d, &C::m_base));
        s.attrs.push_back(direction(11, &C::m_dir));
        return declare(std::move(s));
    }

    // Vertices arrive as a flat run of groups: a 10 opens a vertex, and the 40, 41 and 42 after it
    // belong to that vertex until the next 10.
    static DxfClassDecl polyline()
    {
        using C = AcDbPolyline;
        DxfSection s;
        s.marker = L"AcDbPolyline";
        // The count follows from the vertex list. The list itself grows from the groups 10, so a
        // count that disagrees does no harm.
        s.attrs.push_back(
            writtenNotRead<C>(90, DxfType::Int, [](const C& c) { return int64_t(c.m_verts.size()); }));
        s.attrs.push_back(getSet<C>(
            70, DxfType::Int,
            [](const C& c) { return int64_t((c.m_closed ? 1 : 0) | (c.m_plinegen ? 128 : 0)); },
            [](C& c, const DxfGroup& g)
            {
                if (!isNumber(g))
                    return Acad::eInvalidInput;
                // Bit 1 closes the polyline and bit 128 is the linetype generation, so 129 sets
                // both. Other bits are dropped and not written back.
                c.m_closed = (g.asInt() & 1) != 0;
                c.m_plinegen = (g.asInt() & 128) != 0;
                return Acad::eOk;
            }));
        s.attrs.push_back(getSet<C>(
            43, DxfType::Real,
            [](const C& c)
            {
                double w = 0;
                c.getConstantWidth(w);
                return w;
            },
            [](C& c, const DxfGroup& g)
            {
                double w = 0;
                if (readFinite(w, g) != Acad::eOk || w < 0)
                    return Acad::eInvalidInput;
                // Kept for vertices still to come and applied to those already read, so the group
                // works on either side of the vertices.
                c.m_constWidth = w;
                for (auto& v : c.m_verts)
                    v.startWidth = v.endWidth = w;
                return Acad::eOk;
            },
            [](const C& c)
            {
                // Decides whether the group is written at all: only when the vertices share one
                // width.
                double w = 0;
                return c.getConstantWidth(w) == Acad::eOk;
            }));
        s.attrs.push_back(finite(nonDefault(38, DxfType::Real, &C::m_elevation, 0.0)));
        s.attrs.push_back(finite(nonDefault(39, DxfType::Real, &C::m_thickness, 0.0)));
        s.inBegin = [](AcDbObject* o, DxfForm)
        {
            auto* c = static_cast<C*>(o);
            // Without this, reading into an existing polyline would append to its old vertices.
            c->m_verts.clear();
            // A negative value means that no constant width has been read; 0 would not do, as it
            // is a valid width.
            c->m_constWidth = -1.0;
        };
        s.outExtra = [](const AcDbObject* o, DxfGroupList& out, DxfForm form)
        {
            const auto* c = static_cast<const C*>(o);
            double cw = 0;
            // When this holds, group 43 already carries the width and the vertices can leave
            // theirs out, except in the list form.
            bool constant = c->getConstantWidth(cw) == Acad::eOk;
            for (const auto& v : c->m_verts)
            {
                // The height is left at 0 because the elevation travels in group 38.
                out.push_back(DxfGroup::point(10, AcGePoint3d(v.pt.x, v.pt.y, 0.0), true));
                // The list form gives widths and bulge for each vertex, even zeros. Elsewhere a
                // pair is written when either is nonzero: widths 0 and 2 give both groups, 0 and 0
                // give none.
                if (form == DxfForm::List || (!constant && (v.startWidth != 0.0 || v.endWidth != 0.0)))
                {
                    out.push_back(DxfGroup::real(40, v.startWidth));
                    out.push_back(DxfGroup::real(41, v.endWidth));
                }
                if (form == DxfForm::List || v.bulge != 0.0)
                    out.push_back(DxfGroup::real(42, v.bulge));
            }
            // Written here, after the vertices, and so read back in inExtra rather than through an
            // attribute.
            if (notUnitZ(c->m_normal))
                out.push_back(DxfGroup::point(210, AcGePoint3d(c->m_normal.x, c->m_normal.y, c->m_normal.z)));
        };
        // True means the group was taken; false hands it back as not understood.
        s.inExtra = [](AcDbObject* o, const DxfGroup& g, DxfForm)
        {
            auto* c = static_cast<C*>(o);
            switch (g.code)
            {
            case 10:
            {
                if (!g.isPoint())
                    return false;
                AcDbPolyline::Vertex v;
                v.pt = AcGePoint2d(g.asPoint().x, g.asPoint().y);
                // A vertex starts with the constant width if one is known; its own 40 and 41 may
                // then replace it.
                v.startWidth = v.endWidth = c->m_constWidth >= 0 ? c->m_constWidth : 0.0;
                c->m_verts.push_back(v);
                return true;
            }
            case 40:
            case 41:
            case 42:
            {
                // A width or bulge before the first vertex has no owner and is refused, which also
                // keeps back() off an empty list.
                if (c->m_verts.empty() || !isNumber(g) || !std::isfinite(g.asReal()))
                    return false;
                auto& v = c->m_verts.back();
                (g.code == 40 ? v.startWidth : g.code == 41 ? v.endWidth : v.bulge) = g.asReal();
                return true;
            }
            case 91:
                // Taken without effect, so that it does not count as an unknown group.
                return true; // vertex identifiers are not kept
            case 210:
                // A vector of no length has no direction and could not be normalised.
                if (!g.isPoint() || asVector(g).isZeroLength())
                    return false;
                c->m_normal = asVector(g).normal();
                return true;
            default:
                return false;
            }
        };
        return declare(std::move(s));
    }

    // Knots, weights, control points and fit points are four separate lists. Here a 40 is a knot
    // and a 41 a weight, unlike in the polyline, where they are widths.
    static DxfClassDecl spline()
    {
        using C = AcDbSpline;
        DxfSection s;
        s.marker = L"AcDbSpline";
        // a planar spline's plane
        s.attrs.push_back(
            writtenWhen<C>(direction(210, &C::m_normal), [](const C& c) { return (c.m_flags & 8) != 0; }));
        s.attrs.push_back(member(70, DxfType::Int, &C::m_flags));
        s.attrs.push_back(getSet<C>(
            71, DxfType::Int, [](const C& c) { return int64_t(c.m_degree); },
            [](C& c, const DxfGroup& g)
            {
                // Degrees outside 1 to 25 are refused and the former degree stays.
                if (!isNumber(g) || g.asInt() < 1 || g.asInt() > 25)
                    return Acad::eInvalidInput;
                c.m_degree = static_cast<int>(g.asInt());
                return Acad::eOk;
            }));
        // This count and the two below come from the lists' sizes, so they cannot drift from what
        // outExtra writes.
        s.attrs.push_back(
            writtenNotRead<C>(72, DxfType::Int, [](const C& c) { return int64_t(c.m_knots.size()); }));
        s.attrs.push_back(
            writtenNotRead<C>(73, DxfType::Int, [](const C& c) { return int64_t(c.m_ctrl.size()); }));
        s.attrs.push_back(
            writtenNotRead<C>(74, DxfType::Int, [](const C& c) { return int64_t(c.m_fit.size()); }));
        s.attrs.push_back(finite(member(42, DxfType::Real, &C::m_knotTol)));
        s.attrs.push_back(finite(member(43, DxfType::Real, &C::m_ctrlTol)));
        // The fit tolerance has a meaning only with fit points, so it is left out when there are
        // none.
        s.attrs.push_back(writtenWhen<C>(finite(member(44, DxfType::Real, &C::m_fitTol)),
                                         [](const C& c) { return !c.m_fit.empty(); }));
        // A zero vector stands for a tangent that was not given, here and for the end tangent
        // below.
        s.attrs.push_back(writtenWhen<C>(member(12, DxfType::Point3d, &C::m_startTangent),
                                         [](const C& c) { return !c.m_startTangent.isZeroLength(); }));
        s.attrs.push_back(writtenWhen<C>(member(13, DxfType::Point3d, &C::m_endTangent),
                                         [](const C& c) { return !c.m_endTangent.isZeroLength(); }));
        s.inBegin = [](AcDbObject* o, DxfForm)
        {
            auto* c = static_cast<C*>(o);
            // inExtra only appends, so all four lists have to start empty or a second read would
            // double them.
            c->m_knots.clear();
            c->m_ctrl.clear();
            c->m_weights.clear();
            c->m_fit.clear();
        };
        s.outExtra = [](const AcDbObject* o, DxfGroupList& out, DxfForm)
        {
            const auto* c = static_cast<const C*>(o);
            for (double k : c->m_knots)
                out.push_back(DxfGroup::real(40, k));
            // Weights are written only when there is one for each control point. With 4 control
            // points and no weights the spline goes out without any group 41.
            if (c->m_weights.size() == c->m_ctrl.size())
                for (double w : c->m_weights)
                    out.push_back(DxfGroup::real(41, w));
            for (const AcGePoint3d& p : c->m_ctrl)
                out.push_back(DxfGroup::point(10, p));
            for (const AcGePoint3d& p : c->m_fit)
                out.push_back(DxfGroup::point(11, p));
        };
        // Each code feeds its own list, so the lists may come in any order or interleaved; within
        // a list the order of arrival is kept.
        s.inExtra = [](AcDbObject* o, const DxfGroup& g, DxfForm)
        {
            auto* c = static_cast<C*>(o);
            switch (g.code)
            {
            case 40:
                if (!isNumber(g))
                    return false;
                c->m_knots.push_back(g.asReal());
                return true;
            case 41:
                if (!isNumber(g))
                    return false;
                c->m_weights.push_back(g.asReal());
                return true;
            case 10:
                if (!g.isPoint())
                    return false;
                c->m_ctrl.push_back(g.asPoint());
                return true;
            case 11:
                if (!g.isPoint())
                    return false;
                c->m_fit.push_back(g.asPoint());
                return true;
            default:
                return false;
            }
        };
        return declare(std::move(s));
    }
};

namespace
{
// These must stand above kRegister: objects of one source file are initialised from top to bottom,
// and the entries below point at them. They need static lifetime because only their addresses are
// passed on.
const DxfClassDecl kLineDecl = ZhostCurveDecls::line();
const DxfClassDecl kCircleDecl = ZhostCurveDecls::circle();
const DxfClassDecl kArcDecl = ZhostCurveDecls::arc();
const DxfClassDecl kEllipseDecl = ZhostCurveDecls::ellipse();
const DxfClassDecl kXlineDecl = ZhostCurveDecls::rayLike<AcDbXline>(L"AcDbXline");
const DxfClassDecl kRayDecl = ZhostCurveDecls::rayLike<AcDbRay>(L"AcDbRay");
const DxfClassDecl kPolylineDecl = ZhostCurveDecls::polyline();
const DxfClassDecl kSplineDecl = ZhostCurveDecls::spline();

// Pairs each class descriptor with its table. A new curve class needs both a constant above and an
// entry here.
const Registrar kRegister[] = {
    {AcDbLine::desc(), &kLineDecl},         {AcDbCircle::desc(), &kCircleDecl}, {AcDbArc::desc(), &kArcDecl},
    {AcDbEllipse::desc(), &kEllipseDecl},   {AcDbXline::desc(), &kXlineDecl},   {AcDbRay::desc(), &kRayDecl},
    {AcDbPolyline::desc(), &kPolylineDecl}, {AcDbSpline::desc(), &kSplineDecl},
};
} // namespace
