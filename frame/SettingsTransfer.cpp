/*
 * Carries a user's settings from one installation to another through an exchange folder, either
 * one the user picks or a fixed one below the temporary folder. The export asks what to take,
 * prepares the folder, writes the settings file and then copies the installed support files into
 * it. The import goes the other way: it reads the settings file first, then replaces installed
 * files that have a counterpart in the folder, keeping backups. Both pass one log through the
 * copying helpers, so a single failed file does not stop the rest but does change the closing
 * message.
 */
#include "frame/SettingsTransfer.h"

#include "platform/host/editor.h"
#include "platform/host/status.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/zorexport.h"
#include "platform/win/files.h"
#include "platform/win/crt.h"
#include "platform/win/path.h"
#include "platform/win/userfile.h"
#include "toolkit/controls/CBrowseForFolder2.h"

#include <cwchar>
#include <string>
#include <vector>

namespace
{
// Compared with g_nProductId. For a value other than these three there is no default exchange
// folder, no settings file and no user library.
constexpr int kWater = 14;
constexpr int kHvac = 15;
constexpr int kElectric = 16;

const wchar_t* const kSettingFile = L"setting.ini";
const wchar_t* const kAcadPgp = L"acad.pgp";
const wchar_t* const kLayerDef = L"LAYERDEF.DAT";

void RegisterSaveSettingTemplate()
{
    using namespace zmfc::dlg;
    zmfc::DlgTemplate t;
    t.id = IDD_SAVE_SETTING;
    t.caption = L"导出设置";
    t.fontName = L"宋体";
    t.pointSize = 9;
    t.cx = 192;
    t.cy = 180;
    // Each check box here is bound to a member in DoDataExchange, so a new one needs an entry in
    // both places.
    t.items = {
        groupBox(-1, L"导出选项", 7, 7, 103, 166),
        checkBox(IDC_CHK_SETTING, L"初始设置", 22, 25, 48, 10),
        checkBox(IDC_CHK_ACADPGP, L"快捷命令 acad.pgp", 22, 44, 84, 10),
        checkBox(IDC_CHK_TOOLBAR, L"工具条设置", 22, 59, 56, 10),
        checkBox(IDC_CHK_LINETYPE, L"线型库", 22, 77, 40, 10),
        checkBox(IDC_CHK_LAYERDEF, L"图层设置", 21, 91, 48, 10),
        checkBox(IDC_CHK_EQUIPDEFINE, L"已定义设备信息", 22, 107, 72, 10),
        checkBox(IDC_CHK_CUSTOMBLKLIB, L"常用设备", 22, 123, 48, 10),
        checkBox(IDC_CHK_PIPE, L"管材库", 21, 139, 40, 10),
        checkBox(IDC_CHK_USERLIB, L"用户图库", 21, 155, 48, 10),
        checkBox(IDC_CHK_TOFOLDER, L"导出到指定文件夹", 113, 149, 75, 24),
        defPushButton(IDOK, L"确定", 138, 11, 50, 14),
        pushButton(IDCANCEL, L"取消", 138, 35, 50, 14),
    };
    zmfc::RegisterDialogTemplate(t);
}

bool EndsWithSlash(const CString& path)
{
    const int n = path.GetLength();
    return n > 0 && (path[n - 1] == L'\\' || path[n - 1] == L'/');
}

// Callers append a file name directly to the result, so the separator has to be there exactly
// once. An empty path becomes a lone backslash.
CString WithSlash(const CString& path)
{
    return EndsWithSlash(path) ? path : path + L"\\";
}

CString WithoutSlash(const CString& path)
{
    CString s = path;
    // Strips repeated slashes but keeps a root intact: "D:\a\\" becomes "D:\a", while "C:\" stays,
    // because "C:" alone would mean the current directory of that drive. A lone slash stays too.
    while (s.GetLength() > 1 && EndsWithSlash(s) && s[s.GetLength() - 2] != L':')
        s = s.Left(s.GetLength() - 1);
    return s;
}

// The product's folder under the temporary folder; false for a product that
// has none.
bool DefaultExchangeFolder(CString& folder)
{
    const wchar_t* product = nullptr;
    switch (g_nProductId)
    {
    case kWater:
        product = L"KuvSetting\\";
        break;
    case kHvac:
        product = L"GlimoSetting\\";
        break;
    case kElectric:
        product = L"DorixSetting\\";
        break;
    default:
        return false;
    }
    wchar_t temp[MAX_PATH] = {};
    const DWORD n = GetTempPathW(MAX_PATH, temp);
    // Zero means the call failed; a value of MAX_PATH or more is the size it would have needed,
    // and the buffer then holds no usable path.
    if (n == 0 || n >= MAX_PATH)
        return false;
    folder = WithSlash(CString(temp)) + product;
    return true;
}

HWND MainFrameWindow()
{
    CWnd* frame = zmfc::mainFrame();
    return frame ? frame->GetSafeHwnd() : nullptr;
}

// Failures are named at the command line as they happen, so that the closing
// message can say the transfer was incomplete.
struct TTransferLog
{
    // Runs over the whole command and is never reset, so a helper that wants its own share has to
    // compare the count before and after.
    int failures = 0;
    void Fail(const wchar_t* what, const CString& path)
    {
        ++failures;
        ZorGeLib::adsout << what << path.GetString() << L"\n";
    }
};

const wchar_t* const kCopyFailed = L"无法复制文件：";
const wchar_t* const kRemoveFailed = L"无法删除：";
const wchar_t* const kCreateFailed = L"无法创建文件夹：";
const wchar_t* const kWriteFailed = L"无法写入文件：";

// The output is assigned only when the file is found. Both directions skip a file that is not
// installed without logging a failure.
bool FindInstalled(const wchar_t* name, CString& installed)
{
    wchar_t path[256] = {};
    if (!ZorExport::FindFile(name, path, 256))
        return false;
    installed = path;
    return true;
}

bool IsFile(const CString& path)
{
    const DWORD a = GetFileAttributesW(path.GetString());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// Removes what the folder holds but not the folder itself. The result is the running total of the
// log, including failures from before this call.
int EmptyFolder(const CString& folder, TTransferLog& log)
{
    const CString base = WithSlash(folder);
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((base + L"*").GetString(), &data);
    if (find == INVALID_HANDLE_VALUE)
    {
        log.Fail(kRemoveFailed, folder);
        return log.failures;
    }
    // The names are collected and the search handle closed before anything is deleted, so the
    // deletions cannot disturb the enumeration and no open handle keeps the folder busy.
    std::vector<WIN32_FIND_DATAW> entries;
    do
    {
        // The entries for the folder itself and its parent must be left out, or the recursion
        // would climb out of the folder.
        if (wcscmp(data.cFileName, L".") != 0 && wcscmp(data.cFileName, L"..") != 0)
            entries.push_back(data);
    } while (FindNextFileW(find, &data));
    FindClose(find);

    for (const WIN32_FIND_DATAW& e : entries)
    {
        const CString path = base + e.cFileName;
        const DWORD a = e.dwFileAttributes;
        bool removed;
        // This test has to come before the directory test, since a junction carries both
        // attributes and would otherwise be entered like a plain folder.
        if (a & FILE_ATTRIBUTE_REPARSE_POINT)
        {
            // A link or junction goes as a link: nothing behind it is
            // entered, and its target's attributes stay as they are.
            removed = (a & FILE_ATTRIBUTE_DIRECTORY) ? RemoveDirectoryW(path.GetString())
                                                     : DeleteFileW(path.GetString());
        }
        else if (a & FILE_ATTRIBUTE_DIRECTORY)
        {
            // Read-only or not, a sub-folder goes with all it holds.
            SetFileAttributesW(path.GetString(), FILE_ATTRIBUTE_NORMAL);
            // Only a rise in the count shows that this sub-folder kept something. With 2 failures
            // before and 3 after, it is not empty, and trying to remove it would only log a second
            // failure for the same cause.
            const int before = log.failures;
            EmptyFolder(path, log);
            if (log.failures != before)
                continue; // what stayed inside is already named
            removed = RemoveDirectoryW(path.GetString()) != FALSE;
        }
        else
        {
            SetFileAttributesW(path.GetString(), FILE_ATTRIBUTE_NORMAL);
            removed = DeleteFileW(path.GetString()) != FALSE;
        }
        if (!removed)
            log.Fail(kRemoveFailed, path);
    }
    return log.failures;
}

bool ReadWhole(const CString& path, std::string& bytes)
{
    // Binary mode keeps the bytes as they are; text mode would translate line ends and damage the
    // database and drawing files.
    FILE* f = _wfopen(path.GetString(), L"rb");
    if (!f)
        return false;
    bytes.clear();
    char buf[1 << 16];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
        bytes.append(buf, n);
    // fread returns zero at the end of the file and on an error alike, so the error flag decides
    // whether the content is complete. An empty file is a success with no bytes.
    const bool ok = !ferror(f);
    fclose(f);
    return ok;
}

// A copy onto a file that may be there: the target is replaced only by a
// complete copy, keeping the file it replaces as `backup` when one is given.
bool CopyOver(const CString& source, const CString& target, const wchar_t* backup)
{
    std::string bytes;
    // The write is reached only after a complete read, so an unreadable source never touches the
    // target. The whole file is held in memory meanwhile.
    return ReadWhole(source, bytes) && WriteUserFileW(target.GetString(), bytes, backup);
}

// The exchange folder's copy goes over the installed file, which stays
// beside it as "<name>.bak"; a copy that fails leaves both as they were.
bool ReplaceInstalled(const CString& source, const CString& installed, TTransferLog& log)
{
    if (!CopyOver(source, installed, (installed + L".bak").GetString()))
    {
        log.Fail(kCopyFailed, installed);
        return false;
    }
    return true;
}

// Export of one support file: the installed copy, when there is one, into
// the exchange folder.
void ExportFile(const wchar_t* name, const CString& folder, TTransferLog& log)
{
    CString installed;
    if (!FindInstalled(name, installed))
        return;
    // The folder must already end with a slash, which both callers' paths do through WithSlash or
    // the product suffix. A file of the same name there is overwritten without a backup.
    const CString target = folder + name;
    if (!CopyOver(installed, target, nullptr))
        log.Fail(kCopyFailed, target);
}

void ExportFiles(const std::vector<const wchar_t*>& names, const CString& folder, TTransferLog& log)
{
    for (const wchar_t* name : names)
        ExportFile(name, folder, log);
}

std::vector<const wchar_t*> UserLibraryFiles(int product)
{
    switch (product)
    {
    case kElectric:
        return {L"Equip_U.TK", L"Equip_U.SLB", L"Equip_U.DWB"};
    case kWater:
        return {L"VALVE_U.TK", L"VALVE_U.SLB", L"VALVE_U.DWB"};
    case kHvac:
        return {L"VALVE_U.TK",    L"VALVE_U.SLB",    L"VALVE_U.DWB",
                L"自定义设备.TK", L"自定义设备.SLB", L"自定义设备.DWB"};
    default:
        return {};
    }
}

// The import has no check boxes, so this is the full list of candidates for the product; which of
// them are replaced depends on what the exchange folder holds. The settings file is not among them
// because it is read key by key instead of copied.
std::vector<const wchar_t*> ImportFiles(int product)
{
    std::vector<const wchar_t*> names = {kAcadPgp, L"zordata.dbf", kLayerDef, L"linetype.dbf"};
    std::vector<const wchar_t*> more;
    switch (product)
    {
    case kElectric:
        more = {L"equipdefine.dbf", L"customblklib.dbf", L"Equip_U.TK", L"Equip_U.SLB", L"Equip_U.DWB"};
        break;
    case kWater:
        more = {L"pipe.dbf", L"VALVE_U.TK", L"VALVE_U.SLB", L"VALVE_U.DWB"};
        break;
    case kHvac:
        more = {L"pipe.dbf",       L"VALVE_U.TK",    L"VALVE_U.SLB",   L"VALVE_U.DWB",
                L"自定义设备.DWB", L"自定义设备.TK", L"自定义设备.SLB"};
        break;
    default:
        break;
    }
    names.insert(names.end(), more.begin(), more.end());
    return names;
}

// The default place, made ready for an export: emptied when it is there, made
// when it is not. A link found in its place is removed and a folder of our
// own made instead, so nothing outside the temporary folder is emptied.
bool PrepareDefaultFolder(const CSaveSettingDlg& dlg, const CString& folder, TTransferLog& log)
{
    // Without the trailing slash the path names the directory entry itself, for the attribute test
    // as well as for removing and creating it.
    const CString dir = WithoutSlash(folder);
    const DWORD a = GetFileAttributesW(dir.GetString());
    if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT))
    {
        const BOOL removed =
            (a & FILE_ATTRIBUTE_DIRECTORY) ? RemoveDirectoryW(dir.GetString()) : DeleteFileW(dir.GetString());
        if (!removed)
        {
            log.Fail(kRemoveFailed, dir);
            return false;
        }
    }
    else if (dlg.IsDirExist(folder))
    {
        // Whatever cannot be removed is logged and the export still goes on; the closing message
        // then reports it as incomplete.
        EmptyFolder(folder, log);
        return true;
    }
    // Reached when nothing was there, when a link has just been removed, or when a plain file
    // occupies the name. In the last case the creation fails and is logged.
    if (!CreateDirectoryW(dir.GetString(), nullptr))
    {
        log.Fail(kCreateFailed, dir);
        return false;
    }
    return true;
}
} // namespace

