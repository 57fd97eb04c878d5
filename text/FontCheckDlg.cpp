/*
 * Shows the missing fonts beside the library's fonts and returns either a pair of substitutes or
 * the wish to download. The caller fills the missing and library lists before DoModal;
 * OnInitDialog scans the fonts present by itself to offer them in the two combo boxes. The results
 * come back in m_nMode, m_csChinese and m_csWestern.
 */
#include "text/FontCheckDlg.h"

#include "platform/mfc/ddx.h"
#include "platform/mfc/dlgtemplate.h"
#include "text/FontCheck.h"

namespace
{
void RegisterTemplate()
{
    using namespace zmfc::dlg;
    zmfc::DlgTemplate t;
    t.id = IDD_SHXCHECK;
    t.caption = L"字体检查";
    t.cx = 260;
    t.cy = 200;
    t.items.push_back(groupBox(-1, L"缺少以下字体：", 7, 7, 120, 110));
    t.items.push_back(listBox(IDC_SHX_MISSING, 14, 20, 106, 90, LBS_SORT | WS_VSCROLL | WS_BORDER));
    t.items.push_back(groupBox(-1, L"璇枢字体库：", 133, 7, 120, 110));
    t.items.push_back(listBox(IDC_SHX_LIBRARY, 140, 20, 106, 90, LBS_SORT | WS_VSCROLL | WS_BORDER));
    // WS_GROUP opens the radio group, and DDX_Radio numbers its buttons in template order: replace
    // gives m_nMode 0, download gives 1. CmdCheckFonts relies on these values.
    t.items.push_back(radioButton(IDC_SHX_REPLACE, L"替换字体文件", 7, 124, 120, 12, WS_GROUP));
    t.items.push_back(label(-1, L"中", 14, 140, 12, 10));
    t.items.push_back(comboBox(IDC_SHX_CHINESE, 28, 138, 99, 80, CBS_DROPDOWN | CBS_SORT | WS_VSCROLL));
    t.items.push_back(label(-1, L"英", 14, 158, 12, 10));
    t.items.push_back(comboBox(IDC_SHX_WESTERN, 28, 156, 99, 80, CBS_DROPDOWN | CBS_SORT | WS_VSCROLL));
    t.items.push_back(radioButton(IDC_SHX_DOWNLOAD, L"从璇枢字体库下载该字体文件", 133, 124, 120, 12));
    t.items.push_back(defPushButton(IDOK, L"确定", 140, 179, 50, 14));
    t.items.push_back(pushButton(IDCANCEL, L"取消", 203, 179, 50, 14));
    zmfc::RegisterDialogTemplate(t);
}
} // namespace

BEGIN_MESSAGE_MAP(CShxCheckDlg, CDialog)
END_MESSAGE_MAP()

CShxCheckDlg::CShxCheckDlg(CWnd* pParent) : CDialog(IDD_SHXCHECK, pParent)
{
    RegisterTemplate();
}

void CShxCheckDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SHX_WESTERN, m_cmbWestern);
    DDX_Control(pDX, IDC_SHX_LIBRARY, m_lstLibrary);
    DDX_Control(pDX, IDC_SHX_CHINESE, m_cmbChinese);
    DDX_Control(pDX, IDC_SHX_MISSING, m_lstMissing);
    DDX_CBString(pDX, IDC_SHX_CHINESE, m_csChinese);
    DDX_Radio(pDX, IDC_SHX_REPLACE, m_nMode);
    DDX_CBString(pDX, IDC_SHX_WESTERN, m_csWestern);
}

BOOL CShxCheckDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the control members; adding strings before
    // it would reach no window.
    CDialog::OnInitDialog();
    ScanShxFonts(m_lstNormalFonts, m_lstBigFonts);
    for (int i = 0; i < m_lstBigFonts.Length(); ++i)
        m_cmbChinese.AddString(m_lstBigFonts[i]);
    for (int i = 0; i < m_lstNormalFonts.Length(); ++i)
        m_cmbWestern.AddString(m_lstNormalFonts[i]);
    for (int i = 0; i < m_lstMissingBig.Length(); ++i)
        m_lstMissing.AddString(m_lstMissingBig[i]);
    for (int i = 0; i < m_lstMissingNormal.Length(); ++i)
        m_lstMissing.AddString(m_lstMissingNormal[i]);
    for (INT_PTR i = 0; i < m_arrLibFonts.GetSize(); ++i)
        m_lstLibrary.AddString(m_arrLibFonts[i]);
    // A box is usable only when a font of its kind is missing. If left untouched its string stays
    // empty, which ReplaceMissingFonts reads as no change.
    m_cmbChinese.EnableWindow(m_lstMissingBig.Length() > 0);
    m_cmbWestern.EnableWindow(m_lstMissingNormal.Length() > 0);
    return TRUE;
}
