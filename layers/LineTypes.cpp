#include "layers/LineTypes.h"

#include "frame/ArxMain.h"
#include "platform/host/database.h"
#include "platform/host/linetypefile.h"
#include "platform/host/symtab.h"
#include "platform/kernel/kglobals.h"
#include "platform/mfc/msgbox.h"

int AddLineType(const wchar_t* name)
{
    if (!name || !*name)
        return 0;
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db)
        return 0;

    bool present = false;
    AcDbLinetypeTable* table = nullptr;
    if (db->getLinetypeTable(table, AcDb::kForRead) == Acad::eOk)
    {
        present = table->has(name);
        table->close();
    }
    if (present)
        return 1;

    // The sys folder beside the application folder, the one start-up keeps
    // in g_csSysPath, whatever the application folder's own name.
    CString sys = SysPathFromAppPath(ZorGeLib::g_sAppPath);
    if (acdbLoadLineTypeFile(name, sys + L"ACAD.lin", db) == Acad::eOk ||
        acdbLoadLineTypeFile(name, sys + L"ACADISO.lin", db) == Acad::eOk)
        return 1;
    AfxMessageBox(L"加载acad.lin不成功！");
    return 0;
}
