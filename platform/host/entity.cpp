/*
 * Holds the properties entities have in common (layer, line type, colour, scale, weight,
 * visibility), reads and writes them as DXF groups, and walks lists of entities. Layer and line
 * type sit in a SymbolRef, one word that points either to a record's stub or to a block with a
 * name not found yet. Asking a reference for its id with a database looks the name up through
 * findSymbol and, on success, swaps the name for the record, even in a const call. The property
 * setters check their arguments, then ask assertWriteEnabled, and store last, so a refused call
 * leaves the entity as it was.
 */
#include "platform/host/entity.h"

#include "platform/host/database.h"
#include "platform/host/dxfattr.h"
#include "platform/host/symtab.h"
#include "platform/host/xref.h"

#include <cwchar>
#include <cwctype>
#include <utility>
#include <vector>

ACRX_NO_CONS_DEFINE_MEMBERS(AcDbEntity, AcDbObject)

namespace
{
// The entities an entity owns (a reference's attributes, a polyline's
// vertices) take their owner's colour or layer when the change asks for
// its sub-entities; one that does not open for write keeps its own.
template <class F> void ForEachSubent(const AcDbEntity* owner, F apply)
{
    // The ids are gathered before the first sub-entity is opened, so the loop runs over its own
    // list and not over the owner's.
    std::vector<AcDbObjectId> ids;
    owner->ownedObjects(ids);
    for (const AcDbObjectId& id : ids)
    {
        AcDbEntity* sub = nullptr;
        // A sub-entity that refuses the open is passed over without an error, so the owner's
        // setter still reports eOk.
        if (acdbOpenObject(sub, id, AcDb::kForWrite) != Acad::eOk)
            continue;
        apply(sub);
        // Each sub-entity is closed before the next is opened. The callback must not close it or
        // keep the pointer.
        sub->close();
    }
}
} // namespace

