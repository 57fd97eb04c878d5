/*
 * Locks and unlocks layers by the entities the user picks, and can undo the last locking of all
 * other layers. The two commands that act on the picked layers split by product: for water,
 * SortPickedLayers changes the records itself and RefreshLayerLocks follows; otherwise the host's
 * layer command is run for each name. CmdLockOtherLayers changes the layers directly in every
 * product and notes in g_lstSfxcLocked which ones it newly locked. CmdUnLockSelLayer first offers
 * to unlock those before it asks for a selection.
 */
#include "layers/LayerLock.h"

#include "layers/LayerPattern.h"
#include "layers/SelLayerNames.h"
#include "platform/host/database.h"
#include "platform/host/dbobject.h"
#include "platform/host/docman.h"
#include "platform/host/editor.h"
#include "platform/host/hostcmd.h"
#include "platform/host/layerstate.h"
#include "platform/host/symtab.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/kglobals.h"
#include "platform/pipe/pipeents.h"
#include "toolkit/DbHelpers.h"

// A second name for the kernel's list, not a copy. It is one global list and not one per drawing,
// so OfferSfxcUndo checks it against the working database before offering anything.
TWCStringList& g_lstSfxcLocked = g_LockUnlockLayerNames;

namespace
{
constexpr int kWaterProduct = 14;

AcDbDatabase* WorkingDb()
{
    return acdbHostApplicationServices()->workingDatabase();
}

CString LayerOf(const TEntitySet& ent)
{
    CString layer;
    ent.GetData(8, layer);
    return layer;
}

void AddOnce(TWCStringList& list, const wchar_t* name, int ignoreCase)
{
    if (name && *name && list.Index(name, ignoreCase) < 0)
        list.AppendCopy(name);
}

// Sorts the layers of the picked entities into those to change and those
// already in the wanted state; in the water product the records are changed
// here. false when the layer table cannot be opened.
bool SortPickedLayers(const TPickEntSet& set, bool lock, TWCStringList& change, TWCStringList& already)
{
    for (int i = 0; i < set.Length(); ++i)
    {
        CString name = LayerOf(set[i]);
        AcDbLayerTable* table = nullptr;
        if (WorkingDb()->getLayerTable(table, AcDb::kForRead) != Acad::eOk)
            return false;
        AcDbLayerTableRecord* rec = nullptr;
        if (table->getAt(name, rec, AcDb::kForRead) != Acad::eOk)
        {
            table->close();
            continue;
        }
        // In the water product one layer can end up in both lists. With two picked entities on the
        // same unlocked layer, the first round locks it and adds it to change, and the second
        // finds it locked and adds it to already. The callers therefore report a name from already
        // only when it is not in change.
        if (rec->isLocked() == lock)
            AddOnce(already, name, 1);
        else
        {
            AddOnce(change, name, 1);
            if (rec->upgradeOpen() == Acad::eOk && g_nProductId == kWaterProduct)
            {
                rec->setIsLocked(lock);
                rec->downgradeOpen();
            }
        }
        rec->close();
        table->close();
    }
    return true;
}

// The host's layer command locks ("LO") or unlocks ("U") one layer; the
// name is a pattern there, so it is escaped.
void LayerCommand(const wchar_t* option, const wchar_t* name)
{
    CString pattern = EscapeWildcardName(name);
    // The underscore selects the English command name in a localised host, and the hyphen the
    // command-line form without a dialog. acedCommand takes variable arguments, so the CString has
    // to be cast to a plain pointer.
    acedCommand(RTSTR, L"_-layer", RTSTR, option, RTSTR, static_cast<const wchar_t*>(pattern), RTSTR, L"",
                RTNONE);
}

void CollectPipeLayers(const TEntitySet& ent, TWCStringList& keep)
{
    TDbPipe* pipe = nullptr;
    // A pipe that cannot be opened for write (on a locked layer) keeps only
    // its own layer.
    if (acdbOpenObject(pipe, ent.GetId(), AcDb::kForWrite) != Acad::eOk)
        return;
    AcDbObjectIdArray attachments = pipe->GetAttachments();
    for (int i = 0; i < attachments.length(); ++i)
    {
        TAcDbObjectPtr<TDbPipeAttachment> att(attachments[i], AcDb::kForRead);
        if (att)
            AddOnce(keep, att->layer().c_str(), 0);
    }
    // The node ids are copied out while the pipe is open, because they are needed after it is
    // closed. A node that does not open is skipped.
    const AcDbObjectId nodes[2] = {pipe->GetStartNodeId(), pipe->GetEndNodeId()};
    pipe->close();
    for (const AcDbObjectId& id : nodes)
    {
        TAcDbObjectPtr<TDbPipeNode> node(id, AcDb::kForRead);
        if (node)
            AddOnce(keep, node->layer().c_str(), 0);
    }
}

// An empty list gives true, which is why OfferSfxcUndo tests the length first. A single layer that
// was unlocked or no longer exists gives false and ends the offer.
bool AllStillLocked(const TWCStringList& layers)
{
    for (int i = 0; i < layers.Length(); ++i)
        if (!IsLayerLocked(layers[i]))
            return false;
    return true;
}

void UnlockAllOf(const TWCStringList& layers)
{
    AcAxDocLock lock(WorkingDb());
    LockLayerList(layers, 0);
    RefreshLayerLocks();
}

// The offer to undo the last "sfxc": 1 when it was taken (the command
// ends), -1 on Esc (the command ends, nothing changed), 0 to go on.
int OfferSfxcUndo()
{
    if (g_lstSfxcLocked.Length() == 0 || !AllStillLocked(g_lstSfxcLocked))
        return 0;
    for (;;)
    {
        wchar_t answer[256] = {0};
        // With 0 as first argument a space ends the input just as Enter does, so either one gives
        // an empty answer and takes the default Y.
        int rc = acedGetString(0, L"\n执行【锁非选层】后，锁定了若干图层，是否全部打开?(N继续执行)<Y>:",
                               answer, 256);
        if (rc != RTNORM)
            return -1;
        CString text(answer);
        text.Trim();
        if (text.CompareNoCase(L"N") == 0)
            return 0;
        if (text.IsEmpty() || text.CompareNoCase(L"Y") == 0)
        {
            // The unlocking must come before the reset, since it reads the very list that is then
            // emptied.
            UnlockAllOf(g_lstSfxcLocked);
            g_lstSfxcLocked.Reset();
            return 1;
        }
        // Anything else is no answer to this question: ask again.
    }
}
} // namespace

