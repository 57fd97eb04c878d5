/*
 * Lets the user choose which kinds of text get a new height, the height itself and whether one
 * layer limits the change. The layout is built in code and registered under the dialog's id, and
 * DoDataExchange ties its controls to the public members that the caller sets before DoModal and
 * reads after it.
 */
#include "text/TextHeightDlg.h"

#include "platform/mfc/ddx.h"
#include "platform/mfc/dlgtemplate.h"

namespace
{
void RegisterTemplate()
{
    using namespace zmfc::dlg;
    zmfc::DlgTemplate t;
    t.id = IDD_TEXTHEIGHT;
    t.caption = L"统一字高";
    t.cx = 170;
    t.cy = 104;
    t.items.push_back(groupBox(-1, L"选择集包含图元类型", 7, 7, 156, 42));
    // The control ids must match those in DoDataExchange. The group box and the label take -1
    // because nothing looks them up.
    t.items.push_back(checkBox(IDC_TEXTHEIGHT_HOST, L"ACAD文字", 13, 19, 46, 10));
    t.items.push_back(checkBox(IDC_TEXTHEIGHT_OWN, L"璇枢文字", 61, 19, 46, 10));
    t.items.push_back(checkBox(IDC_TEXTHEIGHT_LABELS, L"璇枢标注", 109, 19, 46, 10));
    t.items.push_back(checkBox(IDC_TEXTHEIGHT_ONELAYER, L"只修改指定图层上的文字", 7, 54, 120, 10));
    t.items.push_back(label(-1, L"字高(mm)：", 7, 70, 40, 8));
    t.items.push_back(edit(IDC_TEXTHEIGHT_HEIGHT, 49, 68, 40, 12, ES_AUTOHSCROLL));
    t.items.push_back(defPushButton(IDOK, L"确定", 59, 86, 50, 14));
    t.items.push_back(pushButton(IDCANCEL, L"取消", 113, 86, 50, 14));
    zmfc::RegisterDialogTemplate(t);
}
} // namespace

IMPLEMENT_DYNAMIC(CTextHeightDlg, CDialog)

CTextHeightDlg::CTextHeightDlg(CWnd* pParent) : CDialog(IDD_TEXTHEIGHT, pParent)
{
    // The base class was given only the id, so the template has to be registered before DoModal
    // looks for it.
    RegisterTemplate();
}

void CTextHeightDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_TEXTHEIGHT_HOST, m_bHostTexts);
    DDX_Check(pDX, IDC_TEXTHEIGHT_LABELS, m_bLabels);
    DDX_Check(pDX, IDC_TEXTHEIGHT_ONELAYER, m_bOneLayer);
    DDX_Check(pDX, IDC_TEXTHEIGHT_OWN, m_bOwnTexts);
    DDX_Text(pDX, IDC_TEXTHEIGHT_HEIGHT, m_dHeight);
}

BOOL CTextHeightDlg::OnInitDialog()
{
    return CDialog::OnInitDialog();
}