namespace zhost
{
// Gives the object behind an id without opening it: no open mode is asked for, so the caller must
// not close the result. Null means a null or invalid id, or a stub that holds no object.
AcDbObject* peekObject(AcDbObjectId id)
{
    if (id.isNull() || !id.isValid())
        return nullptr;
    return id.stub()->object;
}

namespace
{
inline AcDbObjectId tableIdOf(const AcDbDatabase* db, SymbolRef::Table table)
{
    // A null database gives a null table id, which findSymbol then turns into "not found" and not
    // a crash.
    if (!db)
        return AcDbObjectId();
    switch (table)
    {
    case SymbolRef::kLayer:
        return db->layerTableId();
    case SymbolRef::kLinetype:
        return db->linetypeTableId();
    case SymbolRef::kTextStyle:
        return db->textStyleTableId();
    case SymbolRef::kBlock:
        return db->blockTableId();
    case SymbolRef::kDimStyle:
        return db->dimStyleTableId();
    }
    return AcDbObjectId();
}
} // namespace

AcDbObjectId symbolTableId(const AcDbDatabase* db, SymbolRef::Table table)
{
    return tableIdOf(db, table);
}

namespace
{
// A referenced drawing's records carry its xref's prefix now.
[[gnu::noinline]] AcDbObjectId findPrefixed(const AcDbDatabase* db, const AcDbSymbolTable* t,
                                            const std::wstring& name)
{
    // Tried only after the plain name has failed. With the prefix "plan" and the name "Walls", the
    // second search is for "plan|Walls". A drawing without a prefix has no second search.
    if (std::wstring prefix = xrefPrefixOf(db); !prefix.empty())
        return t->zhostFind(prefix + L"|" + name);
    return AcDbObjectId();
}
} // namespace

// Looks a name up in one symbol table of the database, first as given and then under the xref
// prefix. An empty name, a null database and a missing table all give a null id, so callers need
// only test isNull().
AcDbObjectId findSymbol(const AcDbDatabase* db, SymbolRef::Table table, const std::wstring& name)
{
    if (name.empty())
        return AcDbObjectId();
    // A database's own tables live as long as it does: their stubs need no
    // look-up in the registry. The table remembers the names last found.
    const AcDbObjectId tableId = tableIdOf(db, table);
    const AcDbStub* stub = tableId.stub();
    // The stub's object may be read directly only when the stub belongs to this very database. In
    // other cases peekObject checks the id first.
    const bool own = stub && stub->db == db;
    const auto* t = AcDbSymbolTable::cast(own ? stub->object : peekObject(tableId));
    if (!t)
        return AcDbObjectId();
    AcDbObjectId found = t->zhostFind(name);
    if (found.isNull())
        return findPrefixed(db, t, name);
    return found;
}

std::wstring symbolName(AcDbObjectId record)
{
    auto* rec = AcDbSymbolTableRecord::cast(peekObject(record));
    return rec ? rec->name() : std::wstring();
}

// Alignment to 8 leaves the three lowest bits of a stub's address zero. A stub at 0x1000 with a
// table value of 2 is held as 0x1002, and masking the tag gives the address back. While a name is
// pending the tag is kPending instead, and the table moves into the block.
static_assert(alignof(AcDbStub) >= 8, "SymbolRef keeps its table in a stub pointer's low bits");

namespace
{
// Reading a drawing names each entity's layer and line type and looks the
// names up at once: the name block given up last is kept for the next
// name, so that this costs no allocation per entity.
template <class T> struct SpareBlock
{
    T* block = nullptr;
    // Turned off by the destructor. A SymbolRef destroyed after this thread's spare, such as one
    // in static storage, sees it in dropName and deletes its block instead of parking it here.
    bool alive = true;
    ~SpareBlock()
    {
        delete block;
        block = nullptr;
        alive = false;
    }
};
template <class T> SpareBlock<T>& spareBlock()
{
    // One spare per thread, so taking and returning a block needs no lock.
    static thread_local SpareBlock<T> spare;
    return spare;
}
} // namespace

// Takes over the other reference's table as well as its value. A pending name is copied into a
// block of this reference's own, since two references must not share one block: each gives its
// block up in dropName.
SymbolRef& SymbolRef::operator=(const SymbolRef& other)
{
    if (this == &other)
        return *this;
    const Table t = other.table();
    if (other.pending())
    {
        std::wstring name = other.pendingName_()->name;
        dropName();
        // The table has to be in the word before setName runs, because setName reads it from there
        // and stores it in the new block.
        m_word = t;
        setName(name);
    }
    else
    {
        dropName();
        m_word = (other.m_word & ~kTagMask) | t;
    }
    return *this;
}

// Gives up the pending block and leaves an empty reference that still knows its table. Strings and
// pointers obtained from that block must not be used afterwards.
void SymbolRef::dropName() const
{
    if (!pending())
        return;
    Pending* p = pendingName_();
    // The table is taken out of the block before the block is parked or deleted. Afterwards the
    // word holds no address, so id() can simply OR a stub into it.
    m_word = p->table;
    SpareBlock<Pending>& spare = spareBlock<Pending>();
    // At most one block is parked. When the place is taken, or the thread's spare is already
    // destroyed, the block is deleted.
    if (spare.alive && !spare.block)
        spare.block = p;
    else
        delete p;
}

// Points the reference at a record and drops any pending name. The table stays what it was: the
// record's own type is not checked here, so callers such as setLayer check it first. A null id
// leaves the reference empty.
void SymbolRef::setId(AcDbObjectId id)
{
    const Table t = table();
    if (pending())
        dropName();
    auto p = reinterpret_cast<uintptr_t>(id.stub());
    // A value that is not a stub's address names no record.
    if (p & kTagMask)
        p = 0;
    m_word = p | t;
}

void SymbolRef::setName(const std::wstring& name, const AcDbDatabase* db)
{
    // When the database already has the record, it is stored at once. Otherwise the name stays
    // pending, and a later id() call with a database tries again.
    if (db && !name.empty())
        if (AcDbObjectId found = findSymbol(db, table(), name); !found.isNull())
        {
            setId(found);
            return;
        }
    setName(name);
}

void SymbolRef::setName(const std::wstring& name)
{
    // An empty name clears the reference, so a pending block never holds an empty name. takeRef
    // relies on this when it tests pendingName().empty().
    if (name.empty())
    {
        clear();
        return;
    }
    if (pending())
    {
        // The block already in use is overwritten in place. Its table stays valid, so the word
        // need not change.
        pendingName_()->name = name;
        return;
    }
    const Table t = table();
    SpareBlock<Pending>& spare = spareBlock<Pending>();
    // A parked block still carries its last name and table, so both fields are set before the word
    // points to it.
    Pending* p = spare.block ? std::exchange(spare.block, nullptr) : new Pending;
    p->name = name;
    p->table = t;
    m_word = reinterpret_cast<uintptr_t>(p) | kPending;
}

const std::wstring& SymbolRef::pendingName() const
{
    static const std::wstring none;
    return pending() ? pendingName_()->name : none;
}

// Returns the record, looking up a pending name when a database is given. With a null database it
// only reports what is already stored, which takeRecord uses to tell a record from a name.
AcDbObjectId SymbolRef::id(const AcDbDatabase* db) const
{
    if (!pending())
        return AcDbObjectId(reinterpret_cast<AcDbStub*>(m_word & ~kTagMask));
    if (db)
    {
        // A failed search keeps the name, so a record added to the table later can still be found.
        AcDbObjectId found = findSymbol(db, pendingName_()->table, pendingName_()->name);
        if (!found.isNull())
        {
            dropName();
            // dropName has left only the table in the word, and the stub's low bits are zero, so
            // the OR joins the two without disturbing either.
            m_word |= reinterpret_cast<uintptr_t>(found.stub());
            return found;
        }
    }
    return AcDbObjectId();
}

std::wstring SymbolRef::name() const
{
    const std::wstring* n = namePtr();
    return n ? *n : std::wstring();
}

// Gives the name without copying it: from the pending block, or from the live record. The pointer
// lasts only as long as that string does. A later id() call may give up the block, so resolve
// first and take the pointer after. Null means the reference is empty or its record is gone.
const std::wstring* SymbolRef::namePtr() const
{
    if (pending())
        return &pendingName_()->name;
    const AcDbStub* stub = reinterpret_cast<const AcDbStub*>(m_word & ~kTagMask);
    // The stub may belong to a database that no longer exists, so it is checked for life before
    // its object is read.
    if (!stub || !isLiveStub(stub))
        return nullptr;
    auto* rec = AcDbSymbolTableRecord::cast(stub->object);
    return rec ? &rec->name() : nullptr;
}
} // namespace zhost

