// Settings export ("dcsz") and import ("drsz"): the product's support files
// and its "setting.ini" carried between installations through an exchange
// folder.
#pragma once

#include "platform/mfc/afx.h"

// Resource id of the export dialog and of its check boxes.
constexpr UINT IDD_SAVE_SETTING = 9092;
constexpr int IDC_CHK_EQUIPDEFINE = 2058;  // "已定义设备信息"
constexpr int IDC_CHK_CUSTOMBLKLIB = 2059; // "常用设备"
constexpr int IDC_CHK_LINETYPE = 2060;     // "线型库"
constexpr int IDC_CHK_TOOLBAR = 2061;      // "工具条设置"
constexpr int IDC_CHK_ACADPGP = 2062;      // "快捷命令 acad.pgp"
constexpr int IDC_CHK_SETTING = 2063;      // "初始设置"
constexpr int IDC_CHK_PIPE = 2064;         // "管材库"
constexpr int IDC_CHK_TOFOLDER = 2065;     // "导出到指定文件夹"
constexpr int IDC_CHK_USERLIB = 2066;      // "用户图库"
constexpr int IDC_CHK_LAYERDEF = 2017;     // "图层设置"

class CSaveSettingDlg : public CDialog
{
public:
    explicit CSaveSettingDlg(CWnd* pParent = nullptr);

    // 1 when the path names an existing folder that can be entered. The
    // process's current folder is left as it was.
    int IsDirExist(const CString& path) const;

    // The water product's "setting.ini" (WaterSettingsFile.cpp), and the
    // electrical product's (ElectricSettingsFile.cpp). The export is true when
    // the file was written, and sets `refused` for a file that is there but
    // does not read (said at the command line; left as it was); the import is
    // false only for such a file (nothing changed).
    bool ExportKuvSettings(CString path, bool* refused = nullptr) const;
    bool ImportKuvSettings(CString path) const;
    bool ExportDorixSettings(CString path, bool* refused = nullptr) const;
    bool ImportDorixSettings(CString path) const;

    // One flag (0 or 1) per check box, in exchange order.
    int m_bEquipDefine = 0;
    int m_bCustomBlkLib = 0;
    int m_bLineType = 0;
    int m_bAcadPgp = 0;
    int m_bSetting = 1;
    int m_bToolbar = 0;
    int m_bLayerDef = 0;
    int m_bToFolder = 0;
    int m_bPipe = 0;
    int m_bUserLib = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()
};

// Removes everything inside the folder and keeps the folder. A symbolic link
// or junction inside is removed as a link; what it leads to is never
// touched. Each entry that cannot be removed is named at the command line;
// the result is how many could not (0 when the folder is empty now).
int DeleteFolderRecursive(const CString& folder);

void CmdExportSettings();
void CmdImportSettings();
