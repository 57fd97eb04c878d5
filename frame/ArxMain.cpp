/*
 * Turns the host's application messages into start-up, shut-down, per-drawing and AutoLISP work.
 * acrxEntryPoint hands each message to one helper. Start-up loads the product's settings into
 * globals first, then builds toolbars, registers commands and replaces two edit methods; shut-down
 * takes back the commands and edit methods. AutoLISP names are defined anew for each drawing, with
 * their row index as function code, and a later call message brings that code back to pick the
 * handler.
 */
#include "frame/ArxMain.h"

#include "commands/LoadConfigCmd.h"
#include "drawings/FloorRect.h"
#include "frame/AttributeTextStyle.h"
#include "frame/CmdTable.h"
#include "frame/Globals.h"
#include "frame/ProductSettings.h"
#include "frame/ProductToolbar.h"
#include "layers/LayerManBar.h"
#include "platform/host/commands.h"
#include "platform/host/lisp.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/kregistry.h"
#include "platform/kernel/ktypes.h"
#include "platform/mfc/richedit.h"
#include "platform/pipe/mtextnew.h"
#include "text/MutiRowTextDlg.h"

CAcExtensionModule g_ZapiExtensionModule;

namespace
{
// The edit methods start-up replaced, put back at shut-down.
TDbMTextNew::EditMethod g_pfnOldMTextNewEdit = nullptr;
TDbFloorRect::EditMethod g_pfnOldFloorRectEdit = nullptr;

AcEdCommandStack* CommandStack()
{
    return AcEdCommandStack::cast(acrxSysRegistry()->at(ACRX_COMMAND_DOCK));
}

void InitApplication()
{
    const int product = g_nProductId;
    const wchar_t* keyName = GetProductKeyName(product);

    // The root key is set before the registry is read below, so that the lookup goes to the
    // current user's settings.
    TRegObject::SetTopRootKey(HKEY_CURRENT_USER);
    int toolbar = 1;
    {
        TRegProperty key(GetRegLocation(), keyName);
        // Toolbars are shown unless the registry says otherwise. The default is set again after a
        // failed read, so whatever the call left in the variable does not count.
        if (!key.GetValue(L"Toolbar", toolbar))
            toolbar = 1;
    }

    g_csDwbPath = ZorGeLib::g_sDwbPath;
    g_csSysPath = SysPathFromAppPath(ZorGeLib::g_sAppPath);

    if (product == 16)
    {
        // The settings come before the style, because CreateAttributeTextStyle takes its name and
        // fonts from the global settings.
        LoadElectricalSettings();
        CreateAttributeTextStyle();
    }
    else if (product == 14)
        LoadWaterSettings();

    // Product 1 has a settings key of its own but gets no toolbars, whatever its stored value
    // says.
    if (toolbar != 0 && (product == 14 || product == 15 || product == 16))
        CreateToolbars();

    // A name the host refuses is simply missing.
    if (AcEdCommandStack* stack = CommandStack())
    {
        for (const SCmdRow& row : g_CmdTable)
        {
            if (IsCmdForProduct(row, product))
                stack->addCommand(kCmdGroupName, row.name, row.name, row.flags, row.handler, nullptr, -1,
                                  nullptr, nullptr);
        }
        if (product == 14 || product == 16)
        {
            // Products 14 and 16 get one more command from outside the table. It carries its own
            // function code, where the table rows pass -1.
            const wchar_t* name = GetFullCmdName(L"TLoadConfig");
            stack->addCommand(kCmdGroupName, name, name, ACRX_CMD_TRANSPARENT, CmdLoadConfig, nullptr,
                              kLoadConfigFuncCode, nullptr, nullptr);
        }
    }

    // SetEditMethod hands back the method it replaces. Both old pointers must be kept, since
    // shut-down needs them to undo the change.
    g_pfnOldMTextNewEdit = TDbMTextNew::SetEditMethod(EditMTextNew);
    g_pfnOldFloorRectEdit = TDbFloorRect::SetEditMethod(EditFloorRect);

    AfxInitRichEdit();
}

void UnloadApplication()
{
    // The AutoLISP functions stay defined: the host has no call to take
    // them back from the drawings already open.
    if (AcEdCommandStack* stack = CommandStack())
        stack->removeGroup(kCmdGroupName);
    SaveToolbarProfileOnUnload();
    DestroyLayerManBar();
    // Only the electrical product loaded its settings at start-up.
    if (g_nProductId == 16)
        SaveElectricalSettings();
    // Once the module is unloaded its code is gone, so the two classes must not keep pointers to
    // EditMTextNew and EditFloorRect.
    TDbMTextNew::SetEditMethod(g_pfnOldMTextNewEdit);
    TDbFloorRect::SetEditMethod(g_pfnOldFloorRectEdit);
}

int OnLoadDrawing()
{
    // The loop index becomes the function code, so g_LispTable must keep its order between this
    // call and InvokeLispFunction.
    for (short i = 0; i < kLispTableSize; ++i)
        acedDefun(g_LispTable[i].name, i);
    // Start-up made the style only in the drawing that was current then; each drawing loaded later
    // needs its own.
    if (g_nProductId == 16)
        CreateAttributeTextStyle();
    return RTNORM;
}

void OnUnloadDrawing()
{
    SaveToolbarPos();
}

int InvokeLispFunction()
{
    int code = acedGetFunCode();
    // The code is used as an array index next, so a negative failure code or one past the last row
    // ends here.
    if (code < 0 || code >= kLispTableSize)
        return RTERROR;
    const SLispRow& row = g_LispTable[code];
    // AutoLISP command names ("C:xxx") run as one undo step and give no value.
    if (row.name[0] && row.name[1] == L':')
    {
        // The undo object lives to the end of this block, so everything the handler changes falls
        // inside its scope.
        TPushAcadUndo undo;
        row.handler();
        acedRetVoid();
    }
    else
        row.handler();
    return RTNORM;
}
} // namespace

