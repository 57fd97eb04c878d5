// The template of the drawing library dialog.
#include "library/AllDwgDlg.h"

#include "platform/mfc/dlgtemplate.h"

// The preview is a plain STATIC that OnInitDialog subclasses. LBS_SORT makes list positions differ
// from record positions, which is why a selection is looked up by its text. The preview ends at
// 130 + 283 = 413 of the 415 units of width.
void RegisterAllDwgDlgTemplate()
{
    using namespace zmfc;
    DlgTemplate t;
    t.id = IDD_ALL_DWG;
    t.caption = L"璇枢图集";
    t.cx = 415;
    t.cy = 300;
    t.items = {
        dlg::comboBox(IDC_ALLDWG_KIND, 2, 4, 122, 175),
        dlg::listBox(IDC_ALLDWG_ITEMS, 2, 22, 121, 246, LBS_SORT),
        dlg::control(IDC_ALLDWG_PREVIEW, L"STATIC", L"", SS_BLACKFRAME, 130, 4, 283, 267, WS_EX_STATICEDGE),
        dlg::label(IDC_ALLDWG_DESCRIPTION, L"点击鼠标中键或滚轮可对DWG进行ZOOM浏览。", 2, 286, 197, 8),
        dlg::label(-1, L"注意ZOOM缩放", 212, 286, 49, 8),
        dlg::defPushButton(IDOK, L"确定", 281, 280, 50, 14),
        dlg::pushButton(IDCANCEL, L"取消", 339, 280, 50, 14),
    };
    RegisterDialogTemplate(t);
}
