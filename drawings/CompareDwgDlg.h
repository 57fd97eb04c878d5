// The dialog of "tzbd": the two files to compare, the layers of each that
// take part with three layer-state options, whether blocks, hatches and
// external references take part, and (below "高级") the grid of regions.
#pragma once

#include "drawings/DwgCompareDb.h"

#include "platform/mfc/afx.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"

constexpr UINT IDD_DWGCOMPARE = 9097;
constexpr int IDC_CMP_LOAD1 = 207;
constexpr int IDC_CMP_LOAD2 = 208;
constexpr int IDC_CMP_ADVANCED = 1022;
constexpr int IDC_CMP_PATH1 = 1075;
constexpr int IDC_CMP_PATH2 = 1076;
constexpr int IDC_CMP_LAYERS1 = 1077;
constexpr int IDC_CMP_BLOCKS = 1078;
constexpr int IDC_CMP_LAYERS2 = 1079;
constexpr int IDC_CMP_ROWS = 1081;
constexpr int IDC_CMP_ALL1 = 1084;
constexpr int IDC_CMP_ALL2 = 1085;
constexpr int IDC_CMP_COLS = 1086;
constexpr int IDC_CMP_HATCHES = 1087;
constexpr int IDC_CMP_OFF1 = 1088;
constexpr int IDC_CMP_FROZEN1 = 1089;
constexpr int IDC_CMP_LOCKED1 = 1090;
constexpr int IDC_CMP_OFF2 = 1091;
constexpr int IDC_CMP_FROZEN2 = 1092;
constexpr int IDC_CMP_LOCKED2 = 1093;
constexpr int IDC_CMP_XREFS = 1094;
constexpr int IDC_CMP_LINE = 1095;

// Milliseconds of a steady clock: the times printed are wall-clock seconds,
// which the C run-time clock (processor time here) would not give.
long long CompareClockMs();

class CDwgCompareDlg : public CDialog
{
public:
    CDwgCompareDlg(CDwgCompareDbMgr* pRecord1, CDwgCompareDbMgr* pRecord2, CWnd* pParent = nullptr);

    int m_nRows = 800;
    int m_nCols = 800;
    int m_bCompareHatches = 0;
    int m_bCompareBlocks = 1;
    int m_bCompareXrefs = 0;
    double m_dLoadTime1 = 0.0;
    double m_dLoadTime2 = 0.0;
    CString m_strName1;
    CString m_strPath1;
    CString m_strName2;
    CString m_strPath2;
    CCheckListBox m_listLayers1;
    CCheckListBox m_listLayers2;
    int m_bSelectAll1 = 1;
    int m_bSelectAll2 = 1;
    int m_bOffLayers1 = 1, m_bFrozenLayers1 = 1, m_bLockedLayers1 = 1;
    int m_bOffLayers2 = 1, m_bFrozenLayers2 = 1, m_bLockedLayers2 = 1;
    CStatic m_staticLine;
    CDwgCompareDbMgr* m_pRecord1;
    CDwgCompareDbMgr* m_pRecord2;
    int m_nFullHeight = 0;

    int SelectDwgFile(CString& name, CString& path);
    void ShowAdvanced(int expand);
    void FillLayerList(CDwgCompareDbMgr* record, CCheckListBox& list);
    void CheckAllItems(CCheckListBox& list, int state);
    void CollectCheckedLayers(CDwgCompareDbMgr* record, CCheckListBox& list);
    void UpdateOkButton();
    // Proposes rows and columns from file 1's entity count; 0 when the
    // count gives no proposal.
    int SuggestGrid(int count);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnLoadFile1();
    afx_msg void OnLoadFile2();
    afx_msg void OnAdvanced();
    afx_msg void OnStartCompare();
    afx_msg void OnSelectAll1();
    afx_msg void OnSelectAll2();

    DECLARE_MESSAGE_MAP()

private:
    // One load button: file `which` (1 or 2) with its members, the other
    // file's path for the refusal.
    void LoadFile(int which);
};
