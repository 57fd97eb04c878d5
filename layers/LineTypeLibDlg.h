// The line-type library dialog ("xxk"): line types move between the current
// drawing and the library table linetype.dbf; and the text export of the
// library ("xxdc").
#pragma once

#include "platform/mfc/dialog.h"
#include "platform/mfc/listctrl.h"

// Resource ids of the dialog.
enum : UINT
{
    IDD_LINETYPE_LIB = 9087,
};
enum : int
{
    IDC_LTLIB_LIB_LIST = 1437,
    IDC_LTLIB_DWG_LIST = 2041,
    IDC_LTLIB_ADD = 6194,
    IDC_LTLIB_DELETE = 6195,
    IDC_LTLIB_LOAD = 6196,
    IDC_LTLIB_TEXT_LINETYPES = 6197,
};

// Registers (or refreshes) the dialog's template; the dialog does it itself
// before it is shown.
void RegisterLineTypeLibDlgTemplate();

class CLineTypeLibDlg : public CDialog
{
public:
    CLineTypeLibDlg();
    ~CLineTypeLibDlg() override;

    // The library list is the working copy of linetype.dbf: additions reach
    // the table at OK, deletions at once.
    CListCtrl m_lstLib;
    CListCtrl m_lstDwg;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    afx_msg void OnAddToLib();
    afx_msg void OnDblclkDwgList(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDeleteFromLib();
    afx_msg void OnLoadToDwg();
    afx_msg void OnTextLineTypes();

    DECLARE_MESSAGE_MAP()

private:
    void FillDwgList();
    void FillLibList();
    // The row whose first column is exactly `name`, or -1.
    static int FindRow(const CListCtrl& list, const CString& name);
};

// "xxk": the library dialog, modal, with the module's resources current.
void CmdLineTypeLib();
// AutoLISP "ILineTypeMan": runs "xxk"; sets no AutoLISP result.
int LispLineTypeMan();
// "xxdc": writes linetype.lt beside the linetype.dbf the library dialog
// edits (the one found on the search path).
void CmdExportLineTypeLib();
