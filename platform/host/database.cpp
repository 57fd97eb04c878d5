/*
 * Keeps a drawing's objects in memory and maps handles to them through stubs, small records that
 * each hold a handle, an owning database and an object pointer that may be null. Adding an object
 * or asking for an id by handle goes through findStub first and newStub only on a miss, so that a
 * handle keeps one stub. The stub list, the dense handle table and the sparse map describe the
 * same stubs and have to change together. The rest holds the ids of the drawing's tables and
 * current settings, and can hand a whole drawing from one database to another.
 */
#include "platform/host/database.h"

#include "platform/host/objectmemory.h"
#include "platform/host/selindex.h"

#include <algorithm>

ACRX_CONS_DEFINE_MEMBERS(AcDbDatabase, AcRxObject)

AcDbDatabase::AcDbDatabase(bool buildDefaultDrawing, bool noDocument) : m_noDocument(noDocument)
{
    // A fresh revision: one that another database at this address had must
    // not answer for this one.
    zhost::bumpDatabaseRevision(this);
    if (buildDefaultDrawing)
        zhostBuildDefaultDrawing(this);
}

AcDbDatabase::~AcDbDatabase()
{
    destroyContents();
}

// The database owns its objects and deletes them here. m_nextHandle and the table ids are left as
// they were; takeContentsOf overwrites them straight after calling this.
void AcDbDatabase::destroyContents()
{
    zhost::bumpDatabaseRevision(this);
    // Stubs go out of the live registry before the objects die, so an id
    // kept by someone turns invalid rather than dangling; the objects are
    // gathered as their stubs go.
    std::vector<AcDbObject*> objects;
    objects.reserve(m_stubs.size());
    zhost::releaseStubs(m_stubs.data(), m_stubs.size(), objects);
    m_stubs.clear();
    m_stubsSorted = true;
    m_stubByHandle.clear();
    m_sparseStubs.clear();
    for (size_t i = 0; i < objects.size(); ++i)
    {
        // Its destructor reads the first lines of it; freeing it writes them.
        if (i + zhost::kFetchAhead < objects.size())
            zhost::prefetchForWrite(objects[i + zhost::kFetchAhead], 128);
        delete objects[i];
    }
}

// A handle below the table's size is looked up in the table alone, never in the map. That holds
// only because growHandleTable moves map entries over whenever the table grows.
AcDbStub* AcDbDatabase::findStub(AcDbHandle h) const
{
    const uint64_t v = h.value();
    if (v < m_stubByHandle.size())
        return m_stubByHandle[v];
    auto it = m_sparseStubs.find(v);
    return it == m_sparseStubs.end() ? nullptr : it->second;
}

// Callers must have checked that the handle has no stub yet: a second one would replace the first
// in the table, while the map would keep the first.
AcDbStub* AcDbDatabase::newStub(AcDbHandle h)
{
    AcDbStub* raw = zhost::allocStub(this, h);
    const uint64_t v = h.value();
    // One handle out of order clears the flag, and it stays cleared until allObjectIds puts the
    // list back in order.
    if (!m_stubs.empty() && !(m_stubs.back()->handle < h))
        m_stubsSorted = false;
    m_stubs.push_back(raw);
    // The dense table grows to take handles up to a few times the number of
    // objects; a drawing that jumps far ahead keeps those in the hash map.
    if (v >= m_stubByHandle.size() && v < 4 * m_stubs.size() + 4096)
        growHandleTable(std::max<size_t>(v + 1, m_stubByHandle.size() * 3 / 2));
    if (v < m_stubByHandle.size())
        m_stubByHandle[v] = raw;
    else
        m_sparseStubs.emplace(v, raw);
    // Keeps m_nextHandle past the highest handle seen: after handle 80 it is at least 81.
    if (!(h < m_nextHandle))
        m_nextHandle = AcDbHandle(v + 1);
    return raw;
}

void AcDbDatabase::growHandleTable(size_t n)
{
    m_stubByHandle.resize(n, nullptr);
    for (auto it = m_sparseStubs.begin(); it != m_sparseStubs.end();)
    {
        if (it->first < n)
        {
            m_stubByHandle[it->first] = it->second;
            it = m_sparseStubs.erase(it);
        }
        else
            ++it;
    }
}

// Makes room ahead of a bulk load and creates no stubs. For 1000 objects in an empty database the
// limit is 8096, so a top handle of 8000 gets a table of 8001 entries at once.
void AcDbDatabase::zhostExpectObjects(size_t count, AcDbHandle top)
{
    m_stubs.reserve(m_stubs.size() + count);
    // By newStub's rule of when handles are dense enough for the table.
    const uint64_t v = top.value();
    if (v >= m_stubByHandle.size() && v < 4 * (m_stubs.size() + count) + 4096)
        growHandleTable(v + 1);
}

