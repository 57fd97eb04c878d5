// The module's entry points: the DLL attach hook and the host's application
// messages (start-up, shut-down, drawing load and unload, AutoLISP calls).
#pragma once

#include "platform/host/arxload.h"
#include "platform/mfc/hostdlg.h"

// The module's attachment to the dialog framework, so that its dialogs,
// menus and bitmaps are found.
extern CAcExtensionModule g_ZapiExtensionModule;

extern "C" BOOL DllMain(HINSTANCE hInstance, DWORD reason, LPVOID reserved);
extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* appId);

// The registry key of a product's settings below the kernel's registry
// location: "DorixConfig" (16), "KuvConfig" (14), "GlimoConfig" (15),
// "Settings" (1), empty for any other product.
const wchar_t* GetProductKeyName(int productId);

// The product's sys folder from the application folder: "\sys\" beside it
// (D:\P\bin\ gives D:\P\sys\). A folder without any backslash gets a
// trailing one; an empty folder stays empty.
CString SysPathFromAppPath(const wchar_t* appPath);
