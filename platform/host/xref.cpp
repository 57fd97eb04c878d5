// External references: resolving, reloading and binding (see xref.h).
#include "platform/host/xref.h"

#include "platform/host/database.h"
#include "platform/host/dbcopy.h"
#include "platform/host/entities.h"
#include "platform/host/entity.h"
#include "platform/win/path.h"

#include <algorithm>
#include <map>
#include <sys/stat.h>

using zhost::XrefState;
using namespace zhost::dbcopy;

// ---------------------------------------------------------------- records

AcDbDatabase* AcDbBlockTableRecord::xrefDatabase(bool includeUnresolved) const
{
    // Null covers both a record that was never resolved and one whose file could not be read:
    // resolveXref stores a state in the second case too, with its db left empty.
    if (!m_xref || !m_xref->db)
        return nullptr;
    return m_xref->status == AcDb::kXrfResolved || includeUnresolved ? m_xref->db.get() : nullptr;
}

// The flag on the record decides first and the state second, so a flagged record that nobody has
// tried to resolve yet reports kXrfUnresolved, not kXrfNotAnXref.
AcDb::XrefStatus AcDbBlockTableRecord::xrefStatus() const
{
    if (!isFromExternalReference())
        return AcDb::kXrfNotAnXref;
    return m_xref ? m_xref->status : AcDb::kXrfUnresolved;
}

// Replaces the state and the shown entities together. Passing a null state and an empty list, as
// detach does, leaves only the entities that belong to this record's own database.
void AcDbBlockTableRecord::zhostSetXref(std::shared_ptr<XrefState> state,
                                        const std::vector<AcDbObjectId>& shown)
{
    // The record's own entities (a file may carry some) stay; the shown
    // ones are replaced.
    std::vector<AcDbObjectId> own;
    // Ownership is told by the database in each id's stub, since m_entities mixes both kinds. The
    // shown ids are only listed here; their entities stay in the referenced drawing.
    for (const AcDbObjectId& id : m_entities)
        if (id.stub()->db == database())
            own.push_back(id);
    m_entities = std::move(own);
    m_entities.insert(m_entities.end(), shown.begin(), shown.end());
    m_xref = std::move(state);
}

// Lists a record that lives in another database without taking ownership of it. The checks run
// before anything changes, so a refusal leaves both the list and the index as they were.
Acad::ErrorStatus AcDbSymbolTable::zhostListDependent(AcDbObjectId id)
{
    auto* rec = AcDbSymbolTableRecord::cast(zhost::peekObject(id));
    if (!rec || !rec->isKindOf(recordClass()))
        return Acad::eWrongObjectType;
    if (rec->name().empty())
        return Acad::eInvalidSymbolTableName;
    // The first holder of a name keeps it. listRecords relies on this refusal to let a layer or
    // line type of the host win over a dependent one.
    if (!zhostFind(rec->name()).isNull())
        return Acad::eDuplicateRecordName;
    m_records.push_back(id);
    // The index is keyed by the folded name, so m_records and m_index must change together here
    // and in zhostUnlist.
    m_index.emplace(zhost::foldName(rec->name()), id);
    zhost::moveLookupEpoch();
    return Acad::eOk;
}

// Takes the id out of the list and the index but does not touch the record itself. An id that is
// not listed changes nothing apart from the lookup epoch.
void AcDbSymbolTable::zhostUnlist(AcDbObjectId id)
{
    m_records.erase(std::remove(m_records.begin(), m_records.end(), id), m_records.end());
    // Searched by id, not by name, so an entry goes even if the record's name no longer matches
    // the key it was listed under.
    for (auto it = m_index.begin(); it != m_index.end();)
        it = it->second == id ? m_index.erase(it) : std::next(it);
    zhost::moveLookupEpoch();
}

// ---------------------------------------------------------------- resolving

namespace
{
// Referenced drawings by the prefix their records took; several states may
// share a drawing (a copy keeps it alive while it is bound).
std::map<const AcDbDatabase*, std::wstring>& prefixes()
{
    // Never destroyed: drawings may outlive static destruction.
    static auto* m = new std::map<const AcDbDatabase*, std::wstring>();
    return *m;
}
} // namespace

