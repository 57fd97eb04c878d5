// Entities and block definitions put straight into a drawing, past the
// helpers under test; for any session fixture.
#pragma once

#include "platform/host/database.h"
#include "platform/host/dbobject.h"
#include "platform/host/entities.h"
#include "platform/host/symtab.h"

#include <gtest/gtest.h>

#include <vector>

// Appends the entity (which the space takes over) to model space or a block
// definition and closes it; its id.
inline AcDbObjectId AppendToSpace(AcDbEntity* ent, AcDbObjectId space)
{
    AcDbBlockTableRecord* rec = nullptr;
    EXPECT_EQ(acdbOpenObject(rec, space, AcDb::kForWrite), Acad::eOk);
    AcDbObjectId id;
    EXPECT_EQ(rec->appendAcDbEntity(id, ent), Acad::eOk);
    ent->close();
    rec->close();
    return id;
}

inline AcDbObjectId AppendToModel(AcDbEntity* ent)
{
    return AppendToSpace(ent, acdbHostApplicationServices()->workingDatabase()->modelSpaceId());
}

// A new, empty block definition in the working drawing, or in `where`; with
// `xrefPath` it is an external reference to that drawing.
inline AcDbObjectId AddBlockDef(const wchar_t* name, const wchar_t* xrefPath = nullptr,
                                AcDbDatabase* where = nullptr)
{
    AcDbDatabase* db = where ? where : acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTable* table = nullptr;
    EXPECT_EQ(db->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
    auto* rec = new AcDbBlockTableRecord();
    rec->setName(name);
    if (xrefPath)
    {
        rec->setIsFromExternalReference(true);
        rec->setPathName(xrefPath);
    }
    AcDbObjectId id;
    EXPECT_EQ(table->add(id, rec), Acad::eOk);
    table->close();
    rec->close();
    return id;
}

// The entities of model space or a block definition, in drawing order.
inline std::vector<AcDbObjectId> EntitiesOf(AcDbObjectId space)
{
    std::vector<AcDbObjectId> ids;
    AcDbBlockTableRecord* rec = nullptr;
    EXPECT_EQ(acdbOpenObject(rec, space, AcDb::kForRead), Acad::eOk);
    if (!rec)
        return ids;
    AcDbBlockTableRecordIterator* it = nullptr;
    rec->newIterator(it);
    for (; !it->done(); it->step())
    {
        AcDbObjectId id;
        it->getEntityId(id);
        ids.push_back(id);
    }
    delete it;
    rec->close();
    return ids;
}
