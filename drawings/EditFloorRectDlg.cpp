/*
 * Builds the floor edit dialog in code and exchanges a floor's name and height with its two edit
 * boxes; the constructor registers the template, and OnInitDialog fits the unit label to the
 * height.
 */
#include "drawings/EditFloorRectDlg.h"

#include "platform/mfc/ddx.h"
#include "platform/mfc/dlgtemplate.h"

namespace
{
void RegisterTemplate()
{
    using namespace zmfc::dlg;
    zmfc::DlgTemplate t;
    t.id = IDD_EDITFLOORRECT;
    t.caption = L"修改楼层设置";
    t.fontName = L"宋体";
    t.pointSize = 9;
    t.cx = 109;
    t.cy = 69;
    t.items.push_back(label(-1, L"层号:", 7, 9, 22, 8));
    t.items.push_back(edit(IDC_FLOOR_NAME, 32, 7, 70, 12));
    t.items.push_back(label(-1, L"层高:", 7, 27, 22, 8));
    t.items.push_back(edit(IDC_FLOOR_HEIGHT, 32, 25, 50, 12));
    t.items.push_back(label(IDC_FLOOR_UNIT, L"mm", 86, 27, 16, 8));
    t.items.push_back(defPushButton(IDOK, L"确定", 7, 48, 44, 14));
    t.items.push_back(pushButton(IDCANCEL, L"退出", 58, 48, 44, 14));
    zmfc::RegisterDialogTemplate(t);
}
} // namespace

CEditFloorRectDlg::CEditFloorRectDlg(CWnd* pParent) : CDialog(IDD_EDITFLOORRECT, pParent)
{
    // The dialog is created from this template by its id, so the template has to be registered
    // before DoModal.
    RegisterTemplate();
}

void CEditFloorRectDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FLOOR_NAME, m_strName);
    DDX_Text(pDX, IDC_FLOOR_HEIGHT, m_dHeight);
}

BOOL CEditFloorRectDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // A height of 3.0 is labelled m, while 3000 keeps the template's mm; the label is chosen once,
    // when the dialog opens.
    if (m_dHeight < 1000.0)
        SetDlgItemText(IDC_FLOOR_UNIT, L"m");
    return TRUE;
}