int IsLayerLocked(const wchar_t* layerName)
{
    AcDbDatabase* db = WorkingDb();
    AcDbLayerTable* table = nullptr;
    if (!db || !layerName || db->getLayerTable(table, AcDb::kForRead) != Acad::eOk)
        return 0;
    AcDbLayerTableRecord* rec = nullptr;
    Acad::ErrorStatus es = table->getAt(layerName, rec, AcDb::kForRead);
    table->close();
    if (es != Acad::eOk)
        return 0;
    const int locked = rec->isLocked() ? 1 : 0;
    rec->close();
    return locked;
}

int LockLayerList(const TWCStringList& layers, int lock)
{
    for (int i = 0; i < layers.Length(); ++i)
        SetLayerLocked(layers[i], lock);
    return 1;
}

void RefreshLayerLocks()
{
    AcDbLayerStateManager* manager = acdbLayerStateManager(WorkingDb());
    if (!manager)
        return;
    // A state of the user's under the name is never touched.
    CString name = L"TEMP_STATE";
    // If "TEMP_STATE" and "TEMP_STATE_1" are both taken, the loop formats "TEMP_STATE_1", finds it
    // in use, formats "TEMP_STATE_2" and stops there.
    for (int n = 1; manager->hasLayerState(name); ++n)
        name.Format(L"TEMP_STATE_%d", n);
    // Callers must have changed the locks before this point: the state saved here is the one put
    // back, so the restore alters no lock and only makes the host process the layers again.
    manager->saveLayerState(name, 1023, AcDbObjectId());
    manager->restoreLayerState(name);
    manager->deleteLayerState(name);
    acutPrintf(L"需要手工REGEN才能更新锁定图层透明效果\n");
}

