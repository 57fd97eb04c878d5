/*
 * Serves the ads_name entity calls over the host's database: reading an entity as a group list,
 * writing such a list back, stepping through entities, and erasing. Reads build a DxfGroupList and
 * turn it into a resbuf chain, while acdbEntMod goes the other way and undoes a refused change
 * from copies taken beforehand. Stepping shares one cached Walk, which walkOf rebuilds when the
 * database or its handle seed differs. Resetting the cache's db to null forces a rebuild at the
 * next walkOf.
 */
#include "platform/host/entdata.h"
#include "platform/host/wildcard.h"

#include "platform/host/database.h"
#include "platform/host/dxfio.h"
#include "platform/host/entname.h"
#include "platform/host/rbgroups.h"
#include "platform/host/symtab.h"

#include <algorithm>
#include <cwctype>
#include <unordered_map>

namespace
{
// A null name and a name that does not resolve both give the null id, so callers need one test for
// either.
AcDbObjectId idOf(const ads_name ent)
{
    AcDbObjectId id;
    if (!ent || acdbGetObjectId(id, ent) != Acad::eOk)
        return AcDbObjectId();
    return id;
}

using zhost::ReadScope;

// The header groups come first, before the declared fields. acdbEntMod relies on this order: it
// takes a 330 that precedes any data as the owner, so a list read here can be handed back whole.
DxfGroupList listOf(AcDbObject* o)
{
    ReadScope scope(o);
    DxfGroupList out;
    out.push_back(DxfGroup::id(-1, o->objectId()));
    out.push_back(DxfGroup::str(0, o->dxfTypeName()));
    out.push_back(DxfGroup::id(330, o->ownerId()));
    out.push_back(DxfGroup::str(5, o->handle().text()));
    if (!o->extensionDictionary().isNull())
    {
        out.push_back(DxfGroup::str(102, L"{ACAD_XDICTIONARY"));
        out.push_back(DxfGroup::id(360, o->extensionDictionary()));
        out.push_back(DxfGroup::str(102, L"}"));
    }
    out.insert(out.end(), o->appGroups().begin(), o->appGroups().end());
    dxfOutFields(o, out, DxfForm::List, false);
    return out;
}

// An erased object counts as absent here, so acdbEntGet, acdbEntGetX and acdbEntUpd refuse it.
// acdbEntDel does its own lookup because it must reach erased entities.
AcDbObject* liveObject(const ads_name ent)
{
    AcDbObjectId id = idOf(ent);
    AcDbObject* o = zhost::peekObject(id);
    return o && !o->isErased() ? o : nullptr;
}

bool sameText(const std::wstring& a, const std::wstring& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](wchar_t x, wchar_t y) { return std::towupper(x) == std::towupper(y); });
}

// The walk of acdbEntNext: entities of the layout blocks in the order they
// were made, each followed by its sub-entities. Built once per state of the
// database (a new object moves the handle seed on) and checked as it is
// used, since walking a large drawing name by name would otherwise rebuild
// it at every step.
struct Walk
{
    AcDbDatabase* db = nullptr;
    uint64_t seed = 0;
    // order, main and pos describe the same entries: main[i] is false for a sub-entity, and pos
    // maps a stub back to its index in order.
    std::vector<AcDbObjectId> order;
    std::vector<bool> main;
    std::unordered_map<const AcDbStub*, size_t> pos;
};

Walk& walkCache()
{
    static Walk w;
    return w;
}

