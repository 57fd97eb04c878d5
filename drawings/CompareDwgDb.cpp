/*
 * Loads one drawing file into a database held beside the open drawings, then answers questions
 * about it. A successful load moves the insertion base to the origin and gathers the layer names.
 * The entity count walks model space and uses a per-call cache, so a block used many times is
 * normally walked once. The layer filter reads the layer states stored in that database, so it
 * depends on a load having come first. Table records and entities are closed soon after they are
 * read.
 */
#include "drawings/CompareDwgDb.h"

#include "platform/host/database.h"
#include "platform/host/entities.h"
#include "platform/host/symtab.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/ktypes.h"

#include <memory>

CDwgCompareDbInfo::~CDwgCompareDbInfo()
{
    delete m_pDb;
}

int CDwgCompareDbInfo::LoadDwg(const CString& name, const CString& path)
{
    delete m_pDb;
    // False leaves out the default drawing content, as readDwgFile needs an empty database; true
    // keeps the database apart from any open document.
    m_pDb = new AcDbDatabase(false, true);
    // A path that does not fit the buffer is not found: reading a truncated
    // path could open another file.
    wchar_t found[256] = {};
    if (!ZorExport::FindFile(path, found, 256))
        return 0;
    if (m_pDb->readDwgFile(found, 0x40, false, nullptr) != Acad::eOk)
        return 0;
    // The base point shifts a drawing when it is inserted as a block; at the origin, entities keep
    // their own coordinates.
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
    m_layers.clear();
    AcDbLayerTable* table = nullptr;
    if (m_pDb->getLayerTable(table, AcDb::kForRead) != Acad::eOk)
        return;
    AcDbLayerTableIterator* it = nullptr;
    Acad::ErrorStatus es = table->newIterator(it);
    table->close();
    if (es != Acad::eOk)
        return;
    // The caller owns the iterator that newIterator hands out.
    std::unique_ptr<AcDbLayerTableIterator> owner(it);
    for (it->start(); !it->done(); it->step())
    {
        AcDbLayerTableRecord* rec = nullptr;
        if (it->getRecord(rec, AcDb::kForRead) != Acad::eOk)
            continue;
        m_layers.push_back(CString(rec->name().c_str()));
        rec->close();
    }
}

int CDwgCompareDbInfo::CountEntities()
{
    m_nEntities = 0;
    if (!m_pDb)
        return 0;
    AcDbObjectId modelSpace;
    {
        AcDbBlockTable* table = nullptr;
        if (m_pDb->getBlockTable(table, AcDb::kForRead) != Acad::eOk)
            return 0;
        Acad::ErrorStatus es = table->getAt(L"*Model_Space", modelSpace);
        table->close();
        if (es != Acad::eOk)
            return 0;
    }
    TAcDbObjectPtr<AcDbBlockTableRecord> space(modelSpace, AcDb::kForRead);
    AcDbBlockTableRecordIterator* it = nullptr;
    if (!space || space->newIterator(it) != Acad::eOk)
        return 0;
    std::unique_ptr<AcDbBlockTableRecordIterator> owner(it);
    std::map<AcDbObjectId, int> cache;
    int total = 0;
    for (it->start(); !it->done(); it->step())
    {
        ++total;
        AcDbObjectId block;
        {
            AcDbEntity* ent = nullptr;
            if (it->getEntity(ent, AcDb::kForRead) != Acad::eOk)
                continue;
            if (auto* ref = AcDbBlockReference::cast(ent))
                block = ref->blockTableRecord();
            // Closed before its definition is opened, so only the id is carried on.
            ent->close();
        }
        // For anything but a block reference the id is still null and adds 0. Three lines and two
        // references to a block of 5 entities give 5 + 2 * 5 = 15.
        total += CountBlockEntities(block, cache);
    }
    m_nEntities = total;
    return total;
}

int CDwgCompareDbInfo::CountBlockEntities(AcDbObjectId block, std::map<AcDbObjectId, int>& cache)
{
    if (block.isNull())
        return 0;
    auto known = cache.find(block);
    if (known != cache.end() && known->second > 0)
        return known->second;
    int n = 0;
    TAcDbObjectPtr<AcDbBlockTableRecord> rec(block, AcDb::kForRead);
    AcDbBlockTableRecordIterator* it = nullptr;
    if (rec && rec->newIterator(it) == Acad::eOk)
    {
        for (it->start(); !it->done(); it->step())
            ++n;
        delete it;
    }
    cache[block] = n;
    return n;
}

void CDwgCompareDbMgr::GetCompareLayers(std::vector<CString>& out) const
{
    out.clear();
    // With every state admitted the choice is returned as it is, without checking that the names
    // exist in the file.
    if (m_bOffLayers && m_bFrozenLayers && m_bLockedLayers)
    {
        out = m_selLayers;
        return;
    }
    AcDbLayerTable* table = nullptr;
    if (!m_pDb || m_pDb->getLayerTable(table, AcDb::kForRead) != Acad::eOk)
        return;
    for (const CString& name : m_selLayers)
    {
        AcDbLayerTableRecord* rec = nullptr;
        if (table->getAt(name, rec, AcDb::kForRead) != Acad::eOk)
            continue;
        // One state that is not admitted is enough to leave a layer out: a layer both off and
        // locked is dropped when only locked layers are admitted.
        const bool left = (rec->isOff() && !m_bOffLayers) || (rec->isFrozen() && !m_bFrozenLayers) ||
                          (rec->isLocked() && !m_bLockedLayers);
        rec->close();
        if (!left)
            out.push_back(name);
    }
    table->close();
}
