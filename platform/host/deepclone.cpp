/*
 * Copies a set of entities into one block of the same database and records each source-to-copy
 * pair in the caller's id map. The work runs in two passes: the first opens the owner and the
 * sources as a test, the second clones and appends. A replaceable hook, shared through the statics
 * below, can make a call fail before either pass starts.
 */
#include "platform/host/database.h"
#include "platform/host/entity.h"
#include "platform/host/idmapping.h"
#include "platform/host/symtab.h"

namespace
{
zhost::DeepCloneFault g_fault;
int g_calls = 0;
} // namespace

namespace zhost
{
// Restarts the count, so the new hook sees its first call as number 1; a hook that fails on 2 lets
// one clone through.
void setDeepCloneFault(DeepCloneFault fault)
{
    g_fault = std::move(fault);
    g_calls = 0;
}
} // namespace zhost

Acad::ErrorStatus AcDbDatabase::deepCloneObjects(const AcDbObjectIdArray& ids, AcDbObjectId owner,
                                                 AcDbIdMapping& idMap, bool /*deferXlation*/)
{
    if (g_fault)
        if (Acad::ErrorStatus es = g_fault(++g_calls); es != Acad::eOk)
            return es;
    if (owner.database() != this)
        return Acad::eInvalidInput;
    {
        AcDbBlockTableRecord* probe = nullptr;
        if (acdbOpenObject(probe, owner, AcDb::kForRead) != Acad::eOk)
            return Acad::eInvalidInput;
        probe->close();
    }
    // Every source is checked before anything is copied, so a refusal
    // leaves the owner as it was.
    for (int i = 0; i < ids.length(); ++i)
    {
        AcDbEntity* ent = nullptr;
        if (ids[i].database() != this || acdbOpenObject(ent, ids[i], AcDb::kForRead) != Acad::eOk)
            return Acad::eWrongObjectType;
        ent->close();
    }
    for (int i = 0; i < ids.length(); ++i)
    {
        AcDbEntity* ent = nullptr;
        if (acdbOpenObject(ent, ids[i], AcDb::kForRead) != Acad::eOk)
            return Acad::eWrongObjectType;
        AcDbEntity* copy = AcDbEntity::cast(ent->clone());
        ent->close();
        if (!copy)
            return Acad::eOutOfMemory;
        // The source is closed before the owner opens for write, and the owner is closed again
        // after each append.
        AcDbBlockTableRecord* block = nullptr;
        Acad::ErrorStatus es = acdbOpenObject(block, owner, AcDb::kForWrite);
        if (es != Acad::eOk)
        {
            // The copy has not entered the database yet, so it is still ours to delete.
            delete copy;
            return es;
        }
        AcDbObjectId copyId;
        es = block->appendAcDbEntity(copyId, copy);
        block->close();
        if (es != Acad::eOk)
        {
            delete copy;
            return es;
        }
        copy->close();
        idMap.assign(AcDbIdPair(ids[i], copyId, true));
    }
    return Acad::eOk;
}
