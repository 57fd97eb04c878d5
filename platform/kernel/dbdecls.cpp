// The DXF data of the kernel's objects, declared once per class: the
// drawing file, entity lists and clones all read and write through these.
#include "platform/host/dxfattr.h"
#include "platform/kernel/kentities.h"

// Each function here describes one class as a section: a marker, the list of attributes with their
// group codes, and functions for data that does not fit a plain attribute. The struct takes
// pointers to the members of those classes, so they must grant it access. A new stored member
// needs a line in the section of its class, with a code that the section does not use yet.
struct TEntityDecls
{
    // A code has to be unique only within its section, as the marker separates the classes: 140 is
    // the scale here and a text height in the sheet.
    static DxfClassDecl base()
    {
        using C = TEntityBase;
        DxfSection s;
        s.marker = L"TEntityBase";
        s.attrs.push_back(dxfattr::member(140, DxfType::Real, &C::m_dPScale));
        // The last argument is the value that counts as the default, here no rotation.
        s.attrs.push_back(dxfattr::nonDefault(51, DxfType::Angle, &C::m_dLayoutRotation, 0.0));
        return dxfattr::declare(std::move(s));
    }

    // The codes follow the DXF ranges, which fix the kind of value: 1 is a string, 10 a point, 40
    // and 140 are reals, 70, 90 and 280 integers, and 340 is a reference to another object. A
    // member moved to another range would no longer match its type.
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
        // The three reference arrays share the 340 range: these start at 340, the extra ones at
        // 344 and the linetypes at 348. Neither of the first two counts can pass 4 without running
        // into the codes of the next array.
        for (int i = 0; i < C::kRefCount; ++i)
        {
            // The index is captured by value because the functions are called long after the loop
            // has ended.
            s.attrs.push_back(dxfattr::objectRef<C>(
                340 + i, [i](const C& c) { return c.m_refs[i]; },
                [i](C& c, AcDbObjectId id) { c.m_refs[i] = id; }));
            // The switch of a reference is stored beside it: reference 2 has code 342 and its
            // switch 285.
            s.attrs.push_back(dxfattr::getSet<C>(
                283 + i, DxfType::Int,
                [i](const C& c) { return DxfValue(static_cast<int64_t>(c.m_refEnable[i])); },
                [i](C& c, const DxfGroup& g)
                {
                    // Reading brings the value to 0 or 1, so the field keeps the rule of
                    // SetRefEnable whatever the file holds.
                    c.m_refEnable[i] = g.asInt() ? 1 : 0;
                    return Acad::eOk;
                }));
        }
        for (int i = 0; i < C::kExtraRefCount; ++i)
            s.attrs.push_back(dxfattr::objectRef<C>(
                344 + i, [i](const C& c) { return c.m_extraRefs[i]; },
                [i](C& c, AcDbObjectId id) { c.m_extraRefs[i] = id; }));
        for (int i = 0; i < C::kLinetypeCount; ++i)
            s.attrs.push_back(dxfattr::objectRef<C>(
                348 + i, [i](const C& c) { return c.m_linetypes[i]; },
                [i](C& c, AcDbObjectId id) { c.m_linetypes[i] = id; }));
        // With these two, the reals of this class fill 40 to 43, although they stand apart from
        // the first pair.
        s.attrs.push_back(dxfattr::member(42, DxfType::Real, &C::m_dR1));
        s.attrs.push_back(dxfattr::member(43, DxfType::Real, &C::m_dR2));
        return dxfattr::declare(std::move(s));
    }

    static DxfClassDecl text()
    {
        using C = TDbText;
        DxfSection s;
        s.marker = L"TDbText";
        s.attrs.push_back(dxfattr::member(1, DxfType::String, &C::m_sText));
        s.attrs.push_back(dxfattr::textStyle(&C::m_style));
        s.attrs.push_back(dxfattr::member(40, DxfType::Real, &C::m_dHeight));
        // A width factor is neutral at 1.0, not at 0, so that is its default here.
        s.attrs.push_back(dxfattr::nonDefault(41, DxfType::Real, &C::m_dWidthFactor, 1.0));
        s.attrs.push_back(dxfattr::nonDefault(50, DxfType::Angle, &C::m_dRotation, 0.0));
        s.attrs.push_back(dxfattr::member(10, DxfType::Point3d, &C::m_ptLocation));
        s.attrs.push_back(dxfattr::member(72, DxfType::Int, &C::m_nAlignment));
        return dxfattr::declare(std::move(s));
    }

    // Two points are stored, the base under 10 and the centre under 11; swapping the codes would
    // exchange them in every drawing already saved.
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
        s.attrs.push_back(dxfattr::textStyle(&C::m_style));
        s.attrs.push_back(dxfattr::member(43, DxfType::Real, &C::m_dTextHeight));
        return dxfattr::declare(std::move(s));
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
        return dxfattr::declare(std::move(s));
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
        s.attrs.push_back(dxfattr::nonDefault(50, DxfType::Angle, &C::m_dRotation, 0.0));
        s.attrs.push_back(dxfattr::member(43, DxfType::Real, &C::m_dDefRowHeight));
        // The cell style is an object inside the sheet, which a plain member pointer of the sheet
        // does not reach, so its fields go through a pair of functions: one makes the value to
        // write, the other stores the value read.
        s.attrs.push_back(dxfattr::getSet<C>(
            280, DxfType::Int, [](const C& c) { return DxfValue(int64_t(c.m_style.m_bOverrideAll)); },
            [](C& c, const DxfGroup& g)
            {
                c.m_style.m_bOverrideAll = g.asInt() ? 1 : 0;
                return Acad::eOk;
            }));
        s.attrs.push_back(dxfattr::getSet<C>(
            140, DxfType::Real, [](const C& c) { return DxfValue(c.m_style.m_dTextHeight); },
            [](C& c, const DxfGroup& g)
            {
                // Goes through the setter, unlike the other style fields, so a height from a file
                // is treated like one set by code.
                c.m_style.SetTextHeight(g.asReal());
                return Acad::eOk;
            }));
        s.attrs.push_back(dxfattr::objectRef<C>(
            340, [](const C& c) { return c.m_style.m_styleId; },
            [](C& c, AcDbObjectId id) { c.m_style.m_styleId = id; }));
        s.attrs.push_back(dxfattr::getSet<C>(
            71, DxfType::Int, [](const C& c) { return DxfValue(int64_t(c.m_style.m_nHorzMode)); },
            [](C& c, const DxfGroup& g)
            {
                c.m_style.m_nHorzMode = int(g.asInt());
                return Acad::eOk;
            }));
        s.attrs.push_back(dxfattr::getSet<C>(
            72, DxfType::Int, [](const C& c) { return DxfValue(int64_t(c.m_style.m_nVertMode)); },
            [](C& c, const DxfGroup& g)
            {
                c.m_style.m_nVertMode = int(g.asInt());
                return Acad::eOk;
            }));
        s.attrs.push_back(dxfattr::getSet<C>(
            141, DxfType::Real, [](const C& c) { return DxfValue(c.m_style.m_dLineSpace); },
            [](C& c, const DxfGroup& g)
            {
                c.m_style.m_dLineSpace = g.asReal();
                return Acad::eOk;
            }));
        s.attrs.push_back(dxfattr::getSet<C>(
            281, DxfType::Int, [](const C& c) { return DxfValue(int64_t(c.m_style.m_bWrap)); },
            [](C& c, const DxfGroup& g)
            {
                c.m_style.m_bWrap = g.asInt() ? 1 : 0;
                return Acad::eOk;
            }));
        // The order of the groups matters to the reader. A sheet of 2 rows and 3 columns writes 92
        // = 2, 93 = 3, two heights, three widths, six texts and then the merged blocks. The blocks
        // come last because reading one needs the sizes and the cells to be there.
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
                    // Coordinate 1 is the row and 0 the column. For a block over rows 0 to 1 and
                    // columns 1 to 2, only cell (0, 1) matches both minimums and writes 94 = 0, 95
                    // = 1, 96 = 1, 97 = 2; the other cells of the block are passed over.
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
        // The lists are emptied before reading because the groups are appended to them. Without
        // this, reading into a sheet that already has content would add the new rows and columns
        // to the old ones.
        s.inBegin = [](AcDbObject* o, DxfForm)
        {
            C& c = *static_cast<C*>(o);
            c.m_rowHeights.clear();
            c.m_colWidths.clear();
            c.m_cells.clear();
        };
        // Called once for each group that is not a plain attribute. True means the group was used,
        // false that the code is unknown to this class.
        s.inExtra = [](AcDbObject* o, const DxfGroup& g, DxfForm)
        {
            C& c = *static_cast<C*>(o);
            // The four numbers of a merged block arrive in separate calls, so they have to outlast
            // one call. Each thread has its own set, so two threads reading at once do not mix
            // their blocks.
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
                // A cell gets its place from its position in the list: with 3 columns, the fifth
                // text, index 4, belongs to row 1, column 1. Empty texts therefore have to be
                // written as well, or later cells would shift.
                c.m_cells.push_back(cell);
                return true;
            }
            case 94:
            case 95:
            case 96:
                // Codes 94, 95 and 96 go to slots 0, 1 and 2: first row, first column, last row.
                range[g.code - 94] = static_cast<int>(g.asInt());
                return true;
            case 97:
                // The last column completes the block, so 97 has to come after the other three.
                range[3] = static_cast<int>(g.asInt());
                // Brings the cell list to rows times columns before merging: missing cells are
                // added empty and surplus ones dropped. This relies on all heights and widths
                // having been read already.
                c.m_cells.resize(c.m_rowHeights.size() * c.m_colWidths.size());
                c.MergeCells(range[0], range[1], range[2], range[3]);
                return true;
            default:
                return false;
            }
        };
        return dxfattr::declare(std::move(s));
    }
};

namespace
{
// These constants stand before the registrars because objects in one file are initialised from top
// to bottom, and the registrars take their addresses. They live until the program ends, so the
// addresses stay valid.
const DxfClassDecl kBaseDecl = TEntityDecls::base();
const DxfClassDecl kConfigDecl = TEntityDecls::config();
const DxfClassDecl kTextDecl = TEntityDecls::text();
const DxfClassDecl kFloorRectDecl = TEntityDecls::floorRect();
const DxfClassDecl kRectDecl = TEntityDecls::rect();
const DxfClassDecl kSheetDecl = TEntityDecls::sheet();
// Ties each class to its declaration while the program starts. A new class needs all three: a
// function above, a constant and an entry here.
const dxfattr::Registrar kRegister[] = {
    {TEntityBase::desc(), &kBaseDecl}, {TDbConfig::desc(), &kConfigDecl},
    {TDbText::desc(), &kTextDecl},     {TDbFloorRect::desc(), &kFloorRectDecl},
    {TDbRect::desc(), &kRectDecl},     {TDbSheet::desc(), &kSheetDecl},
};
} // namespace
