// The builders that the classes' DXF declarations are written with: each
// makes one attribute (a row of a section) over the fields of DxfAttr, so a
// row says what it does and the conversions live here once.
//
// A row is one of:
//   member          a data member, read and written
//   nonDefault      a data member, written only when it differs from a default
//   finite          (around a real member) refuses a value that is not finite
//   writtenWhen     (around any row) written only when a test of the object holds
//   direction       a unit vector member; a zero vector is refused
//   normal          a direction written only when it is not (0,0,1)
//   getSet          through a getter and a setter over the class
//   writtenNotRead  written for readers, not read back (counts, derived values)
//   readNotWritten  read, but written by the section's extra data
//   objectRef       an object reference, written only when it is set
//   symbolName      a symbol-table reference kept by name until it resolves
//   resolvedSymbolName  the same, looked up in its drawing before it is written
//   textStyle       the text style of group 7, by name
//   nestedReal, arrayReal  a real inside an aggregate or an array member
// and a class's declaration is made with declare and registered with its
// class by a Registrar.
#pragma once

#include "platform/host/dxf.h"
#include "platform/host/entity.h"
#include "platform/host/rx.h"

#include <cmath>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace dxfattr
{
inline DxfValue vector(const AcGeVector3d& v)
{
    return DxfValue(AcGePoint3d(v.x, v.y, v.z));
}
inline AcGeVector3d asVector(const DxfGroup& g)
{
    AcGePoint3d p = g.asPoint();
    return AcGeVector3d(p.x, p.y, p.z);
}
inline bool isNumber(const DxfGroup& g)
{
    return g.isInt() || g.isReal();
}
// The usual normal (0,0,1) is not written.
inline bool notUnitZ(const AcGeVector3d& n)
{
    return !(std::fabs(n.x) < 1e-12 && std::fabs(n.y) < 1e-12 && std::fabs(n.z - 1.0) < 1e-12);
}

// The value of g into to, for the setters of getSet rows: a group of another
// kind, or a number that is not finite, is refused and to is left as it was.
inline Acad::ErrorStatus readPoint(AcGePoint3d& to, const DxfGroup& g)
{
    if (!g.isPoint())
        return Acad::eInvalidInput;
    to = g.asPoint();
    return Acad::eOk;
}
inline Acad::ErrorStatus readFinite(double& to, const DxfGroup& g)
{
    if (!isNumber(g) || !std::isfinite(g.asReal()))
        return Acad::eInvalidInput;
    to = g.asReal();
    return Acad::eOk;
}

// A symbol-table name into ref, looked up at once in the drawing of o; an
// empty name is refused.
inline Acad::ErrorStatus readSymbolName(const AcDbObject& o, zhost::SymbolRef& ref, const DxfGroup& g)
{
    const auto* name = std::get_if<std::wstring>(&g.value);
    if (!name || name->empty())
        return Acad::eInvalidInput;
    ref.setName(*name, o.database());
    return Acad::eOk;
}

// Obj names the object's class when the member is one of a base that is no
// database class (member<TDbWall>(10, DxfType::Point3d, &TWallData::m_ptStart)).
template <class Obj = void, class M, class B> DxfAttr member(int code, DxfType type, M B::*mp)
{
    using C = std::conditional_t<std::is_void_v<Obj>, B, Obj>;
    DxfAttr a;
    a.code = code;
    a.type = type;
    a.get = [mp](const AcDbObject* o) -> DxfValue
    {
        const M& v = static_cast<const C*>(o)->*mp;
        if constexpr (std::is_same_v<M, std::wstring>)
            return DxfValue(v);
        else if constexpr (std::is_same_v<M, AcGePoint3d>)
            return DxfValue(v);
        else if constexpr (std::is_same_v<M, AcGePoint2d>)
            return DxfValue(AcGePoint3d(v.x, v.y, 0.0));
        else if constexpr (std::is_same_v<M, AcGeVector3d>)
            return DxfValue(AcGePoint3d(v.x, v.y, v.z));
        else if constexpr (std::is_same_v<M, AcDbObjectId>)
            return DxfValue(v);
        else if constexpr (std::is_floating_point_v<M>)
            return DxfValue(static_cast<double>(v));
        else
            return DxfValue(static_cast<int64_t>(v));
    };
    a.set = [mp](AcDbObject* o, const DxfGroup& g) -> Acad::ErrorStatus
    {
        M& v = static_cast<C*>(o)->*mp;
        const DxfValue& dv = g.value;
        // Read in place: a value of the wrong kind is refused, a number of
        // the other kind converts (as DxfGroup::asInt and asReal do).
        if constexpr (std::is_same_v<M, std::wstring>)
        {
            const auto* s = std::get_if<std::wstring>(&dv);
            if (!s)
                return Acad::eInvalidInput;
            v = *s;
        }
        else if constexpr (std::is_same_v<M, AcGePoint3d> || std::is_same_v<M, AcGePoint2d> ||
                           std::is_same_v<M, AcGeVector3d>)
        {
            const auto* p = std::get_if<AcGePoint3d>(&dv);
            if (!p)
                return Acad::eInvalidInput;
            if constexpr (std::is_same_v<M, AcGePoint3d>)
                v = *p;
            else if constexpr (std::is_same_v<M, AcGePoint2d>)
                v = AcGePoint2d(p->x, p->y);
            else
                v = AcGeVector3d(p->x, p->y, p->z);
        }
        else if constexpr (std::is_same_v<M, AcDbObjectId>)
        {
            const auto* id = std::get_if<AcDbObjectId>(&dv);
            if (!id)
                return Acad::eInvalidInput;
            v = *id;
        }
        else
        {
            const auto* d = std::get_if<double>(&dv);
            const auto* i = std::get_if<int64_t>(&dv);
            if (!d && !i)
                return Acad::eInvalidInput;
            if constexpr (std::is_floating_point_v<M>)
                v = static_cast<M>(d ? *d : static_cast<double>(*i));
            else
                v = static_cast<M>(i ? *i : std::isfinite(*d) ? static_cast<int64_t>(std::llround(*d)) : 0);
        }
        return Acad::eOk;
    };
    return a;
}

template <class C, class M> DxfAttr nonDefault(int code, DxfType type, M C::*mp, M def)
{
    DxfAttr a = member(code, type, mp);
    a.present = [mp, def](const AcDbObject* o) { return !(static_cast<const C*>(o)->*mp == def); };
    return a;
}

// A NaN or an infinity leaves the member as it was: the group is refused.
inline DxfAttr finite(DxfAttr a)
{
    a.set = [set = std::move(a.set)](AcDbObject* o, const DxfGroup& g) -> Acad::ErrorStatus
    {
        const auto* d = std::get_if<double>(&g.value);
        if (d && !std::isfinite(*d))
            return Acad::eInvalidInput;
        return set(o, g);
    };
    return a;
}

// Written only when present (const C&) -> bool answers true.
template <class C, class P> DxfAttr writtenWhen(DxfAttr a, P present)
{
    a.present = [present](const AcDbObject* o) { return present(*static_cast<const C*>(o)); };
    return a;
}

// get: (const C&) -> value; set: (C&, const DxfGroup&) -> ErrorStatus;
// present, when given: (const C&) -> bool, written only when it answers true.
template <class C, class G, class S, class P = std::nullptr_t>
DxfAttr getSet(int code, DxfType type, G get, S set, P present = nullptr)
{
    DxfAttr a;
    a.code = code;
    a.type = type;
    a.get = [get](const AcDbObject* o) -> DxfValue { return DxfValue(get(*static_cast<const C*>(o))); };
    a.set = [set](AcDbObject* o, const DxfGroup& g) -> Acad::ErrorStatus
    { return set(*static_cast<C*>(o), g); };
    if constexpr (!std::is_null_pointer_v<P>)
        a.present = [present](const AcDbObject* o) { return present(*static_cast<const C*>(o)); };
    return a;
}

template <class C, class G, class P = std::nullptr_t>
DxfAttr writtenNotRead(int code, DxfType type, G get, P present = nullptr)
{
    DxfAttr a;
    a.code = code;
    a.type = type;
    a.get = [get](const AcDbObject* o) -> DxfValue { return DxfValue(get(*static_cast<const C*>(o))); };
    if constexpr (!std::is_null_pointer_v<P>)
        a.present = [present](const AcDbObject* o) { return present(*static_cast<const C*>(o)); };
    return a;
}

template <class C, class S> DxfAttr readNotWritten(int code, DxfType type, S set)
{
    DxfAttr a;
    a.code = code;
    a.type = type;
    a.get = [](const AcDbObject*) -> DxfValue { return DxfValue(); };
    a.set = [set](AcDbObject* o, const DxfGroup& g) -> Acad::ErrorStatus
    { return set(*static_cast<C*>(o), g); };
    a.present = [](const AcDbObject*) { return false; };
    return a;
}

// A direction: a zero vector is refused, any other is kept as a unit vector.
template <class C> DxfAttr direction(int code, AcGeVector3d C::*mp)
{
    DxfAttr a = member(code, DxfType::Point3d, mp);
    a.set = [mp](AcDbObject* o, const DxfGroup& g) -> Acad::ErrorStatus
    {
        const auto* p = std::get_if<AcGePoint3d>(&g.value);
        if (!p)
            return Acad::eInvalidInput;
        AcGeVector3d d(p->x, p->y, p->z);
        if (d.isZeroLength())
            return Acad::eInvalidInput;
        static_cast<C*>(o)->*mp = d.normalize();
        return Acad::eOk;
    };
    return a;
}

// The extrusion direction, written only when it is not the usual (0,0,1).
template <class C> DxfAttr normal(int code, AcGeVector3d C::*mp)
{
    DxfAttr a = direction(code, mp);
    a.present = [mp](const AcDbObject* o) { return notUnitZ(static_cast<const C*>(o)->*mp); };
    return a;
}

template <class C> DxfAttr objectRef(int code, AcDbObjectId C::*mp)
{
    DxfAttr a = member(code, DxfType::Id, mp);
    a.present = [mp](const AcDbObject* o) { return !(static_cast<const C*>(o)->*mp).isNull(); };
    return a;
}

// The same through a getter (const C&) -> AcDbObjectId and a setter
// (C&, AcDbObjectId), for an id that is no member of its own (an element).
template <class C, class G, class S> DxfAttr objectRef(int code, G get, S set)
{
    return getSet<C>(
        code, DxfType::Id, get,
        [set](C& c, const DxfGroup& g)
        {
            if (!g.isId())
                return Acad::eInvalidInput;
            set(c, g.asId());
            return Acad::eOk;
        },
        [get](const C& c) { return !get(c).isNull(); });
}

template <class C> DxfAttr symbolName(int code, zhost::SymbolRef C::*ref)
{
    return getSet<C>(
        code, DxfType::String, [ref](const C& c) { return (c.*ref).name(); },
        [ref](C& c, const DxfGroup& g)
        {
            const auto* name = std::get_if<std::wstring>(&g.value);
            if (!name)
                return Acad::eInvalidInput;
            (c.*ref).setName(*name);
            return Acad::eOk;
        },
        [ref](const C& c) { return !(c.*ref).name().empty(); });
}

// The same, looked up in the object's own drawing before it is written, which
// may have renamed the record since the name was read (an xref's "X|").
template <class C> DxfAttr resolvedSymbolName(int code, zhost::SymbolRef C::*ref)
{
    DxfAttr a = symbolName(code, ref);
    a.get = [ref](const AcDbObject* o) -> DxfValue
    {
        const zhost::SymbolRef& r = static_cast<const C*>(o)->*ref;
        r.id(o->database());
        return DxfValue(r.name());
    };
    return a;
}

template <class C> DxfAttr textStyle(zhost::SymbolRef C::*ref)
{
    return symbolName(7, ref);
}

// A real inside an aggregate member, or one of an array member; a value
// that is no number reads as 0.
template <class C, class A> DxfAttr nestedReal(int code, A C::*agg, double A::*mp)
{
    return getSet<C>(
        code, DxfType::Real, [agg, mp](const C& c) { return c.*agg.*mp; },
        [agg, mp](C& c, const DxfGroup& g)
        {
            c.*agg.*mp = g.asReal();
            return Acad::eOk;
        });
}
template <class C, size_t N> DxfAttr arrayReal(int code, double (C::*mp)[N], size_t i)
{
    return getSet<C>(
        code, DxfType::Real, [mp, i](const C& c) { return (c.*mp)[i]; },
        [mp, i](C& c, const DxfGroup& g)
        {
            (c.*mp)[i] = g.asReal();
            return Acad::eOk;
        });
}

// A class's declaration of one section.
inline DxfClassDecl declare(DxfSection s)
{
    DxfClassDecl d;
    d.sections.push_back(std::move(s));
    return d;
}

// Registers a declaration with its class when the library loads.
struct Registrar
{
    Registrar(AcRxClass* cls, const DxfClassDecl* decl) { cls->setDxfDecl(decl); }
};
} // namespace dxfattr
