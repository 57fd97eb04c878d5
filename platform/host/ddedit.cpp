// The host's "DDEDIT": the draughtsman picks an entity and the host hands it
// to the edit method of its class, as a double-click on it would. One pick
// a run, so that a script answers exactly one line.
#include "platform/host/commands.h"
#include "platform/host/docman.h"
#include "platform/host/entname.h"
#include "platform/host/pick.h"
#include "platform/host/status.h"
#include "platform/host/sysvars.h"

namespace
{
void CmdDdedit()
{
    ads_name ent;
    ads_point pt;
    if (acedEntSel(L"\n选择注释对象: ", ent, pt) != RTNORM)
        return;
    AcDbObjectId id;
    if (acdbGetObjectId(id, ent) != Acad::eOk)
        return;
    // The cursor stays where the entity was picked, for an edit method that
    // starts at the word under it.
    resbuf rb{};
    rb.restype = RT3DPOINT;
    for (int i = 0; i < 3; ++i)
        rb.resval.rpoint[i] = pt[i];
    acedSetVar(L"LASTPOINT", &rb);
    if (AcApDocument* doc = acDocManager->curDocument())
        doc->editEntity(id);
}

struct Registrar
{
    Registrar() { zhost::registerBuiltinCommand(L"DDEDIT", CmdDdedit); }
};
const Registrar g_register;
} // namespace
