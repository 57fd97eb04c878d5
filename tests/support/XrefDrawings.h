// Small drawings for the external-reference tests, built in code and saved
// where a test's Windows drive maps.
#pragma once

#include "platform/host/curves.h"
#include "platform/host/database.h"
#include "platform/host/entities.h"
#include "platform/host/symtab.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace xreftest
{
// Adds a line type that has a name and a pattern length but no dashes. The table owns the record
// once add succeeds, so the record is closed here and not deleted; the other add helpers work the
// same way.
inline AcDbObjectId addLinetype(AcDbDatabase* db, const wchar_t* name)
{
    AcDbLinetypeTable* t = nullptr;
    EXPECT_EQ(db->getLinetypeTable(t, AcDb::kForWrite), Acad::eOk);
    auto* rec = new AcDbLinetypeTableRecord();
    rec->setName(name);
    rec->setPatternLength(1.5);
    AcDbObjectId id;
    EXPECT_EQ(t->add(id, rec), Acad::eOk);
    rec->close();
    t->close();
    return id;
}

inline AcDbObjectId addLayer(AcDbDatabase* db, const wchar_t* name, int color, AcDbObjectId linetype = {})
{
    AcDbLayerTable* t = nullptr;
    EXPECT_EQ(db->getLayerTable(t, AcDb::kForWrite), Acad::eOk);
    auto* rec = new AcDbLayerTableRecord();
    rec->setName(name);
    rec->setColorIndex(color);
    AcDbObjectId id;
    EXPECT_EQ(t->add(id, rec), Acad::eOk);
    // A null id, the default argument, leaves the record with whatever line type it started with.
    // The id has to come from the same database, for example from addLinetype.
    if (!linetype.isNull())
        rec->setLinetypeObjectId(linetype);
    rec->close();
    t->close();
    return id;
}

// The origin is the block's base point, the point that lands on the insertion point of a reference
// to it.
inline AcDbObjectId addBlock(AcDbDatabase* db, const wchar_t* name, AcGePoint3d origin = AcGePoint3d(0, 0, 0))
{
    AcDbBlockTable* t = nullptr;
    EXPECT_EQ(db->getBlockTable(t, AcDb::kForWrite), Acad::eOk);
    auto* rec = new AcDbBlockTableRecord();
    rec->setName(name);
    rec->setOrigin(origin);
    AcDbObjectId id;
    EXPECT_EQ(t->add(id, rec), Acad::eOk);
    rec->close();
    t->close();
    return id;
}

// Appends to a block, on a layer and line type when given.
inline AcDbObjectId append(AcDbObjectId block, AcDbEntity* ent, const wchar_t* layer = nullptr,
                           const wchar_t* linetype = nullptr)
{
    AcDbBlockTableRecord* b = nullptr;
    EXPECT_EQ(acdbOpenObject(b, block, AcDb::kForWrite), Acad::eOk);
    AcDbObjectId id;
    EXPECT_EQ(b->appendAcDbEntity(id, ent), Acad::eOk);
    // Layer and line type are set by name after the append, when the entity belongs to a database
    // in which the names can be looked up. Both must already exist there, or the check fails.
    if (layer)
    {
        EXPECT_EQ(ent->setLayer(layer), Acad::eOk);
    }
    if (linetype)
    {
        EXPECT_EQ(ent->setLinetype(linetype), Acad::eOk);
    }
    ent->close();
    b->close();
    return id;
}

inline AcDbObjectId line(AcDbObjectId block, AcGePoint3d a, AcGePoint3d b, const wchar_t* layer = nullptr,
                         const wchar_t* linetype = nullptr)
{
    return append(block, new AcDbLine(a, b), layer, linetype);
}

// Gives a null id when the table cannot be opened. The lookup goes through the common symbol table
// base, so one function serves blocks, layers and line types.
inline AcDbObjectId findRecord(AcDbObjectId table, const wchar_t* name)
{
    AcDbSymbolTable* t = nullptr;
    if (acdbOpenObject(t, table, AcDb::kForRead) != Acad::eOk)
        return AcDbObjectId();
    AcDbObjectId id = t->zhostFind(name);
    t->close();
    return id;
}

inline AcDbObjectId findBlock(AcDbDatabase* db, const wchar_t* name)
{
    return findRecord(db->blockTableId(), name);
}

inline AcDbObjectId findLayer(AcDbDatabase* db, const wchar_t* name)
{
    return findRecord(db->layerTableId(), name);
}

inline AcDbObjectId findLinetype(AcDbDatabase* db, const wchar_t* name)
{
    return findRecord(db->linetypeTableId(), name);
}

// The entity ids a block shows, erased ones left out.
inline std::vector<AcDbObjectId> entitiesOf(AcDbObjectId block)
{
    std::vector<AcDbObjectId> out;
    AcDbBlockTableRecord* b = nullptr;
    if (acdbOpenObject(b, block, AcDb::kForRead) != Acad::eOk)
        return out;
    AcDbBlockTableRecordIterator* it = nullptr;
    // newIterator allocates the iterator and leaves it to the caller, hence the delete, which
    // comes before the block it walks is closed.
    b->newIterator(it);
    for (; !it->done(); it->step())
    {
        AcDbObjectId id;
        it->getEntityId(id);
        out.push_back(id);
    }
    delete it;
    b->close();
    return out;
}

// The names of a table's records in table order.
inline std::vector<std::wstring> recordNames(AcDbObjectId table)
{
    std::vector<std::wstring> out;
    AcDbSymbolTable* t = nullptr;
    if (acdbOpenObject(t, table, AcDb::kForRead) != Acad::eOk)
        return out;
    for (const AcDbObjectId& id : t->zhostRecordIds())
    {
        AcDbSymbolTableRecord* r = nullptr;
        // A record that cannot be opened is left out, so the list can be shorter than the table.
        // The name is copied into the list before the record is closed.
        if (acdbOpenObject(r, id, AcDb::kForRead) == Acad::eOk)
        {
            out.push_back(r->name());
            r->close();
        }
    }
    t->close();
    return out;
}

// Reduces the save status to a bool that a test can assert on directly.
inline bool save(AcDbDatabase& db, const wchar_t* path)
{
    return db.saveAs(path) == Acad::eOk;
}
} // namespace xreftest
