/*
 * Holds one reference to a named block from its making outside the drawing to its insertion. The
 * constructor looks up the definition, keeps its id and an iterator over it, and builds and
 * measures the reference; without a reference the other methods return early. Insert posts the
 * reference and records its id, and the overload taking a flag also gives it attributes through
 * InitAttr. Free closes or deletes what is held. GetAttPos stands apart and reads an attribute's
 * place from a block definition.
 */
#include "toolkit/CBlock.h"

#include "platform/host/database.h"
#include "platform/host/entities.h"
#include "platform/host/extents.h"
#include "platform/host/symtab.h"
#include "platform/kernel/zorexport.h"
#include "toolkit/DbHelpers.h"

#include <cwchar>
#include <string>
#include <utility>

namespace
{
AcDbDatabase* WorkingDb()
{
    return acdbHostApplicationServices()->workingDatabase();
}

// Whether a nested reference shows the block of exactly that name.
bool ShowsBlock(const AcDbBlockReference* ref, const wchar_t* name)
{
    AcDbBlockTableRecord* rec = nullptr;
    if (acdbOpenObject(rec, ref->blockTableRecord(), AcDb::kForRead) != Acad::eOk)
        return false;
    // The name points into the record, so it is compared before the record is closed. The
    // comparison minds case.
    const wchar_t* recName = nullptr;
    bool same = rec->getName(recName) == Acad::eOk && recName && wcscmp(recName, name) == 0;
    rec->close();
    return same;
}
} // namespace

CBlock::CBlock(const wchar_t* name, TADSGePoint3d pt, double scale, double rotation, const wchar_t* layer)
{
    if (!name || !*name)
        return;
    InitBlock(name);

    AcDbDatabase* db = WorkingDb();
    AcDbBlockTable* table = nullptr;
    if (!db || db->getBlockTable(table, AcDb::kForRead) != Acad::eOk)
        return;
    AcDbBlockTableRecord* rec = nullptr;
    if (table->getAt(name, rec, AcDb::kForRead) != Acad::eOk || !rec)
    {
        table->close();
        return;
    }
    m_idRecord = rec->objectId();
    // The iterator is kept for GetLinkPt, which rewinds it and opens the record again by
    // m_idRecord.
    rec->newIterator(m_pIter, true, true);
    rec->close();
    table->close();

    m_pBlkRef = new AcDbBlockReference();
    m_pBlkRef->setBlockTableRecord(m_idRecord);
    m_pBlkRef->setRotation(rotation);
    m_pBlkRef->setPosition(pt);
    m_pBlkRef->setScaleFactors(AcGeScale3d(scale, scale, scale));
    if (layer && *layer)
    {
        // The layer has to exist before the reference can be put on it.
        InitLayer(layer, 1);
        m_pBlkRef->setLayer(layer);
    }

    RefreshExtents();
    // This is the size of the scaled and turned reference: a 10 by 5 block at scale 100, turned 90
    // degrees, is 500 wide and 1000 high. Insert and TransformBy refresh the corners but leave
    // these two as they are.
    m_dWidth = m_ptMax.x - m_ptMin.x;
    if (m_dWidth < 0)
        m_dWidth = -m_dWidth;
    m_dHeight = m_ptMax.y - m_ptMin.y;
    if (m_dHeight < 0)
        m_dHeight = -m_dHeight;
}

// Leaving null pointers behind keeps one owner for the reference and the iterator, so the
// destructor of the moved-from object frees nothing.
CBlock::CBlock(CBlock&& other) noexcept
    : m_dWidth(other.m_dWidth), m_dHeight(other.m_dHeight), m_ptMax(other.m_ptMax), m_ptMin(other.m_ptMin),
      m_pBlkRef(std::exchange(other.m_pBlkRef, nullptr)), m_pIter(std::exchange(other.m_pIter, nullptr)),
      m_idBlock(other.m_idBlock), m_idRecord(other.m_idRecord)
{
}

