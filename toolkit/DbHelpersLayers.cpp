// Appending entities, layers and text styles of the working drawing.
#include "platform/host/color.h"
#include "platform/host/database.h"
#include "platform/host/entity.h"
#include "platform/host/symtab.h"
#include "platform/kernel/zorexport.h"
#include "platform/mfc/msgbox.h"
#include "toolkit/DbHelpers.h"

namespace
{
AcDbDatabase* workingDb()
{
    return acdbHostApplicationServices()->workingDatabase();
}

// On eOk the caller holds the table open in `mode` and must close it. The pointer is nulled first,
// so it is null when there is no working drawing and eNoDatabase comes back.
Acad::ErrorStatus openLayerTable(AcDbLayerTable*& table, AcDb::OpenMode mode)
{
    table = nullptr;
    AcDbDatabase* db = workingDb();
    if (!db)
        return Acad::eNoDatabase;
    return db->getLayerTable(table, mode);
}

// The common walk of the switch routines: the record opened in `mode`,
// changed by `apply`, then closed. 0 when the table does not open.
template <class Apply> int withLayer(const wchar_t* layer, AcDb::OpenMode mode, Apply apply)
{
    AcDbLayerTable* table = nullptr;
    if (openLayerTable(table, AcDb::kForRead) != Acad::eOk)
        return 0;
    AcDbLayerTableRecord* rec = nullptr;
    // `mode` applies to the record alone; the table is only read. A layer that is missing or
    // refuses the mode skips `apply`, yet the result is still 1: it tells that the table opened,
    // not that a layer changed.
    if (table->getAt(layer, rec, mode) == Acad::eOk)
    {
        apply(rec);
        rec->close();
    }
    table->close();
    return 1;
}
} // namespace

Acad::ErrorStatus PostToDb(AcDbEntity* entity, int close)
{
    // The append is made here rather than through the kernel so that the
    // caller learns why it failed; the entity then stays the caller's.
    if (!entity)
        return Acad::eNullObjectPointer;
    AcDbDatabase* db = workingDb();
    if (!db)
        return Acad::eNoDatabase;
    AcDbBlockTableRecord* space = nullptr;
    Acad::ErrorStatus es = acdbOpenObject(space, db->currentSpaceId(), AcDb::kForWrite);
    if (es != Acad::eOk)
        return es;
    AcDbObjectId id;
    es = space->appendAcDbEntity(id, entity);
    space->close();
    // After a successful append the entity belongs to the database and is still open. With `close`
    // 0 the caller goes on working with it and must close it later; after a failed append it is
    // not closed here, whatever `close` says.
    if (es == Acad::eOk && close != 0)
        entity->close();
    return es;
}

int IsLayerOn(const wchar_t* layer)
{
    AcDbLayerTable* table = nullptr;
    if (openLayerTable(table, AcDb::kForRead) != Acad::eOk)
        return 0;
    AcDbLayerTableRecord* rec = nullptr;
    Acad::ErrorStatus es = table->getAt(layer, rec, AcDb::kForRead);
    // An open record does not depend on its table, so closing the table here covers both exits
    // below.
    table->close();
    // A layer that cannot be opened, a missing one included, counts as on. Only the off flag is
    // looked at afterwards, so a frozen layer also gives 1.
    if (es != Acad::eOk)
        return 1;
    int on = rec->isOff() ? 0 : 1;
    rec->close();
    return on;
}

int SetLayerOnOff(const wchar_t* layer, int on)
{
    return withLayer(layer, AcDb::kForWrite, [on](AcDbLayerTableRecord* rec) { rec->setIsOff(on == 0); });
}

int SetLayerLocked(const wchar_t* layer, int lock)
{
    return withLayer(layer, AcDb::kForWrite,
                     [lock](AcDbLayerTableRecord* rec) { rec->setIsLocked(lock != 0); });
}

int SetLayer0UnLocked(void)
{
    return withLayer(L"0", AcDb::kForRead,
                     [](AcDbLayerTableRecord* rec)
                     {
                         // Opened for read and upgraded only when locked, so a layer 0 that is
                         // already unlocked is never opened for write.
                         if (rec->isLocked() && rec->upgradeOpen() == Acad::eOk)
                         {
                             rec->setIsLocked(false);
                             rec->downgradeOpen();
                         }
                     });
}

int AddLayer(const wchar_t* layer, int colour)
{
    AcCmColor color;
    color.setColorIndex(static_cast<uint16_t>(colour));

    AcDbLayerTable* table = nullptr;
    if (openLayerTable(table, AcDb::kForWrite) != Acad::eOk)
        return 0;
    // An existing layer is recoloured instead of added: a call with colour 1 and then one with
    // colour 3 for the same name leave one layer, in colour 3.
    if (table->has(layer))
    {
        AcDbLayerTableRecord* rec = nullptr;
        Acad::ErrorStatus es = table->getAt(layer, rec, AcDb::kForWrite);
        table->close();
        if (es != Acad::eOk)
            return 0;
        rec->setColor(color);
        rec->close();
        return 1;
    }
    auto* rec = new AcDbLayerTableRecord();
    rec->setName(layer);
    rec->setColor(color);
    if (table->add(rec) != Acad::eOk)
    {
        // Never in the drawing: ours to delete.
        delete rec;
        table->close();
        return 0;
    }
    // The table owns the record once add succeeds, so from here it is closed and must not be
    // deleted.
    table->close();
    rec->close();
    return 1;
}

int CreateTextStyle(const wchar_t* name, const wchar_t* font, const wchar_t* bigFont)
{
    AcDbDatabase* db = workingDb();
    AcDbTextStyleTable* table = nullptr;
    if (!db || db->getTextStyleTable(table, AcDb::kForWrite) != Acad::eOk)
        return 0;
    auto* rec = new AcDbTextStyleTableRecord();
    // The name is tested before the record joins the table, so a refused one can simply be
    // deleted.
    if (rec->setName(name) != Acad::eOk)
    {
        AfxMessageBox(L"文字样式名称不合法！请重新输入。", MB_OK);
        delete rec;
        table->close();
        return 0;
    }
    if (font && *font)
        rec->setFileName(font);
    // The two fonts differ when empty: an empty `font` leaves the record's file name alone, while
    // an empty `bigFont` clears the big font.
    rec->setBigFontFileName(bigFont && *bigFont ? bigFont : L"");
    if (table->add(rec) != Acad::eOk)
    {
        table->close();
        delete rec;
        return 0;
    }
    table->close();
    rec->close();
    return 1;
}

int ModifyTextStyle(const wchar_t* name, const wchar_t* font, const wchar_t* bigFont)
{
    AcDbObjectId id = ZorExport::GetTextStyleId(name, nullptr);
    if (id.isNull())
        return 0;
    TAcDbObjectPtr<AcDbTextStyleTableRecord> rec(id, AcDb::kForWrite);
    if (rec)
    {
        if (font && *font)
            rec->setFileName(font);
        rec->setBigFontFileName(bigFont && *bigFont ? bigFont : L"");
    }
    // 1 means that the style was found; it is also returned when the record did not open for
    // write.
    return 1;
}
