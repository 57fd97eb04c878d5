/*
 * Goes through the block table once and passes external-reference blocks with a single direct
 * reference to the callback. The reference is closed before the callback runs, while the block
 * record and the table stay open for read until it returns.
 */
#include "toolkit/XrefBlocks.h"

#include "platform/host/dbobject.h"
#include "platform/host/entities.h"

void ForEachSingleXref(
    AcDbDatabase* db,
    const std::function<bool(AcDbBlockTableRecord* block, const AcGeMatrix3d& xform)>& visit)
{
    AcDbBlockTable* table = nullptr;
    if (!db || db->getBlockTable(table, AcDb::kForRead) != Acad::eOk)
        return;
    AcDbBlockTableIterator* it = nullptr;
    table->newIterator(it, true, true);
    bool done = false;
    for (; it && !it->done() && !done; it->step(true, true))
    {
        AcDbBlockTableRecord* rec = nullptr;
        if (it->getRecord(rec, AcDb::kForRead) != Acad::eOk)
            continue;
        if (rec->isFromExternalReference())
        {
            AcDbObjectIdArray refs;
            // Direct references only; insertions of a parent block do not add to the count.
            rec->getBlockReferenceIds(refs, true);
            AcDbBlockReference* ref = nullptr;
            if (refs.length() == 1 && acdbOpenObject(ref, refs[0], AcDb::kForRead) == Acad::eOk)
            {
                AcGeMatrix3d xform = ref->blockTransform();
                ref->close();
                // The answer is tested only after the record is closed, so an early stop leaves
                // nothing open.
                done = visit(rec, xform);
            }
        }
        rec->close();
    }
    delete it;
    table->close();
}
