// Write-blocking entities into a new drawing and cloning objects into
// another database, with the records they draw with.
#include "platform/host/database.h"
#include "platform/host/dbcopy.h"
#include "platform/host/dictionary.h"
#include "platform/host/entities.h"
#include "platform/host/entity.h"
#include "platform/host/idmapping.h"
#include "platform/host/symtab.h"

#include <algorithm>

using namespace zhost::dbcopy;

namespace
{
// The records a set of entities draws with, nested blocks followed down.
struct UsedRecords
{
    // Names are stored folded, and whoever tests against these sets must fold the name first, as
    // mergeDimStyles does.
    NameSet layers, linetypes, textStyles, dimStyles;
    std::vector<AcDbObjectId> blocks; // source block records, each once, users before the used
    void addEntity(AcDbDatabase* src, const AcDbEntity* e)
    {
        // Local to each call, because addBlock below comes back into this method for the entities
        // of nested blocks.
        std::vector<std::pair<zhost::SymbolRef::Table, std::wstring>> used;
        e->zhostUsedRecords(used);
        // Attributes are reached through their block reference, so their layers and text styles
        // would be missed without this step.
        if (auto* ref = AcDbBlockReference::cast(e))
            for (const AcDbObjectId& aid : ref->zhostAttributeIds())
                if (auto* a = AcDbEntity::cast(zhost::peekObject(aid)); a && !a->isErased())
                    a->zhostUsedRecords(used);
        for (const auto& [table, name] : used)
        {
            if (name.empty())
                continue;
            switch (table)
            {
            case zhost::SymbolRef::kLayer:
                // The layer's own linetype is looked up just once, when the layer is new to the
                // set. A layer that is not found keeps its name here but adds no linetype.
                if (layers.insert(zhost::foldName(name)).second)
                    if (auto* l = AcDbLayerTableRecord::cast(
                            zhost::peekObject(zhost::findSymbol(src, zhost::SymbolRef::kLayer, name))))
                        linetypes.insert(zhost::foldName(l->linetypeName()));
                break;
            case zhost::SymbolRef::kLinetype:
                linetypes.insert(zhost::foldName(name));
                break;
            case zhost::SymbolRef::kTextStyle:
                textStyles.insert(zhost::foldName(name));
                break;
            case zhost::SymbolRef::kDimStyle:
                dimStyles.insert(zhost::foldName(name));
                break;
            case zhost::SymbolRef::kBlock:
                // Goes down into the nested block, which calls addEntity for each of its live
                // entities.
                addBlock(src, zhost::findSymbol(src, zhost::SymbolRef::kBlock, name));
                break;
            }
        }
    }
    void addBlock(AcDbDatabase* src, AcDbObjectId id)
    {
        auto* b = AcDbBlockTableRecord::cast(zhost::peekObject(id));
        // Layouts are not brought over as blocks. The search keeps each block once however many
        // references lead to it.
        if (!b || b->isErased() || b->isLayout() ||
            std::find(blocks.begin(), blocks.end(), id) != blocks.end())
            return;
        // Must come before the walk over the entities: if A holds B and B refers back to A, the
        // search above then finds A and the recursion ends. It also puts users ahead of what they
        // use, here A, B.
        blocks.push_back(id);
        for (const AcDbObjectId& eid : b->zhostEntityIds())
            if (auto* e = AcDbEntity::cast(zhost::peekObject(eid)); e && !e->isErased())
                addEntity(src, e);
    }
};

// Dimension styles carry no references this stand-in follows, so the
// host's copy of a missing one serves.
void mergeDimStyles(AcDbDatabase* dst, AcDbDatabase* src, const NameSet& only)
{
    AcDbDimStyleTable* t = nullptr;
    // With no names wanted, the table is not even opened.
    if (only.empty() || dst->getSymbolTable(t, AcDb::kForWrite) != Acad::eOk)
        return;
    for (const AcDbObjectId& id : liveRecords<AcDbDimStyleTable>(src))
    {
        std::wstring n = zhost::symbolName(id);
        // A style that dst already has by this name is kept as it is.
        if (!only.count(zhost::foldName(n)) || !t->zhostFind(n).isNull())
            continue;
        AcDbSymbolTableRecord* s = nullptr;
        if (acdbOpenObject(s, id, AcDb::kForRead) != Acad::eOk)
            continue;
        // The clone holds its own data and belongs to no database, so the source can be closed at
        // once.
        auto* copy = AcDbSymbolTableRecord::cast(s->clone());
        s->close();
        // Once added, the record belongs to the table and is just closed; a refused one is still
        // ours to delete.
        if (copy && t->add(copy) == Acad::eOk)
            copy->close();
        else
            delete copy;
    }
    t->close();
}

// Brings the records and blocks of `used` into dst: blocks that dst has by
// name are kept, or emptied and filled anew when `replace`. The block map
// takes every source block to its counterpart; new pairs go to idMap.
Acad::ErrorStatus bringRecords(AcDbDatabase* dst, AcDbDatabase* src, const UsedRecords& used, bool replace,
                               IdMap& blocks, AcDbIdMapping* idMap)
{
    // The order matters: the text styles fill the map that the linetypes are then given, and
    // layers come after the linetypes they name.
    mergeRegApps(dst, src);
    IdMap styles;
    mergeTextStyles(dst, src, styles);
    mergeLinetypes(dst, src, styles, &used.linetypes);
    mergeLayers(dst, src, &used.layers);
    mergeDimStyles(dst, src, used.dimStyles);
    AcDbBlockTable* bt = nullptr;
    if (Acad::ErrorStatus es = dst->getBlockTable(bt, AcDb::kForWrite); es != Acad::eOk)
        return es;
    // Source and target records whose entities are copied in a second pass, after every block has
    // its counterpart.
    std::vector<std::pair<AcDbObjectId, AcDbObjectId>> fill;
    for (const AcDbObjectId& id : used.blocks)
    {
        AcDbBlockTableRecord* s = nullptr;
        if (acdbOpenObject(s, id, AcDb::kForRead) != Acad::eOk)
            continue;
        // An anonymous name such as *U1 can stand for different blocks in two drawings, so these
        // are not matched by name and get a new record each time.
        AcDbObjectId existing = s->isAnonymous() ? AcDbObjectId() : bt->zhostFind(s->name());
        if (!existing.isNull())
        {
            s->close();
            // Entered even when the block is kept, so that copied references to the source block
            // lead to the existing one.
            blocks[id] = existing;
            if (replace)
            {
                AcDbBlockTableRecord* d = nullptr;
                if (acdbOpenObject(d, existing, AcDb::kForWrite) == Acad::eOk)
                {
                    for (const AcDbObjectId& eid : d->zhostEntityIds())
                    {
                        AcDbEntity* e = nullptr;
                        if (!eid.isErased() && acdbOpenObject(e, eid, AcDb::kForWrite) == Acad::eOk)
                        {
                            // Erased entities stay in the record's list with their flag set; the
                            // new ones are added in the second pass.
                            e->erase();
                            e->close();
                        }
                    }
                    d->close();
                }
                fill.emplace_back(id, existing);
            }
            if (idMap)
                idMap->assign(AcDbIdPair(id, existing, replace));
            continue;
        }
        auto* rec = new AcDbBlockTableRecord();
        // Anonymous blocks take the next free number of their kind.
        rec->zhostSetNameRaw(s->isAnonymous() && s->name().size() >= 2 ? s->name().substr(0, 2) : s->name());
        rec->setOrigin(s->origin());
        rec->setComments(s->comments().c_str());
        // Takes out the bits 4, 8, 16 and 32 and lets the others through: flags of 6 become 2.
        rec->setBlockFlags(s->blockFlags() & ~(4 | 8 | 16 | 32));
        rec->setExplodable(s->explodable());
        rec->setBlockInsertUnits(s->blockInsertUnits());
        s->close();
        AcDbObjectId made;
        if (bt->add(made, rec) != Acad::eOk)
        {
            // The table did not take the record, so it is deleted here. The block then has no
            // entry in the map.
            delete rec;
            continue;
        }
        rec->close();
        blocks[id] = made;
        fill.emplace_back(id, made);
        if (idMap)
            idMap->assign(AcDbIdPair(id, made, true));
    }
    bt->close();
    // Waits until the map is complete. With A ahead of B in the list and A holding a reference to
    // B, copying A's entities in the loop above would find no counterpart for B yet.
    for (const auto& [from, to] : fill)
        copyEntities(from, to, blocks);
    return Acad::eOk;
}

// Copies entities into a block record of dst, the pairs into idMap.
Acad::ErrorStatus copyInto(AcDbBlockTableRecord* d, const std::vector<AcDbObjectId>& ids, const IdMap& blocks,
                           const AcGeMatrix3d* xform, AcDbIdMapping* idMap)
{
    // The caller has d open for write and closes it. The first failure stops the loop, and copies
    // made before it stay in d.
    for (const AcDbObjectId& id : ids)
    {
        AcDbEntity* e = nullptr;
        if (Acad::ErrorStatus es = acdbOpenObject(e, id, AcDb::kForRead); es != Acad::eOk)
            return es;
        AcDbObjectId made = copyEntity(e, d, blocks, xform);
        e->close();
        if (made.isNull())
            return Acad::eInvalidInput;
        // The fourth argument marks the pair as one the caller asked for, unlike the blocks that
        // came along as dependencies.
        if (idMap)
            idMap->assign(AcDbIdPair(id, made, true, true));
    }
    return Acad::eOk;
}

// The ids as entities of db, each once, in order: eOk, or why not.
Acad::ErrorStatus checkEntities(AcDbDatabase* db, const AcDbObjectIdArray& ids,
                                std::vector<AcDbObjectId>& out)
{
    for (int i = 0; i < ids.length(); ++i)
    {
        // The tests go from the id to the object, since each relies on the one before: the
        // database of a null id means nothing, and the class can be asked just of an object that
        // is there.
        const AcDbObjectId& id = ids[i];
        if (id.isNull())
            return Acad::eNullObjectId;
        if (id.database() != db)
            return Acad::eWrongDatabase;
        AcDbObject* o = zhost::peekObject(id);
        if (!o || o->isErased())
            return Acad::eWasErased;
        if (!AcDbEntity::cast(o))
            return Acad::eIllegalEntityType;
        // A repeated id is passed over without an error: a, b, a gives a, b.
        if (std::find(out.begin(), out.end(), id) == out.end())
            out.push_back(id);
    }
    return Acad::eOk;
}
} // namespace

