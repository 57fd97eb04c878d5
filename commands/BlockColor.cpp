/*
 * Gives picked block references and equipment a chosen colour and makes the contents of their
 * definitions follow it. Plain entities in a definition get colour 0, ByBlock, so they show the
 * colour of whichever reference draws them; this also affects references that were not picked. One
 * set of definition ids serves the whole command, so a definition is rewritten at most once. On
 * request the colour then goes to all references of the same names, before the display is
 * refreshed.
 */
#include "commands/BlockColor.h"

#include "layers/LayerPattern.h"
#include "platform/host/colordlg.h"
#include "platform/host/editor.h"
#include "platform/host/entities.h"
#include "platform/host/symtab.h"
#include "platform/host/transaction.h"
#include "platform/host/view.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/zorexport.h"
#include "platform/mfc/cstring.h"
#include "platform/pipe/pipesymbols.h"

#include <vector>

namespace
{
// Gathers the ids first, so that callers change the entities after the iterator is gone. The
// result is empty if the definition can't be opened.
std::vector<AcDbObjectId> EntitiesOfDefinition(AcDbObjectId defId)
{
    std::vector<AcDbObjectId> ids;
    TAcDbObjectPtr<AcDbBlockTableRecord> def(defId, AcDb::kForRead);
    if (!def)
        return ids;
    AcDbBlockTableRecordIterator* it = nullptr;
    if (def->newIterator(it) != Acad::eOk || !it)
        return ids;
    for (; !it->done(); it->step())
    {
        AcDbObjectId id;
        if (it->getEntityId(id) == Acad::eOk)
            ids.push_back(id);
    }
    delete it;
    return ids;
}
} // namespace

// A nested reference gets the colour itself, since its own contents become ByBlock in turn. If A
// holds two references to B, both are coloured but B is rewritten once, as its id enters done
// before the descent.
void RecolorBlockDefinition(AcDbBlockReference* ref, int colour, std::set<AcDbObjectId>& done)
{
    AcDbObjectId defId = ref->blockTableRecord();
    if (!done.insert(defId).second)
        return;
    for (AcDbObjectId id : EntitiesOfDefinition(defId))
    {
        TAcDbObjectPtr<AcDbEntity> ent(id, AcDb::kForWrite);
        if (!ent)
            continue;
        if (auto* nested = AcDbBlockReference::cast(ent.get()))
        {
            nested->setColorIndex(colour, true);
            RecolorBlockDefinition(nested, colour, done);
        }
        else
            ent->setColorIndex(0, true);
    }
}

void CmdBlockColor()
{
    TRBList filter(0, L"INSERT,ZOR_EQUIPMENT");
    TPickEntSet set;
    if (SelectEntities(L"\n请选择要修改颜色的图块<退出>:", set, filter) != 5100 || set.IsEmpty())
        return;
    int colour = 1;
    if (!acedSetColorDialog(colour, false, 1))
        return;
    std::set<AcDbObjectId> done;
    for (int i = 0; i < set.Length(); ++i)
    {
        TEntitySet sel = set[i];
        AcDbObjectId blockId;
        {
            // This scope closes a picked equipment before its definition is worked on below.
            TAcDbObjectPtr<AcDbEntity> ent(sel.GetId(), AcDb::kForWrite);
            if (!ent)
                continue;
            ent->setColorIndex(colour, true);
            if (auto* ref = AcDbBlockReference::cast(ent.get()))
            {
                RecolorBlockDefinition(ref, colour, done);
                continue;
            }
            if (auto* eq = TDbEquipment::cast(ent.get()))
                blockId = eq->GetBlockId();
        }
        if (blockId.isNull() || !done.insert(blockId).second)
            continue;
        // An equipment's block: one level only, nested references keep
        // their own colour.
        for (AcDbObjectId id : EntitiesOfDefinition(blockId))
        {
            TAcDbObjectPtr<AcDbEntity> ent(id, AcDb::kForWrite);
            if (ent)
                ent->setColorIndex(0, true);
        }
    }
    wchar_t answer[256] = L"";
    // Only Y or y goes on; Enter, any other text or a cancel keeps the change to the picked
    // blocks.
    if (acedGetString(0, L"\n同名图块是否同时变颜色？<N>: ", answer, 256) == RTNORM &&
        CString(answer).CompareNoCase(L"Y") == 0)
    {
        std::set<CString> names;
        for (int i = 0; i < set.Length(); ++i)
        {
            CString name;
            if (!set[i].GetData(2, name) || !names.insert(name).second)
                continue;
            TRBList same(0, L"INSERT,ZOR_EQUIPMENT");
            // Filter strings are wildcard patterns: unescaped, a block named P#1 would also match
            // P21.
            same.Append(2, EscapeWildcardName(name).GetString());
            TPickEntSet all;
            all.Get(L"X", same);
            for (AcDbObjectId id : all.Ids())
            {
                TAcDbObjectPtr<AcDbEntity> ent(id, AcDb::kForWrite);
                if (ent)
                    ent->setColorIndex(colour, true);
            }
        }
    }
    UpdateGraphic(set);
    actrTransactionManager->flushGraphics();
    acedUpdateDisplay();
}