namespace
{
// Asked for every entity written (its line type against "ByLayer"): no
// copy, and the case folded only where the characters differ.
bool sameText(const std::wstring& a, const wchar_t* b)
{
    // A null text counts as empty. "BYLAYER" against "ByLayer" has 7 characters on both sides; the
    // B matches directly and the rest match after folding to upper case.
    const size_t n = b ? std::wcslen(b) : 0;
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i] && std::towupper(a[i]) != std::towupper(b[i]))
            return false;
    return true;
}

// An entity not yet in a database has its names looked up in the working database. The result is
// null when there is neither.
AcDbDatabase* lookupDb(const AcDbObject* o)
{
    AcDbDatabase* db = o->database();
    return db ? db : acdbHostApplicationServices()->workingDatabase();
}

// Only the listed values pass, with no rounding to the nearest: 25 is accepted, 26 is not. The
// setter and the DXF reader share this list.
bool validLineWeight(int w)
{
    static const int ok[] = {0,  5,  9,  13,  15,  18,  20,  25,  30,  35,  40, 50, 53, 60,
                             70, 80, 90, 100, 106, 120, 140, 158, 200, 211, -1, -2, -3};
    for (int v : ok)
        if (v == w)
            return true;
    return false;
}
} // namespace

// ---------------------------------------------------------------- properties

AcDbObjectId AcDbEntity::blockId() const
{
    return ownerId();
}

std::wstring AcDbEntity::layer() const
{
    // Called for its effect: a pending name becomes a record where possible, and name() then gives
    // the record's own name. If the search fails, name() still gives the pending one.
    m_layer.id(database());
    return m_layer.name();
}

AcDbObjectId AcDbEntity::layerId() const
{
    return m_layer.id(database());
}

