/*
 * Reads drawings into side databases, counts and filters their contents, and brings each into the
 * current drawing as a block definition. A record must be loaded before it is imported, because
 * the import works on the record's database. Import picks a free block name, optionally binds
 * external references, renames the drawing's own blocks with that name as a suffix, and then
 * inserts the database. The renaming changes the record's database in memory. Making all layers
 * visible is a separate step on the current drawing.
 */
#include "drawings/DwgCompareDb.h"

#include "drawings/CompareDwg.h"

#include "platform/win/crt.h"
#include "platform/host/database.h"
#include "platform/host/dbobject.h"
#include "platform/host/entities.h"
#include "platform/host/symtab.h"
#include "platform/host/view.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/ktypes.h"

namespace
{

// The file's name when the current drawing has no block of it, else the
// first free of "plan(2).dwg", "plan(3).dwg" ...
std::wstring FreeBlockName(const std::wstring& fileName)
{
    AcDbBlockTable* table = nullptr;
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    // Without a readable block table the name is returned unchecked.
    if (!db || db->getBlockTable(table, AcDb::kForRead) != Acad::eOk)
        return fileName;
    std::wstring name = fileName;
    // Splits at the last dot, so that the number goes before the extension: "plan.v2.dwg" becomes
    // "plan.v2(2).dwg". A name without a dot gets the number at its end.
    const size_t dot = fileName.rfind(L'.');
    const std::wstring stem = dot == std::wstring::npos ? fileName : fileName.substr(0, dot);
    const std::wstring ext = dot == std::wstring::npos ? std::wstring() : fileName.substr(dot);
    // If the plain name is free the body does not run. Otherwise the numbers are tried upwards
    // from 2 until the table has no such block.
    for (int n = 2; table->has(name.c_str()); ++n)
        name = stem + L"(" + std::to_wstring(n) + L")" + ext;
    table->close();
    return name;
}
} // namespace

CDwgCompareDbInfo::~CDwgCompareDbInfo()
{
    // The record owns its database; pointers obtained from it end with the record or with its next
    // load.
    delete m_pDb;
}

CDwgCompareDbMgr::~CDwgCompareDbMgr() = default;

int CDwgCompareDbInfo::LoadDwg(const std::wstring& name, const std::wstring& path)
{
    delete m_pDb;
    // The old database is gone by now, so ids and pointers into it must not be kept across a load.
    m_pDb = new AcDbDatabase(false, true);
    wchar_t found[256] = {};
    if (!ZorExport::FindFile(path.c_str(), found, 256))
        return 0;
    if (m_pDb->readDwgFile(found, 0x40, false, nullptr) != Acad::eOk)
        return 0;
    // With the base point at the origin, both drawings are inserted at their own coordinates and
    // equal entities can coincide.
    m_pDb->setInsbase(AcGePoint3d(0, 0, 0));
    m_strPath = path;
    m_strName = name;
    CollectLayerNames();
    return 1;
}

void CDwgCompareDbInfo::CollectLayerNames()
{
    if (!m_pDb)
        return;
    // Emptied before the table is opened, so a table that cannot be read leaves no names of an
    // earlier file.
    m_layers.clear();
    AcDbLayerTable* table = nullptr;
    if (m_pDb->getLayerTable(table, AcDb::kForRead) != Acad::eOk)
        return;
    AcDbLayerTableIterator* it = nullptr;
    Acad::ErrorStatus es = table->newIterator(it);
    table->close();
    if (es != Acad::eOk)
        return;
    for (; !it->done(); it->step())
    {
        AcDbLayerTableRecord* rec = nullptr;
        if (it->getRecord(rec, AcDb::kForRead) != Acad::eOk)
            continue;
        std::wstring n;
        rec->getName(n);
        rec->close();
        m_layers.push_back(n);
    }
    delete it;
}

// Counts the direct contents of one definition; references nested inside it count as one entity
// each. The cache belongs to a single CountEntities run.
int CDwgCompareDbInfo::CountBlockEntities(AcDbObjectId id, std::map<AcDbObjectId, int>& cache)
{
    if (id.isNull())
        return 0;
    auto hit = cache.find(id);
    if (hit != cache.end() && hit->second > 0)
        return hit->second;
    TAcDbObjectPtr<AcDbBlockTableRecord> def(id, AcDb::kForRead);
    // A definition that cannot be opened counts as 0 and is not cached, so the next reference to
    // it tries again.
    if (def.openStatus() != Acad::eOk)
        return 0;
    AcDbBlockTableRecordIterator* it = nullptr;
    if (def->newIterator(it) != Acad::eOk)
        return 0;
    int count = 0;
    for (; !it->done(); it->step())
        ++count;
    delete it;
    cache[id] = count;
    return count;
}

int CDwgCompareDbInfo::CountEntities()
{
    m_nEntities = 0;
    if (!m_pDb)
        return 0;
    AcDbBlockTable* table = nullptr;
    if (m_pDb->getBlockTable(table, AcDb::kForRead) != Acad::eOk)
        return 0;
    AcDbBlockTableRecord* model = nullptr;
    Acad::ErrorStatus es = table->getAt(L"*Model_Space", model, AcDb::kForRead);
    table->close();
    if (es != Acad::eOk)
        return 0;
    AcDbBlockTableRecordIterator* it = nullptr;
    es = model->newIterator(it);
    model->close();
    if (es != Acad::eOk)
        return 0;
    std::map<AcDbObjectId, int> cache;
    int total = 0;
    for (; !it->done(); it->step())
    {
        // Counted before the entity is opened, so one that cannot be opened still adds 1.
        ++total;
        AcDbEntity* ent = nullptr;
        if (it->getEntity(ent, AcDb::kForRead) != Acad::eOk)
            continue;
        AcDbObjectId def;
        if (AcDbBlockReference* ref = AcDbBlockReference::cast(ent))
            def = ref->blockTableRecord();
        ent->close();
        total += CountBlockEntities(def, cache);
    }
    delete it;
    // Set only after a full walk; the early returns leave the 0 from the start.
    m_nEntities = total;
    return total;
}

