// The DXF data of the kernel's objects, declared once per class: the
// drawing file, entity lists and clones all read and write through these.
#include "platform/host/dxf.h"
#include "platform/kernel/kentities.h"

#include <functional>

namespace
{
template <class C>
DxfAttr idAttr(int code, std::function<AcDbObjectId(const C&)> get, std::function<void(C&, AcDbObjectId)> set)
{
    return dxfattr::custom(
        code, DxfType::Id, [get](const AcDbObject* o) { return DxfValue(get(*static_cast<const C*>(o))); },
        [set](AcDbObject* o, const DxfValue& v)
        {
            DxfGroup g(0, v);
            if (!g.isId())
                return Acad::eInvalidInput;
            set(*static_cast<C*>(o), g.asId());
            return Acad::eOk;
        },
        [get](const AcDbObject* o) { return !get(*static_cast<const C*>(o)).isNull(); });
}

// A text style kept by name until the drawing can resolve it (group 7).
template <class C> DxfAttr styleAttr(zhost::SymbolRef C::*ref)
{
    return dxfattr::custom(
        7, DxfType::String,
        [ref](const AcDbObject* o) { return DxfValue((static_cast<const C*>(o)->*ref).name()); },
        [ref](AcDbObject* o, const DxfValue& v)
        {
            DxfGroup g(0, v);
            if (!g.isString())
                return Acad::eInvalidInput;
            (static_cast<C*>(o)->*ref).setName(g.asString());
            return Acad::eOk;
        },
        [ref](const AcDbObject* o) { return !(static_cast<const C*>(o)->*ref).name().empty(); });
}

DxfClassDecl one(DxfSection s)
{
    DxfClassDecl d;
    d.sections.push_back(std::move(s));
    return d;
}
} // namespace

struct TEntityDecls
{
    static DxfClassDecl base()
    {
        using C = TEntityBase;
        DxfSection s;
        s.marker = L"TEntityBase";
        s.attrs.push_back(dxfattr::member(140, DxfType::Real, &C::m_dPScale));
        s.attrs.push_back(dxfattr::optional(51, DxfType::Angle, &C::m_dLayoutRotation, 0.0));
        return one(std::move(s));
    }

    static DxfClassDecl config()
    {
        using C = TDbConfig;
        DxfSection s;
        s.marker = L"TDbConfig";
        s.attrs.push_back(dxfattr::member(70, DxfType::Int, &C::m_nMode));
        s.attrs.push_back(dxfattr::member(71, DxfType::Int, &C::m_bMeter));
        s.attrs.push_back(dxfattr::member(1, DxfType::String, &C::m_sSingleTextStyle));
        s.attrs.push_back(dxfattr::member(280, DxfType::Int, &C::m_nColumnFill));
        s.attrs.push_back(dxfattr::member(281, DxfType::Int, &C::m_nWallFill));
        s.attrs.push_back(dxfattr::member(282, DxfType::Int, &C::m_nDrawIndexOldStyle));
        s.attrs.push_back(dxfattr::member(40, DxfType::Real, &C::m_dScale));
        s.attrs.push_back(dxfattr::member(41, DxfType::Real, &C::m_dScale2));
        s.attrs.push_back(dxfattr::member(90, DxfType::Int, &C::m_nFlags));
        for (int i = 0; i < C::kRefCount; ++i)
        {
            s.attrs.push_back(idAttr<C>(
                340 + i, [i](const C& c) { return c.m_refs[i]; },
                [i](C& c, AcDbObjectId id) { c.m_refs[i] = id; }));
            s.attrs.push_back(dxfattr::custom(
                283 + i, DxfType::Int,
                [i](const AcDbObject* o)
                { return DxfValue(static_cast<int64_t>(static_cast<const C*>(o)->m_refEnable[i])); },
                [i](AcDbObject* o, const DxfValue& v)
                {
                    static_cast<C*>(o)->m_refEnable[i] = DxfGroup(0, v).asInt() ? 1 : 0;
                    return Acad::eOk;
                }));
        }
        for (int i = 0; i < C::kExtraRefCount; ++i)
            s.attrs.push_back(idAttr<C>(
                344 + i, [i](const C& c) { return c.m_extraRefs[i]; },
                [i](C& c, AcDbObjectId id) { c.m_extraRefs[i] = id; }));
        for (int i = 0; i < C::kLinetypeCount; ++i)
            s.attrs.push_back(idAttr<C>(
                348 + i, [i](const C& c) { return c.m_linetypes[i]; },
                [i](C& c, AcDbObjectId id) { c.m_linetypes[i] = id; }));
        s.attrs.push_back(dxfattr::member(42, DxfType::Real, &C::m_dR1));
        s.attrs.push_back(dxfattr::member(43, DxfType::Real, &C::m_dR2));
        return one(std::move(s));
    }

