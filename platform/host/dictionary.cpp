/*
 * Keeps named entries in a map ordered by folded name, and free-form group lists in extended
 * records. Erased objects are not removed from the map; the public look-ups, the count and the
 * iterator filter them out instead, so an entry can exist and still be reported as missing.
 * Reading and writing go through section declarations that reach the private fields and are tied
 * to their classes by a static table near the end. The last functions attach and release an
 * object's extension dictionary, and open the drawing's named-object dictionary.
 */
#include "platform/host/dictionary.h"

#include "platform/host/dxfattr.h"
#include "platform/host/ads.h"
#include "platform/host/database.h"
#include "platform/host/rbgroups.h"
#include "platform/host/symtab.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbDictionary, AcDbObject, L"DICTIONARY")
ACRX_DXF_DEFINE_MEMBERS(AcDbDictionaryWithDefault, AcDbDictionary, L"ACDBDICTIONARYWDFLT")
ACRX_DXF_DEFINE_MEMBERS(AcDbXrecord, AcDbObject, L"XRECORD")
ACRX_DXF_DEFINE_MEMBERS(AcDbPlaceHolder, AcDbObject, L"ACDBPLACEHOLDER")

namespace
{
// Testing residency first also guards the stub's object pointer, which is followed only for a
// resident id.
bool erasedEntry(const AcDbObjectId& id)
{
    // An entry read ahead of its object counts as present.
    return id.isResident() && id.stub()->object->isErased();
}
} // namespace

// ---------------------------------------------------------------- dictionary

const AcDbDictionary::Entry* AcDbDictionary::find(const wchar_t* name) const
{
    if (!name)
        return nullptr;
    // The map key is the folded name, so "Abc" and "ABC" reach the same entry, while Entry::name
    // keeps the spelling last given.
    auto it = m_entries.find(zhost::foldName(name));
    if (it == m_entries.end() || erasedEntry(it->second.id))
        return nullptr;
    return &it->second;
}