zhost::XrefState::~XrefState()
{
    // The body runs while this state's own db pointer still counts, so a count of 1 means the last
    // holder. During a bind the copied state makes it 2 when the record's state dies, and the
    // prefix stays until the copy goes too. The entry must leave before the drawing is freed, or a
    // later database at the same address would inherit the prefix.
    if (db && db.use_count() == 1)
        prefixes().erase(db.get());
}

std::wstring zhost::xrefPrefixOf(const AcDbDatabase* db)
{
    // Looked up with find, because operator[] would add an empty entry for every ordinary database
    // asked about.
    auto it = prefixes().find(db);
    return it == prefixes().end() ? std::wstring() : it->second;
}

namespace
{
// The files being read for xrefs, outermost first: a drawing that refers
// back to one of them is not read again.
thread_local std::vector<std::string> t_reading;

bool isFile(const std::string& host)
{
    struct stat st;
    // A folder of the same name does not count as found, so findXrefFile goes on to its next
    // candidate.
    return !host.empty() && ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::wstring folderOf(const std::wstring& path)
{
    // Keeps the trailing separator, so a file name can be appended directly: "D:\p\site.dwg" gives
    // "D:\p\". A bare name gives "", whose length of 0 lets findXrefFile strip the folder with one
    // substr.
    size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
}

bool isAbsolute(const std::wstring& p)
{
    // A drive letter or a leading separator of either kind is enough, which takes in network paths
    // starting with two backslashes.
    return (p.size() >= 2 && p[1] == L':') || (!p.empty() && (p[0] == L'\\' || p[0] == L'/'));
}

// The stored path, taken from the referencing drawing's folder when it is
// relative; then the file's name in that folder.
std::wstring findXrefFile(AcDbDatabase* host, const std::wstring& stored)
{
    if (stored.empty())
        return std::wstring();
    const wchar_t* hostName = nullptr;
    host->getFilename(hostName);
    std::wstring folder = folderOf(hostName ? hostName : L"");
    // With the host at "D:\p\site.dwg", a stored "refs\grid.dwg" tries "D:\p\refs\grid.dwg" and
    // then "D:\p\grid.dwg". A stored "E:\old\grid.dwg" tries itself first and then
    // "D:\p\grid.dwg", so a drawing set moved together is still found.
    std::vector<std::wstring> tries;
    if (isAbsolute(stored))
        tries.push_back(stored);
    else if (!folder.empty())
        tries.push_back(folder + stored);
    else
        tries.push_back(WinFullPath(stored));
    // An unnamed host has no folder, so it gets only the one candidate chosen above.
    if (!folder.empty())
        tries.push_back(folder + stored.substr(folderOf(stored).size()));
    for (const std::wstring& t : tries)
        if (isFile(WinPathToHost(t)))
            return t;
    return std::wstring();
}

bool keepsName(AcDbDatabase* db, const AcDbSymbolTableRecord* rec)
{
    AcDbObjectId id = rec->objectId();
    // A bar means the name already carries a prefix, as with a record a file brought along from
    // its own xref; a second prefix would break the "Y|NAME" form.
    if (rec->name().empty() || rec->name().find(L'|') != std::wstring::npos)
        return true;
    // Layouts and anonymous blocks keep their names. Having no bar, they are also passed over by
    // listRecords, so the referenced "*Model_Space" never meets the host's.
    if (auto* b = AcDbBlockTableRecord::cast(rec))
        return b->isLayout() || b->isAnonymous();
    return id == db->layerZero() || id == db->byLayerLinetype() || id == db->byBlockLinetype() ||
           id == db->continuousLinetype();
}

// References a file makes by name are looked up when first asked for; the
// renaming must not leave them to find the old names.
void settleNames(AcDbDatabase* db)
{
    for (const AcDbObjectId& id : db->allObjectIds())
    {
        AcDbObject* o = id.stub()->object;
        if (auto* e = AcDbEntity::cast(o))
        {
            // The results are dropped on purpose: calling the getters is what makes each object
            // look its names up now, while the records still have the names from the file.
            e->layerId();
            e->linetypeId();
        }
        else if (auto* l = AcDbLayerTableRecord::cast(o))
            l->linetypeObjectId();
    }
}

// The referenced drawing's own records take the xref's name as prefix.
template <class Table> void prefixRecords(AcDbDatabase* db, const std::wstring& prefix)
{
    for (const AcDbObjectId& id : liveRecords<Table>(db))
    {
        if (id.stub()->db != db)
            continue; // listed from a nested xref, named already
        AcDbSymbolTableRecord* rec = nullptr;
        if (acdbOpenObject(rec, id, AcDb::kForWrite) != Acad::eOk)
            continue;
        // The flags are set only when the rename worked. A record that keeps its name stays
        // unflagged and without a bar, and listRecords then leaves it out of the host's table.
        if (!keepsName(db, rec) && rec->zhostRename(prefix + L"|" + rec->name()) == Acad::eOk)
        {
            if (auto* b = AcDbBlockTableRecord::cast(rec))
                b->setBlockFlags(b->blockFlags() | 16 | 32);
            else
                rec->setDxfFlags(rec->dxfFlags() | 16 | 32);
        }
        rec->close();
    }
}

// Lists the dependent records of the referenced drawing in the host's
// table. A record of the host's own of that name wins, but for a block:
// a dependent block a file brought along is empty (its content lives in
// the referenced drawing), and the live one replaces it.
template <class Table> void listRecords(AcDbDatabase* host, AcDbDatabase* db, XrefState& st)
{
    std::vector<AcDbObjectId> ids = liveRecords<Table>(db);
    // liveRecords keeps to db's own records; the nested xrefs' come too.
    Table* src = nullptr;
    if (db->getSymbolTable(src, AcDb::kForRead) == Acad::eOk)
    {
        // These ids got into the table when the nested xrefs were resolved during the reading of
        // db, so the host lists them in one pass without descending into those drawings.
        for (const AcDbObjectId& id : src->zhostRecordIds())
            if (id.stub()->db != db && !id.isErased())
                ids.push_back(id);
        src->close();
    }
    Table* t = nullptr;
    if (host->getSymbolTable(t, AcDb::kForWrite) != Acad::eOk)
        return;
    for (const AcDbObjectId& id : ids)
    {
        std::wstring n = zhost::symbolName(id);
        // Only prefixed names go into the host. Layer "0" or "Continuous" would otherwise compete
        // with the host's record of the same name.
        if (n.find(L'|') == std::wstring::npos)
            continue;
        AcDbObjectId own = t->zhostFind(n);
        // Only a block owned by the host itself may be replaced. One listed from another xref has
        // a different database in its stub; it stays, and the listing below is refused as a
        // duplicate.
        if (!own.isNull() && std::is_same_v<Table, AcDbBlockTable> && own.stub()->db == host)
        {
            AcDbObject* o = nullptr;
            if (acdbOpenObject(o, own, AcDb::kForWrite) == Acad::eOk)
            {
                // Erased before the listing, since zhostListDependent turns down a name that the
                // table still finds.
                o->erase();
                o->close();
            }
        }
        // Only successful listings are noted, so unlistRecords later removes exactly what this
        // xref added and not a host record that won the name.
        if (t->zhostListDependent(id) == Acad::eOk)
            st.listed.emplace_back(t->objectId(), id);
    }
    t->close();
}

void unlistRecords(const XrefState& st)
{
    // A table that cannot be opened is skipped and the remaining ones are still cleared.
    for (const auto& [table, rec] : st.listed)
    {
        AcDbSymbolTable* t = nullptr;
        if (acdbOpenObject(t, table, AcDb::kForWrite) != Acad::eOk)
            continue;
        t->zhostUnlist(rec);
        t->close();
    }
}

std::vector<AcDbObjectId> modelSpaceEntities(AcDbDatabase* db)
{
    std::vector<AcDbObjectId> out;
    AcDbBlockTableRecord* ms = nullptr;
    if (acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForRead) != Acad::eOk)
        return out;
    // Only ids are gathered, to be shown by the xref record; the entities remain in db. The list
    // is empty when the model space cannot be opened.
    for (const AcDbObjectId& id : ms->zhostEntityIds())
        if (!id.isErased())
            out.push_back(id);
    ms->close();
    return out;
}

// Drops what the record listed and showed; the referenced drawing dies
// with the last holder of its state.
void detach(AcDbBlockTableRecord* x)
{
    // The unlisting comes first because the list of what to remove is part of the state that the
    // next call drops. The caller must have x open for write, and must not use a pointer to the
    // old state afterwards.
    if (XrefState* old = x->zhostXref())
        unlistRecords(*old);
    x->zhostSetXref(nullptr, {});
}

// Keeps t_reading balanced on each way out of resolveXrefs, exceptions included. It cannot be
// copied, because a second destructor would pop an outer drawing's entry.
struct ReadingGuard
{
    explicit ReadingGuard(std::string path) { t_reading.push_back(std::move(path)); }
    ~ReadingGuard() { t_reading.pop_back(); }
    ReadingGuard(const ReadingGuard&) = delete;
    ReadingGuard& operator=(const ReadingGuard&) = delete;
};

bool beingRead(const std::string& host)
{
    // Both sides are paths put through WinPathToHost, so the comparison is between names of the
    // same form.
    return std::find(t_reading.begin(), t_reading.end(), host) != t_reading.end();
}
} // namespace