    static DxfClassDecl text()
    {
        using C = TDbText;
        DxfSection s;
        s.marker = L"TDbText";
        s.attrs.push_back(dxfattr::member(1, DxfType::String, &C::m_sText));
        s.attrs.push_back(styleAttr<C>(&C::m_style));
        s.attrs.push_back(dxfattr::member(40, DxfType::Real, &C::m_dHeight));
        s.attrs.push_back(dxfattr::optional(41, DxfType::Real, &C::m_dWidthFactor, 1.0));
        s.attrs.push_back(dxfattr::optional(50, DxfType::Angle, &C::m_dRotation, 0.0));
        s.attrs.push_back(dxfattr::member(10, DxfType::Point3d, &C::m_ptLocation));
        s.attrs.push_back(dxfattr::member(72, DxfType::Int, &C::m_nAlignment));
        return one(std::move(s));
    }

    static DxfClassDecl floorRect()
    {
        using C = TDbFloorRect;
        DxfSection s;
        s.marker = L"TDbFloorRect";
        s.attrs.push_back(dxfattr::member(10, DxfType::Point3d, &C::m_ptBase));
        s.attrs.push_back(dxfattr::member(11, DxfType::Point3d, &C::m_ptCenter));
        s.attrs.push_back(dxfattr::member(40, DxfType::Real, &C::m_dWidth));
        s.attrs.push_back(dxfattr::member(41, DxfType::Real, &C::m_dHeight));
        s.attrs.push_back(dxfattr::member(42, DxfType::Real, &C::m_dFloorHeight));
        s.attrs.push_back(dxfattr::member(1, DxfType::String, &C::m_sName));
        s.attrs.push_back(dxfattr::member(70, DxfType::Int, &C::m_nMark));
        s.attrs.push_back(styleAttr<C>(&C::m_style));
        s.attrs.push_back(dxfattr::member(43, DxfType::Real, &C::m_dTextHeight));
        return one(std::move(s));
    }

    static DxfClassDecl rect()
    {
        using C = TDbRect;
        DxfSection s;
        s.marker = L"TDbRect";
        s.attrs.push_back(dxfattr::member(10, DxfType::Point3d, &C::m_ptCenter));
        s.attrs.push_back(dxfattr::member(50, DxfType::Angle, &C::m_dAngle));
        s.attrs.push_back(dxfattr::member(40, DxfType::Real, &C::m_dLength));
        s.attrs.push_back(dxfattr::member(41, DxfType::Real, &C::m_dWidth));
        return one(std::move(s));
    }

