// A small module for the session tests: registers commands and AutoLISP
// functions the way the real module does, and reports each message it gets
// on the command line.

#include "platform/host/arxload.h"
#include "platform/host/commands.h"
#include "platform/host/docman.h"
#include "platform/host/editor.h"
#include "platform/host/lisp.h"
#include "platform/host/symtab.h"
#include "platform/host/sysvars.h"

namespace
{
// Asks two points and prints the distance between them.
void CmdMeasure()
{
    ads_point p1, p2;
    if (acedGetPoint(nullptr, L"\n起点<退出>: ", p1) != RTNORM)
        return;
    // The first point goes in as the base of the second prompt. A prompt that ends in anything but
    // RTNORM leaves the command with nothing printed.
    if (acedGetPoint(p1, L"\n终点<退出>: ", p2) != RTNORM)
        return;
    acutPrintf(L"\n距离 = %.2f", acutDistance(p1, p2));
}

// A transparent command: prints the view size.
void CmdViewSize()
{
    resbuf rb;
    if (acedGetVar(L"VIEWSIZE", &rb) == RTNORM)
        acutPrintf(L"\nVIEWSIZE = %.1f", rb.resval.rreal);
}

// Makes a layer named at a prompt and sets it current.
void CmdMakeLayer()
{
    wchar_t name[133];
    // An empty name counts as leaving the command, the same as a cancelled prompt, so no layer is
    // ever made with a blank name.
    if (acedGetString(0, L"\n图层名<退出>: ", name) != RTNORM || !name[0])
        return;
    AcDbLayerTable* table = nullptr;
    if (acdbHostApplicationServices()->workingDatabase()->getLayerTable(table, AcDb::kForWrite) != Acad::eOk)
        return;
    if (!table->has(name))
    {
        // The new record belongs to the table only once add succeeds. From then on it is closed,
        // never deleted; if add fails it is still ours and has to be freed here.
        auto* rec = new AcDbLayerTableRecord();
        rec->setName(name);
        if (table->add(rec) == Acad::eOk)
            rec->close();
        else
            delete rec;
    }
    // The table is open for write, so it is closed before CLAYER is set and the layer name has to
    // be looked up.
    table->close();
    resbuf rb;
    rb.restype = RTSTR;
    // Points at the local buffer without a copy, so rb is good only until this function returns.
    rb.resval.rstring = name;
    rb.rbnext = nullptr;
    acutPrintf(acedSetVar(L"CLAYER", &rb) == RTNORM ? L"\n当前层: %s" : L"\n不能设置 %s", name);
}

// Adds up whole and real arguments and returns a real: 1 and 2.5 give 3.5, no arguments give 0.0.
// An argument of another type ends the sum before a result is set.
int LispAdd()
{
    double sum = 0;
    for (const resbuf* rb = acedGetArgs(); rb; rb = rb->rbnext)
    {
        if (rb->restype == RTSHORT)
            sum += rb->resval.rint;
        else if (rb->restype == RTREAL)
            sum += rb->resval.rreal;
        else
            return RTERROR;
    }
    acedRetReal(sum);
    return RTNORM;
}

// Looks at the first argument only. A missing one or one that is no string gives nil, which still
// counts as success.
int LispEcho()
{
    const resbuf* rb = acedGetArgs();
    if (!rb || rb->restype != RTSTR)
    {
        acedRetNil();
        return RTNORM;
    }
    acedRetStr(rb->resval.rstring);
    return RTNORM;
}

// The index in both arrays is the function code: 0 is ztadd and LispAdd, 1 is ztecho and LispEcho.
// Keep the order the same, and raise the two literal 2s in the entry point when adding a function.
int (*const kLisp[])() = {LispAdd, LispEcho};
const wchar_t* const kLispNames[] = {L"ztadd", L"ztecho"};
} // namespace

extern "C" unsigned acrxGetApiVersion()
{
    return ZHOST_API_VERSION;
}

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* appId)
{
    switch (msg)
    {
    case AcRx::kInitAppMsg:
        // An ObjectARX application starts out locked in memory; without this call it could not be
        // unloaded on request.
        acrxUnlockApplication(appId);
        acrxDynamicLinker->registerAppMDIAware(appId);
        acedRegCmds->addCommand(L"ZTEST_CMD", L"ztmeasure", L"ztmeasure", ACRX_CMD_MODAL, CmdMeasure);
        acedRegCmds->addCommand(L"ZTEST_CMD", L"ztview", L"ztview", ACRX_CMD_TRANSPARENT, CmdViewSize);
        acedRegCmds->addCommand(L"ZTEST_CMD", L"ztlayer", L"ztlayer", ACRX_CMD_MODAL, CmdMakeLayer);
        acutPrintf(L"\nztest: init");
        break;
    case AcRx::kLoadDwgMsg:
        // AutoLISP functions belong to a document, so they are defined for each drawing loaded and
        // not once at init. The code i comes back through acedGetFunCode.
        for (short i = 0; i < 2; ++i)
            acedDefun(kLispNames[i], i);
        acutPrintf(L"\nztest: load %s", curDoc()->docTitle());
        break;
    case AcRx::kUnloadDwgMsg:
        acutPrintf(L"\nztest: unload %s", curDoc()->docTitle());
        break;
    case AcRx::kInvkSubrMsg:
    {
        int code = acedGetFunCode();
        // Keeps the index inside kLisp; another code is answered with kRetOK and nothing runs.
        if (code < 0 || code >= 2)
            return AcRx::kRetOK;
        kLisp[code]();
        break;
    }
    case AcRx::kUnloadAppMsg:
        // The commands hold pointers to functions in this module, so the whole group has to go
        // before its code is unloaded.
        acedRegCmds->removeGroup(L"ZTEST_CMD");
        acutPrintf(L"\nztest: unload app");
        break;
    default:
        break;
    }
    return AcRx::kRetOK;
}
