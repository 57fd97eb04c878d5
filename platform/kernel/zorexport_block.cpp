/*
 * Puts a block table record into a drawing's block table, keeping the table open for write only
 * during the add.
 */
#include "platform/host/database.h"
#include "platform/host/symtab.h"
#include "platform/kernel/zorexport.h"

namespace ZorExport
{
AcDbObjectId AddBlock(AcDbBlockTableRecord* rec, int close, AcDbDatabase* db)
{
    AcDbDatabase* target = db ? db : acdbHostApplicationServices()->workingDatabase();
    if (!rec || !target)
        return AcDbObjectId();
    AcDbBlockTable* table = nullptr;
    if (target->getBlockTable(table, AcDb::kForWrite) != Acad::eOk)
        return AcDbObjectId();
    AcDbObjectId id;
    Acad::ErrorStatus es = table->add(id, rec);
    // Closed before the result is tested, so a refused record does not leave the table open.
    table->close();
    if (es != Acad::eOk)
        return AcDbObjectId();
    if (close)
        rec->close();
    return id;
}
} // namespace ZorExport