CBlock& CBlock::operator=(CBlock&& other) noexcept
{
    if (this == &other)
        return *this;
    Free();
    m_dWidth = other.m_dWidth;
    m_dHeight = other.m_dHeight;
    m_ptMax = other.m_ptMax;
    m_ptMin = other.m_ptMin;
    m_pBlkRef = std::exchange(other.m_pBlkRef, nullptr);
    m_pIter = std::exchange(other.m_pIter, nullptr);
    m_idBlock = other.m_idBlock;
    m_idRecord = other.m_idRecord;
    return *this;
}

CBlock::~CBlock()
{
    Free();
}

// A null object id means the reference was not posted or posting failed. Both pointers are set to
// null, so a second call, such as the destructor's after Insert with close set, does nothing.
void CBlock::Free()
{
    if (m_pBlkRef)
    {
        // A reference that never reached the drawing is ours alone.
        if (m_pBlkRef->objectId().isNull())
            delete m_pBlkRef;
        else
            m_pBlkRef->close();
        m_pBlkRef = nullptr;
    }
    delete m_pIter;
    m_pIter = nullptr;
}

void CBlock::RefreshExtents()
{
    if (!m_pBlkRef)
        return;
    AcDbExtents ext;
    if (m_pBlkRef->getGeomExtents(ext) != Acad::eOk)
        return;
    m_ptMax = ext.maxPoint();
    m_ptMin = ext.minPoint();
}

// Moves the reference before posting it and creates no attributes; the reference stays held until
// Free.
void CBlock::Insert(TADSGePoint3d pt)
{
    if (!m_pBlkRef)
        return;
    m_pBlkRef->setPosition(pt);
    if (PostToDb(m_pBlkRef, 0) == Acad::eOk)
        m_idBlock = m_pBlkRef->objectId();
    RefreshExtents();
}

// Posts the reference at the position it already has. InitAttr comes after posting because it
// needs the reference to have an object id. If posting fails, Free finds a null id and deletes the
// reference.
void CBlock::Insert(int close)
{
    if (!m_pBlkRef)
        return;
    if (PostToDb(m_pBlkRef, 0) == Acad::eOk)
    {
        m_idBlock = m_pBlkRef->objectId();
        InitAttr();
    }
    RefreshExtents();
    if (close)
        Free();
}

void CBlock::InitAttr()
{
    if (!m_pBlkRef || m_pBlkRef->objectId().isNull())
        return;
    AcDbBlockTableRecord* rec = nullptr;
    if (acdbOpenObject(rec, m_idRecord, AcDb::kForRead) != Acad::eOk)
        return;
    AcDbBlockTableRecordIterator* it = nullptr;
    rec->newIterator(it, true, true);
    const AcGeMatrix3d xform = m_pBlkRef->blockTransform();
    for (; it && !it->done(); it->step())
    {
        AcDbEntity* ent = nullptr;
        if (it->getEntity(ent, AcDb::kForRead) != Acad::eOk)
            continue;
        if (AcDbAttributeDefinition* def = AcDbAttributeDefinition::cast(ent))
        {
            auto* attr = new AcDbAttribute();
            attr->setPropertiesFrom(def, true);
            attr->setInvisible(def->isInvisible());
            // The definition's point is in block coordinates. With the block's base point at the
            // origin and the reference at (1000, 500), scale 100 and no rotation, (10, 0) lands at
            // (2000, 500). The height is scaled in the same way by the X factor, from 3 to 300.
            AcGePoint3d p = def->position();
            p.transformBy(xform);
            attr->setTextStyle(def->textStyle());
            attr->setWidthFactor(def->widthFactor());
            attr->setPosition(p);
            attr->setAlignmentPoint(p);
            attr->setRotation(m_pBlkRef->rotation());
            attr->setHorizontalMode(def->horizontalMode());
            attr->setVerticalMode(def->verticalMode());
            attr->setHeight(def->height() * m_pBlkRef->scaleFactors().sx);
            attr->setTag(def->tagConst());
            attr->setFieldLength(def->fieldLength());
            attr->setTextString(def->textStringConst());
            // Success hands the attribute to the drawing, so it is closed; on failure it still
            // belongs to this code and is deleted.
            if (m_pBlkRef->appendAttribute(attr) == Acad::eOk)
            {
                attr->setPosition(p);
                attr->setAlignmentPoint(p);
                attr->close();
            }
            else
                delete attr;
        }
        ent->close();
    }
    delete it;
    rec->close();
}

