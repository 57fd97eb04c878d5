#include "commands/UnitLib.h"

#include "platform/kernel/kglobals.h"

TUnitLib::TUnitLib()
{
    wchar_t path[256] = {0};
    if (ZorExport::FindFile(L"UnitItem.DBF", path, 256))
        m_csDbfPath = path;
}

TUnitLib g_UnitLib;