Acad::ErrorStatus zhost::resolveXref(AcDbDatabase* host, AcDbObjectId xref)
{
    if (!host || xref.isNull() || xref.stub()->db != host)
        return Acad::eInvalidInput;
    // The name and path are copied and the record closed before the file is read, so the record is
    // not held open through a read that may resolve further xrefs.
    std::wstring name, stored;
    {
        AcDbBlockTableRecord* x = nullptr;
        if (Acad::ErrorStatus es = acdbOpenObject(x, xref, AcDb::kForRead); es != Acad::eOk)
            return es;
        bool isXref = x->isFromExternalReference();
        name = x->name();
        stored = x->pathName();
        x->close();
        if (!isXref)
            return Acad::eInvalidInput;
    }
    // The new state is built apart from the record, which keeps its old content until the detach
    // below.
    auto st = std::make_shared<XrefState>();
    Acad::ErrorStatus es = Acad::eOk;
    std::wstring found = findXrefFile(host, stored);
    if (found.empty())
    {
        st->status = AcDb::kXrfFileNotFound;
        es = Acad::eFileNotFound;
    }
    else if (beingRead(WinPathToHost(found)))
    {
        st->status = AcDb::kXrfUnresolved;
        // Reading on here would recurse without end: A refers to B and B to A, so while B is read
        // for A, the path of A is already on the stack.
        es = Acad::eSelfReference;
    }
    else
    {
        // The arguments ask for a database without default contents and without a document, as
        // readDwgFile needs for a drawing read on the side.
        auto db = std::make_shared<AcDbDatabase>(false, true);
        es = db->readDwgFile(found.c_str());
        if (es == Acad::eOk)
        {
            // The order matters. Names are settled while the old ones are still valid, the prefix
            // is registered for lookups that come later, and only then are the records renamed.
            settleNames(db.get());
            prefixes()[db.get()] = name;
            prefixRecords<AcDbBlockTable>(db.get(), name);
            prefixRecords<AcDbLayerTable>(db.get(), name);
            prefixRecords<AcDbLinetypeTable>(db.get(), name);
            st->db = db;
            st->status = AcDb::kXrfResolved;
            st->foundPath = found;
        }
        else
            st->status = AcDb::kXrfUnresolved;
    }

    AcDbBlockTableRecord* x = nullptr;
    // Returning here drops the new state, and with it the drawing just read and its prefix entry.
    if (Acad::ErrorStatus open = acdbOpenObject(x, xref, AcDb::kForWrite); open != Acad::eOk)
        return open;
    // The old records must be unlisted before the new ones are listed. On a reload both sets hold
    // names such as "X|WALL", and the new ones would be refused as duplicates. It also runs after
    // a failed read, so the record then shows nothing of its former drawing.
    detach(x);
    std::vector<AcDbObjectId> shown;
    if (st->db)
    {
        listRecords<AcDbBlockTable>(host, st->db.get(), *st);
        listRecords<AcDbLayerTable>(host, st->db.get(), *st);
        listRecords<AcDbLinetypeTable>(host, st->db.get(), *st);
        shown = modelSpaceEntities(st->db.get());
        // The base point of the referenced drawing becomes the block's origin, so inserts of the
        // xref are placed by that drawing's own insertion base.
        x->setOrigin(st->db->insbase());
    }
    // Set on failure as well, so that xrefStatus can tell a missing file from an unreadable one.
    // The caller gets the error and the record is changed all the same.
    x->zhostSetXref(st, shown);
    x->close();
    return es;
}

