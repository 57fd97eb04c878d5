#include "text/MutiRowTextDlg.h"

#include "frame/PendingCommands.h"
#include "platform/host/dbobject.h"
#include "platform/pipe/mtextnew.h"

TWCString g_MutiRowTextMemory[6] = {L"0.4", L"200", L"", L"200", L"7.0", L"0"};

int EditMTextNew(AcDbObjectId id)
{
    TDbMTextNew* text = nullptr;
    if (acdbOpenObject(text, id, AcDb::kForRead) != Acad::eOk)
        return 0;
    text->close();
    PrintPendingNotice(L"多行文字编辑");
    return 0;
}
