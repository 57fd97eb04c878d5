/*
 * Opens the working database's layer table for reading, asks it for the name, and closes it before
 * answering 1 or 0.
 */
#include "wiring/LayerExists.h"

#include "platform/host/database.h"
#include "platform/host/symtab.h"

int LayerExists(const wchar_t* name)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db || !name)
        return 0;
    AcDbLayerTable* table = nullptr;
    if (db->getLayerTable(table, AcDb::kForRead) != Acad::eOk)
        return 0;
    bool has = table->has(name);
    table->close();
    return has ? 1 : 0;
}
