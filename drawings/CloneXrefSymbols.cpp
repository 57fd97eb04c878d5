// Clones of entities seen through an external reference, and the blocks,
// layers and line types they use taken to records of the current drawing
// under their bare names ("X|WALL" -> "WALL").
#include "drawings/ExternRefClone.h"

#include "piping/BlockLookups.h"
#include "platform/host/database.h"
#include "platform/host/entities.h"
#include "platform/host/symtab.h"
#include "platform/kernel/kopenings.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/zorexport.h"
#include "platform/pipe/pipesymbols.h"

namespace
{
AcDbDatabase* WorkingDb()
{
    // May be null; the callers test it before use.
    return acdbHostApplicationServices()->workingDatabase();
}

// The maker's entities that draw with two block definitions.
bool IsTwoBlockPipeNode(const AcDbEntity* ent)
{
    // CloneEntity casts these statically to TDbPipeBlockNode, so a class added here must derive
    // from it.
    return ent->isKindOf(TDbPump::desc()) || ent->isKindOf(TDbPool::desc()) ||
           ent->isKindOf(TDbEquipment::desc());
}
} // namespace

// Cuts after the first separator: with "|", "A|B|C" gives "B|C". A name without the separator
// stays whole.
void CExternRefClone::StripXrefPrefix(CString& name, const wchar_t* separator)
{
    int at = name.Find(separator);
    if (at >= 0)
        name = name.Mid(at + static_cast<int>(wcslen(separator)));
}

CString CExternRefClone::GetLinetypeName(AcDbObjectId linetype)
{
    AcDbLinetypeTableRecord* rec = nullptr;
    if (acdbOpenObject(rec, linetype, AcDb::kForRead) != Acad::eOk)
        return CString();
    CString name(rec->name().c_str());
    rec->close();
    return name;
}

AcDbObjectId CExternRefClone::GetLocalLinetype(AcDbObjectId linetype)
{
    CString bare = GetLinetypeName(linetype);
    StripXrefPrefix(bare);
    AcDbObjectId id = ZorExport::GetLinetypeIdFromString(bare, nullptr);
    // When the bare name yields no line type, CONTINUOUS stands in, so the clone's dashes may be
    // lost but it does not point into the reference.
    if (id.isNull())
        id = ZorExport::GetLinetypeIdFromString(L"CONTINUOUS", nullptr);
    return id;
}

// Takes the full name, since a missing layer is modelled on the reference's own record. A layer
// already present under the bare name wins with its own colour and line type. The id is null when
// there is no working database, the source does not open or the new layer is not accepted.
AcDbObjectId CExternRefClone::GetLocalLayer(const CString& name)
{
    CString bare = name;
    StripXrefPrefix(bare);
    AcDbDatabase* db = WorkingDb();
    AcDbLayerTable* table = nullptr;
    if (!db || db->getLayerTable(table, AcDb::kForRead) != Acad::eOk)
        return AcDbObjectId();
    AcDbLayerTableIterator* it = nullptr;
    table->newIterator(it);
    // The iterator works on without the table, which must be free to be opened for write further
    // down.
    table->close();
    AcDbObjectId found;
    for (; it && !it->done() && found.isNull(); it->step())
    {
        AcDbLayerTableRecord* rec = nullptr;
        if (it->getRecord(rec, AcDb::kForRead) != Acad::eOk)
            continue;
        // Names are compared whole, so "X|WALL" in the same table does not pass for "WALL".
        if (bare.CompareNoCase(rec->name().c_str()) == 0)
            found = rec->objectId();
        rec->close();
    }
    delete it;
    if (!found.isNull())
        return found;

    TAcDbObjectPtr<AcDbLayerTableRecord> source(ZorExport::GetLayerIdFromString(name, nullptr),
                                                AcDb::kForRead);
    if (!source)
        return AcDbObjectId();
    auto* layer = new AcDbLayerTableRecord();
    layer->setName(bare);
    AcDbObjectId linetype = GetLocalLinetype(source->linetypeObjectId());
    layer->setLineWeight(source->lineWeight());
    layer->setColor(source->color());
    source.Close();
    if (db->getLayerTable(table, AcDb::kForWrite) != Acad::eOk)
    {
        delete layer;
        return AcDbObjectId();
    }
    Acad::ErrorStatus es = table->add(found, layer);
    table->close();
    if (es != Acad::eOk)
    {
        // A record the table refused still belongs to this function; once added it belongs to the
        // database and is closed, not deleted.
        delete layer;
        return AcDbObjectId();
    }
    if (!linetype.isNull())
        layer->setLinetypeObjectId(linetype);
    layer->close();
    return found;
}