// Erased entities are kept in the walk, since erasing does not show in the seed that walkOf
// compares. They are passed over at use by usable, and a step can still start from one.
void buildWalk(Walk& w, AcDbDatabase* db)
{
    w.db = db;
    w.seed = db->handseed().value();
    w.order.clear();
    w.main.clear();
    w.pos.clear();
    std::vector<AcDbObjectId> top;
    if (auto* table = AcDbSymbolTable::cast(zhost::peekObject(db->blockTableId())))
        for (const AcDbObjectId& rid : table->zhostRecordIds())
        {
            auto* btr = AcDbBlockTableRecord::cast(zhost::peekObject(rid));
            if (!btr || btr->isErased() || !btr->isLayout())
                continue;
            top.insert(top.end(), btr->zhostEntityIds().begin(), btr->zhostEntityIds().end());
        }
    // Blocks are visited in table order, so their entities must be merged by handle: 2A from one
    // block and 1F from another come out as 1F, 2A.
    std::stable_sort(top.begin(), top.end(),
                     [](const AcDbObjectId& a, const AcDbObjectId& b) { return a.handle() < b.handle(); });
    for (const AcDbObjectId& id : top)
    {
        // The index is taken before the push, so it is the slot the entry is about to fill. An
        // entity P with sub-entities V1 and V2, followed by L, gives the order P, V1, V2, L and
        // main true, false, false, true.
        w.pos[id.stub()] = w.order.size();
        w.order.push_back(id);
        w.main.push_back(true);
        if (const auto* subs = zhost::dxfSubentities(zhost::peekObject(id)))
            for (const AcDbObjectId& s : *subs)
            {
                w.pos[s.stub()] = w.order.size();
                w.order.push_back(s);
                w.main.push_back(false);
            }
    }
}

Walk& walkOf(AcDbDatabase* db)
{
    Walk& w = walkCache();
    if (w.db != db || w.seed != db->handseed().value())
        buildWalk(w, db);
    return w;
}

bool usable(const Walk& w, size_t i)
{
    const AcDbObjectId& id = w.order[i];
    // The stub must be known to be live before its db and object are read, so this test has to
    // stay first.
    if (!zhost::isLiveStub(id.stub()) || id.stub()->db != w.db)
        return false;
    AcDbObject* o = id.stub()->object;
    return o && !o->isErased();
}

// The first usable entry from i on; order.size() when none.
size_t nextUsable(Walk& w, size_t i)
{
    while (i < w.order.size())
    {
        const AcDbObjectId& id = w.order[i];
        if (!zhost::isLiveStub(id.stub()))
        {
            // Dropping db makes the next walkOf rebuild. The -1 returned differs from
            // order.size(), which means a plain end of the walk.
            w.db = nullptr; // the walk outlived what it describes
            return static_cast<size_t>(-1);
        }
        if (usable(w, i))
            return i;
        ++i;
    }
    return w.order.size();
}

int setName(ads_name result, AcDbObjectId id)
{
    // The name is built locally, so the caller's result is left untouched on failure.
    ads_name n;
    if (acdbGetAdsName(n, id) != Acad::eOk)
        return RTERROR;
    ads_name_set(n, result);
    return RTNORM;
}

// Puts the object's extended data back as it was before a refused change.
void restoreXdata(AcDbObject* o, const DxfGroupList& saved)
{
    // The saved list cannot mention an application that the refused change added. Each application
    // now present is therefore first passed as a bare 1001 group, and the saved data is set after
    // that.
    DxfGroupList clear;
    for (const DxfGroup& g : o->xdataGroups())
        if (g.code == 1001)
            clear.push_back(g);
    o->setXdataGroups(clear, false);
    o->setXdataGroups(saved, false);
}
} // namespace

resbuf* acdbEntGet(const ads_name ent)
{
    AcDbObject* o = liveObject(ent);
    if (!o)
        return nullptr;
    return zhost::rbFromGroups(listOf(o));
}

resbuf* acdbEntGetX(const ads_name ent, const resbuf* apps)
{
    AcDbObject* o = liveObject(ent);
    if (!o)
        return nullptr;
    DxfGroupList list = listOf(o);
    DxfGroupList xd;
    bool keep = false;
    for (const DxfGroup& g : o->xdataGroups())
    {
        if (g.code == 1001)
        {
            // Each 1001 starts a new application's data, so the choice is made afresh and holds
            // until the next 1001. With apps null nothing is kept, and no -3 group is added.
            keep = false;
            std::wstring app = g.asString();
            for (const resbuf* a = apps; a; a = a->rbnext)
                if (a->restype == RTSTR && a->resval.rstring && zhost::wcMatch(app, a->resval.rstring))
                    keep = true;
        }
        if (keep)
            xd.push_back(g);
    }
    if (!xd.empty())
    {
        list.push_back(DxfGroup(-3, DxfValue()));
        list.insert(list.end(), xd.begin(), xd.end());
    }
    return zhost::rbFromGroups(list);
}

