// The bases of the kernel's entities and the configuration object with its
// look-up in the named-object dictionary.
#include "platform/host/database.h"
#include "platform/host/dictionary.h"
#include "platform/host/symtab.h"
#include "platform/kernel/kentities.h"

ACRX_NO_CONS_DEFINE_MEMBERS(TEntityBase, AcDbEntity)
ACRX_NO_CONS_DEFINE_MEMBERS(TDbEntity, TEntityBase)
ACRX_NO_CONS_DEFINE_MEMBERS(TDbCurveEntity, TEntityBase)
ACRX_DXF_DEFINE_MEMBERS(TDbConfig, AcDbObject, L"ZOR_DBCONFIG")

namespace
{
// The scale setters take only values above this limit; zero, negative values and NaN fail the
// comparison and leave the old scale in place.
constexpr double kMinScale = 0.0001;

// The configuration of a drawing, read without opening it, so that a new
// entity can take the drawing's scale even while the object is open for
// write. Null when the dictionary is open for write elsewhere.
const TDbConfig* PeekConfig(AcDbDatabase* db)
{
    if (!db)
        return nullptr;
    AcDbDictionary* nod = nullptr;
    if (acdbOpenObject(nod, db->namedObjectsDictionaryId(), AcDb::kForRead) != Acad::eOk)
        return nullptr;
    AcDbObjectId id;
    Acad::ErrorStatus es = nod->getAt(TDbConfig::DictName(), id);
    // Closed before the result is looked at, so no path leaves the dictionary open.
    nod->close();
    return es == Acad::eOk ? TDbConfig::cast(zhost::peekObject(id)) : nullptr;
}
} // namespace

// Without a working database or a configuration in it, the scale keeps the default of its
// declaration.
TEntityBase::TEntityBase()
{
    if (const TDbConfig* cfg = PeekConfig(acdbHostApplicationServices()->workingDatabase()))
        m_dPScale = cfg->GetScale();
}

void TEntityBase::SetPScale(double scale)
{
    if (scale > kMinScale)
        m_dPScale = scale;
}

// Appends this entity to the current space of the working database and returns its id, or a null
// id on failure. After success the database owns the entity; after a failure it is still the
// caller's.
AcDbObjectId TEntityBase::AddToCSpace(int close)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    // An entity that already has an id is in a database and must not be appended again.
    if (!db || !objectId().isNull())
        return AcDbObjectId();
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, db->currentSpaceId(), AcDb::kForWrite) != Acad::eOk)
        return AcDbObjectId();
    AcDbObjectId id;
    Acad::ErrorStatus es = space->appendAcDbEntity(id, this);
    space->close();
    if (es != Acad::eOk)
        return AcDbObjectId();
    // A newly appended entity is still open for write. With close 0, the caller goes on using it
    // and has to close it.
    if (close)
        this->close();
    return id;
}

// ---------------------------------------------------------------- configuration

void TDbConfig::SetScale(double scale)
{
    if (scale > kMinScale)
        m_dScale = scale;
}

void TDbConfig::SetScale2(double scale)
{
    if (scale > kMinScale)
        m_dScale2 = scale;
}

// The indexed getters below answer a null id or 0 for an index outside their array, and the
// setters ignore it, so no index reaches past the end.
AcDbObjectId TDbConfig::GetRefId(int i) const
{
    return i >= 0 && i < kRefCount ? m_refs[i] : AcDbObjectId();
}

void TDbConfig::SetRefId(int i, AcDbObjectId id)
{
    if (i >= 0 && i < kRefCount)
        m_refs[i] = id;
}

int TDbConfig::GetRefEnable(int i) const
{
    return i >= 0 && i < kRefCount ? m_refEnable[i] : 0;
}

void TDbConfig::SetRefEnable(int i, int enable)
{
    // Any non-zero value is stored as 1, as it is when read from DXF.
    if (i >= 0 && i < kRefCount)
        m_refEnable[i] = enable ? 1 : 0;
}

AcDbObjectId TDbConfig::GetExtraRefId(int i) const
{
    return i >= 0 && i < kExtraRefCount ? m_extraRefs[i] : AcDbObjectId();
}

void TDbConfig::SetExtraRefId(int i, AcDbObjectId id)
{
    if (i >= 0 && i < kExtraRefCount)
        m_extraRefs[i] = id;
}

AcDbObjectId TDbConfig::GetLinetypeId(int i) const
{
    return i >= 0 && i < kLinetypeCount ? m_linetypes[i] : AcDbObjectId();
}

void TDbConfig::SetLinetypeId(int i, AcDbObjectId id)
{
    if (i >= 0 && i < kLinetypeCount)
        m_linetypes[i] = id;
}

// Opens the configuration of the drawing, by default the working one, in the given mode. Only a
// request for write creates a missing one; for any other mode null is the answer. The caller has
// to close what it gets.
TDbConfig* GetDwgGlobal(AcDb::OpenMode mode, AcDbDatabase* db)
{
    if (!db)
        db = acdbHostApplicationServices()->workingDatabase();
    if (!db)
        return nullptr;
    AcDbDictionary* nod = nullptr;
    if (db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk)
        return nullptr;
    TDbConfig* cfg = nullptr;
    AcDbObjectId id;
    if (nod->getAt(TDbConfig::DictName(), id) == Acad::eOk)
    {
        // Only the id is needed from here on, so the dictionary is released before the
        // configuration is opened.
        nod->close();
        if (acdbOpenObject(cfg, id, mode) != Acad::eOk)
            return nullptr;
        return cfg;
    }
    // setAt changes the dictionary, which was opened for read, so it has to be upgraded first.
    // This fails while someone else has it open.
    if (mode != AcDb::kForWrite || nod->upgradeOpen() != Acad::eOk)
    {
        nod->close();
        return nullptr;
    }
    cfg = new TDbConfig();
    if (nod->setAt(TDbConfig::DictName(), cfg, id) != Acad::eOk)
    {
        // The dictionary did not take the object, so it still belongs to this function. After a
        // successful setAt the database owns it and it must not be deleted.
        delete cfg;
        cfg = nullptr;
    }
    nod->close();
    return cfg; // still open for write, as a new object
}