// Copies a definition entity by entity under its bare name, calling itself for the blocks nested
// in it. A block the drawing already has under that name is used as it is, even if its content
// differs.
AcDbObjectId CExternRefClone::GetLocalBlock(const CString& name)
{
    CString bare = name;
    StripXrefPrefix(bare);
    AcDbObjectId local = GetBlkIdByName(bare);
    // Also what keeps a block nested in several places from being copied more than once.
    if (!local.isNull())
        return local;
    AcDbBlockTableRecord* source = nullptr;
    if (acdbOpenObject(source, GetBlkIdByName(name), AcDb::kForRead) != Acad::eOk)
        return AcDbObjectId();
    // The ids are gathered and the source closed first, so that it is not held open while nested
    // blocks are copied.
    std::vector<AcDbObjectId> entities;
    AcDbBlockTableRecordIterator* it = nullptr;
    source->newIterator(it, true, true);
    for (; it && !it->done(); it->step())
    {
        AcDbObjectId id;
        if (it->getEntityId(id) == Acad::eOk)
            entities.push_back(id);
    }
    delete it;
    AcGePoint3d origin = source->origin();
    source->close();

    // The definition goes into the table first: this host appends entities
    // only to a block of a database.
    AcDbDatabase* db = WorkingDb();
    AcDbBlockTable* table = nullptr;
    if (!db || db->getBlockTable(table, AcDb::kForWrite) != Acad::eOk)
        return AcDbObjectId();
    auto* block = new AcDbBlockTableRecord();
    block->setName(bare);
    block->setOrigin(origin);
    Acad::ErrorStatus es = table->add(local, block);
    table->close();
    if (es != Acad::eOk)
    {
        delete block;
        return AcDbObjectId();
    }
    block->close();

    // An entity that cannot be opened, copied or appended is left out and the rest still goes in;
    // the block's id is returned either way.
    for (const AcDbObjectId& id : entities)
    {
        AcDbEntity* ent = nullptr;
        if (acdbOpenObject(ent, id, AcDb::kForRead) != Acad::eOk)
            continue;
        AcDbEntity* copy = nullptr;
        if (auto* ref = AcDbBlockReference::cast(ent))
        {
            AcDbObjectId nested = GetLocalBlock(GetBlkNameById(ref->blockTableRecord()));
            // Without a local definition the nested reference is dropped, as it would otherwise
            // point back into the external reference.
            if (!nested.isNull())
            {
                auto* r = new AcDbBlockReference();
                r->setPosition(ref->position());
                r->setRotation(ref->rotation());
                r->setScaleFactors(ref->scaleFactors());
                // The full transform also carries what the three setters above do not, such as the
                // normal of a tilted reference.
                r->setBlockTransform(ref->blockTransform());
                r->setBlockTableRecord(nested);
                MapSymbols(ref, r);
                CloneAttributes(ref, r);
                copy = r;
            }
        }
        else
        {
            // Mapped as a clone of the command is, so that nothing made
            // here refers to a record of the reference.
            copy = CloneEntity(ent);
            // CloneEntity refuses an entity whose explosion holds block references. Inside a
            // definition it is kept as a plain clone with layer and line type mapped.
            if (!copy)
            {
                copy = AcDbEntity::cast(ent->clone());
                if (copy)
                    MapSymbols(ent, copy);
            }
        }
        ent->close();
        if (!copy)
            continue;
        // Opened anew for one append and closed again, so the block is not open while the next
        // entity's nested blocks are made.
        AcDbBlockTableRecord* target = nullptr;
        if (acdbOpenObject(target, local, AcDb::kForWrite) != Acad::eOk)
        {
            delete copy;
            continue;
        }
        if (target->appendAcDbEntity(copy) == Acad::eOk)
            copy->close();
        else
            delete copy;
        target->close();
    }
    return local;
}

// Explodes the entity and its pieces in turn until a block reference turns up or nothing more
// comes apart. An entity that does not explode, such as a line, gives false.
bool CExternRefClone::ContainsBlockReference(const AcDbEntity* ent)
{
    AcDbVoidPtrArray pieces;
    if (ent->explode(pieces) != Acad::eOk)
    {
        ZorExport::ReleaseEntSet(pieces);
        return false;
    }
    bool found = false;
    for (int i = 0; i < pieces.length() && !found; ++i)
    {
        auto* piece = AcDbEntity::cast(static_cast<AcRxObject*>(pieces[i]));
        if (!piece)
            continue;
        found = AcDbBlockReference::cast(piece) != nullptr || ContainsBlockReference(piece);
    }
    ZorExport::ReleaseEntSet(pieces);
    return found;
}

