/*
 * Collects the faulty multi-pipe labels and, when there are some, lists them in a modal dialog.
 * Row i of the list stands for entry i of m_check.Faulty(), and preview, single repair and
 * double-click all go back to the label through that index. Repairs run through m_check and are
 * followed by a redraw; the list keeps its rows, so a repaired label can still be selected.
 */
#include "piping/CheckPipeMultDimDlg.h"

#include "drawings/HideDialog.h"
#include "platform/host/ads.h"
#include "platform/host/editor.h"
#include "platform/host/transaction.h"
#include "platform/host/view.h"
#include "platform/mfc/ddx.h"
#include "platform/mfc/dlgtemplate.h"
#include "platform/mfc/hostdlg.h"

namespace
{
void RegisterTemplate()
{
    using namespace zmfc::dlg;
    zmfc::DlgTemplate t;
    t.id = IDD_CHECKPIPEMULTDIM;
    t.caption = L"多管检查";
    t.fontName = L"宋体";
    t.pointSize = 9;
    t.cx = 150;
    t.cy = 180;
    t.items = {
        control(IDC_CHECKPIPEMULTDIM_LIST, L"SysListView32", L"",
                LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 7, 7, 136, 140),
        defPushButton(IDOK, L"预览", 7, 155, 31, 14),
        pushButton(IDC_CHECKPIPEMULTDIM_REPAIR, L"单修", 42, 155, 31, 14),
        pushButton(IDC_CHECKPIPEMULTDIM_REPAIRALL, L"全修", 77, 155, 31, 14),
        pushButton(IDCANCEL, L"退出", 112, 155, 31, 14),
    };
    zmfc::RegisterDialogTemplate(t);
}
} // namespace

BEGIN_MESSAGE_MAP(CCheckPipeMultDim, CDialog)
ON_BN_CLICKED(IDC_CHECKPIPEMULTDIM_REPAIR, &CCheckPipeMultDim::OnRepair)
ON_BN_CLICKED(IDC_CHECKPIPEMULTDIM_REPAIRALL, &CCheckPipeMultDim::OnRepairAll)
ON_NOTIFY(NM_DBLCLK, IDC_CHECKPIPEMULTDIM_LIST, &CCheckPipeMultDim::OnDblclkList)
END_MESSAGE_MAP()

CCheckPipeMultDim::CCheckPipeMultDim(std::vector<AcDbObjectId> faulty, CWnd* pParent)
    : CDialog(IDD_CHECKPIPEMULTDIM, pParent), m_check(std::move(faulty))
{
    // The base constructor has only been given the id; the template is registered here, before a
    // caller can start the dialog.
    RegisterTemplate();
}

void CCheckPipeMultDim::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CHECKPIPEMULTDIM_LIST, m_list);
}

BOOL CCheckPipeMultDim::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches m_list to its control. The list calls
    // below need that to have happened.
    CDialog::OnInitDialog();
    m_list.ModifyStyle(LVS_TYPEMASK, LVS_REPORT);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    m_list.InsertColumn(0, L"实体编号", LVCFMT_LEFT, 200);
    for (std::size_t i = 0; i < m_check.Faulty().size(); ++i)
    {
        CString text;
        // Rows are numbered from 1 for the user while the index starts at 0: entry 0 reads "1#".
        text.Format(L"%d#", static_cast<int>(i) + 1);
        m_list.InsertItem(static_cast<int>(i), text);
    }
    return TRUE;
}

int CCheckPipeMultDim::SelectedRow() const
{
    POSITION pos = m_list.GetFirstSelectedItemPosition();
    int row = pos ? m_list.GetNextSelectedItem(pos) : -1;
    // -1 stands for no selection and for a row beyond the faulty labels, so callers only have to
    // test the sign.
    return row >= 0 && row < static_cast<int>(m_check.Faulty().size()) ? row : -1;
}

void CCheckPipeMultDim::Preview(int row)
{
    // The sign is tested first because -1 cast to size_t would index far outside the vector.
    if (row < 0 || !TPipeMultDimCheck::Show(m_check.Faulty()[static_cast<std::size_t>(row)]))
        return;
    // The dialog is out of the way while the host waits for input, so the label can be looked at.
    // The answer is thrown away; the prompt only holds the preview open.
    HideDialog(this, TRUE);
    wchar_t answer[256] = {0};
    acedGetString(1, L"\n按任意键返回对话框:<返回>", answer, 256);
    HideDialog(this, FALSE);
}

void CCheckPipeMultDim::OnOK()
{
    Preview(SelectedRow());
}

void CCheckPipeMultDim::OnDblclkList(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    // The row comes from the notification and not from the selection. A double-click beside the
    // rows carries -1 and previews nothing.
    const auto* item = reinterpret_cast<const NMITEMACTIVATE*>(pNMHDR);
    int row = item ? item->iItem : -1;
    if (row >= 0 && row < static_cast<int>(m_check.Faulty().size()))
        Preview(row);
}

void CCheckPipeMultDim::Refresh()
{
    // The command is still running under the modal dialog, so queued graphics are flushed and the
    // display updated here; otherwise the repair might not show until the dialog closes.
    actrTransactionManager->flushGraphics();
    acedUpdateDisplay();
}

void CCheckPipeMultDim::OnRepair()
{
    int row = SelectedRow();
    if (row < 0)
    {
        MessageBox(L"请选择需要修复的标注！", L"提示");
        return;
    }
    AcDbObjectId label = m_check.Faulty()[static_cast<std::size_t>(row)];
    // Repaired labels stay in the list, so this test keeps a second click from repairing the same
    // one again.
    if (m_check.IsRepaired(label))
    {
        acutPrintf(L"\n已修复!");
        return;
    }
    acutPrintf(m_check.Repair(label) ? L"\n修复成功！" : L"\n修复失败！");
    Refresh();
}

void CCheckPipeMultDim::OnRepairAll()
{
    int repaired = 0, failed = 0;
    m_check.RepairAll(repaired, failed);
    acutPrintf(L"\n成功修复%d个，还有%d个错误", repaired, failed);
    Refresh();
}

void CmdCheckPipeMultDim()
{
    std::vector<AcDbObjectId> faulty = TPipeMultDimCheck::FindFaultyLabels();
    if (faulty.empty())
    {
        acutPrintf(L"\n检查完毕，未发现错误！");
        return;
    }
    // Switches the resource handle to this module for as long as the object lives, so it is
    // declared before the dialog and outlives it.
    CAcModuleResourceOverride resources;
    CCheckPipeMultDim dlg(std::move(faulty), acedGetAcadFrame());
    dlg.DoModal();
}