Acad::ErrorStatus AcDbDatabase::addAcDbObject(AcDbObjectId& id, AcDbObject* obj)
{
    zhost::bumpDatabaseRevision(this);
    return addAcDbObjectWithHandle(id, obj, AcDbHandle());
}

// A wanted handle is a request, not a guarantee: if it already has a live object, the new object
// gets the next free handle instead and the call still succeeds. Callers must use the returned id.
// On failure the id is null.
Acad::ErrorStatus AcDbDatabase::addAcDbObjectWithHandle(AcDbObjectId& id, AcDbObject* obj, AcDbHandle wanted)
{
    id = AcDbObjectId();
    if (!obj)
        return Acad::eNullObjectPointer;
    if (obj->zhostResident())
        return Acad::eAlreadyInDb;
    AcDbStub* stub = nullptr;
    if (!wanted.isNull())
    {
        AcDbStub* found = findStub(wanted);
        if (!found)
            stub = newStub(wanted);
        else if (!found->object)
            stub = found; // a reference read ahead of its object
    }
    if (!stub)
    {
        while (findStub(m_nextHandle))
            ++m_nextHandle;
        stub = newStub(m_nextHandle);
    }
    stub->object = obj;
    id = AcDbObjectId(stub);
    obj->zhostAttach(id, true);
    obj->subSetDatabaseDefaults(this);
    return Acad::eOk;
}

// With createIfNotFound, an unknown handle gets a stub with no object, so that references can be
// resolved before their target is read. addAcDbObjectWithHandle fills it in later; until then
// allObjectIds and objectCount pass over it.
Acad::ErrorStatus AcDbDatabase::getAcDbObjectId(AcDbObjectId& id, bool createIfNotFound,
                                                const AcDbHandle& handle)
{
    id = AcDbObjectId();
    if (handle.isNull())
        return Acad::eNullHandle;
    if (AcDbStub* found = findStub(handle))
    {
        id = AcDbObjectId(found);
        return Acad::eOk;
    }
    if (!createIfNotFound)
        return Acad::eUnknownHandle;
    id = AcDbObjectId(newStub(handle));
    return Acad::eOk;
}

// Returns ids in ascending handle order, leaving out stubs without an object. Although const, it
// may reorder m_stubs.
std::vector<AcDbObjectId> AcDbDatabase::allObjectIds() const
{
    if (!m_stubsSorted)
    {
        // Stubs come mostly in handle order (a drawing read in the order of
        // its handles, with references made ahead of their objects): the
        // ordered runs are merged, which costs little more than one pass.
        auto less = [](AcDbStub* a, AcDbStub* b) { return a->handle < b->handle; };
        // Holds the start of each ordered run, plus the end. Handles 1, 2, 5, 3, 4 give 0, 3, 5:
        // two runs, merged in one pass.
        std::vector<size_t> runs{0};
        for (size_t i = 1; i < m_stubs.size(); ++i)
            if (less(m_stubs[i], m_stubs[i - 1]))
                runs.push_back(i);
        runs.push_back(m_stubs.size());
        while (runs.size() > 2)
        {
            std::vector<size_t> merged{0};
            for (size_t k = 0; k + 2 < runs.size(); k += 2)
            {
                std::inplace_merge(m_stubs.begin() + static_cast<std::ptrdiff_t>(runs[k]),
                                   m_stubs.begin() + static_cast<std::ptrdiff_t>(runs[k + 1]),
                                   m_stubs.begin() + static_cast<std::ptrdiff_t>(runs[k + 2]), less);
                merged.push_back(runs[k + 2]);
            }
            // With an odd number of runs the last has no partner; its end is carried over so that
            // the next pass includes it.
            if (merged.back() != m_stubs.size())
                merged.push_back(m_stubs.size());
            runs.swap(merged);
        }
        m_stubsSorted = true;
    }
    std::vector<AcDbObjectId> ids;
    ids.reserve(m_stubs.size());
    for (AcDbStub* s : m_stubs)
        if (s->object)
            ids.emplace_back(s);
    return ids;
}

size_t AcDbDatabase::objectCount() const
{
    size_t n = 0;
    for (AcDbStub* stub : m_stubs)
        if (stub->object)
            ++n;
    return n;
}