// A null id leaves the clone with the layer or line type it has. The true arguments pass the
// change on to sub-entities.
void CExternRefClone::MapSymbols(const AcDbEntity* source, AcDbEntity* clone)
{
    AcDbObjectId layer = GetLocalLayer(CString(source->layer().c_str()));
    if (!layer.isNull())
        clone->setLayer(layer, true);
    AcDbObjectId linetype = GetLocalLinetype(source->linetypeId());
    if (!linetype.isNull())
        clone->setLinetype(linetype, true);
}

void CExternRefClone::CloneAttributes(const AcDbBlockReference* source, AcDbBlockReference* clone)
{
    AcDbObjectIterator* it = source->attributeIterator();
    for (; it && !it->done(); it->step())
    {
        // A reference outside a database (a piece of an explode) holds its
        // attributes itself.
        AcDbObjectId id = it->objectId();
        const AcDbAttribute* attr = nullptr;
        AcDbAttribute* opened = nullptr;
        // An attribute without an id is borrowed from the iterator and must not be closed; one
        // with an id is opened here and closed at the end of the pass.
        if (id.isNull())
            attr = AcDbAttribute::cast(it->entity());
        else if (acdbOpenObject(opened, id, AcDb::kForRead) == Acad::eOk)
            attr = opened;
        AcDbAttribute* copy = attr ? AcDbAttribute::cast(attr->clone()) : nullptr;
        if (copy)
        {
            MapSymbols(attr, copy);
            // Once appended the copy belongs to the new reference; refused, it is deleted here.
            if (clone->appendAttribute(copy) != Acad::eOk)
                delete copy;
        }
        if (opened)
            opened->close();
    }
    delete it;
}

// Returns a new object outside a database that the caller must add or delete, or null when no
// faithful clone can be made. Entities that draw with blocks get the ids of local blocks, so the
// blocks are made first, through GetLocalBlock.
AcDbEntity* CExternRefClone::CloneEntity(const AcDbEntity* ent)
{
    if (!ent)
        return nullptr;
    AcDbEntity* clone = nullptr;
    if (auto* ref = AcDbBlockReference::cast(ent))
    {
        AcDbObjectId local = GetLocalBlock(GetBlkNameById(ref->blockTableRecord()));
        if (local.isNull())
            return nullptr;
        auto* r = new AcDbBlockReference();
        r->setBlockTableRecord(local);
        // A fresh reference has no transform yet, so this gives it the source's scale, rotation
        // and normal; setting the position afterwards fixes the insertion point to the source's
        // own.
        r->transformBy(ref->blockTransform());
        r->setPosition(ref->position());
        // The values the user saw stay with the clone.
        CloneAttributes(ref, r);
        clone = r;
    }
    else if (IsTwoBlockPipeNode(ent))
    {
        auto* node = static_cast<const TDbPipeBlockNode*>(ent);
        CString name1 = GetBlkNameById(node->GetBlockId());
        CString name2 = GetBlkNameById(node->GetSecondBlockId());
        AcDbObjectId local1 = GetLocalBlock(name1);
        AcDbObjectId local2 = GetLocalBlock(name2);
        // The plain clone still carries the block ids of its source, so both are replaced below.
        auto* copy = static_cast<TDbPipeBlockNode*>(AcDbEntity::cast(ent->clone()));
        if (!copy)
            return nullptr;
        copy->SetBlockId(local1);
        copy->SetSecondBlockId(local2);
        clone = copy;
    }
    else if (auto* opening = TDbOpening::cast(ent))
    {
        // Openings also draw with two blocks, under accessors of their own, and get the same
        // treatment.
        CString name1 = GetBlkNameById(opening->GetFirstBlockId());
        CString name2 = GetBlkNameById(opening->GetSecondBlockId());
        AcDbObjectId local1 = GetLocalBlock(name1);
        AcDbObjectId local2 = GetLocalBlock(name2);
        auto* copy = TDbOpening::cast(ent->clone());
        if (!copy)
            return nullptr;
        copy->SetFirstBlockId(local1);
        copy->SetSecondBlockId(local2);
        clone = copy;
    }
    else
    {
        // A plain clone would go on referring to blocks of the external reference, so such an
        // entity is refused.
        if (ContainsBlockReference(ent))
            return nullptr;
        clone = AcDbEntity::cast(ent->clone());
    }
    // For a block reference built anew this also supplies the layer and line type, which the code
    // above has not copied.
    if (clone)
        MapSymbols(ent, clone);
    return clone;
}