void zhost::resolveXrefs(AcDbDatabase* db)
{
    if (!db)
        return;
    const wchar_t* self = nullptr;
    db->getFilename(self);
    // An unnamed drawing pushes an empty string, which matches nothing: only paths of files that
    // were found are compared with the stack.
    ReadingGuard guard(self && *self ? WinPathToHost(self) : std::string());
    for (const AcDbObjectId& id : liveRecords<AcDbBlockTable>(db))
    {
        if (id.stub()->db != db)
            continue;
        auto* b = AcDbBlockTableRecord::cast(peekObject(id));
        // Errors are not passed on; each failed xref carries its status and is tried again on the
        // next call, while resolved ones are left alone.
        if (b && b->isFromExternalReference() && b->xrefStatus() != AcDb::kXrfResolved)
            resolveXref(db, id);
    }
}

Acad::ErrorStatus acdbAttachXref(AcDbDatabase* db, const wchar_t* fileName, const wchar_t* blockName,
                                 AcDbObjectId& xrefBlockId)
{
    // Cleared first, so that each failing return below leaves the caller with a null id.
    xrefBlockId = AcDbObjectId();
    if (!db || !fileName || !*fileName)
        return Acad::eInvalidInput;
    if (!blockName || !zhost::isValidSymbolName(blockName))
        return Acad::eInvalidSymbolTableName;
    // Checked before the block table is touched, so a missing file does not add a record even for
    // a moment.
    if (findXrefFile(db, fileName).empty())
        return Acad::eFileNotFound;
    AcDbBlockTable* t = nullptr;
    if (Acad::ErrorStatus es = db->getBlockTable(t, AcDb::kForWrite); es != Acad::eOk)
        return es;
    auto* rec = new AcDbBlockTableRecord();
    rec->setName(blockName);
    rec->setPathName(fileName);
    // This flag has to be set before resolveXref, which rejects a record that is not marked as an
    // external reference.
    rec->setBlockFlags(4);
    AcDbObjectId id;
    Acad::ErrorStatus es = t->add(id, rec);
    // Closed before resolving, because listRecords opens this same table for write.
    t->close();
    if (es != Acad::eOk)
    {
        // A record the table refused still belongs to this function; after a successful add it
        // belongs to the database and is closed instead.
        delete rec;
        return es;
    }
    rec->close();
    es = zhost::resolveXref(db, id);
    if (es != Acad::eOk)
    {
        // Nothing half-made stays behind.
        AcDbBlockTableRecord* r = nullptr;
        if (acdbOpenObject(r, id, AcDb::kForWrite) == Acad::eOk)
        {
            detach(r);
            r->erase();
            r->close();
        }
        return es;
    }
    xrefBlockId = id;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::reloadXrefs(const AcDbObjectIdArray& xrefBlockIds, bool)
{
    Acad::ErrorStatus result = Acad::eOk;
    // One failure does not stop the rest. The first error is the one returned, so the caller must
    // ask each record's xrefStatus to learn which ones failed.
    for (const AcDbObjectId& id : xrefBlockIds)
    {
        Acad::ErrorStatus es = zhost::resolveXref(this, id);
        if (es != Acad::eOk && result == Acad::eOk)
            result = es;
    }
    return result;
}

// ---------------------------------------------------------------- binding

std::wstring zhost::boundName(const std::wstring& name, const std::function<bool(const std::wstring&)>& taken)
{
    size_t bar = name.find(L'|');
    // A name without a bar comes back unchanged even if it is taken. The binder uses that to
    // recognise records such as layer "0" that should merge with the host's.
    if (bar == std::wstring::npos)
        return name;
    for (int n = 0;; ++n)
    {
        // With "X$0$DOOR" already taken, "X|DOOR" gives "X$1$DOOR". The loop ends only when
        // `taken` says no, so `taken` must be a plain lookup that can.
        std::wstring candidate =
            name.substr(0, bar) + L"$" + std::to_wstring(n) + L"$" + name.substr(bar + 1);
        if (!taken(candidate))
            return candidate;
    }
}

namespace
{
// Copies of one referenced drawing's records (and its nested xrefs')
// made in the binding drawing, keyed by the referenced records.
struct Binder
{
    // Member order matters, since bindXrefs fills this struct by position. The maps are filled for
    // the whole tree of drawings before any entity is copied.
    AcDbDatabase* host;
    IdMap styles, linetypes, layers, blocks;
    // Containers whose entities are copied, and where to.
    std::vector<std::pair<AcDbObjectId, AcDbObjectId>> contents;

    template <class Table> std::wstring targetName(const std::wstring& name)
    {
        Table* t = nullptr;
        if (host->getSymbolTable(t, AcDb::kForRead) != Acad::eOk)
            return name;
        std::wstring n =
            zhost::boundName(name, [t](const std::wstring& c) { return !t->zhostFind(c).isNull(); });
        t->close();
        return n;
    }

    std::wstring freeName(const std::wstring& name)
    {
        AcDbBlockTable* t = nullptr;
        if (host->getSymbolTable(t, AcDb::kForRead) != Acad::eOk)
            return name;
        std::wstring n = freeBlockName(t, name);
        t->close();
        return n;
    }

    void copyLinetypes(AcDbDatabase* src)
    {
        for (const AcDbObjectId& id : liveRecords<AcDbLinetypeTable>(src))
        {
            AcDbLinetypeTableRecord* s = nullptr;
            if (acdbOpenObject(s, id, AcDb::kForRead) != Acad::eOk)
                continue;
            std::wstring n = targetName<AcDbLinetypeTable>(s->name());
            AcDbLinetypeTable* t = nullptr;
            if (host->getSymbolTable(t, AcDb::kForWrite) == Acad::eOk)
            {
                AcDbObjectId made = t->zhostFind(n);
                // targetName gives either an unused name or an unprefixed one. Something found
                // here is therefore the host's own record, such as "Continuous", and it is mapped
                // to instead of copied.
                if (made.isNull())
                {
                    AcDbLinetypeTableRecord* rec = newLinetypeLike(s, n, styles);
                    if (rec && t->add(made, rec) == Acad::eOk)
                        rec->close();
                    else
                        delete rec;
                }
                if (!made.isNull())
                    linetypes[id] = made;

                t->close();
            }
            s->close();
        }
    }

    void copyLayers(AcDbDatabase* src)
    {
        for (const AcDbObjectId& id : liveRecords<AcDbLayerTable>(src))
        {
            AcDbLayerTableRecord* s = nullptr;
            if (acdbOpenObject(s, id, AcDb::kForRead) != Acad::eOk)
                continue;
            std::wstring n = targetName<AcDbLayerTable>(s->name());
            AcDbLayerTable* t = nullptr;
            if (host->getSymbolTable(t, AcDb::kForWrite) == Acad::eOk)
            {
                AcDbObjectId made = t->zhostFind(n);
                if (made.isNull())
                {
                    AcDbLayerTableRecord* rec = newLayerLike(s, n);
                    // Works only because copyLinetypes ran first. The source layer's line type is
                    // an id in the referenced drawing and has to be exchanged for the host's copy.
                    auto lt = linetypes.find(s->linetypeObjectId());
                    if (rec && t->add(made, rec) == Acad::eOk)
                    {
                        if (lt != linetypes.end())
                            rec->setLinetypeObjectId(lt->second);
                        rec->close();
                    }
                    else
                        delete rec;
                }
                if (!made.isNull())
                    layers[id] = made;
                t->close();
            }
            s->close();
        }
    }

    // Plain blocks for the referenced drawing's blocks; a nested xref
    // becomes a plain block holding its own drawing's model space.
    void copyBlocks(AcDbDatabase* src, std::vector<AcDbDatabase*>& nested)
    {
        for (const AcDbObjectId& id : liveRecords<AcDbBlockTable>(src))
        {
            AcDbBlockTableRecord* s = nullptr;
            if (acdbOpenObject(s, id, AcDb::kForRead) != Acad::eOk)
                continue;
            // Layouts do not become blocks. The model space to be copied is entered in `contents`
            // by bindXrefs for the outer drawing and below for a nested one.
            if (s->isLayout())
            {
                s->close();
                continue;
            }
            std::wstring n;
            // Only the type part is kept, so "*U12" is added as "*U".
            if (s->isAnonymous() && s->name().size() >= 2)
                n = s->name().substr(0, 2); // numbered afresh
            else if (s->isDependent())
                n = targetName<AcDbBlockTable>(s->name());
            else
                n = freeName(s->name());
            auto* rec = new AcDbBlockTableRecord();
            rec->zhostSetNameRaw(n);
            rec->setOrigin(s->origin());
            rec->setComments(s->comments().c_str());
            // The bound block must no longer count as an external reference or a dependent record;
            // its other flags carry over.
            rec->setBlockFlags(s->blockFlags() & ~(4 | 8 | 16 | 32));
            // Null for an ordinary block and for a nested xref that was not resolved. The plain
            // pointer stays valid because the nested record's state, inside the drawing being
            // bound, holds that database.
            AcDbDatabase* inner = s->xrefDatabase();
            s->close();
            AcDbBlockTable* t = nullptr;
            AcDbObjectId made;
            if (host->getSymbolTable(t, AcDb::kForWrite) == Acad::eOk)
            {
                if (t->add(made, rec) == Acad::eOk)
                    rec->close();
                else
                    delete rec;
                t->close();
            }
            else
                delete rec;
            if (made.isNull())
                continue;
            // Entered before any contents are copied, so inserts can refer to blocks in whatever
            // order the table lists them.
            blocks[id] = made;
            if (inner)
            {
                contents.emplace_back(inner->modelSpaceId(), made);
                nested.push_back(inner);
            }
            else
                contents.emplace_back(id, made);
        }
    }

    void copyDrawing(AcDbDatabase* src)
    {
        // Text styles come before line types and line types before layers, because each step reads
        // the map filled by the one before it.
        mergeRegApps(host, src);
        mergeTextStyles(host, src, styles);
        copyLinetypes(src);
        copyLayers(src);
        std::vector<AcDbDatabase*> nested;
        copyBlocks(src, nested);
        // The recursion ends because a drawing that refers back to one being read was left
        // unresolved, and so has no inner database to follow.
        for (AcDbDatabase* n : nested)
            copyDrawing(n);
    }

    // A copy takes the referenced records by name on entering the drawing;
    // the bound records have other names.
    void remap(const AcDbEntity* src, AcDbEntity* copy)
    {
        // Ids missing from the maps leave the copy as copyEntity made it. The false argument keeps
        // the change from spreading to attributes, which remapAttributes gives their own layers
        // and line types.
        auto la = layers.find(src->layerId());
        if (la != layers.end())
            copy->setLayer(la->second, false);
        auto lt = linetypes.find(src->linetypeId());
        if (lt != linetypes.end())
            copy->setLinetype(lt->second, false);
    }

    void copyContents()
    {
        for (const auto& [from, to] : contents)
        {
            AcDbBlockTableRecord* s = nullptr;
            if (acdbOpenObject(s, from, AcDb::kForRead) != Acad::eOk)
                continue;
            std::vector<AcDbObjectId> ids;
            // Entities shown from some other drawing are left out; they are copied through the
            // `contents` entry of the block that stands for that drawing.
            for (const AcDbObjectId& id : s->zhostEntityIds())
                if (id.stub()->db == from.stub()->db)
                    ids.push_back(id);
            s->close();
            AcDbBlockTableRecord* d = nullptr;
            if (acdbOpenObject(d, to, AcDb::kForWrite) != Acad::eOk)
                continue;
            for (const AcDbObjectId& id : ids)
            {
                AcDbEntity* e = nullptr;
                // An entity that cannot be opened or copied is skipped and the rest of the block
                // still follows.
                if (id.isErased() || acdbOpenObject(e, id, AcDb::kForRead) != Acad::eOk)
                    continue;
                AcDbObjectId made = copyEntity(e, d, blocks, nullptr);
                e->close();
                AcDbEntity* c = nullptr;
                if (made.isNull() || acdbOpenObject(c, made, AcDb::kForWrite) != Acad::eOk)
                    continue;
                AcDbEntity* src = nullptr;
                if (acdbOpenObject(src, id, AcDb::kForRead) == Acad::eOk)
                {
                    remap(src, c);
                    remapAttributes(AcDbBlockReference::cast(src), AcDbBlockReference::cast(c));
                    src->close();
                }
                c->close();
            }
            d->close();
        }
    }

    void remapAttributes(const AcDbBlockReference* src, AcDbBlockReference* copy)
    {
        // Both casts give null for anything that is not a block reference, so the caller needs no
        // test of its own.
        if (!src || !copy)
            return;
        const auto& from = src->zhostAttributeIds();
        const auto& to = copy->zhostAttributeIds();
        // Attributes are paired by position, source with copy, and the shorter list sets the end.
        for (size_t i = 0; i < from.size() && i < to.size(); ++i)
        {
            AcDbEntity* a = nullptr;
            AcDbEntity* b = nullptr;
            if (acdbOpenObject(a, from[i], AcDb::kForRead) != Acad::eOk)
                continue;
            if (acdbOpenObject(b, to[i], AcDb::kForWrite) == Acad::eOk)
            {
                remap(a, b);
                b->close();
            }
            a->close();
        }
    }
};
} // namespace

Acad::ErrorStatus AcDbDatabase::bindXrefs(const AcDbObjectIdArray& xrefBlockIds, bool, bool)
{
    Acad::ErrorStatus result = Acad::eOk;
    for (const AcDbObjectId& xid : xrefBlockIds)
    {
        std::shared_ptr<XrefState> st;
        {
            AcDbBlockTableRecord* x = nullptr;
            if (xid.isNull() || xid.stub()->db != this ||
                acdbOpenObject(x, xid, AcDb::kForWrite) != Acad::eOk)
            {
                result = Acad::eInvalidInput;
                continue;
            }
            // An xref has to be resolved to be bound. An id given twice fails here the second
            // time, as its state was already dropped, and the remaining ids are still bound.
            if (x->xrefStatus() != AcDb::kXrfResolved)
            {
                x->close();
                result = Acad::eInvalidInput;
                continue;
            }
            // A copy of the state keeps the referenced drawing alive while
            // it is copied.
            st = std::make_shared<XrefState>(*x->zhostXref());
            // Detaching before the copy takes the "X|..." records out of the host's tables and the
            // shown entities out of the block, leaving room for the real copies.
            detach(x);
            // The record keeps its id and name and turns into a plain block, so existing inserts
            // of the xref now show the bound content.
            x->setBlockFlags(x->blockFlags() & ~(4 | 8 | 16 | 32));
            x->setPathName(L"");
            x->close();
        }
        Binder b{this, {}, {}, {}, {}, {}};
        // Maps the referenced model space to the xref's own block, and the next line makes that
        // block the place its entities are copied to.
        b.blocks[st->db->modelSpaceId()] = xid;
        b.contents.emplace_back(st->db->modelSpaceId(), xid);
        // All records must exist before the contents are copied, since the entities are remapped
        // through the finished maps. The referenced drawing may die when `st` leaves scope at the
        // end of this pass.
        b.copyDrawing(st->db.get());
        b.copyContents();
    }
    return result;
}