void CDwgCompareDbMgr::GetCompareLayers(std::vector<std::wstring>& out) const
{
    out.clear();
    // The shortcut also works without a database, since no layer state has to be looked up.
    if (m_bOffLayers && m_bFrozenLayers && m_bLockedLayers)
    {
        out = m_selLayers;
        return;
    }
    AcDbLayerTable* table = nullptr;
    if (!m_pDb || m_pDb->getLayerTable(table, AcDb::kForRead) != Acad::eOk)
        return;
    for (const std::wstring& name : m_selLayers)
    {
        AcDbLayerTableRecord* rec = nullptr;
        if (table->getAt(name.c_str(), rec, AcDb::kForRead) != Acad::eOk)
            continue;
        // A state counts against a layer only when its option is off: a frozen layer stays in
        // while frozen layers are admitted, whatever the other two options say.
        bool keep = !(rec->isOff() && !m_bOffLayers) && !(rec->isFrozen() && !m_bFrozenLayers) &&
                    !(rec->isLocked() && !m_bLockedLayers);
        rec->close();
        if (keep)
            out.push_back(name);
    }
    table->close();
}

AcDbObjectId CCompareDwg::ImportDrawing(CDwgCompareDbMgr* rec)
{
    if (!rec || !rec->m_pDb)
        return AcDbObjectId::kNull;
    // Never the definition an earlier import left: a second file of the
    // same name, or a second run, is compared as the file it is.
    const std::wstring name = FreeBlockName(rec->m_strName);
    AcDbBlockTable* table = nullptr;
    AcDbBlockTableIterator* it = nullptr;
    if (rec->m_pDb->getBlockTable(table, AcDb::kForRead) == Acad::eOk)
    {
        if (table->newIterator(it) != Acad::eOk)
            it = nullptr;
        table->close();
    }
    if (it)
    {
        int count = 0;
        // Ids are gathered first and handled after the walk, because reloading and binding change
        // the block table and need the records closed.
        std::vector<AcDbObjectId> xrefs;
        for (; !it->done(); it->step())
        {
            AcDbBlockTableRecord* btr = nullptr;
            if (it->getRecord(btr, AcDb::kForWrite) != Acad::eOk)
                continue;
            ++count;
            if (m_bCompareXrefs && btr->isFromExternalReference())
                xrefs.push_back(btr->objectId());
            btr->close();
        }
        // An xref that does not reload or bind is compared as it stands,
        // unbound; neither failure is reported.
        for (const AcDbObjectId& xref : xrefs)
        {
            AcDbObjectIdArray one;
            // Each reference goes in a list of its own, so one that fails does not hold up the
            // others.
            one.append(xref);
            if (rec->m_pDb->reloadXrefs(one, true) == Acad::eOk)
                rec->m_pDb->bindXrefs(one, false, true);
        }
        acedSetStatusBarProgressMeter(L"导入文件中...", 0, count);
        int pos = 0;
        // The iterator stands at its end after the first pass and has to be started again. This
        // pass comes after the binding, so a bound reference is renamed like the other blocks.
        for (it->start(); !it->done(); it->step())
        {
            AcDbBlockTableRecord* btr = nullptr;
            if (it->getRecord(btr, AcDb::kForWrite) != Acad::eOk)
                continue;
            acedSetStatusBarProgressMeterPos(++pos);
            std::wstring old;
            btr->getName(old);
            // On a name clash an insert keeps the definition the target drawing already has. The
            // suffix keeps the two files' blocks apart: "DOOR" becomes "DOOR-plan.dwg" for one
            // file and "DOOR-plan(2).dwg" for a second file of the same name. The model and paper
            // space names are reserved and stay as they are.
            if (_wcsicmp(old.c_str(), L"*Model_Space") != 0 && _wcsicmp(old.c_str(), L"*Paper_Space") != 0)
                btr->setName((old + L"-" + name).c_str());
            btr->close();
        }
        delete it;
        acedRestoreStatusBar();
    }
    AcDbObjectId id;
    // The last argument preserves the source database, so the record can still be used after the
    // import.
    if (acdbHostApplicationServices()->workingDatabase()->insert(id, name.c_str(), rec->m_pDb, true) !=
        Acad::eOk)
        return AcDbObjectId::kNull;
    return id;
}

int CCompareDwg::ShowAllLayers()
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbLayerTable* table = nullptr;
    if (!db || db->getLayerTable(table, AcDb::kForRead) != Acad::eOk)
        return 0;
    AcDbLayerTableIterator* it = nullptr;
    Acad::ErrorStatus es = table->newIterator(it);
    table->close();
    if (es != Acad::eOk)
        return 0;
    for (; !it->done(); it->step())
    {
        AcDbLayerTableRecord* rec = nullptr;
        // A layer that cannot be opened for write is skipped and keeps its state; the result is
        // still 1.
        if (it->getRecord(rec, AcDb::kForWrite) != Acad::eOk)
            continue;
        rec->setIsOff(false);
        rec->setIsFrozen(false);
        // Entities on a locked layer refuse to be opened for write, which signing and erasing them
        // requires.
        rec->setIsLocked(false);
        rec->close();
    }
    delete it;
    return 1;
}