BEGIN_MESSAGE_MAP(CSaveSettingDlg, CDialog)
END_MESSAGE_MAP()

CSaveSettingDlg::CSaveSettingDlg(CWnd* pParent) : CDialog(IDD_SAVE_SETTING, pParent)
{
    // Registered on construction, so the template is in place before DoModal can be called.
    RegisterSaveSettingTemplate();
}

void CSaveSettingDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_CHK_EQUIPDEFINE, m_bEquipDefine);
    DDX_Check(pDX, IDC_CHK_CUSTOMBLKLIB, m_bCustomBlkLib);
    DDX_Check(pDX, IDC_CHK_LINETYPE, m_bLineType);
    DDX_Check(pDX, IDC_CHK_ACADPGP, m_bAcadPgp);
    DDX_Check(pDX, IDC_CHK_SETTING, m_bSetting);
    DDX_Check(pDX, IDC_CHK_TOOLBAR, m_bToolbar);
    DDX_Check(pDX, IDC_CHK_LAYERDEF, m_bLayerDef);
    DDX_Check(pDX, IDC_CHK_TOFOLDER, m_bToFolder);
    DDX_Check(pDX, IDC_CHK_PIPE, m_bPipe);
    DDX_Check(pDX, IDC_CHK_USERLIB, m_bUserLib);
}

