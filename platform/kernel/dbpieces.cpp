// The objects drawn as plain pieces and the kernel's block insert.
#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/entities.h"
#include "platform/kernel/kpieces.h"

#include <cmath>

// Two ways of drawing an object are kept here. The piece entities hold a list of point pairs and
// an optional name, and one base class measures, transforms and explodes them for all the derived
// types. The block insert holds only a block reference by name, a position, scales and a rotation,
// and hands the geometry to a temporary AcDbBlockReference. Its block id is looked up when needed,
// so the block must exist in the drawing used for the lookup before it can be measured or
// exploded.
ACRX_NO_CONS_DEFINE_MEMBERS(TDbPieceEntity, TDbEntity)
ACRX_DXF_DEFINE_MEMBERS(TDbColumn, TDbPieceEntity, L"ZOR_COLUMN")
ACRX_DXF_DEFINE_MEMBERS(TDbAxisLabel, TDbPieceEntity, L"ZOR_AXIS_LABEL")
ACRX_DXF_DEFINE_MEMBERS(TDbDimension, TDbPieceEntity, L"ZOR_DIMENSION")
ACRX_DXF_DEFINE_MEMBERS(TDbLineStair, TDbPieceEntity, L"ZOR_LINESTAIR")
ACRX_DXF_DEFINE_MEMBERS(TDbArcStair, TDbPieceEntity, L"ZOR_ARCSTAIR")
ACRX_DXF_DEFINE_MEMBERS(TDbRectStair, TDbPieceEntity, L"ZOR_RECTSTAIR")
ACRX_DXF_DEFINE_MEMBERS(TDbMVInsert, TDbPieceEntity, L"ZOR_MVINSERT")
ACRX_DXF_DEFINE_MEMBERS(TDbDrawingName, TDbPieceEntity, L"ZOR_DRAWINGNAME")
ACRX_DXF_DEFINE_MEMBERS(TDbComposing, TDbPieceEntity, L"ZOR_COMPOSING")
ACRX_DXF_DEFINE_MEMBERS(TDbEquipDim, TDbPieceEntity, L"ZOR_EQUIPDIM")
ACRX_DXF_DEFINE_MEMBERS(TDbBlockInsert, TDbEntity, L"ZOR_BLOCK_INSERT")

namespace
{
// An object not yet added to a drawing has no database of its own, so names are then resolved in
// the working one.
const AcDbDatabase* OwnOrWorking(const AcDbObject* o)
{
    return o->database() ? o->database() : acdbHostApplicationServices()->workingDatabase();
}
} // namespace

// ---------------------------------------------------------------- pieces

void TDbPieceEntity::SetTextHeight(double h, int flag)
{
    double v = ToPaper(h, flag);
    if (v > 0.0)
        m_dTextHeight = v;
}

Acad::ErrorStatus TDbPieceEntity::getGeomExtents(AcDbExtents& extents) const
{
    AcDbExtents box;
    for (const Piece& p : m_pieces)
    {
        box.addPoint(p.first);
        box.addPoint(p.second);
    }
    if (!m_sName.empty())
    {
        // the name's box: half a height per character is enough for picking
        box.addPoint(m_ptText);
        double h = GetTextHeight(0);
        // A name of 6 characters at height 3 gives a box 6 * 0.5 * 3 = 9 wide and 3 high, starting
        // at m_ptText.
        box.addPoint(m_ptText + AcGeVector3d(h * 0.5 * double(m_sName.size()), h, 0.0));
    }
    // With neither pieces nor a name the box has no points, so the call fails and leaves the
    // caller's extents as they were.
    if (m_pieces.empty() && m_sName.empty())
        return Acad::eInvalidExtents;
    extents = box;
    return Acad::eOk;
}

Acad::ErrorStatus TDbPieceEntity::transformBy(const AcGeMatrix3d& xform)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    for (Piece& p : m_pieces)
    {
        p.first = xform * p.first;
        p.second = xform * p.second;
    }
    AcGeVector3d x = xform * AcGeVector3d(1.0, 0.0, 0.0);
    // The text height follows the length in plan of the mapped x axis: a uniform scale of 2
    // doubles it, and a pure rotation about z gives 1 and leaves it alone. A factor of 0 is
    // skipped so that the height does not collapse.
    double factor = std::sqrt(x.x * x.x + x.y * x.y);
    if (factor > 0.0)
        m_dTextHeight *= factor;
    m_ptText = xform * m_ptText;
    return Acad::eOk;
}

