// The database object: identity, the open and close discipline, erasure,
// extended data, extension dictionaries and the unknown DXF data kept from
// reading a drawing.
#pragma once

#include "platform/host/dxf.h"
#include "platform/host/objectid.h"
#include "platform/host/objectmemory.h"
#include "platform/host/rx.h"
#include "platform/host/status.h"

#include <memory>
#include <string>
#include <vector>

struct resbuf;

class AcDbObject : public AcRxObject
{
    ACRX_DECLARE_MEMBERS(AcDbObject)
public:
    AcDbObject() = default;
    ~AcDbObject() override;
    AcDbObject(const AcDbObject&) = delete;
    AcDbObject& operator=(const AcDbObject&) = delete;
    static void* operator new(std::size_t size) { return zhost::allocateObjectMemory(size); }
    static void operator delete(void* p, std::size_t size) noexcept { zhost::freeObjectMemory(p, size); }

    AcDbObjectId objectId() const { return m_id; }
    AcDbObjectId ownerId() const { return m_ownerId; }
    virtual Acad::ErrorStatus setOwnerId(AcDbObjectId owner);
    AcDbDatabase* database() const;
    AcDbHandle handle() const;
    void getAcDbHandle(AcDbHandle& h) const { h = handle(); }

    // Open state. A new object is open for write by its maker until closed.
    bool isReadEnabled() const { return m_readers > 0 || m_writer || m_notify > 0; }
    bool isWriteEnabled() const { return m_writer; }
    bool isNotifyEnabled() const { return m_notify > 0; }
    bool isNewObject() const { return !m_id.isNull() && m_newObject; }
    // Checks the caller holds the object open; a violation is recorded (see
    // zhost::violations()) and answered with the status the host would give.
    Acad::ErrorStatus assertReadEnabled() const;
    Acad::ErrorStatus assertWriteEnabled();

    // Ends one open. Closing an object that was never added to a database
    // deletes it (the host would leak it) and records a warning; the pointer
    // is dead afterwards in both cases for the caller.
    Acad::ErrorStatus close();
    Acad::ErrorStatus upgradeOpen();
    Acad::ErrorStatus downgradeOpen();
    // Ends a write open; changes are kept (there is no undo file here).
    Acad::ErrorStatus cancel() { return close(); }

    Acad::ErrorStatus erase(bool erasing = true);
    bool isErased() const { return m_erased; }

    // Extended data: the chain of one application (all of them for null or
    // "*"), starting with its 1001 group; null when it has none. The caller
    // frees the chain with acutRelRb.
    resbuf* xData(const wchar_t* regappName = nullptr) const;
    // Replaces the data of each application named in the chain (an
    // application given with no groups after its 1001 loses its data). The
    // applications must be registered in the database; a 1000 string above
    // 255 bytes or more than 16 KB in all is refused.
    Acad::ErrorStatus setXData(const resbuf* xdata);
    // Extended data in group form, for the file reader and writer.
    const DxfGroupList& xdataGroups() const { return m_extra ? m_extra->xdata : kNoGroups; }
    Acad::ErrorStatus setXdataGroups(const DxfGroupList& groups, bool checkApps);

    AcDbObjectId extensionDictionary() const { return m_extra ? m_extra->xdict : AcDbObjectId(); }
    Acad::ErrorStatus createExtensionDictionary();
    Acad::ErrorStatus releaseExtensionDictionary();
    void setExtensionDictionaryId(AcDbObjectId id);

    // A copy that belongs to no database: data, properties and extended data.
    virtual AcRxObject* clone() const;
    // Copies the data of another object of the same class.
    virtual Acad::ErrorStatus copyFrom(const AcRxObject* other);

    // Called by the database when this object becomes resident.
    virtual void subSetDatabaseDefaults(AcDbDatabase*) {}
    // Extra checks of an open request (an entity on a locked layer refuses
    // write opens).
    virtual Acad::ErrorStatus subOpen(AcDb::OpenMode) { return Acad::eOk; }
    // Objects this one owns and that go with it when it is erased or cloned
    // (a block reference's attributes, a polyline's vertices).
    virtual void ownedObjects(std::vector<AcDbObjectId>&) const {}