BOOL CSaveSettingDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    std::vector<int> disabled;
    switch (g_nProductId)
    {
    case kWater:
        disabled = {IDC_CHK_EQUIPDEFINE, IDC_CHK_CUSTOMBLKLIB};
        break;
    case kHvac:
        disabled = {IDC_CHK_EQUIPDEFINE, IDC_CHK_CUSTOMBLKLIB, IDC_CHK_SETTING};
        break;
    case kElectric:
        disabled = {IDC_CHK_PIPE};
        break;
    default:
        break;
    }
    // Disabling a box does not clear its value, which is why the export tests the product again
    // before acting on these options.
    for (int id : disabled)
        if (CWnd* box = GetDlgItem(id))
            box->EnableWindow(FALSE);
    return TRUE;
}

// Tests the folder by entering it, so a folder that exists but cannot be entered counts as
// missing. The current directory belongs to the whole process and is therefore put back before
// returning.
int CSaveSettingDlg::IsDirExist(const CString& path) const
{
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    std::wstring current(size, L'\0');
    const DWORD n = GetCurrentDirectoryW(size, current.data());
    // The first call returns the size with the terminator, the second the length without it:
    // "C:\Work" gives 8, then 7. A second value not below the first means the directory did not
    // fit, and the name is dropped rather than restored wrongly.
    current.resize(n < size ? n : 0);
    if (!SetCurrentDirectoryW(path.GetString()))
        return 0;
    if (!current.empty())
        SetCurrentDirectoryW(current.c_str());
    return 1;
}

