/*
 * Holds the page set-up and tab data of layouts and declares how they pass to and from groups.
 * Plot settings stay a plain group list that is taken in and given out in the same order, while a
 * layout's own values are typed members tied to group codes. The code interprets just one plot
 * group, 70, whose bit 1024 marks the model layout: setLayoutName() derives it from the name and
 * modelType() reads it back. The setters ask for write access before they change anything.
 */
#include "platform/host/layout.h"

#include "platform/host/dxfattr.h"
#include "platform/host/symtab.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbPlotSettings, AcDbObject, L"PLOTSETTINGS")
ACRX_DXF_DEFINE_MEMBERS(AcDbLayout, AcDbPlotSettings, L"LAYOUT")

AcDbPlotSettings::AcDbPlotSettings()
{
    // What a new drawing's page set-up holds: no device, A3 in millimetres,
    // the layout plotted at 1:1.
    m_plot = {
        DxfGroup::str(1, L""),      DxfGroup::str(2, L"none_device"),
        DxfGroup::str(4, L""),      DxfGroup::str(6, L""),
        DxfGroup::real(40, 7.5),    DxfGroup::real(41, 20.0),
        DxfGroup::real(42, 7.5),    DxfGroup::real(43, 20.0),
        DxfGroup::real(44, 420.0),  DxfGroup::real(45, 297.0),
        DxfGroup::real(46, 0.0),    DxfGroup::real(47, 0.0),
        DxfGroup::real(48, 0.0),    DxfGroup::real(49, 0.0),
        DxfGroup::real(140, 0.0),   DxfGroup::real(141, 0.0),
        DxfGroup::real(142, 1.0),   DxfGroup::real(143, 1.0),
        DxfGroup::integer(70, 688), DxfGroup::integer(72, 1),
        DxfGroup::integer(73, 0),   DxfGroup::integer(74, 5),
        DxfGroup::str(7, L""),      DxfGroup::integer(75, 16),
        DxfGroup::integer(76, 0),   DxfGroup::integer(77, 2),
        DxfGroup::integer(78, 300), DxfGroup::real(147, 1.0),
        DxfGroup::real(148, 0.0),   DxfGroup::real(149, 0.0),
    };
}

Acad::ErrorStatus AcDbLayout::setLayoutName(const wchar_t* name)
{
    // Write access and the name are both checked before the first change, so a refused call leaves
    // the name and the flag as they were.
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    if (!zhost::isValidSymbolName(name))
        return Acad::eInvalidInput;
    m_name = name;
    // The model layout carries the model flag of its plot settings.
    for (DxfGroup& g : zhostPlotGroups())
        if (g.code == 70)
        {
            // Only bit 1024 changes and the other flags survive: the default 688 becomes 1712 for
            // the model layout, and renaming that to "Layout1" gives 688 again. The name is folded
            // first, so "Model" and "MODEL" count alike.
            int64_t f = g.asInt();
            g.value = zhost::foldName(m_name) == L"MODEL" ? (f | 1024) : (f & ~int64_t(1024));
        }
    return Acad::eOk;
}

void AcDbLayout::setTabOrder(int order)
{
    // There is no status to return, so without write access the order silently stays as it was.
    if (assertWriteEnabled() == Acad::eOk)
        m_tabOrder = order;
}

Acad::ErrorStatus AcDbLayout::setBlockTableRecordId(AcDbObjectId id)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    // A null id is accepted and unties the layout from its block. The type can be checked only
    // when the object is in memory; an id that is not resident is stored unchecked.
    if (!id.isNull() && id.isResident() && !AcDbBlockTableRecord::cast(id.stub()->object))
        return Acad::eWrongObjectType;
    m_block = id;
    return Acad::eOk;
}

bool AcDbLayout::modelType() const
{
    // The first group 70 decides. Plot settings read from a file without one answer false, because
    // reading replaces the default groups.
    for (const DxfGroup& g : plotGroups())
        if (g.code == 70)
            return (g.asInt() & 1024) != 0;
    return false;
}

// A friend of both classes, so that the declarations can reach their private members. Each
// declaration is built on the first call and then lives to the end of the program, which lets its
// address be registered.
struct ZhostLayoutDecl
{
    static const DxfClassDecl& plotSettings()
    {
        static const DxfClassDecl d = []
        {
            DxfSection s;
            s.marker = L"AcDbPlotSettings";
            s.outExtra = [](const AcDbObject* o, DxfGroupList& out, DxfForm)
            {
                const auto& g = static_cast<const AcDbPlotSettings*>(o)->m_plot;
                out.insert(out.end(), g.begin(), g.end());
            };
            // Drops the constructor's defaults before the file's groups arrive; otherwise each
            // setting would be in the list twice, with the default found first.
            s.inBegin = [](AcDbObject* o, DxfForm) { static_cast<AcDbPlotSettings*>(o)->m_plot.clear(); };
            s.inExtra = [](AcDbObject* o, const DxfGroup& g, DxfForm)
            {
                // Takes every group offered, known or not, so settings this code does not
                // interpret are kept and written back by outExtra.
                static_cast<AcDbPlotSettings*>(o)->m_plot.push_back(g);
                return true;
            };
            return dxfattr::declare(std::move(s));
        }();
        return d;
    }

    static const DxfClassDecl& layout()
    {
        static const DxfClassDecl d = []
        {
            using L = AcDbLayout;
            DxfSection s;
            s.marker = L"AcDbLayout";
            s.attrs.push_back(dxfattr::member(1, DxfType::String, &L::m_name));
            // These are the layout's own flags, not the plot flags that hold the model bit. Codes
            // 1, 70 and 76 occur in both sections, and the section marker tells them apart.
            s.attrs.push_back(dxfattr::member(70, DxfType::Int, &L::m_flags));
            s.attrs.push_back(dxfattr::member(71, DxfType::Int, &L::m_tabOrder));
            s.attrs.push_back(dxfattr::member(10, DxfType::Point2d, &L::m_limMin));
            s.attrs.push_back(dxfattr::member(11, DxfType::Point2d, &L::m_limMax));
            s.attrs.push_back(dxfattr::member(12, DxfType::Point3d, &L::m_insBase));
            s.attrs.push_back(dxfattr::member(14, DxfType::Point3d, &L::m_extMin));
            s.attrs.push_back(dxfattr::member(15, DxfType::Point3d, &L::m_extMax));
            s.attrs.push_back(dxfattr::member(146, DxfType::Real, &L::m_elevation));
            s.attrs.push_back(dxfattr::member(13, DxfType::Point3d, &L::m_ucsOrigin));
            s.attrs.push_back(dxfattr::member(16, DxfType::Point3d, &L::m_ucsX));
            s.attrs.push_back(dxfattr::member(17, DxfType::Point3d, &L::m_ucsY));
            s.attrs.push_back(dxfattr::member(76, DxfType::Int, &L::m_ucsType));
            s.attrs.push_back(dxfattr::member(330, DxfType::Id, &L::m_block));
            // Declared with the null id as its default, unlike the block id in group 330.
            s.attrs.push_back(dxfattr::nonDefault(331, DxfType::Id, &L::m_lastViewport, AcDbObjectId()));
            return dxfattr::declare(std::move(s));
        }();
        return d;
    }
};

namespace
{
const dxfattr::Registrar s_decls[] = {{AcDbPlotSettings::desc(), &ZhostLayoutDecl::plotSettings()},
                                      {AcDbLayout::desc(), &ZhostLayoutDecl::layout()}};
} // namespace
