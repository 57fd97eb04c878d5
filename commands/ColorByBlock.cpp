#include "commands/ColorByBlock.h"

#include "platform/host/dbobject.h"
#include "platform/host/entity.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/ktypes.h"

void CmdColorByBlockToByLayer()
{
    TPickEntSet all;
    TRBList filter(0, L"ZOR_*");
    if (all.Get(L"X", filter) != RTNORM)
        return;
    for (AcDbObjectId id : all.Ids())
    {
        TAcDbObjectPtr<AcDbEntity> ent(id, AcDb::kForRead);
        if (!ent || ent->colorIndex() != 0)
            continue;
        // An entity on a locked layer does not reopen for write: it is skipped.
        if (ent->upgradeOpen() != Acad::eOk)
            continue;
        ent->setColorIndex(256, true);
        ent->downgradeOpen();
    }
}
