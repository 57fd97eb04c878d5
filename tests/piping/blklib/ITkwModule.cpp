// A stand-in of the sibling block-library module: its AutoLISP function
// "ITkw" answers according to the library it is given, so that the tests
// see the arguments it got and the kinds of answer the caller meets.
//   "NUM"  answers the number 7
//   "FAIL" fails the call
//   "NIL"  answers nil
//   other  answers "library|T or nil|text"

#include "platform/host/arxload.h"
#include "platform/host/editor.h"
#include "platform/host/lisp.h"

#include <string>

namespace
{
int LispTkw()
{
    const resbuf* rb = acedGetArgs();
    std::wstring parts[3];
    for (int i = 0; i < 3 && rb; ++i, rb = rb->rbnext)
    {
        if (rb->restype == RTSTR)
            parts[i] = rb->resval.rstring;
        else if (rb->restype == RTT)
            parts[i] = L"T";
        else if (rb->restype == RTNIL)
            parts[i] = L"nil";
        else
            parts[i] = L"?";
    }
    acutPrintf(L"\nITkw %s", parts[0].c_str());
    if (parts[0] == L"NUM")
        return acedRetInt(7);
    if (parts[0] == L"FAIL")
        return RTERROR;
    if (parts[0] == L"NIL")
        return acedRetNil();
    return acedRetStr((parts[0] + L"|" + parts[1] + L"|" + parts[2]).c_str());
}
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
        acrxUnlockApplication(appId);
        acrxDynamicLinker->registerAppMDIAware(appId);
        acutPrintf(L"\nzor_blklib: init");
        break;
    case AcRx::kLoadDwgMsg:
        acedDefun(L"ITkw", 0);
        break;
    case AcRx::kInvkSubrMsg:
        if (acedGetFunCode() == 0 && LispTkw() != RTNORM)
            return AcRx::kRetError;
        break;
    default:
        break;
    }
    return AcRx::kRetOK;
}
