// The kernel's globals and start-up: the product id, the application and
// library folders, the current database, the command-line stream, the
// product's registry location and the search path for support files.
#pragma once

#include "platform/mfc/cstring.h"

#include <ostream>
#include <string>
#include <vector>

class AcDbDatabase;
class TWCStringList;

// The running product: 14 water supply, 15 HVAC, 16 electrical, 1 other.
// InitAol takes the session's; the module may set it.
extern int g_nProductId;

// Kernel flags kept for the module (read from the registry by the frame).
extern int g_bDownloadQelSplit;
extern int g_bEnableSelectPreview;
extern int g_bAutoLTScale;
extern int g_bTextStyleEx;
extern int g_bDrawIndexOldStyle;
extern void* g_hZorDll;

namespace ZorGeLib
{
// The database the kernel works on: the host's working database unless one
// has been set.
class TCurrentDb
{
public:
    operator AcDbDatabase*() const { return get(); }
    AcDbDatabase* operator->() const { return get(); }
    AcDbDatabase* get() const;
    TCurrentDb& operator=(AcDbDatabase* db)
    {
        m_db = db;
        return *this;
    }

private:
    AcDbDatabase* m_db = nullptr;
};
extern TCurrentDb g_pCurrentDb;

// The host version (18.0 for the host this kernel answers).
extern double g_nAcadVer;
// The application folder and the library folder, each ending in a
// backslash. InitGeLib fills the empty ones from the session: the
// application folder is the "bin" folder beside the sys folder, the
// library folder the "dwb" folder there.
extern CString g_sAppPath;
extern CString g_sDwbPath;
// Command-line output (the transcript); each write is shown at once.
extern std::wostream adsout;
} // namespace ZorGeLib

// Start-up of the kernel for a module: its command prefix ("_ZOR"); the
// product id becomes the session's.
void InitAol(const wchar_t* appTag);
// The name under which a kernel command is registered: the name itself.
const wchar_t* GetFullCmdName(const wchar_t* name);
// The kernel's configuration loader behind "TLoadConfig": reads the
// drawing's configuration object, making it when the drawing has none.
void LoadConfig();
// The product's registry location below the top key (no trailing
// backslash): "Software\ZOR\ZAPI".
const wchar_t* GetRegLocation();

namespace ZorExport
{
// Fills the kernel's folders and binds the current database.
void InitGeLib(bool init);
// The search path: set here, else the session's. Each folder ends in a
// backslash.
void SetSearchPath(const std::vector<std::wstring>& folders);
void ResetSearchPath();
std::vector<std::wstring> GetSearchPathFolders();
int GetSearchPath(TWCStringList& folders);
// Finds a file: a full or relative path that exists as given, else the name
// in each search folder, names matched without regard to case. 1 with the
// full path in buf; 0 (buf empty) when missing or when the path does not fit
// in bufLen characters. Usable before InitAol.
int FindFile(const wchar_t* name, wchar_t* buf, int bufLen = 256);
} // namespace ZorExport