int DeleteFolderRecursive(const CString& folder)
{
    // A fresh log makes the returned count belong to this call alone; zero means that everything
    // inside was removed.
    TTransferLog log;
    return EmptyFolder(folder, log);
}

void CmdExportSettings()
{
    CAcModuleResourceOverride resources;
    CSaveSettingDlg dlg;
    if (dlg.DoModal() != IDOK)
        return;

    TTransferLog log;
    CString folder;
    if (dlg.m_bToFolder)
    {
        if (!CBrowseForFolder2::BrowseForFolder2(MainFrameWindow(), folder, L"指定保存目录", 0))
            return;
        // A folder the user picked is not emptied: other files in it stay, and an existing
        // settings file is merged into.
        folder = WithSlash(folder);
    }
    else
    {
        if (!DefaultExchangeFolder(folder))
            return;
        if (!PrepareDefaultFolder(dlg, folder, log))
        {
            ZorGeLib::adsout << L"导出设置没有完成！\n";
            return;
        }
    }

    // The settings file comes before the support files, because a refused one ends the export
    // while nothing has been copied yet.
    const int product = g_nProductId;
    if (dlg.m_bSetting && (product == kWater || product == kElectric))
    {
        const CString ini = folder + kSettingFile;
        bool refused = false;
        const bool written =
            product == kWater ? dlg.ExportKuvSettings(ini, &refused) : dlg.ExportDorixSettings(ini, &refused);
        if (refused)
        {
            // Nothing else is exported beside a settings file left as it was.
            ZorGeLib::adsout << L"导出设置没有完成！\n";
            return;
        }
        // A failed write, unlike a refused file, is only logged, and the remaining choices are
        // still exported.
        if (!written)
            log.Fail(kWriteFailed, ini);
    }
    if (dlg.m_bAcadPgp)
        ExportFile(kAcadPgp, folder, log);
    if (dlg.m_bToolbar)
        ExportFile(L"zordata.dbf", folder, log);
    if (dlg.m_bLayerDef)
        ExportFile(kLayerDef, folder, log);
    if (dlg.m_bLineType)
        ExportFile(L"linetype.dbf", folder, log);
    if (dlg.m_bEquipDefine && product == kElectric)
        ExportFile(L"equipdefine.dbf", folder, log);
    if (dlg.m_bCustomBlkLib && product == kElectric)
        ExportFile(L"customblklib.dbf", folder, log);
    if (dlg.m_bPipe && (product == kWater || product == kHvac))
        ExportFile(L"pipe.dbf", folder, log);
    if (dlg.m_bUserLib)
        ExportFiles(UserLibraryFiles(product), folder, log);

    if (log.failures)
        ZorGeLib::adsout << L"导出设置没有完成！上面列出的文件没有导出。\n";
    else
        ZorGeLib::adsout << L"已经完成导出设置！安装新版后可以运行【导入设置】\n";
}