Acad::ErrorStatus AcDbEntity::setLayer(const wchar_t* name, bool doSubents, bool allowHiddenLayer)
{
    if (!name || !*name)
        return Acad::eInvalidInput;
    // Unlike a name read from a drawing, a name set here must exist already. It is not kept as
    // pending.
    AcDbObjectId id = zhost::findSymbol(lookupDb(this), zhost::SymbolRef::kLayer, name);
    if (id.isNull())
        return Acad::eKeyNotFound;
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    m_layer.setId(id);
    // The sub-entities get the id found above, not the name, and pass it on to their own
    // sub-entities. Their results are dropped.
    if (doSubents)
        ForEachSubent(this, [&](AcDbEntity* sub) { sub->setLayer(id, true, allowHiddenLayer); });
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setLayer(AcDbObjectId id, bool doSubents, bool allowHiddenLayer)
{
    if (id.isNull())
        return Acad::eNullObjectId;
    if (!AcDbLayerTableRecord::cast(zhost::peekObject(id)))
        return Acad::eWrongObjectType;
    // Only an entity that is in a database can refuse a foreign record. One that is in none may
    // hold a record of any database; subSetDatabaseDefaults later replaces it by name.
    if (database() && id.database() != database())
        return Acad::eWrongDatabase;
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    m_layer.setId(id);
    if (doSubents)
        ForEachSubent(this, [&](AcDbEntity* sub) { sub->setLayer(id, true, allowHiddenLayer); });
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setColorIndex(int index, bool doSubents)
{
    // Both ends are allowed: 0 and 256 pass, 257 gives eOutOfRange.
    if (index < 0 || index > 256)
        return Acad::eOutOfRange;
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    m_color.setColorIndex(index);
    if (doSubents)
        ForEachSubent(this, [&](AcDbEntity* sub) { sub->setColorIndex(index, true); });
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setColor(const AcCmColor& color, bool doSubents)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    m_color = color;
    if (doSubents)
        ForEachSubent(this, [&](AcDbEntity* sub) { sub->setColor(color, true); });
    return Acad::eOk;
}

std::wstring AcDbEntity::linetype() const
{
    // An unset line type means "ByLayer", and linetypeId gives the matching record, so an entity
    // without a stored line type still answers both questions alike.
    if (!m_linetype.isSet())
        return L"ByLayer";
    m_linetype.id(database());
    return m_linetype.name();
}

AcDbObjectId AcDbEntity::linetypeId() const
{
    if (!m_linetype.isSet())
    {
        AcDbDatabase* db = database();
        return db ? db->byLayerLinetype() : AcDbObjectId();
    }
    return m_linetype.id(database());
}

Acad::ErrorStatus AcDbEntity::setLinetype(const wchar_t* name, bool)
{
    if (!name || !*name)
        return Acad::eInvalidInput;
    AcDbObjectId id = zhost::findSymbol(lookupDb(this), zhost::SymbolRef::kLinetype, name);
    if (id.isNull())
        return Acad::eKeyNotFound;
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    m_linetype.setId(id);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setLinetype(AcDbObjectId id, bool)
{
    if (id.isNull())
        return Acad::eNullObjectId;
    if (!AcDbLinetypeTableRecord::cast(zhost::peekObject(id)))
        return Acad::eWrongObjectType;
    if (database() && id.database() != database())
        return Acad::eWrongDatabase;
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    m_linetype.setId(id);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setLinetypeScale(double scale, bool)
{
    // Written as a negated test so that NaN is refused along with zero and negative scales.
    if (!(scale > 0.0))
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    m_ltscale = scale;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setLineWeight(AcDb::LineWeight weight, bool)
{
    if (!validLineWeight(weight))
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    m_lineWeight = weight;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setVisibility(AcDb::Visibility v, bool)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    m_visible = v == AcDb::kVisible;
    return Acad::eOk;
}

// Copies a reference between entities, resolving it in the source's database first. A record is
// taken as such, even a foreign one; an unfound name stays a name; an empty source empties the
// target.
void AcDbEntity::takeRef(zhost::SymbolRef& to, const zhost::SymbolRef& from, const AcDbDatabase* fromDb)
{
    AcDbObjectId id = from.id(fromDb);
    if (!id.isNull())
        to.setId(id);
    else if (!from.pendingName().empty())
        to.setName(from.pendingName());
    else
        to.clear();
}

// Makes no write check of its own; setPropertiesFrom does that before the call. References may
// still point into the other entity's database afterwards.
void AcDbEntity::copyEntityProperties(const AcDbEntity& other)
{
    takeRef(m_layer, other.m_layer, other.database());
    takeRef(m_linetype, other.m_linetype, other.database());
    m_color = other.m_color;
    m_ltscale = other.m_ltscale;
    m_lineWeight = other.m_lineWeight;
    m_visible = other.m_visible;
}

Acad::ErrorStatus AcDbEntity::setPropertiesFrom(const AcDbEntity* other, bool)
{
    if (!other)
        return Acad::eNullObjectPointer;
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    copyEntityProperties(*other);
    // Records of another database are taken by name.
    AcDbDatabase* mine = database();
    if (mine && other->database() != mine)
    {
        // Each foreign record is turned into its name and looked up in this entity's database. If
        // layer "Walls" is missing there, the name "Walls" stays pending and the foreign record is
        // no longer referred to.
        for (zhost::SymbolRef* r : {&m_layer, &m_linetype})
            if (!r->pendingName().empty() || r->isSet())
            {
                std::wstring n = r->name();
                r->setName(n);
                r->id(mine);
            }
    }
    return Acad::eOk;
}

// Overwrites layer, line type, colour, scale and weight with the defaults, whereas
// subSetDatabaseDefaults fills in only a missing layer or line type. Visibility is left alone. A
// null database means the entity's own, or else the working one.
void AcDbEntity::setDatabaseDefaults(AcDbDatabase* db)
{
    if (!db)
        db = lookupDb(this);
    if (!db || assertWriteEnabled() != Acad::eOk)
        return;
    if (!db->clayer().isNull())
        m_layer.setId(db->clayer());
    if (!db->celtype().isNull())
        m_linetype.setId(db->celtype());
    m_color.setByLayer();
    m_ltscale = 1.0;
    m_lineWeight = AcDb::kLnWtByLayer;
}

namespace
{
// An entity made outside this database may hold records of another (the
// working database when it was built): they are taken by name. Out of the
// way of every entity read, which holds none yet.
[[gnu::noinline]] void takeRecord(zhost::SymbolRef& r, AcDbDatabase* db)
{
    // Passing no database keeps a pending name from being looked up here. Only a stored record of
    // another database is changed back into a name, and the last call then searches the right one.
    AcDbObjectId id = r.id(nullptr);
    if (!id.isNull() && id.database() != db)
        r.setName(zhost::symbolName(id));
    r.id(db);
}
} // namespace

void AcDbEntity::subSetDatabaseDefaults(AcDbDatabase* db)
{
    if (m_layer.isSet())
        takeRecord(m_layer, db);
    if (m_linetype.isSet())
        takeRecord(m_linetype, db);
    // Comes after the references are taken over, so one whose foreign record had no name to take,
    // and was thereby cleared, gets the current layer too.
    if (!m_layer.isSet() && db && !db->clayer().isNull())
        m_layer.setId(db->clayer());
    if (!m_linetype.isSet() && db && !db->celtype().isNull())
        m_linetype.setId(db->celtype());
}

Acad::ErrorStatus AcDbEntity::subOpen(AcDb::OpenMode mode)
{
    if (mode != AcDb::kForWrite)
        return Acad::eOk;
    // The layer is peeked at, not opened, so the test leaves its open state alone. An entity whose
    // layer cannot be found is not held back.
    if (auto* layer = AcDbLayerTableRecord::cast(zhost::peekObject(layerId())))
        if (layer->isLocked())
            return Acad::eOnLockedLayer;
    return Acad::eOk;
}

bool AcDbEntity::zhostInPaperSpace() const
{
    AcDbDatabase* db = database();
    // The null test matters: without it, an entity with no owner would match a database whose
    // paper space id is null.
    return db && !ownerId().isNull() && ownerId() == db->paperSpaceId();
}

// ---------------------------------------------------------------- geometry defaults

Acad::ErrorStatus AcDbEntity::getGeomExtents(AcDbExtents&) const
{
    return Acad::eInvalidExtents;
}

Acad::ErrorStatus AcDbEntity::transformBy(const AcGeMatrix3d&)
{
    return Acad::eNotApplicable;
}

// On success the caller owns the copy. On failure the clone is deleted and copy stays null. A
// class that keeps the default transformBy gets eNotApplicable here.
Acad::ErrorStatus AcDbEntity::getTransformedCopy(const AcGeMatrix3d& xform, AcDbEntity*& copy) const
{
    copy = nullptr;
    AcDbEntity* c = AcDbEntity::cast(clone());
    if (!c)
        return Acad::eNotApplicable;
    Acad::ErrorStatus es = c->transformBy(xform);
    if (es != Acad::eOk)
    {
        delete c;
        return es;
    }
    copy = c;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::explode(AcDbVoidPtrArray&) const
{
    return Acad::eNotApplicable;
}

Acad::ErrorStatus AcDbEntity::copyFrom(const AcRxObject* other)
{
    const AcDbEntity* src = AcDbEntity::cast(other);
    // Checked before the base class copies anything, so an object of the wrong type changes
    // nothing.
    if (!src)
        return Acad::eWrongObjectType;
    Acad::ErrorStatus es = AcDbObject::copyFrom(other);
    if (es != Acad::eOk)
        return es;
    copyEntityProperties(*src);
    return Acad::eOk;
}

// ---------------------------------------------------------------- DXF

struct ZhostEntityDecl
{
    // Asked for every entity written: the name is looked at where it is.
    static bool linetypeIsByLayer(const AcDbEntity& e)
    {
        // Resolving has to come first, since it may give up the block that namePtr would point
        // into.
        e.m_linetype.id(e.database());
        const std::wstring* name = e.m_linetype.namePtr();
        return name && sameText(*name, L"ByLayer");
    }

    static const DxfClassDecl& decl()
    {
        using namespace dxfattr;
        using E = AcDbEntity;
        // Built on the first call and kept until the program ends, so the address handed to the
        // registrar below stays valid. The last function given to each attribute decides whether
        // the group is written; defaults are left out.
        static const DxfClassDecl d = []
        {
            DxfSection s;
            s.marker = L"AcDbEntity";
            s.attrs.push_back(writtenNotRead<E>(
                67, DxfType::Int, [](const E&) { return int64_t(1); },
                [](const E& e) { return e.zhostInPaperSpace(); }));
            s.attrs.push_back(getSet<E>(
                8, DxfType::String, [](const E& e) { return e.layer(); },
                [](E& e, const DxfGroup& g) { return readSymbolName(e, e.m_layer, g); },
                [](const E& e) { return e.m_layer.isSet(); }));
            // An unset line type and an explicit "ByLayer" are both omitted. Reading such an
            // entity back leaves the reference unset, which linetype() reports as "ByLayer" again.
            s.attrs.push_back(getSet<E>(
                6, DxfType::String, [](const E& e) { return e.linetype(); },
                [](E& e, const DxfGroup& g) { return readSymbolName(e, e.m_linetype, g); },
                [](const E& e) { return e.m_linetype.isSet() && !linetypeIsByLayer(e); }));
            s.attrs.push_back(getSet<E>(
                62, DxfType::Int, [](const E& e) { return int64_t(e.m_color.colorIndex()); },
                [](E& e, const DxfGroup& g)
                {
                    if (!isNumber(g))
                        return Acad::eInvalidInput;
                    int64_t i = g.asInt();
                    if (i < 0 || i > 256)
                        return Acad::eOutOfRange;
                    // A true colour read first keeps its RGB when the
                    // index is its nearest one.
                    if (e.m_color.isByColor() && e.m_color.colorIndex() == i)
                        return Acad::eOk;
                    e.m_color.setColorIndex(static_cast<int>(i));
                    return Acad::eOk;
                },
                [](const E& e) { return !e.m_color.isByLayer(); }));
            s.attrs.push_back(getSet<E>(
                420, DxfType::Int, [](const E& e) { return int64_t(e.m_color.rgb()); },
                [](E& e, const DxfGroup& g)
                {
                    if (!isNumber(g))
                        return Acad::eInvalidInput;
                    // Only the low 24 bits are kept: 0x01FF8000 becomes 0xFF8000.
                    e.m_color.setRGB(static_cast<uint32_t>(g.asInt()) & 0xFFFFFF);
                    return Acad::eOk;
                },
                [](const E& e) { return e.m_color.isByColor(); }));
            s.attrs.push_back(getSet<E>(
                370, DxfType::Int, [](const E& e) { return int64_t(e.m_lineWeight); },
                [](E& e, const DxfGroup& g)
                {
                    if (!isNumber(g) || !validLineWeight(static_cast<int>(g.asInt())))
                        return Acad::eInvalidInput;
                    e.m_lineWeight = static_cast<AcDb::LineWeight>(g.asInt());
                    return Acad::eOk;
                },
                [](const E& e) { return e.m_lineWeight != AcDb::kLnWtByLayer; }));
            s.attrs.push_back(getSet<E>(
                48, DxfType::Real, [](const E& e) { return e.m_ltscale; },
                [](E& e, const DxfGroup& g)
                {
                    if (!isNumber(g) || !(g.asReal() > 0.0))
                        return Acad::eInvalidInput;
                    e.m_ltscale = g.asReal();
                    return Acad::eOk;
                },
                [](const E& e) { return e.m_ltscale != 1.0; }));
            s.attrs.push_back(getSet<E>(
                60, DxfType::Int, [](const E& e) { return int64_t(e.m_visible ? 0 : 1); },
                [](E& e, const DxfGroup& g)
                {
                    if (!isNumber(g))
                        return Acad::eInvalidInput;
                    // Zero means visible and any other number hides the entity, though writing
                    // uses only 1.
                    e.m_visible = g.asInt() == 0;
                    return Acad::eOk;
                },
                [](const E& e) { return !e.m_visible; }));
            return dxfattr::declare(std::move(s));
        }();
        return d;
    }
};

static const dxfattr::Registrar s_entityDecl(AcDbEntity::desc(), &ZhostEntityDecl::decl());

// ---------------------------------------------------------------- object iterator

bool AcDbObjectIterator::erasedAt(int i) const
{
    if (!m_ids.empty())
        return m_ids[i].isErased();
    return m_ents[i] && m_ents[i]->isErased();
}

// Goes to the first or last entry that is not erased. If there is none, the position ends at
// count() or at -1, and done() is true for both.
void AcDbObjectIterator::start(bool atEnd)
{
    int n = count();
    if (atEnd)
    {
        m_pos = n - 1;
        while (m_pos >= 0 && erasedAt(m_pos))
            --m_pos;
    }
    else
    {
        m_pos = 0;
        while (m_pos < n && erasedAt(m_pos))
            ++m_pos;
    }
}

bool AcDbObjectIterator::done() const
{
    return m_pos < 0 || m_pos >= count();
}

void AcDbObjectIterator::step(bool backwards, bool skipErased)
{
    int n = count();
    // Moves at least once, then on past erased entries if asked. With entry 1 of 0, 1, 2 erased, a
    // step forward from 0 lands on 2, or on 1 when skipErased is false. The range tests come
    // before erasedAt so that it never reads outside the list.
    do
    {
        m_pos += backwards ? -1 : 1;
    } while (skipErased && m_pos >= 0 && m_pos < n && erasedAt(m_pos));
}

AcDbObjectId AcDbObjectIterator::objectId() const
{
    if (done())
        return AcDbObjectId();
    if (!m_ids.empty())
        return m_ids[m_pos];
    return m_ents[m_pos] ? m_ents[m_pos]->objectId() : AcDbObjectId();
}

AcDbEntity* AcDbObjectIterator::entity() const
{
    if (done())
        return nullptr;
    // The entity is not opened for the caller, and an id whose object is not an entity gives null.
    if (!m_ids.empty())
        return AcDbEntity::cast(zhost::peekObject(m_ids[m_pos]));
    return m_ents[m_pos];
}

// Appends to the list without clearing it or removing duplicates. Pending names are reported as
// they stand, since no lookup is made here, and an unset reference adds nothing.
void AcDbEntity::zhostUsedRecords(std::vector<std::pair<zhost::SymbolRef::Table, std::wstring>>& out) const
{
    for (const zhost::SymbolRef* r : {&m_layer, &m_linetype})
        if (r->isSet())
            out.emplace_back(r->table(), r->name());
}
