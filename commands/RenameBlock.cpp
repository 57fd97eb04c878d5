/*
 * Re-points every equipment and well that uses the picked object's block to another existing block
 * definition. The definitions keep their names; only the references change. The old name serves as
 * the prompt's default text and as the filter that finds the other users.
 */
#include "commands/RenameBlock.h"

#include "layers/LayerPattern.h"
#include "platform/host/editor.h"
#include "platform/host/symtab.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/zorexport.h"
#include "platform/mfc/cstring.h"
#include "platform/pipe/pipesymbols.h"

void CmdRenameBlock()
{
    TRBList pickFilter(0, L"ZOR_EQUIPMENT,ZOR_WELL");
    TEntitySet picked;
    if (SelectEntity(L"\n请选择要修改名字的图块<退出>:", picked, pickFilter) != 5100)
        return;
    AcDbObjectId oldBlock;
    {
        TAcDbObjectPtr<TDbEquipment> eq(picked.GetId(), AcDb::kForRead);
        if (!eq)
            return;
        // The id is copied out so that the equipment is closed before its definition is opened.
        oldBlock = eq->GetBlockId();
    }
    CString oldName;
    {
        TAcDbObjectPtr<AcDbBlockTableRecord> def(oldBlock, AcDb::kForWrite);
        if (!def)
            return;
        const wchar_t* name = nullptr;
        if (def->getName(name) != Acad::eOk || !name)
            return;
        // Copied while the record is open, because the pointer belongs to the record.
        oldName = name;
    }
    CString prompt;
    prompt.Format(L"\n请输入新图块名<%s>: ", oldName.GetString());
    wchar_t answer[256] = L"";
    if (acedGetString(0, prompt, answer, 256) != RTNORM || !answer[0])
        return;
    AcDbObjectId newBlock = ZorExport::GetBlockIdFromString(answer);
    // A name that yields no block ends the command before any object has changed.
    if (newBlock.isNull())
        return;

    // The old name is drawing data: "*U12" or "A#1" must match only itself.
    TRBList filter(0, L"ZOR_EQUIPMENT,ZOR_WELL");
    filter.Append(2, EscapeWildcardName(oldName).GetString());
    TPickEntSet set;
    set.Get(L"X", filter);
    for (AcDbObjectId id : set.Ids())
    {
        TAcDbObjectPtr<TDbEquipment> eq(id, AcDb::kForWrite);
        if (eq)
            eq->SetBlockId(newBlock);
    }
}
