// The template of the line-type library dialog.
#include "layers/LineTypeLibDlg.h"

#include "platform/mfc/dlgtemplate.h"

void RegisterLineTypeLibDlgTemplate()
{
    using namespace zmfc;
    // Report view is what gives the lists columns. Single selection suits handlers that act on one
    // marked row, and the selection stays visible when a click on a button takes the focus.
    const DWORD listStyle = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP;
    DlgTemplate t;
    t.id = IDD_LINETYPE_LIB;
    t.caption = L"璇枢线型库";
    t.cx = 528;
    t.cy = 214;
    // The ids must match the message map and DoDataExchange. The library list ends at 215 + 306 =
    // 521, leaving a margin of 7 in the width of 528.
    t.items = {
        dlg::label(-1, L"本图线型：", 7, 7, 80, 9),
        dlg::control(IDC_LTLIB_DWG_LIST, kListViewClass, L"", listStyle, 7, 18, 132, 188),
        dlg::pushButton(IDC_LTLIB_ADD, L"添加入库 >>", 146, 40, 62, 14),
        dlg::pushButton(IDC_LTLIB_LOAD, L"<< 加载本图", 146, 62, 62, 14),
        dlg::pushButton(IDC_LTLIB_DELETE, L"删除", 146, 84, 62, 14),
        dlg::pushButton(IDC_LTLIB_TEXT_LINETYPES, L"文字线型", 146, 106, 62, 14),
        dlg::defPushButton(IDOK, L"确定", 146, 170, 62, 14),
        dlg::pushButton(IDCANCEL, L"取消", 146, 192, 62, 14),
        dlg::label(-1, L"璇枢线型库：", 215, 7, 80, 9),
        dlg::control(IDC_LTLIB_LIB_LIST, kListViewClass, L"", listStyle, 215, 18, 306, 188),
    };
    RegisterDialogTemplate(t);
}
