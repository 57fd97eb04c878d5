// Inserting a side database into a drawing as a block.
#include "platform/host/database.h"
#include "platform/host/dbcopy.h"
#include "platform/host/entities.h"
#include "platform/host/entity.h"
#include "platform/host/symtab.h"
#include "platform/host/xref.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace zhost::dbcopy
{
// Opens through the base record class, so it works for the records of every symbol table. An empty
// result means either an unnamed record or one that could not be opened.
std::wstring recordName(AcDbObjectId id)
{
    AcDbSymbolTableRecord* rec = nullptr;
    if (acdbOpenObject(rec, id, AcDb::kForRead) != Acad::eOk)
        return std::wstring();
    std::wstring n = rec->name();
    rec->close();
    return n;
}

// The destination table stays open for the whole loop, so a name added in one pass is found in the
// next and is not added twice.
void mergeRegApps(AcDbDatabase* dst, AcDbDatabase* src)
{
    AcDbRegAppTable* t = nullptr;
    if (dst->getSymbolTable(t, AcDb::kForWrite) != Acad::eOk)
        return;
    for (const AcDbObjectId& id : liveRecords<AcDbRegAppTable>(src))
    {
        std::wstring n = recordName(id);
        // Skips unreadable and unnamed records along with the names dst already has.
        if (n.empty() || !t->zhostFind(n).isNull())
            continue;
        auto* rec = new AcDbRegAppTableRecord();
        // The order of the two tests matters: a refused name never reaches the table. Until add
        // succeeds the record belongs to this function and must be deleted; afterwards it belongs
        // to the database and is only closed.
        if (rec->setName(n.c_str()) == Acad::eOk && t->add(rec) == Acad::eOk)
            rec->close();
        else
            delete rec;
    }
    t->close();
}

// Text styles by name; unnamed shape-file entries by their file. The map
// takes every source style to the destination's.
void mergeTextStyles(AcDbDatabase* dst, AcDbDatabase* src, IdMap& map)
{
    AcDbTextStyleTable* t = nullptr;
    if (dst->getSymbolTable(t, AcDb::kForWrite) != Acad::eOk)
        return;
    // The source ids are a snapshot, and the source table is closed again before the first style
    // is opened.
    for (const AcDbObjectId& id : liveRecords<AcDbTextStyleTable>(src))
    {
        AcDbTextStyleTableRecord* s = nullptr;
        if (acdbOpenObject(s, id, AcDb::kForRead) != Acad::eOk)
            continue;
        AcDbObjectId found;
        if (!s->name().empty())
            found = t->zhostFind(s->name());
        else
            for (const AcDbObjectId& d : t->zhostRecordIds())
            {
                AcDbTextStyleTableRecord* r = nullptr;
                if (d.isErased() || acdbOpenObject(r, d, AcDb::kForRead) != Acad::eOk)
                    continue;
                // An unnamed entry matches only another unnamed one with the same shape-file flag
                // and the same folded file name.
                bool same = r->name().empty() && r->isShapeFile() == s->isShapeFile() &&
                            zhost::foldName(r->fileName()) == zhost::foldName(s->fileName());
                r->close();
                if (same)
                {
                    found = d;
                    break;
                }
            }
        if (found.isNull())
        {
            // Styles carry no references, so the host's copy serves.
            if (auto* copy = AcDbTextStyleTableRecord::cast(s->clone()))
            {
                if (t->add(found, copy) == Acad::eOk)
                    copy->close();
                else
                {
                    delete copy;
                    // Clears whatever add may have left in found, so a style that was not added
                    // gets no map entry.
                    found = AcDbObjectId();
                }
            }
        }
        s->close();
        // Runs for matched and for copied styles alike. A style missing from the map ends as a
        // null style in newLinetypeLike.
        if (!found.isNull())
            map[id] = found;
    }
    t->close();
}

// The caller owns the result: it must add it to a table and close it, or delete it.
AcDbLinetypeTableRecord* newLinetypeLike(const AcDbLinetypeTableRecord* s, const std::wstring& name,
                                         const IdMap& styles)
{
    auto* rec = new AcDbLinetypeTableRecord();
    if (rec->setName(name.c_str()) != Acad::eOk)
    {
        delete rec;
        return nullptr;
    }
    rec->setComments(s->comments().c_str());
    rec->setPatternLength(s->patternLength());
    rec->setIsScaledToFit(s->isScaledToFit());
    // The dashes are copied whole and their style ids then replaced in place, because the copied
    // ids still name records of the source database.
    rec->zhostDashes() = s->dashes();
    for (AcDbLinetypeTableRecord::Dash& d : rec->zhostDashes())
    {
        auto it = styles.find(d.style);
        // A style without a counterpart becomes null rather than keeping an id of another
        // database. A dash that had no style stays that way.
        d.style = it != styles.end() ? it->second : AcDbObjectId();
    }
    return rec;
}

AcDbLayerTableRecord* newLayerLike(const AcDbLayerTableRecord* s, const std::wstring& name)
{
    // Built afresh rather than copied: a layer refers to its line type and
    // plot style by id, which must be the new drawing's.
    auto* rec = new AcDbLayerTableRecord();
    if (rec->setName(name.c_str()) != Acad::eOk)
    {
        delete rec;
        return nullptr;
    }
    // Only plain values are carried over here. The line type and the description are left to
    // mergeLayers, and the plot style stays as the new record has it.
    rec->setColor(s->color());
    rec->setIsOff(s->isOff());
    rec->setIsFrozen(s->isFrozen());
    rec->setIsLocked(s->isLocked());
    rec->setVPDFLT(s->VPDFLT());
    rec->setIsPlottable(s->isPlottable());
    rec->setLineWeight(s->lineWeight());
    return rec;
}

// Needs the map filled by mergeTextStyles. A null only takes every line type.
void mergeLinetypes(AcDbDatabase* dst, AcDbDatabase* src, const IdMap& styles, const NameSet* only)
{
    AcDbLinetypeTable* t = nullptr;
    if (dst->getSymbolTable(t, AcDb::kForWrite) != Acad::eOk)
        return;
    for (const AcDbObjectId& id : liveRecords<AcDbLinetypeTable>(src))
    {
        // The set holds folded names, so the record's name is folded before the lookup.
        if (only && !only->count(zhost::foldName(zhost::symbolName(id))))
            continue;
        AcDbLinetypeTableRecord* s = nullptr;
        if (acdbOpenObject(s, id, AcDb::kForRead) != Acad::eOk)
            continue;
        if (t->zhostFind(s->name()).isNull())
        {
            AcDbLinetypeTableRecord* rec = newLinetypeLike(s, s->name(), styles);
            // A null rec makes ok false without calling add, and the delete below is harmless on
            // null.
            bool ok = rec && t->add(rec) == Acad::eOk;
            if (ok)
                rec->close();
            else
                delete rec;
        }
        s->close();
    }
    t->close();
}

// A layer dst already has is left untouched, even when its colour or line type differs from the
// source's.
void mergeLayers(AcDbDatabase* dst, AcDbDatabase* src, const NameSet* only)
{
    AcDbLayerTable* t = nullptr;
    if (dst->getSymbolTable(t, AcDb::kForWrite) != Acad::eOk)
        return;
    for (const AcDbObjectId& id : liveRecords<AcDbLayerTable>(src))
    {
        if (only && !only->count(zhost::foldName(zhost::symbolName(id))))
            continue;
        AcDbLayerTableRecord* s = nullptr;
        if (acdbOpenObject(s, id, AcDb::kForRead) != Acad::eOk)
            continue;
        if (t->zhostFind(s->name()).isNull())
        {
            AcDbLayerTableRecord* rec = newLayerLike(s, s->name());
            bool ok = rec != nullptr;
            if (ok)
            {
                // The line type travels as a name because the source's id means nothing in dst.
                // insert runs mergeLinetypes first, so that dst has line types under these names.
                rec->zhostSetLinetypeName(s->linetypeName());
                std::wstring text = s->description();
                ok = t->add(rec) == Acad::eOk;
                // The description is set only after the record has joined the table.
                if (ok && !text.empty())
                    rec->setDescription(text.c_str());
            }
            if (ok)
                rec->close();
            else
                delete rec;
        }
        s->close();
    }
    t->close();
}

// A free block name: the name itself, else name$1, name$2 ...
std::wstring freeBlockName(AcDbBlockTable* t, const std::wstring& name)
{
    // With DOOR and DOOR$1 taken the result is DOOR$2. The name is not reserved: the caller must
    // add its block before asking for another, or it may get the same name again.
    if (t->zhostFind(name).isNull())
        return name;
    for (int n = 1;; ++n)
    {
        std::wstring candidate = name + L"$" + std::to_wstring(n);
        if (t->zhostFind(candidate).isNull())
            return candidate;
    }
}

// Copies one entity (open for read) into a destination block (open for
// write), its attributes with it; references to source blocks are pointed
// at their copies. The copy's id, null when it could not be made.
AcDbObjectId copyEntity(const AcDbEntity* e, AcDbBlockTableRecord* d, const IdMap& blocks,
                        const AcGeMatrix3d* xform)
{
    AcDbEntity* copy = AcDbEntity::cast(e->clone());
    if (!copy)
        return AcDbObjectId();
    // ref points at the source entity and only tells the kind and the old block id; all changes go
    // to copy.
    auto* ref = AcDbBlockReference::cast(e);
    if (ref)
    {
        // The block id is exchanged before the copy is appended, so the destination block receives
        // a reference that already names the new block.
        auto it = blocks.find(ref->blockTableRecord());
        if (it != blocks.end())
            AcDbBlockReference::cast(copy)->setBlockTableRecord(it->second);
    }
    else if (auto* dim = AcDbDimension::cast(e))
    {
        auto it = blocks.find(dim->dimBlockId());
        if (it != blocks.end())
            AcDbDimension::cast(copy)->setDimBlockId(it->second);
    }
    AcDbObjectId made;
    // Until this succeeds the copy belongs to this function. Afterwards it is resident and open,
    // and is closed at the end.
    if (d->appendAcDbEntity(made, copy) != Acad::eOk)
    {
        delete copy;
        return AcDbObjectId();
    }
    if (ref)
    {
        // Attributes are owned by the reference, so they go one by one.
        auto* copyRef = AcDbBlockReference::cast(copy);
        for (const AcDbObjectId& aid : ref->zhostAttributeIds())
        {
            AcDbAttribute* a = nullptr;
            if (aid.isErased() || acdbOpenObject(a, aid, AcDb::kForRead) != Acad::eOk)
                continue;
            auto* ac = AcDbAttribute::cast(a->clone());
            a->close();
            // A refused attribute is deleted by itself; the reference and its other attributes are
            // kept.
            if (ac && copyRef->appendAttribute(ac) == Acad::eOk)
                ac->close();
            else
                delete ac;
        }
    }
    // Applied while the copy is still open for write and after its attributes are attached. The
    // source entity keeps its position.
    if (xform)
        copy->transformBy(*xform);
    copy->close();
    return made;
}

// Entities that are erased or cannot be opened or copied are passed over without a report, so the
// copy may hold fewer than the source block.
void copyEntities(AcDbObjectId from, AcDbObjectId to, const IdMap& blocks)
{
    AcDbBlockTableRecord* s = nullptr;
    if (acdbOpenObject(s, from, AcDb::kForRead) != Acad::eOk)
        return;
    // The id list is copied so that the source block can be closed before the destination is
    // opened.
    std::vector<AcDbObjectId> ids = s->zhostEntityIds();
    s->close();
    AcDbBlockTableRecord* d = nullptr;
    if (acdbOpenObject(d, to, AcDb::kForWrite) != Acad::eOk)
        return;
    for (const AcDbObjectId& id : ids)
    {
        AcDbEntity* e = nullptr;
        if (id.isErased() || acdbOpenObject(e, id, AcDb::kForRead) != Acad::eOk)
            continue;
        // No transform: coordinates stay as they are, and the block's origin accounts for the base
        // point.
        copyEntity(e, d, blocks, nullptr);
        e->close();
    }
    d->close();
}
} // namespace zhost::dbcopy

