// The pipe library's labels of equipment and wires, its radiators and the
// HVAC equipment record: symbols with a text, whose height the text tools
// set.
#pragma once

#include "platform/kernel/ksymbols.h"

#include <string>

// The pipe library's name for the kernel's multi-run wire dimension
// ("ZOR_WIREDIM2"): one class under both names.
using TDbWireDimNew = TMutiWireDim;

// The label of an appliance ("ZOR_EQUIPDIM2"): its text rows at the
// location.
class TDbEquipDimNew : public TDbSymbWithText
{
    ACRX_DECLARE_MEMBERS(TDbEquipDimNew)
public:
    TDbEquipDimNew() = default;
    // The text rows.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;
};

// A radiator ("ZOR_RADIATOR") with its label text beside it.
class TDbRadiator : public TDbSymbWithText
{
    ACRX_DECLARE_MEMBERS(TDbRadiator)
public:
    TDbRadiator() = default;
    // The text rows.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;
};

// An HVAC appliance record ("ZOR_DBHEQUIPMENT"): a kind (270) and four
// texts (300 to 303) at a position (10). It has no text height of its own.
class TDbDbhEquipment : public AcDbEntity
{
    ACRX_DECLARE_MEMBERS(TDbDbhEquipment)
public:
    TDbDbhEquipment() = default;
    int GetKind() const { return m_nKind; }
    void SetKind(int kind) { m_nKind = kind; }
    // Index 0 to 3; the empty text outside.
    const wchar_t* GetField(int index) const;
    void SetField(int index, const wchar_t* text);
    AcGePoint3d GetPosition() const { return m_ptPosition; }
    void SetPosition(const AcGePoint3d& pt) { m_ptPosition = pt; }

    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    // A point at the position.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;

private:
    friend struct TPipeLabelDecls;
    int m_nKind = 0;
    std::wstring m_sFields[4];
    AcGePoint3d m_ptPosition{0, 0, 0};
};
