// "dgjc": the multi-pipe labels of model space that no longer match their
// pipes, listed in a dialog that shows, repairs one or repairs all of them.
#pragma once

#include "piping/PipeMultDimCheck.h"
#include "platform/mfc/afx.h"

constexpr UINT IDD_CHECKPIPEMULTDIM = 2014;
constexpr int IDC_CHECKPIPEMULTDIM_LIST = 2066;
constexpr int IDC_CHECKPIPEMULTDIM_REPAIR = 3;
constexpr int IDC_CHECKPIPEMULTDIM_REPAIRALL = 4;

class CCheckPipeMultDim : public CDialog
{
public:
    // The faulty labels, each not repaired yet.
    CCheckPipeMultDim(std::vector<AcDbObjectId> faulty, CWnd* pParent = nullptr);

    CListCtrl m_list;
    TPipeMultDimCheck m_check;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // The OK button previews: Enter does not close the dialog.
    void OnOK() override;
    afx_msg void OnRepair();
    afx_msg void OnRepairAll();
    afx_msg void OnDblclkList(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    int SelectedRow() const;
    void Preview(int row);
    static void Refresh();
};

void CmdCheckPipeMultDim();
