/*
 * Resolves block names and ids, calls the block-library manager through the host's AutoLISP
 * functions, and turns library and member names into paths. Both member lookups check the two
 * names before they build a path. LoadLibReference first splits its reference and then goes
 * through LoadLibMember, so it is held to the same check.
 */
#include "piping/BlockLookups.h"

#include "library/BlockLibrary.h"
#include "platform/host/ads.h"
#include "platform/host/arxload.h"
#include "platform/host/lisp.h"
#include "platform/host/symtab.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/zorexport.h"
#include "platform/win/files.h"

namespace
{
const wchar_t kBlkLibModule[] = L"zor_blklib";
const wchar_t kBlkLibFile[] = L"zor_blklib.arx";

bool IsPlainLibMember(const wchar_t* library, const wchar_t* member)
{
    return IsPlainLibName(library) && IsPlainLibName(member);
}

bool IsPlainFile(const CString& path)
{
    DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The sibling module from the application folder: a file of that name
// found anywhere else on the search path is not to run in the host.
bool LoadBlkLibModule()
{
    if (ZorExport::IsArxAppLoaded(kBlkLibModule))
        return true;
    // An empty application path would leave the bare file name here, so the test below refuses it
    // before the loader sees it.
    const CString path = CString(ZorGeLib::g_sAppPath) + kBlkLibFile;
    if (ZorGeLib::g_sAppPath.IsEmpty() || !IsPlainFile(path))
        return false;
    return acrxLoadModule(path, true, true);
}
} // namespace

AcDbObjectId GetBlkIdByName(const wchar_t* name)
{
    return ZorExport::GetBlockIdFromString(name, nullptr);
}

CString GetBlkNameById(AcDbObjectId id)
{
    TAcDbObjectPtr<AcDbBlockTableRecord> rec(id, AcDb::kForRead);
    return rec ? CString(rec->name()) : CString();
}

int InvokeTkwMan(const wchar_t* library, int flag, TWCString& text)
{
    if (!LoadBlkLibModule())
        return 0;
    // A null library travels as an empty string and the flag as T or nil, so the function name is
    // followed by three arguments on every call; the closing 0 ends the list.
    resbuf* args = acutBuildList(RTSTR, L"ITkw", RTSTR, library ? library : L"", flag ? RTT : RTNIL, RTSTR,
                                 text.c_str(), 0);
    resbuf* result = nullptr;
    int status = acedInvoke(args, &result);
    acutRelRb(args);
    // nil is no answer: the manager was left without a choice.
    if (status != RTNORM || !result || result->restype == RTNIL || result->restype == RTVOID)
    {
        acutRelRb(result);
        return 0;
    }
    // The string belongs to the result list, so it is taken before that list is released.
    if (result->restype == RTSTR && result->resval.rstring)
        text = result->resval.rstring;
    acutRelRb(result);
    return 1;
}

CString GetLibMemberDesName(const wchar_t* folder, const wchar_t* library, const wchar_t* member)
{
    if (!IsPlainLibMember(library, member))
        return CString();
    // The parts are joined without a separator, so the folder has to end with its own.
    return GetBlkDesName(member, CString(folder) + library + L".tk");
}

int LoadLibMember(const wchar_t* folder, const wchar_t* library, const wchar_t* member, wchar_t* blockName,
                  int bufLen)
{
    // Cleared before the name check, so that a refused name leaves an empty string and not old
    // text in the caller's buffer.
    if (blockName && bufLen > 0)
        blockName[0] = L'\0';
    if (!IsPlainLibMember(library, member))
        return RTERROR;
    return ZorExport::LoadDwbBlock(CString(folder) + library, member, blockName, bufLen);
}

int LoadLibReference(const wchar_t* reference, wchar_t* blockName, int bufLen)
{
    CString library, member;
    if (!ZorExport::SplitSlbName(reference, library, member))
    {
        if (blockName && bufLen > 0)
            blockName[0] = L'\0';
        return RTERROR;
    }
    return LoadLibMember(ZorGeLib::g_sDwbPath, library, member, blockName, bufLen);
}
