/*
 * Saves, restores and deletes named sets of layer properties, each held as one flat group list in
 * an extended record. openStates() leads to the dictionary of these records and makes the missing
 * links only for a save. A save writes the mask once and then a run of groups for each layer,
 * opened by the layer's name. A restore replays that list in order, so the mask has to come before
 * the layers and a layer's name before its values. Successful operations are also reported to the
 * recorder through note().
 */
#include "platform/host/layerstate.h"

#include "platform/host/database.h"
#include "platform/host/dbobject.h"
#include "platform/host/dictionary.h"
#include "platform/host/dxf.h"
#include "platform/host/entity.h"
#include "platform/host/symtab.h"
#include "platform/win/record.h"

#include <map>
#include <memory>

namespace
{
constexpr const wchar_t* kStatesDict = L"ACAD_LAYERSTATES";

// Layer flags kept in group 90 of a state's record.
constexpr int kOffBit = 1;
constexpr int kFrozenBit = 2;
constexpr int kLockedBit = 4;
// Set for a layer that does not plot, the reverse of isPlottable(), so a layer that is on, thawed,
// unlocked and plottable keeps 0. One that is off and locked keeps 1 + 4 = 5.
constexpr int kNoPlotBit = 8;

void note(const std::wstring& what, const wchar_t* name)
{
    zwin::Recorder::instance().record(L"layerstate", what + L" " + (name ? name : L""));
}

// The states dictionary, open in the mode; with create a missing one (and
// the table's extension dictionary) is made. The caller closes it.
AcDbDictionary* openStates(AcDbDatabase* db, AcDb::OpenMode mode, bool create)
{
    if (!db)
        return nullptr;
    // The table is asked for write when creating, because createExtensionDictionary() may have to
    // change it. A lookup without create stays with read access and answers null as soon as a link
    // is missing.
    AcDbLayerTable* table = nullptr;
    if (db->getLayerTable(table, create ? AcDb::kForWrite : AcDb::kForRead) != Acad::eOk)
        return nullptr;
    if (table->extensionDictionary().isNull() && (!create || table->createExtensionDictionary() != Acad::eOk))
    {
        table->close();
        return nullptr;
    }
    AcDbObjectId xdictId = table->extensionDictionary();
    table->close();
    AcDbDictionary* xdict = nullptr;
    if (acdbOpenObject(xdict, xdictId, create ? AcDb::kForWrite : AcDb::kForRead) != Acad::eOk)
        return nullptr;
    AcDbDictionary* states = nullptr;
    AcDbObjectId id;
    // An entry that exists is opened in the caller's mode, which is separate from the mode of the
    // extension dictionary: a delete needs the states for write but only reads the way to them.
    if (xdict->getAt(kStatesDict, id) == Acad::eOk)
    {
        xdict->close();
        if (acdbOpenObject(states, id, mode) != Acad::eOk)
            return nullptr;
        return states;
    }
    if (!create)
    {
        xdict->close();
        return nullptr;
    }
    states = new AcDbDictionary;
    // Until setAt() succeeds the new dictionary belongs to this function and is deleted on
    // failure. Afterwards it belongs to the database and may only be closed.
    if (xdict->setAt(kStatesDict, states, id) != Acad::eOk)
    {
        delete states;
        xdict->close();
        return nullptr;
    }
    xdict->close();
    return states; // new, open for write
}
} // namespace

bool AcDbLayerStateManager::hasLayerState(const wchar_t* name) const
{
    // A drawing without a states dictionary simply has no state; asking does not create one. A
    // null name answers false, but the dictionary still has to be closed on that path.
    AcDbDictionary* states = openStates(m_db, AcDb::kForRead, false);
    if (!states)
        return false;
    const bool has = name && states->has(name);
    states->close();
    return has;
}

Acad::ErrorStatus AcDbLayerStateManager::saveLayerState(const wchar_t* name, int mask, const AcDbObjectId&)
{
    if (!name || !*name)
        return Acad::eInvalidInput;
    AcDbLayerTable* table = nullptr;
    if (!m_db || m_db->getLayerTable(table, AcDb::kForRead) != Acad::eOk)
        return Acad::eNoDatabase;
    DxfGroupList data;
    // The mask goes first because restoreLayerState() applies groups as it meets them. All five
    // property groups are written whatever the mask says; the mask takes effect only on restore.
    data.push_back(DxfGroup::integer(91, mask));
    for (const AcDbObjectId& id : table->zhostRecordIds())
    {
        auto* rec = AcDbLayerTableRecord::cast(zhost::peekObject(id));
        if (!rec || rec->isErased())
            continue;
        int flags = (rec->isOff() ? kOffBit : 0) | (rec->isFrozen() ? kFrozenBit : 0) |
                    (rec->isLocked() ? kLockedBit : 0) | (rec->isPlottable() ? 0 : kNoPlotBit);
        // Group 8 starts a layer's run, and the groups up to the next 8 belong to that layer. The
        // name is stored, not the id, so a restore looks the layer up afresh.
        data.push_back(DxfGroup::str(8, zhost::symbolName(id)));
        data.push_back(DxfGroup::integer(90, flags));
        data.push_back(DxfGroup::integer(62, rec->colorIndex()));
        data.push_back(DxfGroup::str(6, rec->linetypeName()));
        data.push_back(DxfGroup::integer(370, static_cast<int>(rec->lineWeight())));
    }
    // Closed before openStates() is called with create, since that asks for the same table for
    // write.
    table->close();

    AcDbDictionary* states = openStates(m_db, AcDb::kForWrite, true);
    if (!states)
        return Acad::eNotOpenForWrite;
    AcDbXrecord* xrec = nullptr;
    Acad::ErrorStatus es = Acad::eOk;
    // A state of this name keeps its record and only gets new data. Otherwise a new record is
    // filled first and entered second, so a failed setData() leaves no entry behind; the record is
    // deleted here unless the dictionary has taken it.
    if (states->getAt(name, xrec, AcDb::kForWrite) == Acad::eOk)
    {
        es = xrec->setData(data);
        xrec->close();
    }
    else
    {
        xrec = new AcDbXrecord;
        es = xrec->setData(data);
        AcDbObjectId id;
        if (es == Acad::eOk)
            es = states->setAt(name, xrec, id);
        if (es == Acad::eOk)
            xrec->close();
        else
            delete xrec;
    }
    states->close();
    if (es == Acad::eOk)
        note(L"save", name);
    return es;
}