const wchar_t* GetProductKeyName(int productId)
{
    switch (productId)
    {
    case 16:
        return L"DorixConfig";
    case 14:
        return L"KuvConfig";
    case 15:
        return L"GlimoConfig";
    case 1:
        return L"Settings";
    default:
        return L"";
    }
}

CString SysPathFromAppPath(const wchar_t* appPath)
{
    CString path = appPath ? appPath : L"";
    path.TrimRight(L'\\');
    int cut = path.ReverseFind(L'\\');
    if (cut >= 0)
        return path.Left(cut) + L"\\sys\\";
    // Callers append file names to the sys folder, so it ends in a
    // backslash even when the application folder had none.
    if (!path.IsEmpty())
        path += L"\\";
    return path;
}

extern "C" BOOL DllMain(HINSTANCE hInstance, DWORD reason, LPVOID)
{
    // Reason 1 is process attach and 0 is process detach; thread notices match neither branch and
    // just return TRUE.
    if (reason == 1)
    {
        // A failed attach is not reported: the module still loads.
        g_ZapiExtensionModule.AttachInstance(hInstance);
        InitAol(L"_ZOR");
        ZorExport::InitGeLib(true);
    }
    else if (reason == 0)
        g_ZapiExtensionModule.DetachInstance();
    return TRUE;
}

extern "C" unsigned acrxGetApiVersion()
{
    return ZHOST_API_VERSION;
}

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* appId)
{
    switch (msg)
    {
    case AcRx::kInitAppMsg:
        // The host keeps an application locked in memory until it is unlocked, so without this
        // call it could not be unloaded by request.
        acrxUnlockApplication(appId);
        // An application not registered as MDI-aware makes the host restrict work with several
        // open drawings.
        if (auto* linker = AcRxDynamicLinker::cast(acrxSysRegistry()->at(ACRX_DYNAMIC_LINKER)))
            linker->registerAppMDIAware(appId);
        InitApplication();
        break;
    case AcRx::kUnloadAppMsg:
        UnloadApplication();
        break;
    case AcRx::kLoadDwgMsg:
        OnLoadDrawing();
        break;
    case AcRx::kUnloadDwgMsg:
        OnUnloadDrawing();
        break;
    case AcRx::kInvkSubrMsg:
        InvokeLispFunction();
        break;
    default:
        break;
    }
    return AcRx::kRetOK;
}