Acad::ErrorStatus AcDbDatabase::wblock(AcDbDatabase*& outDb, const AcDbObjectIdArray& ids,
                                       const AcGePoint3d& base)
{
    // Stays null on every failure, so the caller has nothing to free unless eOk comes back.
    outDb = nullptr;
    if (ids.length() == 0)
        return Acad::eInvalidInput;
    std::vector<AcDbObjectId> entities;
    if (Acad::ErrorStatus es = checkEntities(this, ids, entities); es != Acad::eOk)
        return es;
    UsedRecords used;
    // Reads the entities without opening them, so it works even while the caller holds some of
    // them open. The copying later does open each for read and can fail there.
    for (const AcDbObjectId& id : entities)
        used.addEntity(this, AcDbEntity::cast(zhost::peekObject(id)));
    // Held by the smart pointer until the end, so each early return below also destroys the
    // half-built drawing.
    auto db = std::make_unique<AcDbDatabase>(true, true);
    IdMap blocks;
    // Must precede the entity copies, which need the block map it fills. No pairs are kept, as
    // this form of the call has no id mapping to report to.
    if (Acad::ErrorStatus es = bringRecords(db.get(), this, used, false, blocks, nullptr); es != Acad::eOk)
        return es;
    // Moves the base point to the origin: with a base of (10, 5, 0), a point at (12, 5, 0) lands
    // on (2, 0, 0).
    const AcGeMatrix3d move = AcGeMatrix3d::translation(AcGePoint3d::kOrigin - base);
    const bool moved = base != AcGePoint3d::kOrigin;
    AcDbBlockTableRecord* ms = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite); es != Acad::eOk)
        return es;
    Acad::ErrorStatus es = copyInto(ms, entities, blocks, moved ? &move : nullptr, nullptr);
    // Closed before the status is looked at, so the record does not stay open when the copying
    // failed.
    ms->close();
    if (es != Acad::eOk)
        return es;
    outDb = db.release();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::wblockCloneObjects(const AcDbObjectIdArray& ids, AcDbObjectId owner,
                                                   AcDbIdMapping& idMap, AcDb::DuplicateRecordCloning drc,
                                                   bool)
{
    AcDbDatabase* dst = owner.database();
    AcDbObject* ownerObj = zhost::peekObject(owner);
    if (!dst || !ownerObj)
        return Acad::eNullObjectId;
    // Cloning within one database is refused; the source and the target must differ.
    if (dst == this)
        return Acad::eSelfReference;
    // Comes before any pair is assigned, and ties the mapping to both databases and the cloning
    // mode.
    idMap.zhostStart(this, dst, drc);
    // Every other mode keeps what the target already has under the same name.
    const bool replace = drc == AcDb::kDrcReplace;
    UsedRecords used;
    // The requested ids sorted by kind. This loop reads the source alone, so a bad id is refused
    // before anything is written to the target.
    std::vector<AcDbObjectId> entities, blocks, objects;
    for (int i = 0; i < ids.length(); ++i)
    {
        AcDbObject* o = zhost::peekObject(ids[i]);
        if (!o || ids[i].database() != this)
            return Acad::eWrongDatabase;
        if (o->isErased())
            return Acad::eWasErased;
        if (auto* e = AcDbEntity::cast(o))
        {
            entities.push_back(ids[i]);
            used.addEntity(this, e);
        }
        else if (AcDbBlockTableRecord::cast(o))
        {
            blocks.push_back(ids[i]);
            // Puts the block among the used records, so bringRecords copies it. The separate list
            // serves to mark it later as asked for.
            used.addBlock(this, ids[i]);
        }
        else
            objects.push_back(ids[i]);
    }
    // Each kind of object has its kind of owner.
    auto* ownerBtr = AcDbBlockTableRecord::cast(ownerObj);
    auto* ownerDict = AcDbDictionary::cast(ownerObj);
    // The owner has one class, so a request that mixes kinds is refused: entities together with
    // dictionary objects cannot both be satisfied by one owner.
    if ((!entities.empty() && !ownerBtr) || (!blocks.empty() && !AcDbBlockTable::cast(ownerObj)) ||
        (!objects.empty() && !ownerDict))
        return Acad::eWrongObjectType;
    IdMap blockMap;
    if (Acad::ErrorStatus es = bringRecords(dst, this, used, replace, blockMap, &idMap); es != Acad::eOk)
        return es;
    for (const AcDbObjectId& b : blocks)
    {
        AcDbIdPair pair(b, AcDbObjectId(), false);
        // bringRecords has entered these blocks as dependencies; the pair is entered again as
        // requested, with its value and cloned state kept. Blocks without a pair, such as layouts,
        // are passed over.
        if (idMap.compute(pair))
            idMap.assign(AcDbIdPair(b, pair.value(), pair.isCloned(), true));
    }
    if (!entities.empty())
    {
        AcDbBlockTableRecord* d = nullptr;
        if (Acad::ErrorStatus es = acdbOpenObject(d, owner, AcDb::kForWrite); es != Acad::eOk)
            return es;
        // No transform here: the entities keep their coordinates.
        Acad::ErrorStatus es = copyInto(d, entities, blockMap, nullptr, &idMap);
        d->close();
        if (es != Acad::eOk)
            return es;
    }
    if (!objects.empty())
    {
        // An object goes under the name it has in its own dictionary.
        AcDbDictionary* d = nullptr;
        if (Acad::ErrorStatus es = acdbOpenObject(d, owner, AcDb::kForWrite); es != Acad::eOk)
            return es;
        for (const AcDbObjectId& id : objects)
        {
            std::wstring name;
            if (auto* from = AcDbDictionary::cast(zhost::peekObject(zhost::peekObject(id)->ownerId())))
                from->nameAt(id, name);
            AcDbObjectId existing;
            // An object without a name in its old dictionary is skipped and leaves no pair,
            // because existing is still null. One whose name is taken is mapped to the present
            // entry as not cloned, unless replacing.
            if (name.empty() || (d->getAt(name.c_str(), existing) == Acad::eOk && !replace))
            {
                if (!existing.isNull())
                    idMap.assign(AcDbIdPair(id, existing, false, true));
                continue;
            }
            AcDbObject* src = nullptr;
            if (acdbOpenObject(src, id, AcDb::kForRead) != Acad::eOk)
                continue;
            auto* copy = AcDbObject::cast(src->clone());
            src->close();
            AcDbObjectId made;
            // On success the dictionary has taken the copy and it is closed; otherwise it is still
            // ours and is deleted.
            if (copy && d->setAt(name.c_str(), copy, made) == Acad::eOk)
            {
                copy->close();
                idMap.assign(AcDbIdPair(id, made, true, true));
            }
            else
                delete copy;
        }
        d->close();
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbIdMapping::assign(const AcDbIdPair& pair)
{
    // Holds one pair per key: a second assignment overwrites the first in place.
    // wblockCloneObjects relies on this to turn a dependency's pair into a requested one.
    for (AcDbIdPair& p : m_pairs)
        if (p.key() == pair.key())
        {
            p = pair;
            return Acad::eOk;
        }
    m_pairs.push_back(pair);
    return Acad::eOk;
}

// The key in the given pair is the question, and the whole stored pair is the answer. When nothing
// matches, the given pair is left untouched.
bool AcDbIdMapping::compute(AcDbIdPair& pair) const
{
    for (const AcDbIdPair& p : m_pairs)
        if (p.key() == pair.key())
        {
            pair = p;
            return true;
        }
    return false;
}
