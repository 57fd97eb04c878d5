// The split dialog of "bdct": the plan as a list (file name, drawing name,
// drawing number, a button to view the frame and pick its name), the
// output folder, the naming options and whether the sheets stay open.
#pragma once

#include "drawings/HideDialog.h"
#include "drawings/SplitFrames.h"

#include "platform/mfc/afx.h"
#include "platform/mfc/dialog.h"
#include "platform/utility/wdgrid.h"

#include <vector>

constexpr UINT IDD_SPLITDWG = 9086;
constexpr int IDC_SPLIT_FOLDER = 2035;
constexpr int IDC_SPLIT_BROWSE = 2036;
constexpr int IDC_SPLIT_GRID = 2037;
constexpr int IDC_SPLIT_OPEN = 2038;
constexpr int IDC_SPLIT_BYNAME = 2088;
constexpr int IDC_SPLIT_BYNO = 2089;

class TGridSplitDwg : public WDGrid
{
public:
    TGridSplitDwg();

protected:
    void OnCellButton(WDGridCell& cell) override;
};

class CSplitDwgDlg : public CDialog
{
public:
    explicit CSplitDwgDlg(CWnd* pParent = nullptr);

    CString m_strFolder;
    int m_bOpenAfterSplit = 0;
    CString m_strDwgDir;
    CString m_strDwgTitle;
    TGridSplitDwg m_grid;
    std::vector<SSplitFrame> m_frames;
    int m_bNameByDrawingName;
    int m_bNameByDrawingNo;

    void FillGrid();
    void RefreshFileNames();
    static int IsValidFileName(CString name);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnNameByDrawingName();
    afx_msg void OnNameByDrawingNo();
    afx_msg void OnBrowseFolder();

    DECLARE_MESSAGE_MAP()
};