    // Sizes, cells and merged blocks are lists, written after the plain
    // members: 92/93 the counts, 144 row heights, 145 column widths, 1 the
    // cell texts row by row, 94-97 each merged block.
    static DxfClassDecl sheet()
    {
        using C = TDbSheet;
        DxfSection s;
        s.marker = L"TDbSheet";
        s.attrs.push_back(dxfattr::member(10, DxfType::Point3d, &C::m_ptLocation));
        s.attrs.push_back(dxfattr::optional(50, DxfType::Angle, &C::m_dRotation, 0.0));
        s.attrs.push_back(dxfattr::member(43, DxfType::Real, &C::m_dDefRowHeight));
        s.attrs.push_back(dxfattr::custom(
            280, DxfType::Int,
            [](const AcDbObject* o)
            { return DxfValue(int64_t(static_cast<const C*>(o)->m_style.m_bOverrideAll)); },
            [](AcDbObject* o, const DxfValue& v)
            {
                static_cast<C*>(o)->m_style.m_bOverrideAll = DxfGroup(0, v).asInt() ? 1 : 0;
                return Acad::eOk;
            }));
        s.attrs.push_back(dxfattr::custom(
            140, DxfType::Real,
            [](const AcDbObject* o) { return DxfValue(static_cast<const C*>(o)->m_style.m_dTextHeight); },
            [](AcDbObject* o, const DxfValue& v)
            {
                static_cast<C*>(o)->m_style.SetTextHeight(DxfGroup(0, v).asReal());
                return Acad::eOk;
            }));
        s.attrs.push_back(idAttr<C>(
            340, [](const C& c) { return c.m_style.m_styleId; },
            [](C& c, AcDbObjectId id) { c.m_style.m_styleId = id; }));
        s.attrs.push_back(dxfattr::custom(
            71, DxfType::Int,
            [](const AcDbObject* o)
            { return DxfValue(int64_t(static_cast<const C*>(o)->m_style.m_nHorzMode)); },
            [](AcDbObject* o, const DxfValue& v)
            {
                static_cast<C*>(o)->m_style.m_nHorzMode = int(DxfGroup(0, v).asInt());
                return Acad::eOk;
            }));
        s.attrs.push_back(dxfattr::custom(
            72, DxfType::Int,
            [](const AcDbObject* o)
            { return DxfValue(int64_t(static_cast<const C*>(o)->m_style.m_nVertMode)); },
            [](AcDbObject* o, const DxfValue& v)
            {
                static_cast<C*>(o)->m_style.m_nVertMode = int(DxfGroup(0, v).asInt());
                return Acad::eOk;
            }));
        s.attrs.push_back(dxfattr::custom(
            141, DxfType::Real,
            [](const AcDbObject* o) { return DxfValue(static_cast<const C*>(o)->m_style.m_dLineSpace); },
            [](AcDbObject* o, const DxfValue& v)
            {
                static_cast<C*>(o)->m_style.m_dLineSpace = DxfGroup(0, v).asReal();
                return Acad::eOk;
            }));
        s.attrs.push_back(dxfattr::custom(
            281, DxfType::Int,
            [](const AcDbObject* o) { return DxfValue(int64_t(static_cast<const C*>(o)->m_style.m_bWrap)); },
            [](AcDbObject* o, const DxfValue& v)
            {
                static_cast<C*>(o)->m_style.m_bWrap = DxfGroup(0, v).asInt() ? 1 : 0;
                return Acad::eOk;
            }));
        s.outExtra = [](const AcDbObject* o, DxfGroupList& out, DxfForm)
        {
            const C& c = *static_cast<const C*>(o);
            out.push_back(DxfGroup::integer(92, c.GetRowCount()));
            out.push_back(DxfGroup::integer(93, c.GetColumnCount()));
            for (double h : c.m_rowHeights)
                out.push_back(DxfGroup::real(144, h));
            for (double w : c.m_colWidths)
                out.push_back(DxfGroup::real(145, w));
            for (const TGridCell& cell : c.m_cells)
                out.push_back(DxfGroup::str(1, cell.m_sText));
            // each merged block once, from its first cell
            for (int r = 0; r < c.GetRowCount(); ++r)
                for (int k = 0; k < c.GetColumnCount(); ++k)
                {
                    // a table read from damaged data may hold fewer cells
                    const TGridCell* cell = c.GetCell(r, k);
                    if (cell && cell->m_range && cell->m_range->GetCoordMin(1) == r &&
                        cell->m_range->GetCoordMin(0) == k)
                    {
                        out.push_back(DxfGroup::integer(94, cell->m_range->GetCoordMin(1)));
                        out.push_back(DxfGroup::integer(95, cell->m_range->GetCoordMin(0)));
                        out.push_back(DxfGroup::integer(96, cell->m_range->GetCoordMax(1)));
                        out.push_back(DxfGroup::integer(97, cell->m_range->GetCoordMax(0)));
                    }
                }
        };
        s.inBegin = [](AcDbObject* o, DxfForm)
        {
            C& c = *static_cast<C*>(o);
            c.m_rowHeights.clear();
            c.m_colWidths.clear();
            c.m_cells.clear();
        };
        s.inExtra = [](AcDbObject* o, const DxfGroup& g, DxfForm)
        {
            C& c = *static_cast<C*>(o);
            static thread_local int range[4];
            switch (g.code)
            {
            case 92:
            case 93:
                return true; // the counts follow from the lists
            case 144:
                c.m_rowHeights.push_back(g.asReal());
                return true;
            case 145:
                c.m_colWidths.push_back(g.asReal());
                return true;
            case 1:
            {
                TGridCell cell;
                cell.m_sText = g.asString();
                c.m_cells.push_back(cell);
                return true;
            }
            case 94:
            case 95:
            case 96:
                range[g.code - 94] = static_cast<int>(g.asInt());
                return true;
            case 97:
                range[3] = static_cast<int>(g.asInt());
                c.m_cells.resize(c.m_rowHeights.size() * c.m_colWidths.size());
                c.MergeCells(range[0], range[1], range[2], range[3]);
                return true;
            default:
                return false;
            }
        };
        return one(std::move(s));
    }
};

namespace
{
struct Registrar
{
    Registrar(AcRxClass* cls, const DxfClassDecl* decl) { cls->setDxfDecl(decl); }
};
const DxfClassDecl kBaseDecl = TEntityDecls::base();
const DxfClassDecl kConfigDecl = TEntityDecls::config();
const DxfClassDecl kTextDecl = TEntityDecls::text();
const DxfClassDecl kFloorRectDecl = TEntityDecls::floorRect();
const DxfClassDecl kRectDecl = TEntityDecls::rect();
const DxfClassDecl kSheetDecl = TEntityDecls::sheet();
const Registrar kRegister[] = {
    {TEntityBase::desc(), &kBaseDecl}, {TDbConfig::desc(), &kConfigDecl},
    {TDbText::desc(), &kTextDecl},     {TDbFloorRect::desc(), &kFloorRectDecl},
    {TDbRect::desc(), &kRectDecl},     {TDbSheet::desc(), &kSheetDecl},
};
} // namespace