Acad::ErrorStatus AcDbDictionary::getAt(const wchar_t* name, AcDbObjectId& id) const
{
    // Cleared before any test, so a failed look-up leaves a null id instead of the caller's old
    // value.
    id = AcDbObjectId();
    assertReadEnabled();
    if (!name)
        return Acad::eInvalidInput;
    const Entry* e = find(name);
    if (!e)
        return Acad::eKeyNotFound;
    id = e->id;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::getAt(const wchar_t* name, AcDbObject*& obj, AcDb::OpenMode mode) const
{
    obj = nullptr;
    AcDbObjectId id;
    Acad::ErrorStatus es = getAt(name, id);
    if (es != Acad::eOk)
        return es;
    return acdbOpenAcDbObject(obj, id, mode);
}

// The map is keyed by name, so finding an id takes a linear walk. The name returned is the stored
// spelling, not the folded key.
Acad::ErrorStatus AcDbDictionary::nameAt(AcDbObjectId id, std::wstring& name) const
{
    assertReadEnabled();
    name.clear();
    for (const auto& [key, e] : m_entries)
        if (e.id == id && !erasedEntry(e.id))
        {
            name = e.name;
            return Acad::eOk;
        }
    return Acad::eKeyNotFound;
}

bool AcDbDictionary::has(const wchar_t* name) const
{
    assertReadEnabled();
    return find(name) != nullptr;
}

bool AcDbDictionary::has(AcDbObjectId id) const
{
    std::wstring unused;
    // An entry taken from a file may carry a null id, so null is turned away before nameAt could
    // match it.
    return !id.isNull() && nameAt(id, unused) == Acad::eOk;
}

int AcDbDictionary::numEntries() const
{
    assertReadEnabled();
    int n = 0;
    for (const auto& [key, e] : m_entries)
        if (!erasedEntry(e.id))
            ++n;
    return n;
}

// Runs in a fixed order: refuse bad arguments, settle the key, make the object resident, retire
// the entry being replaced, then write the new entry and the owner. A refusal at any point leaves
// the entries untouched.
Acad::ErrorStatus AcDbDictionary::setAt(const wchar_t* name, AcDbObject* obj, AcDbObjectId& id)
{
    id = AcDbObjectId();
    if (!name || !*name)
        return Acad::eInvalidKey;
    if (!obj)
        return Acad::eNullObjectPointer;
    if (!isWriteEnabled())
        return Acad::eNotOpenForWrite;
    AcDbDatabase* db = database();
    if (!db)
        return Acad::eNoDatabase;
    if (obj == this)
        return Acad::eSelfReference;
    std::wstring key = name;
    if (key == L"*")
    {
        // Counts up until the name is free. The seed starts at 0 in a new dictionary object and is
        // not written out, so with "*A1" and "*A2" already loaded the first anonymous entry
        // becomes "*A3". Entries with erased objects also count as taken.
        do
            key = L"*A" + std::to_wstring(++m_anonymousSeed);
        while (m_entries.count(zhost::foldName(key)));
    }
    const std::wstring folded = zhost::foldName(key);
    if (obj->zhostResident())
    {
        if (obj->database() != db)
            return Acad::eWrongDatabase;
        // The same object under the same folded key is let through, which allows setAt to change
        // just the case of its name.
        for (const auto& [k, e] : m_entries)
            if (e.id == obj->objectId() && k != folded)
                return Acad::eAlreadyInDb; // one object, one entry
    }

    AcDbObjectId objId = obj->objectId();
    if (!obj->zhostResident())
    {
        // Done before the old entry is touched, so if the database refuses the object, the
        // previous one keeps its place.
        if (Acad::ErrorStatus es = db->addAcDbObject(objId, obj); es != Acad::eOk)
            return es;
    }
    auto old = m_entries.find(folded);
    // Differing ids are required, or setting an object again under its own name would erase it.
    if (old != m_entries.end() && old->second.id != objId)
    {
        // The replaced object was ours: it goes (when nobody holds it open).
        AcDbObjectId oldId = old->second.id;
        if (oldId.isResident() && oldId.stub()->object->ownerId() == objectId())
        {
            AcDbObject* prev = nullptr;
            // If the old object cannot be opened for write, it stays unerased, but its entry is
            // overwritten below all the same.
            if (acdbOpenAcDbObject(prev, oldId, AcDb::kForWrite) == Acad::eOk)
            {
                prev->erase();
                prev->close();
            }
        }
    }
    m_entries[folded] = Entry{key, objId};
    obj->setOwnerId(objectId());
    id = objId;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::remove(const wchar_t* name)
{
    AcDbObjectId unused;
    return remove(name, unused);
}

Acad::ErrorStatus AcDbDictionary::remove(const wchar_t* name, AcDbObjectId& removedId)
{
    removedId = AcDbObjectId();
    if (!isWriteEnabled())
        return Acad::eNotOpenForWrite;
    if (!name)
        return Acad::eInvalidInput;
    auto it = m_entries.find(zhost::foldName(name));
    // An entry whose object is erased is reported as missing and stays in the map; remove by id
    // has no such test and takes it out.
    if (it == m_entries.end() || erasedEntry(it->second.id))
        return Acad::eKeyNotFound;
    removedId = it->second.id;
    m_entries.erase(it);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::remove(AcDbObjectId id)
{
    if (!isWriteEnabled())
        return Acad::eNotOpenForWrite;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (it->second.id == id)
        {
            m_entries.erase(it);
            return Acad::eOk;
        }
    return Acad::eKeyNotFound;
}

// Moves the entry to a new key, since map keys cannot be changed in place. When the folded names
// match, as from "abc" to "ABC", the key stays and just the spelling changes.
bool AcDbDictionary::setName(const wchar_t* oldName, const wchar_t* newName)
{
    if (assertWriteEnabled() != Acad::eOk || !oldName || !newName || !*newName)
        return false;
    auto it = m_entries.find(zhost::foldName(oldName));
    if (it == m_entries.end() || erasedEntry(it->second.id))
        return false;
    const std::wstring folded = zhost::foldName(newName);
    if (folded != it->first)
    {
        auto other = m_entries.find(folded);
        // A name held by an erased object is free to take; the assignment below overwrites that
        // entry.
        if (other != m_entries.end() && !erasedEntry(other->second.id))
            return false;
        // The id is copied out first, because erasing the entry invalidates the iterator.
        Entry e{newName, it->second.id};
        m_entries.erase(it);
        m_entries[folded] = e;
    }
    else
        it->second.name = newName;
    return true;
}

// Hands the iterator its own copy of the live entries, so adding, renaming or removing entries
// during a walk does not disturb it. Such changes are not seen by that walk either.
AcDbDictionaryIterator* AcDbDictionary::newIterator() const
{
    assertReadEnabled();
    std::vector<Entry> entries;
    for (const auto& [key, e] : m_entries)
        if (!erasedEntry(e.id))
            entries.push_back(e);
    return new AcDbDictionaryIterator(std::move(entries));
}

void AcDbDictionary::setTreatElementsAsHard(bool hard)
{
    if (assertWriteEnabled() == Acad::eOk)
        m_hard = hard;
}

void AcDbDictionary::ownedObjects(std::vector<AcDbObjectId>& ids) const
{
    // An entry can point at an object that belongs to another owner, so ownership is checked here
    // instead of assumed. Ids not yet resident are left out, since there is no object to ask;
    // erased objects are not filtered.
    for (const auto& [key, e] : m_entries)
        if (e.id.isResident() && e.id.stub()->object->ownerId() == objectId())
            ids.push_back(e.id);
}

std::vector<AcDbDictionary::Entry> AcDbDictionary::zhostEntries() const
{
    std::vector<Entry> out;
    out.reserve(m_entries.size());
    for (const auto& [key, e] : m_entries)
        out.push_back(e);
    return out;
}

void AcDbDictionary::zhostSetEntry(const std::wstring& name, AcDbObjectId id)
{
    if (name.empty())
        return;
    // Stores the id without opening, adopting or erasing anything, as its object may not exist
    // yet. A later entry with the same folded name replaces the earlier one.
    m_entries[zhost::foldName(name)] = Entry{name, id};
}

Acad::ErrorStatus AcDbDictionaryWithDefault::setDefaultId(AcDbObjectId id)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    m_default = id;
    return Acad::eOk;
}

// A friend of both dictionary classes, so the lambdas can use private members. Each declaration is
// a function-local static, built on the first call and shared afterwards.
struct ZhostDictionaryDecl
{
    static const DxfClassDecl& dictionary()
    {
        static const DxfClassDecl d = []
        {
            using D = AcDbDictionary;
            DxfSection s;
            s.marker = L"AcDbDictionary";
            s.attrs.push_back(dxfattr::getSet<D>(
                280, DxfType::Int, [](const D& c) { return DxfValue(int64_t(c.m_hard)); },
                [](D& c, const DxfGroup& g)
                {
                    // Any non-zero value reads as hard.
                    c.m_hard = g.asInt() != 0;
                    return Acad::eOk;
                },
                [](const D& c) { return c.m_hard; }));
            s.attrs.push_back(dxfattr::member(281, DxfType::Int, &D::m_mergeStyle));
            // Writes each live entry as two groups, name then id: a hard dictionary holding "Foo"
            // gives 3 "Foo" followed by 360 and the id. inExtra relies on that order.
            s.outExtra = [](const AcDbObject* o, DxfGroupList& out, DxfForm)
            {
                auto* d = static_cast<const D*>(o);
                const int code = d->m_hard ? 360 : 350;
                for (const auto& [key, e] : d->m_entries)
                {
                    if (erasedEntry(e.id))
                        continue;
                    out.push_back(DxfGroup::str(3, e.name));
                    out.push_back(DxfGroup::id(code, e.id));
                }
            };
            // Reading replaces the content, so old entries go, together with a name left waiting
            // by an earlier read that ended before its id.
            s.inBegin = [](AcDbObject* o, DxfForm)
            {
                auto* d = static_cast<D*>(o);
                d->m_entries.clear();
                d->m_pendingName.clear();
            };
            s.inExtra = [](AcDbObject* o, const DxfGroup& g, DxfForm)
            {
                auto* d = static_cast<D*>(o);
                if (g.code == 3)
                {
                    d->m_pendingName = g.asString();
                    return true;
                }
                // Both codes are accepted whatever m_hard says. An id with no name waiting is
                // returned as not handled, and clearing the name after use keeps one name from
                // serving two ids.
                if ((g.code == 350 || g.code == 360) && !d->m_pendingName.empty())
                {
                    d->zhostSetEntry(d->m_pendingName, g.asId());
                    d->m_pendingName.clear();
                    return true;
                }
                return false;
            };
            return dxfattr::declare(std::move(s));
        }();
        return d;
    }

    // Declares just the default id; the entries are covered by the AcDbDictionary section.
    static const DxfClassDecl& withDefault()
    {
        static const DxfClassDecl d = []
        {
            DxfSection s;
            s.marker = L"AcDbDictionaryWithDefault";
            s.attrs.push_back(dxfattr::member(340, DxfType::Id, &AcDbDictionaryWithDefault::m_default));
            return dxfattr::declare(std::move(s));
        }();
        return d;
    }
};

// ---------------------------------------------------------------- iterator

AcDbDictionaryIterator::AcDbDictionaryIterator(std::vector<AcDbDictionary::Entry> entries)
    : m_entries(std::move(entries))
{
    skipErased();
}

// Called at construction and from next(), so the current entry stays current even if its object is
// erased while the walk rests on it.
void AcDbDictionaryIterator::skipErased()
{
    while (m_pos < m_entries.size() && erasedEntry(m_entries[m_pos].id))
        ++m_pos;
}

// The pointer refers to the iterator's own copy of the name, so it lasts as long as the iterator.
const wchar_t* AcDbDictionaryIterator::name() const
{
    return done() ? nullptr : m_entries[m_pos].name.c_str();
}

AcDbObjectId AcDbDictionaryIterator::objectId() const
{
    return done() ? AcDbObjectId() : m_entries[m_pos].id;
}

Acad::ErrorStatus AcDbDictionaryIterator::getObject(AcDbObject*& obj, AcDb::OpenMode mode) const
{
    obj = nullptr;
    if (done())
        return Acad::eOutOfRange;
    return acdbOpenAcDbObject(obj, m_entries[m_pos].id, mode);
}

// Returns whether there is an entry to look at after the move. For A, B and C with B erased, the
// first call goes from A to C and returns true, the second returns false.
bool AcDbDictionaryIterator::next()
{
    if (done())
        return false;
    ++m_pos;
    skipErased();
    return !done();
}

// ---------------------------------------------------------------- xrecord

namespace
{
// Accepts 1 to 999 if the code has a known kind, less the codes DXF uses for structure: handles
// (5, 105), subclass markers (100) and control strings (102). So 280 passes, while 0, -1 and 1000
// do not.
bool xrecordCode(int code)
{
    if (code <= 0 || code >= 1000)
        return false;
    if (code == 5 || code == 100 || code == 102 || code == 105)
        return false;
    return dxfKindOfCode(code) != DxfKind::None;
}
} // namespace

Acad::ErrorStatus AcDbXrecord::rbChain(resbuf** chain, AcDbDatabase*) const
{
    if (!chain)
        return Acad::eInvalidInput;
    assertReadEnabled();
    *chain = zhost::rbFromGroups(m_data);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbXrecord::setFromRbChain(const resbuf* chain, AcDbDatabase*)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    // The whole chain is checked before the data is replaced, so one bad code leaves the record as
    // it was.
    for (const resbuf* rb = chain; rb; rb = rb->rbnext)
        if (!xrecordCode(rb->restype))
            return Acad::eInvalidInput;
    m_data = zhost::groupsFromRb(chain);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbXrecord::setData(const DxfGroupList& data)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    for (const DxfGroup& g : data)
        if (!xrecordCode(g.code))
            return Acad::eInvalidInput;
    m_data = data;
    return Acad::eOk;
}

struct ZhostXrecordDecl
{
    static const DxfClassDecl& get()
    {
        static const DxfClassDecl d = []
        {
            using X = AcDbXrecord;
            DxfSection s;
            s.marker = L"AcDbXrecord";
            // The cloning flag comes first, then the data, whose codes may
            // be any (280 included), so the section reads them itself.
            s.outExtra = [](const AcDbObject* o, DxfGroupList& out, DxfForm)
            {
                auto* x = static_cast<const X*>(o);
                out.push_back(DxfGroup::integer(280, x->m_mergeStyle));
                out.insert(out.end(), x->m_data.begin(), x->m_data.end());
            };
            s.inBegin = [](AcDbObject* o, DxfForm)
            {
                auto* x = static_cast<X*>(o);
                x->m_data.clear();
                // Must be raised for each read, or the cloning flag would land in the data.
                x->m_expectFlag = true;
            };
            s.inExtra = [](AcDbObject* o, const DxfGroup& g, DxfForm)
            {
                auto* x = static_cast<X*>(o);
                // The flag counts just as the very first group. From 280, 280, 40 the first sets
                // m_mergeStyle and the other two become data; from 1, 280 both are data and
                // m_mergeStyle keeps its value.
                if (x->m_expectFlag && g.code == 280)
                {
                    x->m_mergeStyle = static_cast<int>(g.asInt(1));
                    x->m_expectFlag = false;
                    return true;
                }
                x->m_expectFlag = false;
                // The same test as in the setters, so a record cannot take from a file a code they
                // would refuse.
                if (!xrecordCode(g.code))
                    return false;
                x->m_data.push_back(g);
                return true;
            };
            return dxfattr::declare(std::move(s));
        }();
        return d;
    }
};

namespace
{
// Building this table at static initialization also builds the three declarations. AcDbPlaceHolder
// has no row, having no fields to read or write.
const dxfattr::Registrar s_decls[] = {
    {AcDbDictionary::desc(), &ZhostDictionaryDecl::dictionary()},
    {AcDbDictionaryWithDefault::desc(), &ZhostDictionaryDecl::withDefault()},
    {AcDbXrecord::desc(), &ZhostXrecordDecl::get()},
};
} // namespace

// ---------------------------------------------------------------- owners

Acad::ErrorStatus AcDbObject::createExtensionDictionary()
{
    if (!zhostResident())
        return Acad::eNoDatabase;
    if (!isWriteEnabled())
        return Acad::eNotOpenForWrite;
    // A link to an erased or non-resident dictionary does not count; it is replaced by the new
    // one.
    if (AcDbObjectId xdict = extensionDictionary(); xdict.isResident() && !xdict.isErased())
        return Acad::eAlreadyInDb;
    auto* dict = new AcDbDictionary();
    dict->setTreatElementsAsHard(true);
    AcDbObjectId id;
    if (Acad::ErrorStatus es = database()->addAcDbObject(id, dict); es != Acad::eOk)
    {
        // A refused dictionary is still ours to delete. Once added it belongs to the database and
        // is closed instead.
        delete dict;
        return es;
    }
    dict->setOwnerId(objectId());
    dict->close();
    setExtensionDictionaryId(id);
    return Acad::eOk;
}

// Succeeds as well when there is nothing to release: a null link or one to an erased or
// non-resident dictionary is simply cleared.
Acad::ErrorStatus AcDbObject::releaseExtensionDictionary()
{
    if (!isWriteEnabled())
        return Acad::eNotOpenForWrite;
    const AcDbObjectId xdict = extensionDictionary();
    if (xdict.isNull() || !xdict.isResident() || xdict.isErased())
    {
        setExtensionDictionaryId(AcDbObjectId());
        return Acad::eOk;
    }
    AcDbDictionary* dict = nullptr;
    if (Acad::ErrorStatus es = acdbOpenObject(dict, xdict, AcDb::kForWrite); es != Acad::eOk)
        return es;
    // numEntries skips erased objects, so a dictionary whose entries are all erased counts as
    // empty and may go.
    if (dict->numEntries() > 0)
    {
        dict->close();
        return Acad::eContainerNotEmpty;
    }
    dict->erase();
    dict->close();
    // The link is dropped last, so a failed open or a non-empty dictionary leaves it in place.
    setExtensionDictionaryId(AcDbObjectId());
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::getNamedObjectsDictionary(AcDbDictionary*& d, AcDb::OpenMode mode)
{
    d = nullptr;
    if (m_namedObjectsDict.isNull())
        return Acad::eNullObjectId;
    return acdbOpenObject(d, m_namedObjectsDict, mode);
}