Acad::ErrorStatus TDbPieceEntity::explode(AcDbVoidPtrArray& entitySet) const
{
    for (const Piece& p : m_pieces)
    {
        auto* line = new AcDbLine(p.first, p.second);
        line->setPropertiesFrom(this);
        entitySet.append(line);
    }
    if (!m_sName.empty())
    {
        auto* text = new AcDbText(m_ptText, m_sName.c_str(), AcDbObjectId(), GetTextHeight(0));
        text->setPropertiesFrom(this);
        entitySet.append(text);
    }
    return Acad::eOk;
}

// ---------------------------------------------------------------- block insert

AcDbObjectId TDbBlockInsert::GetBlockId() const
{
    return m_block.id(OwnOrWorking(this));
}

// A zero factor would flatten the block and leave a placement that cannot be inverted, so the
// scale is refused as a whole before any factor is stored.
Acad::ErrorStatus TDbBlockInsert::SetScale(const AcGeScale3d& s)
{
    if (s.sx == 0.0 || s.sy == 0.0 || s.sz == 0.0)
        return Acad::eInvalidInput;
    m_dScale[0] = s.sx;
    m_dScale[1] = s.sy;
    m_dScale[2] = s.sz;
    return Acad::eOk;
}

// The reference is newly allocated and belongs to the caller; getGeomExtents and explode both
// delete it after use.
AcDbBlockReference* TDbBlockInsert::ToHostInsert() const
{
    auto* ref = new AcDbBlockReference(m_ptPosition, GetBlockId());
    ref->setScaleFactors(GetScale());
    ref->setRotation(m_dRotation);
    ref->setPropertiesFrom(this);
    return ref;
}

Acad::ErrorStatus TDbBlockInsert::getGeomExtents(AcDbExtents& extents) const
{
    if (GetBlockId().isNull())
        return Acad::eInvalidExtents;
    AcDbBlockReference* ref = ToHostInsert();
    Acad::ErrorStatus es = ref->getGeomExtents(extents);
    delete ref;
    return es;
}

Acad::ErrorStatus TDbBlockInsert::transformBy(const AcGeMatrix3d& xform)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    // the host reference knows how a block placement maps under a matrix
    AcDbBlockReference ref(m_ptPosition, AcDbObjectId());
    // The temporary reference takes the current placement and no block, because only the placement
    // is mapped.
    ref.setScaleFactors(GetScale());
    ref.setRotation(m_dRotation);
    // The members are written only after the host accepts the matrix, so a refused transform
    // leaves the insert unchanged.
    if (Acad::ErrorStatus es = ref.transformBy(xform); es != Acad::eOk)
        return es;
    m_ptPosition = ref.position();
    AcGeScale3d s = ref.scaleFactors();
    m_dScale[0] = s.sx;
    m_dScale[1] = s.sy;
    m_dScale[2] = s.sz;
    m_dRotation = ref.rotation();
    return Acad::eOk;
}

Acad::ErrorStatus TDbBlockInsert::explode(AcDbVoidPtrArray& entitySet) const
{
    if (GetBlockId().isNull())
        return Acad::eInvalidInput;
    AcDbBlockReference* ref = ToHostInsert();
    // The host appends the block's parts to entitySet; the reference itself is not in the set, so
    // it is deleted here.
    Acad::ErrorStatus es = ref->explode(entitySet);
    delete ref;
    return es;
}

void TDbBlockInsert::zhostUsedRecords(
    std::vector<std::pair<zhost::SymbolRef::Table, std::wstring>>& out) const
{
    // The base class adds its own records first, and the block is added by table and name only if
    // one is set.
    TDbEntity::zhostUsedRecords(out);
    if (m_block.isSet())
        out.emplace_back(m_block.table(), m_block.name());
}
