#include "wiring/LayerLockDor.h"

#include "layers/LayerPattern.h"
#include "platform/host/database.h"
#include "platform/host/docman.h"
#include "platform/host/hostcmd.h"
#include "platform/host/symtab.h"

#include <string>

namespace
{
// The layers of the list whose locked state differs from `lock`, by their
// names in the drawing, each once.
void CollectLayersToChange(TWCStringList& names, bool lock, TWCStringList& collected)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db)
        return;
    AcDbLayerTable* table = nullptr;
    if (db->getLayerTable(table, AcDb::kForRead) != Acad::eOk)
        return;
    {
        // Only reading: a lock is enough for a call from a modeless window.
        AcAxDocLock docLock(db, AcAxDocLock::kNormal);
        for (int i = 0; i < names.Length(); ++i)
        {
            const wchar_t* name = names[i];
            AcDbLayerTableRecord* layer = nullptr;
            if (!name || table->getAt(name, layer, AcDb::kForRead) != Acad::eOk)
                continue;
            std::wstring real;
            layer->getName(real);
            if (collected.Index(real.c_str(), 1) < 0 && layer->isLocked() != lock)
                collected.AppendCopy(real.c_str());
            layer->close();
        }
    }
    table->close();
}
} // namespace

bool SetLayerLockedDor(TWCStringList& names, bool lock)
{
    TWCStringList collected;
    CollectLayersToChange(names, lock, collected);
    // The host reads wildcards and "," in the name list: each name is
    // escaped so that it stands for its own layer only.
    CString joined;
    for (int i = 0; i < collected.Length(); ++i)
    {
        if (i > 0)
            joined += L",";
        joined += EscapeWildcardName(collected[i]);
    }
    if (joined.IsEmpty())
        return false;
    acedCommand(RTSTR, L"-layer", RTSTR, lock ? L"LO" : L"U", RTSTR, static_cast<const wchar_t*>(joined),
                RTSTR, L"", RTNONE);
    return true;
}

bool SetLayerLockedDor(const CString& name, bool lock)
{
    TWCStringList names;
    names.AppendCopy(name);
    return SetLayerLockedDor(names, lock);
}
