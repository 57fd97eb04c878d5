// The template of the text line-type manager.
#include "layers/LineTypeManDlg.h"

#include "platform/mfc/dlgtemplate.h"

// Builds the layout in memory and files it under IDD_LINETYPE_MAN, the id by which the dialog is
// known.
void RegisterLineTypeManDlgTemplate()
{
    using namespace zmfc;
    // LVS_SINGLESEL allows one marked row at most, and LVS_SHOWSELALWAYS keeps it visibly marked
    // while the focus is in an edit box.
    const DWORD listStyle = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP;
    const DWORD editStyle = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
    DlgTemplate t;
    t.id = IDD_LINETYPE_MAN;
    t.caption = L"带文字线型管理器";
    t.cx = 300;
    t.cy = 176;
    // The edit rows step by 16 units (7, 23, 39, 55, 71), with each label 2 units lower to line up
    // with its text. The preview ends at 148 + 145 = 293, leaving the same margin of 7 as on the
    // left.
    t.items = {
        dlg::control(IDC_LTMAN_LIST, kListViewClass, L"", listStyle, 7, 7, 132, 140),
        dlg::label(-1, L"文字", 148, 9, 30, 9),
        dlg::edit(IDC_LTMAN_TEXT, 180, 7, 50, 12, editStyle),
        dlg::label(-1, L"长度", 148, 25, 30, 9),
        dlg::edit(IDC_LTMAN_LENGTH, 180, 23, 50, 12, editStyle),
        dlg::label(-1, L"边距", 148, 41, 30, 9),
        dlg::edit(IDC_LTMAN_MARGIN, 180, 39, 50, 12, editStyle),
        dlg::label(-1, L"间距", 148, 57, 30, 9),
        dlg::edit(IDC_LTMAN_GAP, 180, 55, 50, 12, editStyle),
        dlg::label(-1, L"上下", 148, 73, 30, 9),
        dlg::edit(IDC_LTMAN_VERTICAL, 180, 71, 50, 12, editStyle),
        dlg::control(IDC_LTMAN_PREVIEW, L"STATIC", L"", SS_BLACKFRAME, 148, 90, 145, 57),
        dlg::defPushButton(IDOK, L"创建", 7, 155, 50, 14),
        dlg::pushButton(IDC_LTMAN_MODIFY, L"修改", 64, 155, 50, 14),
        dlg::pushButton(IDC_LTMAN_DELETE, L"删除", 121, 155, 50, 14),
        dlg::pushButton(IDCANCEL, L"退出", 243, 155, 50, 14),
    };
    RegisterDialogTemplate(t);
}
