#include "drawings/FloorRect.h"

#include "frame/PendingCommands.h"
#include "platform/host/dbobject.h"
#include "platform/kernel/kentities.h"

int EditFloorRect(AcDbObjectId id)
{
    TDbFloorRect* frame = nullptr;
    if (acdbOpenObject(frame, id, AcDb::kForRead) != Acad::eOk)
        return 0;
    frame->close();
    PrintPendingNotice(L"楼层框编辑");
    return 0;
}
