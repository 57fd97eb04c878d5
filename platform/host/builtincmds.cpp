/*
 * Carries out four typed commands, registered by the constructor of a static object, so no call is
 * needed to set them up. CLOSE works in two steps: its handler only notes the current document,
 * and takeDocumentToClose later hands it over and clears the note.
 */
#include "platform/host/builtincmds.h"

#include "platform/host/commands.h"

#include "platform/host/database.h"
#include "platform/host/docman.h"
#include "platform/host/editor.h"
#include "platform/host/hostcmd.h"
#include "platform/win/record.h"

namespace
{
AcApDocument* g_toClose = nullptr;

void zoom()
{
    // The keywords hold for the next input call only, so this stands directly before acedGetKword.
    // Any result but RTNORM leaves the view alone.
    acedInitGet(0, L"All Center Dynamic Extents Previous Scale Window Object");
    wchar_t option[64] = {};
    if (acedGetKword(L"\n[全部(A)/中心(C)/动态(D)/范围(E)/上一个(P)/比例(S)/窗口(W)/对象(O)] <实时>: ",
                     option) != RTNORM)
        return;
    acedCommand(RTSTR, L"ZOOM", RTSTR, option, RTNONE);
}

void qsave()
{
    AcApDocument* doc = curDoc();
    if (!doc)
        return;
    std::wstring name = doc->fileName();
    // A drawing never saved has no file to save to.
    if (name.find(L'\\') == std::wstring::npos)
    {
        acutPrintf(L"\n图形尚未命名，未保存。");
        return;
    }
    Acad::ErrorStatus es = doc->database()->saveAs(name.c_str(), true);
    zwin::Recorder::instance().record(L"qsave", name + (es == Acad::eOk ? L"" : L" failed"));
}

struct Registrar
{
    Registrar()
    {
        zhost::registerBuiltinCommand(L"ZOOM", zoom);
        zhost::registerBuiltinCommand(L"QSAVE", qsave);
        zhost::registerBuiltinCommand(L"CLOSE", [] { g_toClose = curDoc(); });
        // Typed or posted, it does what the sent one does: nothing to redraw here.
        zhost::registerBuiltinCommand(L"REGEN", [] { acedCommand(RTSTR, L"REGEN", RTNONE); });
    }
};
const Registrar g_register;
} // namespace

namespace zhost
{
AcApDocument* takeDocumentToClose()
{
    AcApDocument* doc = g_toClose;
    // Cleared on reading, so one CLOSE yields its document once.
    g_toClose = nullptr;
    return doc;
}
} // namespace zhost