    // The DXF type name written in group 0 ("LINE"); the class's DXF name by default.
    virtual std::wstring dxfTypeName() const;
    // Groups kept from reading that this stand-in does not understand, each
    // with the index of the section it came in (-1 before the first marker).
    // Most objects have none and hold no room for them: the mutable forms
    // make that room, so call them only to change the groups.
    struct RawGroup
    {
        int section;
        DxfGroup group;
    };
    const std::vector<RawGroup>& rawGroups() const { return m_extra ? m_extra->raw : kNoRawGroups; }
    std::vector<RawGroup>& mutableRawGroups() { return extra().raw; }
    // 102 groups other than the extension dictionary ({ACAD_REACTORS ...}).
    const DxfGroupList& appGroups() const { return m_extra ? m_extra->appGroups : kNoGroups; }
    DxfGroupList& mutableAppGroups() { return extra().appGroups; }

    // For the database only.
    void zhostAttach(AcDbObjectId id, bool newObject);
    void zhostSetOpen(AcDb::OpenMode mode);
    int zhostReaders() const { return m_readers; }
    bool zhostResident() const { return !m_id.isNull(); }
    // For block records: set once the object went into a block's list of
    // entities; a block then checks its list before appending it again.
    bool zhostMaybeListed() const { return m_maybeListed; }
    void zhostSetMaybeListed() { m_maybeListed = true; }
    void zhostForceClosed()
    {
        m_readers = 0;
        m_notify = 0;
        m_writer = false;
    }

protected:
    // Copies the base data (extended data, owner-independent properties);
    // classes call it from their copyFrom.
    void copyObjectData(const AcDbObject& other);

private:
    // What most objects never have, kept apart so that an object without it
    // costs one pointer: a drawing holds hundreds of thousands of objects.
    struct Extra
    {
        AcDbObjectId xdict;
        DxfGroupList xdata;
        DxfGroupList appGroups;
        std::vector<RawGroup> raw;
    };
    Extra& extra();
    static const DxfGroupList kNoGroups;
    static const std::vector<RawGroup> kNoRawGroups;

    AcDbObjectId m_id;
    AcDbObjectId m_ownerId;
    std::unique_ptr<Extra> m_extra;
    int m_readers = 0;
    uint16_t m_notify = 0;
    bool m_writer : 1 = true; // new objects are open for write
    bool m_erased : 1 = false;
    bool m_newObject : 1 = true;
    bool m_maybeListed : 1 = false;
};

namespace zhost
{
// Lets the stand-in read an object whoever holds it: an object already
// readable (its owner has it open, even for write) is read as it is;
// otherwise it is opened for read for the scope. The host's own readers
// (files, entity lists, filters, picks) must not trip over the caller's opens.
class ReadScope
{
public:
    explicit ReadScope(const AcDbObject* o) : m_obj(const_cast<AcDbObject*>(o))
    {
        if (m_obj && m_obj->zhostResident() && !m_obj->isReadEnabled())
        {
            m_obj->zhostSetOpen(AcDb::kForRead);
            m_opened = true;
        }
    }
    ~ReadScope()
    {
        if (m_opened)
            m_obj->close();
    }
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

private:
    AcDbObject* m_obj;
    bool m_opened = false;
};

// What the host would have noticed: objects closed without a database,
// reads of objects not open, and so on. Tests look at and clear the list.
std::vector<std::wstring>& violations();
void recordViolation(const std::wstring& text);
} // namespace zhost

// Opens an object by id. A second write open, a read of an object open for
// write and a write of one open for read fail; an erased object opens only
// when openErased is true.
Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode,
                                     bool openErased = false);

template <class T>
Acad::ErrorStatus acdbOpenObject(T*& obj, AcDbObjectId id, AcDb::OpenMode mode, bool openErased = false)
{
    obj = nullptr;
    AcDbObject* o = nullptr;
    Acad::ErrorStatus es = acdbOpenAcDbObject(o, id, mode, openErased);
    if (es != Acad::eOk)
        return es;
    T* t = T::cast(o);
    if (!t)
    {
        o->close();
        return Acad::eNotThatKindOfClass;
    }
    obj = t;
    return Acad::eOk;
}