void CBlock::TransformBy(const AcGeMatrix3d& xform)
{
    if (!m_pBlkRef)
        return;
    m_pBlkRef->transformBy(xform);
    RefreshExtents();
}

void CBlock::SetScaleFactors(AcGeScale3d scale)
{
    if (m_pBlkRef)
        m_pBlkRef->setScaleFactors(scale);
}

void CBlock::GetLinkPt(TADSGePointList& points)
{
    if (!m_pBlkRef || !m_pIter)
        return;
    AcDbBlockTableRecord* rec = nullptr;
    if (acdbOpenObject(rec, m_idRecord, AcDb::kForRead) != Acad::eOk)
        return;
    const AcGeMatrix3d xform = m_pBlkRef->blockTransform();
    // Rewinding lets the method be called again on the one iterator. Points are added after those
    // already in the caller's list.
    for (m_pIter->start(true, true); !m_pIter->done(); m_pIter->step())
    {
        AcDbEntity* ent = nullptr;
        if (m_pIter->getEntity(ent, AcDb::kForRead) != Acad::eOk)
            continue;
        if (const AcDbBlockReference* nested = AcDbBlockReference::cast(ent);
            nested && ShowsBlock(nested, L"_LINKPT1"))
        {
            // The nested position is in block coordinates; the transform gives the link point for
            // the reference's present place, scale and rotation.
            AcGePoint3d p = nested->position();
            p.transformBy(xform);
            points.Append(TADSGePoint3d(p));
        }
        ent->close();
    }
    rec->close();
}

TADSGePoint3d CBlock::GetInsPt()
{
    if (!m_pBlkRef)
        return TADSGePoint3d();
    return TADSGePoint3d(m_pBlkRef->position());
}

void GetAttPos(TEntitySet blk, const wchar_t* tag, AcGePoint3d& pos)
{
    if (!tag)
        return;
    // Group 2 of a block reference is its block name. On this and the other early returns, and
    // when no tag matches, pos stays as the caller gave it.
    wchar_t name[256] = {};
    if (!blk.GetData(2, name, 256) || !*name)
        return;
    AcDbDatabase* db = WorkingDb();
    AcDbBlockTable* table = nullptr;
    if (!db || db->getBlockTable(table, AcDb::kForRead) != Acad::eOk)
        return;
    AcDbBlockTableRecord* rec = nullptr;
    Acad::ErrorStatus es = table->getAt(name, rec, AcDb::kForRead);
    table->close();
    if (es != Acad::eOk || !rec)
        return;
    AcDbBlockTableRecordIterator* it = nullptr;
    rec->newIterator(it, true, true);
    for (; it && !it->done(); it->step())
    {
        AcDbEntity* ent = nullptr;
        if (it->getEntity(ent, AcDb::kForRead) != Acad::eOk)
            continue;
        const AcDbAttributeDefinition* def = AcDbAttributeDefinition::cast(ent);
        bool found = def && wcscmp(def->tagConst(), tag) == 0;
        // The point is left in block coordinates: the position, scale and rotation of the
        // reference are not applied. The first definition with exactly this tag, case included,
        // ends the walk.
        if (found)
            pos = def->alignmentPoint();
        ent->close();
        if (found)
            break;
    }
    delete it;
    rec->close();
}