void CmdImportSettings()
{
    CAcModuleResourceOverride resources;
    // Never shown here; the object only lends its folder test and its settings import.
    CSaveSettingDlg dlg;

    wchar_t answer[133] = {};
    // Pressing Enter leaves the answer empty, and like anything other than "2" that selects the
    // default folder.
    if (acedGetString(0, L"\n选择导入设置文件的位置[读取默认位置(1)/到指定目录读取(2)]:<1>", answer) !=
        RTNORM)
        answer[0] = 0;

    CString folder;
    if (wcscmp(answer, L"2") == 0)
    {
        if (!CBrowseForFolder2::BrowseForFolder2(MainFrameWindow(), folder, L"指定导入目录", 0))
            return;
        folder = WithSlash(folder);
    }
    else if (!DefaultExchangeFolder(folder))
        return;

    // The import never creates the folder. For the default place, a missing one means that no
    // export has been made there.
    if (!dlg.IsDirExist(folder))
    {
        ZorGeLib::adsout << L"没有找到导出的文件，请确认首先进行导出设置。\n";
        return;
    }

    const int product = g_nProductId;
    // A settings file that is there but does not read stops the import before
    // any installed file is replaced: nothing is half imported.
    if ((product == kWater && !dlg.ImportKuvSettings(folder + kSettingFile)) ||
        (product == kElectric && !dlg.ImportDorixSettings(folder + kSettingFile)))
    {
        ZorGeLib::adsout << L"导入设置没有完成。\n";
        return;
    }

    // Created after the settings were read, so it counts support files only.
    TTransferLog log;
    bool pgpCopied = false;
    for (const wchar_t* name : ImportFiles(product))
    {
        CString installed;
        if (!FindInstalled(name, installed))
            continue; // only ever replaced, never added
        const CString source = folder + name;
        // A file the export left out is no failure: the installed one stays.
        const bool copied = IsFile(source) && ReplaceInstalled(source, installed, log);
        // Remembered for the closing hint, which must not appear when the alias file was absent
        // from the folder or failed to copy.
        if (copied && wcscmp(name, kAcadPgp) == 0)
            pgpCopied = true;
        if (wcscmp(name, kLayerDef) == 0)
            InitLayers(1);
    }

    if (log.failures)
        ZorGeLib::adsout << L"导入设置没有完成，上面列出的文件没有导入。\n";
    else
        ZorGeLib::adsout << L"已经完成导入设置。\n";
    // Independent of the result above: the aliases may have been replaced even when another file
    // failed.
    if (pgpCopied)
        ZorGeLib::adsout << L"您更新了acad.pgp文件。需要重新启动ACAD才能生效。\n";
}