void AcDbDatabase::setWellKnownId(const wchar_t* which, AcDbObjectId id)
{
    // A null name becomes an empty string, which matches nothing, so the call has no effect.
    // Matching is case-sensitive.
    const std::wstring w(which ? which : L"");
    if (w == L"LAYER")
        m_layerTable = id;
    else if (w == L"LTYPE")
        m_linetypeTable = id;
    else if (w == L"STYLE")
        m_textStyleTable = id;
    else if (w == L"BLOCK_RECORD")
        m_blockTable = id;
    else if (w == L"APPID")
        m_regAppTable = id;
    else if (w == L"UCS")
        m_ucsTable = id;
    else if (w == L"VPORT")
        m_viewportTable = id;
    else if (w == L"VIEW")
        m_viewTable = id;
    else if (w == L"DIMSTYLE")
        m_dimStyleTable = id;
    else if (w == L"NOD")
        m_namedObjectsDict = id;
}

void AcDbDatabase::setStandardIds(AcDbObjectId ltByLayer, AcDbObjectId ltByBlock, AcDbObjectId ltContinuous,
                                  AcDbObjectId layerZero, AcDbObjectId modelSpace, AcDbObjectId paperSpace)
{
    m_ltByLayer = ltByLayer;
    m_ltByBlock = ltByBlock;
    m_ltContinuous = ltContinuous;
    m_layerZero = layerZero;
    m_modelSpace = modelSpace;
    m_paperSpace = paperSpace;
    // Current settings are filled in only when null, so values set earlier survive.
    if (m_currentSpace.isNull())
        m_currentSpace = modelSpace;
    if (m_clayer.isNull())
        m_clayer = layerZero;
    if (m_celtype.isNull())
        m_celtype = ltByLayer;
}

Acad::ErrorStatus AcDbDatabase::setLtscale(double s)
{
    // Written as a negated comparison so that NaN is refused along with zero and negatives.
    if (!(s > 0.0))
        return Acad::eInvalidInput;
    m_ltscale = s;
    return Acad::eOk;
}

// Replaces this database's contents with those of the other, which is left without stubs. Only
// pointers to stubs move, so the stubs keep their addresses and the ids copied below still refer
// to them.
void AcDbDatabase::takeContentsOf(AcDbDatabase& other)
{
    zhost::bumpDatabaseRevision(this);
    destroyContents();
    m_stubs = std::move(other.m_stubs);
    m_stubsSorted = other.m_stubsSorted;
    m_stubByHandle = std::move(other.m_stubByHandle);
    m_sparseStubs = std::move(other.m_sparseStubs);
    // A moved-from container is only guaranteed to be valid, not empty, hence the explicit clears.
    other.m_stubs.clear();
    other.m_stubsSorted = true;
    other.m_stubByHandle.clear();
    other.m_sparseStubs.clear();
    // Each stub still names the old database as its owner until this loop redirects it.
    for (AcDbStub* stub : m_stubs)
        stub->db = this;
    m_nextHandle = other.m_nextHandle;
    other.m_nextHandle = AcDbHandle(1);
    m_fileName = other.m_fileName;
    m_layerTable = other.m_layerTable;
    m_linetypeTable = other.m_linetypeTable;
    m_textStyleTable = other.m_textStyleTable;
    m_blockTable = other.m_blockTable;
    m_regAppTable = other.m_regAppTable;
    m_ucsTable = other.m_ucsTable;
    m_viewportTable = other.m_viewportTable;
    m_viewTable = other.m_viewTable;
    m_dimStyleTable = other.m_dimStyleTable;
    m_namedObjectsDict = other.m_namedObjectsDict;
    m_clayer = other.m_clayer;
    m_textstyle = other.m_textstyle;
    m_celtype = other.m_celtype;
    m_ltByLayer = other.m_ltByLayer;
    m_ltByBlock = other.m_ltByBlock;
    m_ltContinuous = other.m_ltContinuous;
    m_layerZero = other.m_layerZero;
    m_currentSpace = other.m_currentSpace;
    m_modelSpace = other.m_modelSpace;
    m_paperSpace = other.m_paperSpace;
    m_insbase = other.m_insbase;
    m_extmin = other.m_extmin;
    m_extmax = other.m_extmax;
    m_ltscale = other.m_ltscale;
    m_textsize = other.m_textsize;
    m_headerVars = std::move(other.m_headerVars);
    m_rawClasses = std::move(other.m_rawClasses);
    // The other database's ids refer to stubs that now belong here, so they are nulled. Its plain
    // values, such as the file name, extents and scales, stay as they were.
    AcDbObjectId none;
    other.m_layerTable = other.m_linetypeTable = other.m_textStyleTable = other.m_blockTable = none;
    other.m_regAppTable = other.m_ucsTable = other.m_viewportTable = other.m_viewTable = none;
    other.m_dimStyleTable = other.m_namedObjectsDict = none;
    other.m_clayer = other.m_textstyle = other.m_celtype = other.m_ltByLayer = other.m_ltByBlock = none;
    other.m_ltContinuous = other.m_layerZero = other.m_currentSpace = other.m_modelSpace = none;
    other.m_paperSpace = none;
}