Acad::ErrorStatus AcDbLayerStateManager::restoreLayerState(const wchar_t* name)
{
    AcDbDictionary* states = openStates(m_db, AcDb::kForRead, false);
    if (!states)
        return Acad::eKeyNotFound;
    AcDbXrecord* xrec = nullptr;
    Acad::ErrorStatus es = name ? states->getAt(name, xrec, AcDb::kForRead) : Acad::eKeyNotFound;
    // Closed before the result is looked at, so both outcomes leave the dictionary closed. Each
    // failure to get the record is answered as eKeyNotFound.
    states->close();
    if (es != Acad::eOk)
        return Acad::eKeyNotFound;
    // A copy of the groups, which lets the record be closed before layers are opened for write.
    const DxfGroupList data = xrec->data();
    xrec->close();

    // With no group 91 the mask stays 0 and no property is changed.
    int mask = 0;
    // The layer the current groups apply to, open for write, or null. A layer that is gone or
    // can't be opened leaves it null, and its groups are skipped until the next group 8.
    AcDbLayerTableRecord* rec = nullptr;
    auto closeRec = [&rec]()
    {
        if (rec)
            rec->close();
        rec = nullptr;
    };
    for (const DxfGroup& g : data)
    {
        switch (g.code)
        {
        case 91:
            mask = static_cast<int>(g.asInt());
            break;
        case 8:
        {
            closeRec();
            AcDbObjectId id = zhost::findSymbol(m_db, zhost::SymbolRef::kLayer, g.asString());
            if (!id.isNull() && acdbOpenObject(rec, id, AcDb::kForWrite) != Acad::eOk)
                rec = nullptr;
            break;
        }
        case 90:
            if (!rec)
                break;
            // The mask picks which properties are touched, and the flags give their values. With
            // mask 33 (kOn + kColor) and flags 5, the layer is turned off, while its lock stays as
            // it is even though the locked bit is set.
            if (mask & kOn)
                rec->setIsOff((g.asInt() & kOffBit) != 0);
            if (mask & kFrozen)
                rec->setIsFrozen((g.asInt() & kFrozenBit) != 0); // refused for the current layer
            if (mask & kLocked)
                rec->setIsLocked((g.asInt() & kLockedBit) != 0);
            if (mask & kPlot)
                rec->setIsPlottable((g.asInt() & kNoPlotBit) == 0);
            break;
        case 62:
            if (rec && (mask & kColor))
                rec->setColorIndex(static_cast<int>(g.asInt()));
            break;
        case 6:
            if (rec && (mask & kLineType))
            {
                AcDbObjectId lt = zhost::findSymbol(m_db, zhost::SymbolRef::kLinetype, g.asString());
                // A line type no longer in the drawing leaves the layer with the one it has now.
                if (!lt.isNull())
                    rec->setLinetypeObjectId(lt);
            }
            break;
        case 370:
            if (rec && (mask & kLineWeight))
                rec->setLineWeight(static_cast<AcDb::LineWeight>(g.asInt()));
            break;
        default:
            break;
        }
    }
    // The last layer has no following group 8 to close it.
    closeRec();
    note(L"restore", name);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLayerStateManager::deleteLayerState(const wchar_t* name)
{
    AcDbDictionary* states = openStates(m_db, AcDb::kForWrite, false);
    if (!states)
        return Acad::eKeyNotFound;
    AcDbObject* xrec = nullptr;
    Acad::ErrorStatus es = name ? states->getAt(name, xrec, AcDb::kForWrite) : Acad::eKeyNotFound;
    if (es == Acad::eOk)
    {
        // The id is read while the record is open; the dictionary entry goes first, then the
        // record itself is erased.
        AcDbObjectId id = xrec->objectId();
        states->remove(id);
        xrec->erase();
        xrec->close();
        note(L"delete", name);
    }
    states->close();
    return es == Acad::eOk ? Acad::eOk : Acad::eKeyNotFound;
}

AcDbLayerStateManager* acdbLayerStateManager(AcDbDatabase* db)
{
    // The handles hold nothing but their database, so one kept past its
    // database's life is harmless: it is only ever asked for that pointer.
    static std::map<AcDbDatabase*, std::unique_ptr<AcDbLayerStateManager>> managers;
    if (!db)
        return nullptr;
    // One manager for each database pointer, made on first request and kept by the map, so callers
    // must not delete it. The null test comes first so that no entry is made for a null key.
    auto& m = managers[db];
    if (!m)
        m = std::make_unique<AcDbLayerStateManager>(db);
    return m.get();
}