void CmdLockSelLayer()
{
    TPickEntSet set;
    if (SelectEntities(L"请选择要锁定层上的图元 <退出>:", set) != RTNORM)
        return;
    TWCStringList toLock, already;
    if (!SortPickedLayers(set, true, toLock, already))
        return;
    for (int i = 0; i < already.Length(); ++i)
        if (toLock.Index(already[i], 1) < 0)
            acutPrintf(L"\n%s层本身就是锁定的！", already[i]);
    if (g_nProductId == kWaterProduct)
        RefreshLayerLocks();
    else
        for (int i = 0; i < toLock.Length(); ++i)
        {
            LayerCommand(L"LO", toLock[i]);
            acutPrintf(L"\n%s层已经锁定！", toLock[i]);
        }
    acedCommand(RTNONE);
}

void CmdLockOtherLayers()
{
    TPickEntSet set;
    if (SelectEntities(L"请选择要保留不被锁定层上的图元<退出>:", set) != RTNORM)
        return;
    // Emptied only after a selection was made, so leaving at the prompt keeps the earlier undo
    // list.
    g_lstSfxcLocked.Reset();
    TWCStringList keep;
    for (int i = 0; i < set.Length(); ++i)
    {
        AddOnce(keep, LayerOf(set[i]), 0);
        if (set[i].Is(L"ZOR_PIPE"))
            CollectPipeLayers(set[i], keep);
    }
    // The sorting is finished before any lock is changed, so IsLayerLocked still sees the state
    // before the command. With A locked, B unlocked and C picked, toLock gets A and B, toUnlock
    // gets C, and g_lstSfxcLocked gets only B; a later undo thus leaves A locked.
    TWCStringList toLock, toUnlock;
    TSymbolStringList layers(L"LAYER", nullptr, 0);
    for (int i = 0; i < layers.Length(); ++i)
    {
        if (keep.Index(layers[i], 0) >= 0)
            toUnlock.AppendCopy(layers[i]);
        else
        {
            toLock.AppendCopy(layers[i]);
            if (!IsLayerLocked(layers[i]))
                g_lstSfxcLocked.AppendCopy(layers[i]);
        }
    }
    for (int i = 0; i < keep.Length(); ++i)
        acutPrintf(L"%s 层打开\n", keep[i]);
    acutPrintf(L"\n其它层已经锁定。您可以用【解锁图层】命令打开他们。");
    AcAxDocLock lock(WorkingDb());
    LockLayerList(toLock, 1);
    LockLayerList(toUnlock, 0);
    RefreshLayerLocks();
}

void CmdUnLockSelLayer()
{
    if (OfferSfxcUndo() != 0)
        return;
    TPickEntSet set;
    const int rc = SelectEntities(L"请选择要解锁层上的图元(ESC退出,空格解开全部层) <全部>:", set);
    // Three ways on from the prompt: RTCAN leaves everything as it is, RTNORM unlocks the picked
    // layers, and any other result unlocks all layers of the drawing.
    if (rc == RTCAN)
        return;
    if (rc == RTNORM)
    {
        g_lstSfxcLocked.Reset();
        TWCStringList toUnlock, already;
        if (!SortPickedLayers(set, false, toUnlock, already))
            return;
        for (int i = 0; i < already.Length(); ++i)
            if (toUnlock.Index(already[i], 1) < 0)
                acutPrintf(L"\n%s层本身就没有锁定！", already[i]);
        if (g_nProductId == kWaterProduct)
            RefreshLayerLocks();
        else
            for (int i = 0; i < toUnlock.Length(); ++i)
            {
                LayerCommand(L"U", toUnlock[i]);
                acutPrintf(L"\n%s层已经解锁！", toUnlock[i]);
            }
        acedCommand(RTNONE);
        return;
    }
    TSymbolStringList layers(L"LAYER", nullptr, 0);
    g_lstSfxcLocked.Reset();
    UnlockAllOf(layers);
}