int acdbEntMod(const resbuf* ent)
{
    DxfGroupList in = zhost::groupsFromRb(ent);
    AcDbObjectId id;
    std::wstring type;
    bool hasName = false;
    for (const DxfGroup& g : in)
    {
        if (g.code == -1)
        {
            id = g.asId();
            hasName = true;
        }
        else if (g.code == 0 && type.empty())
            type = g.asString();
    }
    if (!hasName || id.isNull())
        return RTERROR;
    AcDbObject* o = nullptr;
    if (acdbOpenAcDbObject(o, id, AcDb::kForWrite) != Acad::eOk)
        return RTERROR;
    // The type is optional, and its case is ignored: "line" is accepted for a LINE. A different
    // type refuses the whole list before anything is changed.
    if (!type.empty() && !sameText(type, o->dxfTypeName()))
    {
        o->close();
        return RTERROR;
    }
    // The object header is the host's own; the rest goes through the
    // declaration, extended data included.
    DxfGroupList body;
    bool xdata = false;
    for (size_t i = 0; i < in.size(); ++i)
    {
        const DxfGroup& g = in[i];
        if (g.code == -3)
        {
            // From here on every group goes into body unfiltered, because the header codes are
            // only skipped ahead of the -3 marker. The marker itself is not passed on.
            xdata = true;
            continue;
        }
        if (!xdata)
        {
            if (g.code == -1 || g.code == 0 || g.code == 5 || g.code == -2)
                continue;
            if (g.code == 330 && body.empty())
                continue; // the owner, before any data
            if (g.code == 102 && g.asString().size() > 0 && g.asString()[0] == L'{')
            {
                // Skips to the closing 102. For 102 "{ACAD_XDICTIONARY", 360, 102 "}" the loop
                // stops on the 360, the increment below lands on the closing 102, and the outer
                // loop steps past it.
                while (i + 1 < in.size() && in[i + 1].code != 102)
                    ++i;
                ++i;
                continue;
            }
            // The host places a group by its code wherever it stands in the
            // list ((62 . 3) appended at the end sets the colour), so the
            // subclass markers do not steer it.
            if (g.code == 100)
                continue;
        }
        body.push_back(g);
    }
    // A layer named in the list that does not exist is made.
    if (AcDbEntity::cast(o))
    {
        AcDbDatabase* db = o->database();
        for (const DxfGroup& g : body)
        {
            // A name that fails the checks here creates no layer, but its group stays in body for
            // dxfInFields to judge.
            if (g.code != 8 || !g.isString() || !db)
                continue;
            std::wstring name = g.asString();
            AcDbLayerTable* layers = nullptr;
            if (!zhost::isValidSymbolName(name.c_str()) ||
                db->getLayerTable(layers, AcDb::kForRead) != Acad::eOk)
                continue;
            // The table is opened for reading and upgraded only when a record must be added. Once
            // add succeeds the table owns the record, so it is closed; until then it is ours to
            // delete.
            if (!layers->has(name.c_str()) && layers->upgradeOpen() == Acad::eOk)
            {
                auto* rec = new AcDbLayerTableRecord();
                if (rec->setName(name.c_str()) == Acad::eOk && layers->add(rec) == Acad::eOk)
                    rec->close();
                else
                    delete rec;
            }
            layers->close();
        }
    }
    // Fields, unknown groups and extended data are copied before the change, as dxfInFields may
    // have applied part of the list by the time it fails.
    DxfGroupList before;
    dxfOutFields(o, before, DxfForm::List, false);
    std::vector<AcDbObject::RawGroup> raw = o->rawGroups();
    DxfGroupList xdBefore = o->xdataGroups();
    Acad::ErrorStatus es = dxfInFields(o, body, DxfForm::List, true);
    if (es != Acad::eOk)
    {
        dxfInFields(o, before, DxfForm::List, true);
        // Set after the fields are replayed, so that whatever the replay left among the unknown
        // groups is overwritten.
        o->mutableRawGroups() = raw;
        restoreXdata(o, xdBefore);
        o->close();
        return RTERROR;
    }
    // A list of some groups only keeps the unknown groups the object had;
    // unknown groups given back keep the place they had among the classes.
    if (o->rawGroups().empty())
    {
        if (!raw.empty())
            o->mutableRawGroups() = raw;
    }
    else
    {
        // Each old group is matched once, so equal groups keep separate places: two alike from
        // sections 1 and 2 give 1 to the first returned and 2 to the second. A group without a
        // match keeps the section dxfInFields gave it.
        std::vector<bool> used(raw.size(), false);
        for (AcDbObject::RawGroup& r : o->mutableRawGroups())
            for (size_t k = 0; k < raw.size(); ++k)
                if (!used[k] && raw[k].group == r.group)
                {
                    r.section = raw[k].section;
                    used[k] = true;
                    break;
                }
    }
    o->close();
    return RTNORM;
}

