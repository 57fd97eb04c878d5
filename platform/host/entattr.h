// Small builders for the DXF declarations of the entity classes: an
// attribute from a getter and a setter over the class itself. Internal to
// the host stand-in.
#pragma once

#include "platform/host/dxf.h"

#include <cmath>
#include <utility>

namespace zhost::attr
{
inline DxfValue point(const AcGePoint3d& p)
{
    return DxfValue(p);
}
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

// get: (const C&) -> DxfValue; set: (C&, const DxfGroup&) -> ErrorStatus.
template <class C, class G, class S> DxfAttr rw(int code, DxfType type, G get, S set)
{
    DxfAttr a;
    a.code = code;
    a.type = type;
    a.get = [get](const AcDbObject* o) -> DxfValue { return DxfValue(get(*static_cast<const C*>(o))); };
    a.set = [set](AcDbObject* o, const DxfValue& v) -> Acad::ErrorStatus
    { return set(*static_cast<C*>(o), DxfGroup(0, v)); };
    return a;
}

// Written only when present answers true.
template <class C, class G, class S, class P> DxfAttr rwIf(int code, DxfType type, G get, S set, P present)
{
    DxfAttr a = rw<C>(code, type, get, set);
    a.present = [present](const AcDbObject* o) { return present(*static_cast<const C*>(o)); };
    return a;
}

// Written for readers, not read back (counts, derived values).
template <class C, class G> DxfAttr ro(int code, DxfType type, G get)
{
    DxfAttr a;
    a.code = code;
    a.type = type;
    a.get = [get](const AcDbObject* o) -> DxfValue { return DxfValue(get(*static_cast<const C*>(o))); };
    return a;
}

template <class C, class G, class P> DxfAttr roIf(int code, DxfType type, G get, P present)
{
    DxfAttr a = ro<C>(code, type, get);
    a.present = [present](const AcDbObject* o) { return present(*static_cast<const C*>(o)); };
    return a;
}

// Read but never written on its own (written by the section's extra data).
template <class C, class S> DxfAttr readOnly(int code, DxfType type, S set)
{
    DxfAttr a;
    a.code = code;
    a.type = type;
    a.get = [](const AcDbObject*) -> DxfValue { return DxfValue(); };
    a.set = [set](AcDbObject* o, const DxfValue& v) -> Acad::ErrorStatus
    { return set(*static_cast<C*>(o), DxfGroup(0, v)); };
    a.present = [](const AcDbObject*) { return false; };
    return a;
}

// The usual normal (0,0,1) is not written.
inline bool notZ(const AcGeVector3d& n)
{
    return !(std::fabs(n.x) < 1e-12 && std::fabs(n.y) < 1e-12 && std::fabs(n.z - 1.0) < 1e-12);
}

// Registers a declaration with its class when the library loads.
struct Registrar
{
    Registrar(AcRxClass* cls, const DxfClassDecl* decl) { cls->setDxfDecl(decl); }
};
} // namespace zhost::attr
