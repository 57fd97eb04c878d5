// The dialog of the font check: the missing fonts, the fonts present to
// replace them with, and the font library's fonts.
#pragma once

#include "platform/kernel/ktypes.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/strarray.h"

constexpr UINT IDD_SHXCHECK = 9096;
constexpr int IDC_SHX_MISSING = 2066;
constexpr int IDC_SHX_LIBRARY = 2067;
constexpr int IDC_SHX_REPLACE = 2074;
constexpr int IDC_SHX_DOWNLOAD = 2075;
constexpr int IDC_SHX_CHINESE = 2076;
constexpr int IDC_SHX_WESTERN = 2077;

class CShxCheckDlg : public CDialog
{
public:
    explicit CShxCheckDlg(CWnd* pParent = nullptr);

    CComboBox m_cmbWestern;
    CListBox m_lstLibrary;
    CComboBox m_cmbChinese;
    CListBox m_lstMissing;
    CString m_csChinese;
    int m_nMode = 1; // 0 replace, 1 download
    CString m_csWestern;
    int m_bOnline = 0;
    TWCStringList m_lstMissingBig;
    TWCStringList m_lstMissingNormal;
    TWCStringList m_lstBigFonts;
    TWCStringList m_lstNormalFonts;
    CStringArray m_arrLibFonts;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()
};
