// The kernel's objects drawn as plain pieces and known by their class
// (columns, stairs, axis labels ...), and the kernel's own block insert.
// Like the classes of kentities.h each declares its DXF data once.
#pragma once

#include "platform/kernel/kentities.h"

#include <string>
#include <utility>
#include <vector>

class AcDbBlockReference;

// ------------------------------------------------------------------ drawn pieces

// An object drawn as straight pieces with an optional name text. The
// pieces are what it explodes to and what its extents cover; the name
// (group 1) is written at the text point in the text height (paper units).
class TDbPieceEntity : public TDbEntity
{
    ACRX_DECLARE_MEMBERS(TDbPieceEntity)
public:
    using Piece = std::pair<AcGePoint3d, AcGePoint3d>;

    const wchar_t* GetName() const { return m_sName.c_str(); }
    void SetName(const wchar_t* name) { m_sName = name ? name : L""; }
    AcGePoint3d GetTextPoint() const { return m_ptText; }
    void SetTextPoint(const AcGePoint3d& pt) { m_ptText = pt; }
    double GetTextHeight(int flag = 1) const { return ToWorld(m_dTextHeight, flag); }
    // Heights not above zero are refused.
    void SetTextHeight(double h, int flag = 1);

    const std::vector<Piece>& GetPieces() const { return m_pieces; }
    void AddPiece(const AcGePoint3d& from, const AcGePoint3d& to) { m_pieces.emplace_back(from, to); }

    // eInvalidExtents for an object with neither pieces nor name.
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    // One line per piece, then the name as a host text.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;

private:
    friend struct TEntityDecls2;
    std::wstring m_sName;
    AcGePoint3d m_ptText{0, 0, 0};
    double m_dTextHeight = 3.5; // paper units
    std::vector<Piece> m_pieces;
};

#define ZOR_PIECE_CLASS(NAME)                                                                                \
    class NAME : public TDbPieceEntity                                                                       \
    {                                                                                                        \
        ACRX_DECLARE_MEMBERS(NAME)                                                                           \
    }

ZOR_PIECE_CLASS(TDbColumn);      // "ZOR_COLUMN"
ZOR_PIECE_CLASS(TDbAxisLabel);   // "ZOR_AXIS_LABEL"
ZOR_PIECE_CLASS(TDbDimension);   // "ZOR_DIMENSION"
ZOR_PIECE_CLASS(TDbLineStair);   // "ZOR_LINESTAIR"
ZOR_PIECE_CLASS(TDbArcStair);    // "ZOR_ARCSTAIR"
ZOR_PIECE_CLASS(TDbRectStair);   // "ZOR_RECTSTAIR"
ZOR_PIECE_CLASS(TDbMVInsert);    // "ZOR_MVINSERT"
ZOR_PIECE_CLASS(TDbDrawingName); // "ZOR_DRAWINGNAME"
ZOR_PIECE_CLASS(TDbComposing);   // "ZOR_COMPOSING"
ZOR_PIECE_CLASS(TDbEquipDim);    // "ZOR_EQUIPDIM"

#undef ZOR_PIECE_CLASS

// ------------------------------------------------------------------ block insert

// The kernel's block reference: block (group 2, kept by name until the
// drawing can resolve it), position, scales and rotation.
class TDbBlockInsert : public TDbEntity
{
    ACRX_DECLARE_MEMBERS(TDbBlockInsert)
public:
    TDbBlockInsert() = default;

    AcDbObjectId GetBlockId() const;
    void SetBlockId(AcDbObjectId id) { m_block.setId(id); }
    std::wstring GetBlockName() const { return m_block.name(); }
    void SetBlockName(const wchar_t* name) { m_block.setName(name ? name : L""); }
    AcGePoint3d GetPosition() const { return m_ptPosition; }
    void SetPosition(const AcGePoint3d& pt) { m_ptPosition = pt; }
    AcGeScale3d GetScale() const { return AcGeScale3d(m_dScale[0], m_dScale[1], m_dScale[2]); }
    // A zero factor is refused (eInvalidInput).
    Acad::ErrorStatus SetScale(const AcGeScale3d& s);
    double GetRotation() const { return m_dRotation; }
    void SetRotation(double a) { m_dRotation = a; }

    // The host block reference in its place (null block when unresolved).
    AcDbBlockReference* ToHostInsert() const;

    // The block's transformed extents; eInvalidExtents when the block is
    // missing or empty.
    Acad::ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus transformBy(const AcGeMatrix3d& xform) override;
    // The block's entities placed in the world (as a host reference would
    // explode); eInvalidInput when the block cannot be found.
    Acad::ErrorStatus explode(AcDbVoidPtrArray& entitySet) const override;
    void zhostUsedRecords(std::vector<std::pair<zhost::SymbolRef::Table, std::wstring>>& out) const override;

private:
    friend struct TEntityDecls2;
    zhost::SymbolRef m_block{zhost::SymbolRef::kBlock};
    AcGePoint3d m_ptPosition{0, 0, 0};
    double m_dScale[3] = {1.0, 1.0, 1.0};
    double m_dRotation = 0.0;
};