// A null or nil name starts at the first entity of the working database; otherwise the walk is
// that of the name's own database. The end of the walk is reported as RTERROR, like a failure.
int acdbEntNext(const ads_name ent, ads_name result)
{
    if (!result)
        return RTERROR;
    AcDbDatabase* db = nullptr;
    AcDbObjectId after;
    if (ent && !ads_name_nil(ent))
    {
        after = idOf(ent);
        if (after.isNull())
            return RTERROR;
        db = after.database();
    }
    else
        db = acdbHostApplicationServices()->workingDatabase();
    if (!db)
        return RTERROR;
    // The second pass is for a cached walk that proved stale: either the starting entity was not
    // in it, or a dead stub was met.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        Walk& w = walkOf(db);
        size_t from = 0;
        if (!after.isNull())
        {
            auto it = w.pos.find(after.stub());
            if (it == w.pos.end() || w.order[it->second] != after)
            {
                if (attempt == 0)
                {
                    w.db = nullptr; // not in the walk as built: build it again
                    continue;
                }
                return RTERROR;
            }
            from = it->second + 1;
        }
        size_t i = nextUsable(w, from);
        if (i == static_cast<size_t>(-1))
            continue;
        if (i >= w.order.size())
            return RTERROR;
        return setName(result, w.order[i]);
    }
    return RTERROR;
}

int acdbEntLast(ads_name result)
{
    if (!result)
        return RTERROR;
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db)
        return RTERROR;
    Walk& w = walkOf(db);
    // Runs from the end and skips sub-entities, so for P, V1, V2, L it gives L, or P once L is
    // erased. Testing before the decrement keeps the unsigned index from wrapping when the walk is
    // empty.
    for (size_t i = w.order.size(); i-- > 0;)
    {
        if (!zhost::isLiveStub(w.order[i].stub()))
        {
            // Rebuilt directly, because walkOf would see the same database and seed and hand back
            // the stale walk.
            buildWalk(w, db);
            return acdbEntLast(result);
        }
        if (w.main[i] && usable(w, i))
            return setName(result, w.order[i]);
    }
    return RTERROR;
}

int acdbEntDel(const ads_name ent)
{
    AcDbObjectId id = idOf(ent);
    AcDbObject* peek = zhost::peekObject(id);
    if (!AcDbEntity::cast(peek))
        return RTERROR;
    if (!AcDbBlockTableRecord::cast(zhost::peekObject(peek->ownerId())))
        return RTERROR; // an attribute or vertex goes only with its owner
    AcDbObject* o = nullptr;
    // The last argument allows an erased entity to be opened, which the toggle below needs.
    if (acdbOpenAcDbObject(o, id, AcDb::kForWrite, true) != Acad::eOk)
        return RTERROR;
    // A second call on the same name brings the entity back.
    Acad::ErrorStatus es = o->erase(!o->isErased());
    o->close();
    return es == Acad::eOk ? RTNORM : RTERROR;
}

// Nothing is redrawn; the result only tells whether the name is a live entity.
int acdbEntUpd(const ads_name ent)
{
    return AcDbEntity::cast(liveObject(ent)) ? RTNORM : RTERROR;
}
