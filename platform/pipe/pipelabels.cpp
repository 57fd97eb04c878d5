/*
 * Breaks the label entities into the plain host entities they are drawn as, and declares how the
 * equipment record is read from and written to DXF. The two text symbols pass their own location
 * to AppendTextRows, while the record yields a single point. The record's DXF declaration is built
 * once during static initialization and registered under its class descriptor.
 */
#include "platform/pipe/pipelabels.h"

#include "platform/host/dxfattr.h"
#include "platform/host/entities.h"

ACRX_DXF_DEFINE_MEMBERS(TDbEquipDimNew, TDbSymbWithText, L"ZOR_EQUIPDIM2")
ACRX_DXF_DEFINE_MEMBERS(TDbRadiator, TDbSymbWithText, L"ZOR_RADIATOR")
ACRX_DXF_DEFINE_MEMBERS(TDbDbhEquipment, AcDbEntity, L"ZOR_DBHEQUIPMENT")

Acad::ErrorStatus TDbEquipDimNew::explode(AcDbVoidPtrArray& entitySet) const
{
    AppendTextRows(entitySet, GetLocation());
    return Acad::eOk;
}

Acad::ErrorStatus TDbRadiator::explode(AcDbVoidPtrArray& entitySet) const
{
    AppendTextRows(entitySet, GetLocation());
    return Acad::eOk;
}

const wchar_t* TDbDbhEquipment::GetField(int index) const
{
    // The pointer leads into the stored string, so it holds only until that field is set again or
    // the record is destroyed.
    return index >= 0 && index < 4 ? m_sFields[index].c_str() : L"";
}

void TDbDbhEquipment::SetField(int index, const wchar_t* text)
{
    assertWriteEnabled();
    // An index outside 0 to 3 is ignored, and a null text is stored as empty, because a
    // std::wstring cannot be assigned from a null pointer.
    if (index >= 0 && index < 4)
        m_sFields[index] = text ? text : L"";
}

Acad::ErrorStatus TDbDbhEquipment::getGeomExtents(AcDbExtents& extents) const
{
    // Starting from fresh extents drops whatever the caller passed in; the result is a box of no
    // size at the position.
    extents = AcDbExtents();
    extents.addPoint(m_ptPosition);
    return Acad::eOk;
}

Acad::ErrorStatus TDbDbhEquipment::explode(AcDbVoidPtrArray& entitySet) const
{
    auto* pt = new AcDbPoint(m_ptPosition);
    pt->setPropertiesFrom(this);
    entitySet.append(pt);
    return Acad::eOk;
}

struct TPipeLabelDecls
{
    static DxfClassDecl dbhEquipment()
    {
        using C = TDbDbhEquipment;
        DxfSection s;
        s.marker = L"TDbDbhEquipment";
        s.attrs.push_back(dxfattr::member(270, DxfType::Int, &C::m_nKind));
        // Field i uses group 300 + i, so i = 2 gives 302. The lambdas capture i by value because
        // they are called after the loop has ended.
        for (int i = 0; i < 4; ++i)
            s.attrs.push_back(dxfattr::getSet<C>(
                300 + i, DxfType::String, [i](const C& c) { return DxfValue(c.m_sFields[i]); },
                [i](C& c, const DxfGroup& g)
                {
                    // A group of another type is refused before the assignment, so the field keeps
                    // its old text.
                    if (!g.isString())
                        return Acad::eInvalidInput;
                    c.m_sFields[i] = g.asString();
                    return Acad::eOk;
                }));
        s.attrs.push_back(dxfattr::member(10, DxfType::Point3d, &C::m_ptPosition));
        return dxfattr::declare(std::move(s));
    }
};

namespace
{
// Must stay above the registrar, which takes its address: objects in one source file are
// initialized in the order of their definition.
const DxfClassDecl kDbhEquipmentDecl = TPipeLabelDecls::dbhEquipment();
const dxfattr::Registrar kRegister(TDbDbhEquipment::desc(), &kDbhEquipmentDecl);
} // namespace