namespace
{
// What the host leaves of a source it did not preserve: its objects went
// into the other drawing, so its blocks are empty and gone.
void emptySource(AcDbDatabase* src)
{
    using namespace zhost::dbcopy;
    for (const AcDbObjectId& id : liveRecords<AcDbBlockTable>(src))
    {
        AcDbBlockTableRecord* b = nullptr;
        if (acdbOpenObject(b, id, AcDb::kForWrite) != Acad::eOk)
            continue;
        for (const AcDbObjectId& eid : b->zhostEntityIds())
        {
            AcDbEntity* e = nullptr;
            // A block can list entities that live in another database, as an xref's does; those
            // are not this drawing's to erase.
            if (eid.stub()->db == src && !eid.isErased() &&
                acdbOpenObject(e, eid, AcDb::kForWrite) == Acad::eOk)
            {
                e->erase();
                e->close();
            }
        }
        // Model and paper space records stay, emptied, so src still has its layouts' blocks.
        if (!b->isLayout())
            b->erase();
        b->close();
    }
}
} // namespace

// Works in phases: the refusals, then the named records, then an empty definition for each block,
// then the entities, and the xrefs last. Everything that can be checked is checked before the
// first merge, because from there on this drawing changes.
Acad::ErrorStatus AcDbDatabase::insert(AcDbObjectId& blockId, const wchar_t* name, AcDbDatabase* src,
                                       bool preserveSourceDatabase)
{
    using namespace zhost::dbcopy;
    // Cleared first, so a refused call never leaves the caller's old id in place.
    blockId = AcDbObjectId();
    if (!src)
        return Acad::eNullObjectPointer;
    if (src == this)
        return Acad::eSelfReference;
    if (!name || !zhost::isValidSymbolName(name))
        return Acad::eInvalidSymbolTableName;
    {
        AcDbBlockTable* bt = nullptr;
        if (Acad::ErrorStatus es = getBlockTable(bt, AcDb::kForRead); es != Acad::eOk)
            return es;
        bool taken = !bt->zhostFind(name).isNull();
        // Closed again at once; the table is opened for write only after the merges.
        bt->close();
        if (taken)
            return Acad::eDuplicateRecordName;
    }
    // The source's blocks, model space first (it becomes the new block).
    std::vector<AcDbObjectId> srcBlocks;
    AcDbObjectId srcModel = src->modelSpaceId();
    for (const AcDbObjectId& id : liveRecords<AcDbBlockTable>(src))
    {
        AcDbBlockTableRecord* b = nullptr;
        if (acdbOpenObject(b, id, AcDb::kForRead) != Acad::eOk)
            continue;
        bool layout = b->isLayout();
        b->close();
        // Layout blocks are left out, so what is drawn in paper space does not come along. The
        // model space is excluded by id as well, since it gets its own record below.
        if (!layout && id != srcModel)
            srcBlocks.push_back(id);
    }
    if (srcModel.isNull())
        return Acad::eNotApplicable;

    mergeRegApps(this, src);
    // The order is fixed: line type dashes need the style map, and layers name line types.
    IdMap styles;
    mergeTextStyles(this, src, styles);
    mergeLinetypes(this, src, styles, nullptr);
    mergeLayers(this, src, nullptr);

    // Every block definition first, so that references between them (in
    // any order) find their copies.
    IdMap blocks;
    std::vector<AcDbObjectId> xrefs;
    AcDbBlockTable* bt = nullptr;
    if (Acad::ErrorStatus es = getBlockTable(bt, AcDb::kForWrite); es != Acad::eOk)
        return es;
    auto* top = new AcDbBlockTableRecord();
    top->setName(name);
    // The source's base point becomes the block's origin. With insbase (10, 5, 0), a point at (12,
    // 5, 0) lies 2 units to the right of the insertion point.
    top->setOrigin(src->insbase());
    // The new block is added ahead of the source's own blocks and so claims its name. Inserting as
    // PLAN a drawing that itself has a block PLAN turns the inner one into PLAN$1.
    if (Acad::ErrorStatus es = bt->add(blockId, top); es != Acad::eOk)
    {
        delete top;
        bt->close();
        return es;
    }
    top->close();
    blocks[srcModel] = blockId;
    for (const AcDbObjectId& id : srcBlocks)
    {
        AcDbBlockTableRecord* s = nullptr;
        if (acdbOpenObject(s, id, AcDb::kForRead) != Acad::eOk)
            continue;
        auto* rec = new AcDbBlockTableRecord();
        // Anonymous blocks take the next free number of their kind.
        std::wstring n =
            s->isAnonymous() && s->name().size() >= 2 ? s->name().substr(0, 2) : freeBlockName(bt, s->name());
        // An anonymous *U12 is passed on as just *U, while a named block arrives with the free
        // name found for it.
        rec->zhostSetNameRaw(n);
        rec->setOrigin(s->origin());
        rec->setComments(s->comments().c_str());
        // An xref comes along as an xref of the same drawing, read again here.
        const bool xref = s->isFromExternalReference();
        // An xref loses bits 16 and 32 but keeps 4 and 8: flags of 36 become 4. Any other block
        // loses all four, so it cannot pass for an xref here.
        rec->setBlockFlags(s->blockFlags() & ~(xref ? 16 | 32 : 4 | 8 | 16 | 32));
        if (xref)
        {
            const zhost::XrefState* st = s->zhostXref();
            // The found path is preferred when there is one; the path as stored is the fallback.
            rec->setPathName(st && !st->foundPath.empty() ? st->foundPath.c_str() : s->pathName().c_str());
        }
        rec->setExplodable(s->explodable());
        rec->setBlockInsertUnits(s->blockInsertUnits());
        s->close();
        AcDbObjectId made;
        // Only blocks that were really added enter the map, and the copy loop below walks that
        // map, so a refused block has no contents copied either.
        if (bt->add(made, rec) == Acad::eOk)
        {
            rec->close();
            blocks[id] = made;
            if (xref)
                xrefs.push_back(made);
        }
        else
            delete rec;
    }
    bt->close();
    // The map is ordered by source id, not by nesting, which does no harm because every definition
    // exists by now. Xrefs are skipped: their contents come from their own drawing, through
    // resolveXref.
    for (const auto& [from, to] : blocks)
        if (std::find(xrefs.begin(), xrefs.end(), to) == xrefs.end())
            copyEntities(from, to, blocks);
    for (const AcDbObjectId& x : xrefs)
        zhost::resolveXref(this, x);
    // Must stay last, as the copying above reads the entities erased here. src itself is not
    // deleted and remains the caller's.
    if (!preserveSourceDatabase)
        emptySource(src);
    return Acad::eOk;
}
