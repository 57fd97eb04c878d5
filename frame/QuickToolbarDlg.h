// "gjt": the dialog in which the user picks the commands of the product
// toolbar from zordata.dbf, orders them, and gives them keyboard aliases in
// the host's acad.pgp.
#pragma once

#include "frame/ProductToolbar.h"
#include "platform/mfc/afx.h"
#include "platform/mfc/imagelist.h"
#include "platform/mfc/listctrl.h"
#include "toolkit/controls/CIconButton.h"
#include "toolkit/controls/TipWnd.h"

#include <vector>

// Handler of "gjt": runs the dialog and rebuilds the toolbar when the user
// changed it and pressed OK.
void CmdSetToolbar();

class CSetToolbarDlg : public CDialog
{
public:
    explicit CSetToolbarDlg(CWnd* pParent = nullptr);
    ~CSetToolbarDlg() override;

    // The table and ZOR.DLL were found and the table read.
    bool IsReady() const { return m_bReady; }
    bool ToolbarChanged() const { return m_bToolbarChanged; }
    bool AliasesChanged() const { return m_bAliasChanged; }
    const TDPtrList<CToolbarData>& Records() const { return m_records; }
    const TDPtrList<CBlockStruct>& Aliases() const { return m_aliases; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    afx_msg void OnAdd();
    afx_msg void OnRemove();
    afx_msg void OnMoveUp();
    afx_msg void OnMoveDown();
    afx_msg void OnSetAlias();
    afx_msg void OnGroupChange();
    afx_msg void OnCommandDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnToolbarDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnCommandChanged(NMHDR* pNMHDR, LRESULT* pResult);

    DECLARE_MESSAGE_MAP()

private:
    void FillCommandList();
    void FillToolbarList();
    // A bitmap of ZOR.DLL added to the image list: its index, -1 when missing.
    int AddBitmap(HMODULE library, const CString& icon, CImageList& images);
    int SelectedItem(const CListCtrl& list) const;
    // Flags follow the toolbar list: 2 + the position of the first item
    // showing the record's name, 0 for a record not on it.
    void RenumberFlags();
    void Move(int step);
    CString AliasOf(const CString& command) const;

    CIconButton m_helpButton;
    CListCtrl m_toolbarList;
    CListCtrl m_commandList;
    CComboBox m_groupCombo;
    int m_iGroup = 0;
    CString m_csAlias;
    CString m_csCommand;

    TDPtrList<CToolbarData> m_records;
    TDPtrList<CBlockStruct> m_aliases;
    std::vector<CString> m_groups;
    wchar_t m_szResourcePath[256] = {};
    wchar_t m_szTablePath[256] = {};
    wchar_t m_szPgpPath[256] = {};
    CImageList m_commandImages;
    CImageList m_toolbarImages;

    bool m_bReady = false;
    bool m_bToolbarChanged = false;
    bool m_bAliasChanged = false;
};
