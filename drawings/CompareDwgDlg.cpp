/*
 * Runs the dialog in which the user picks two drawings, ticks layers and sets the options of the
 * comparison. Each load button goes through one shared routine, which refuses the other side's
 * file, reads the drawing into its record, refills the layer list and updates the start button.
 * File 1 also sets a proposed grid from its entity count. Members and controls are synchronised by
 * UpdateData, so handlers pull the controls in before they use or change members. On start, the
 * layer options and ticked names are copied into the two records before the dialog closes.
 */
#include "drawings/CompareDwgDlg.h"

#include "platform/host/editor.h"
#include "platform/mfc/ddx.h"
#include "platform/mfc/dlgtemplate.h"
#include "platform/mfc/filedlg.h"
#include "platform/mfc/msgbox.h"

#include <chrono>
#include <cmath>

// Only the difference of two results means anything, since the starting point of a steady clock is
// unspecified.
long long CompareClockMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

namespace
{
// The grid fields refuse more than this; a proposal stays inside it.
constexpr int kMaxRegions = 2000;

void RegisterTemplate()
{
    using namespace zmfc::dlg;
    zmfc::DlgTemplate t;
    t.id = IDD_DWGCOMPARE;
    t.caption = L"图纸比对";
    t.fontName = L"MS Shell Dlg";
    t.pointSize = 8;
    t.cx = 347;
    t.cy = 329;
    const DWORD layerList = LBS_SORT | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | WS_VSCROLL |
                            LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_TABSTOP;
    // Positions are in dialog units. The rows and columns fields stand below the etched line at y
    // = 298, so cutting the window off at that line hides them; a new advanced control belongs
    // below it too.
    t.items = {
        groupBox(-1, L"比对文件", 7, 4, 333, 52),
        label(-1, L"文件1:", 14, 19, 24, 8),
        edit(IDC_CMP_PATH1, 40, 17, 238, 12, ES_READONLY | ES_AUTOHSCROLL),
        pushButton(IDC_CMP_LOAD1, L"加载文件1", 284, 16, 50, 14),
        label(-1, L"文件2:", 14, 37, 24, 8),
        edit(IDC_CMP_PATH2, 40, 35, 238, 12, ES_READONLY | ES_AUTOHSCROLL),
        pushButton(IDC_CMP_LOAD2, L"加载文件2", 284, 34, 50, 14),
        groupBox(-1, L"文件1图层列表:", 7, 60, 164, 196),
        listBox(IDC_CMP_LAYERS1, 14, 72, 150, 128, layerList),
        checkBox(IDC_CMP_ALL1, L"全选", 14, 204, 60, 10),
        checkBox(IDC_CMP_OFF1, L"比对关闭的图层", 14, 216, 100, 10),
        checkBox(IDC_CMP_FROZEN1, L"比对冻结的图层", 14, 228, 100, 10),
        checkBox(IDC_CMP_LOCKED1, L"比对锁定的图层", 14, 240, 100, 10),
        groupBox(-1, L"文件2图层列表:", 176, 60, 164, 196),
        listBox(IDC_CMP_LAYERS2, 183, 72, 150, 128, layerList),
        checkBox(IDC_CMP_ALL2, L"全选", 183, 204, 60, 10),
        checkBox(IDC_CMP_OFF2, L"比对关闭的图层", 183, 216, 100, 10),
        checkBox(IDC_CMP_FROZEN2, L"比对冻结的图层", 183, 228, 100, 10),
        checkBox(IDC_CMP_LOCKED2, L"比对锁定的图层", 183, 240, 100, 10),
        checkBox(IDC_CMP_BLOCKS, L"比对图块", 14, 262, 60, 10),
        checkBox(IDC_CMP_HATCHES, L"比对图案填充", 80, 262, 70, 10),
        checkBox(IDC_CMP_XREFS, L"比对外部参照", 156, 262, 70, 10),
        defPushButton(IDOK, L"开始比对", 170, 278, 52, 14),
        pushButton(IDCANCEL, L"取消", 226, 278, 52, 14),
        pushButton(IDC_CMP_ADVANCED, L"高级", 282, 278, 52, 14),
        control(IDC_CMP_LINE, L"STATIC", L"", SS_ETCHEDHORZ, 0, 298, 347, 1),
        label(-1, L"分块行数:", 14, 310, 40, 8),
        edit(IDC_CMP_ROWS, 56, 308, 50, 12, ES_AUTOHSCROLL),
        label(-1, L"分块列数:", 120, 310, 40, 8),
        edit(IDC_CMP_COLS, 162, 308, 50, 12, ES_AUTOHSCROLL),
    };
    zmfc::RegisterDialogTemplate(t);
}

int RectHeight(const RECT& r)
{
    return r.bottom - r.top;
}
} // namespace

BEGIN_MESSAGE_MAP(CDwgCompareDlg, CDialog)
ON_BN_CLICKED(IDC_CMP_LOAD1, &CDwgCompareDlg::OnLoadFile1)
ON_BN_CLICKED(IDC_CMP_LOAD2, &CDwgCompareDlg::OnLoadFile2)
ON_BN_CLICKED(IDC_CMP_ADVANCED, &CDwgCompareDlg::OnAdvanced)
ON_BN_CLICKED(IDOK, &CDwgCompareDlg::OnStartCompare)
ON_BN_CLICKED(IDC_CMP_ALL1, &CDwgCompareDlg::OnSelectAll1)
ON_BN_CLICKED(IDC_CMP_ALL2, &CDwgCompareDlg::OnSelectAll2)
END_MESSAGE_MAP()

CDwgCompareDlg::CDwgCompareDlg(CDwgCompareDbMgr* pRecord1, CDwgCompareDbMgr* pRecord2, CWnd* pParent)
    : CDialog(IDD_DWGCOMPARE, pParent), m_pRecord1(pRecord1), m_pRecord2(pRecord2)
{
    // The template has to be registered before the dialog window is created from its id.
    RegisterTemplate();
}

// Moves values both ways: from controls to members when saving, from members to controls
// otherwise. A field added here is therefore both shown and read back.
void CDwgCompareDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CMP_PATH1, m_strPath1);
    DDX_Text(pDX, IDC_CMP_PATH2, m_strPath2);
    DDX_Control(pDX, IDC_CMP_LAYERS1, m_listLayers1);
    DDX_Control(pDX, IDC_CMP_LAYERS2, m_listLayers2);
    DDX_Check(pDX, IDC_CMP_BLOCKS, m_bCompareBlocks);
    DDX_Check(pDX, IDC_CMP_ALL1, m_bSelectAll1);
    DDX_Check(pDX, IDC_CMP_ALL2, m_bSelectAll2);
    DDX_Control(pDX, IDC_CMP_LINE, m_staticLine);
    DDX_Text(pDX, IDC_CMP_ROWS, m_nRows);
    // Follows its own field directly, because a failed range check sends the user back to the
    // control exchanged last.
    DDV_MinMaxInt(pDX, m_nRows, 1, kMaxRegions);
    DDX_Text(pDX, IDC_CMP_COLS, m_nCols);
    DDV_MinMaxInt(pDX, m_nCols, 1, kMaxRegions);
    DDX_Check(pDX, IDC_CMP_HATCHES, m_bCompareHatches);
    DDX_Check(pDX, IDC_CMP_XREFS, m_bCompareXrefs);
    DDX_Check(pDX, IDC_CMP_OFF1, m_bOffLayers1);
    DDX_Check(pDX, IDC_CMP_FROZEN1, m_bFrozenLayers1);
    DDX_Check(pDX, IDC_CMP_LOCKED1, m_bLockedLayers1);
    DDX_Check(pDX, IDC_CMP_OFF2, m_bOffLayers2);
    DDX_Check(pDX, IDC_CMP_FROZEN2, m_bFrozenLayers2);
    DDX_Check(pDX, IDC_CMP_LOCKED2, m_bLockedLayers2);
}

BOOL CDwgCompareDlg::OnInitDialog()
{
    // The base call runs the first data exchange, which attaches m_staticLine and the list boxes;
    // ShowAdvanced needs the line's window.
    CDialog::OnInitDialog();
    RECT rc{};
    GetWindowRect(&rc);
    // Taken before the first fold, while the window still has its full size. Unfolding restores
    // this height, and OnAdvanced compares with it to tell the two states apart.
    m_nFullHeight = RectHeight(rc);
    ShowAdvanced(0);
    UpdateOkButton();
    return TRUE;
}

void CDwgCompareDlg::ShowAdvanced(int expand)
{
    RECT rc{};
    GetWindowRect(&rc);
    if (expand)
        rc.bottom = rc.top + m_nFullHeight;
    else
    {
        RECT line{};
        // Both rectangles are in screen coordinates, so the line's bottom edge can serve directly
        // as the window's new bottom edge.
        m_staticLine.GetWindowRect(&line);
        rc.bottom = line.bottom;
    }
    MoveWindow(&rc, TRUE);
    Invalidate();
}

void CDwgCompareDlg::OnAdvanced()
{
    RECT rc{};
    GetWindowRect(&rc);
    // No flag records the state: any height other than the full one counts as folded, so the
    // button unfolds the window.
    ShowAdvanced(RectHeight(rc) != m_nFullHeight ? 1 : 0);
}

int CDwgCompareDlg::SelectDwgFile(CString& name, CString& path)
{
    CFileDialog dlg(TRUE, L"*.dwg", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    L"Drawing(*.dwg) |*.dwg||", this, 0, TRUE);
    dlg.m_ofn.lpstrTitle = L"选择要比对的DWG文件";
    // On cancel neither name nor path is touched, and the caller gets 0.
    if (dlg.DoModal() != IDOK)
        return 0;
    path = dlg.GetPathName();
    name = dlg.GetFileName();
    return 1;
}

void CDwgCompareDlg::LoadFile(int which)
{
    const bool first = which == 1;
    CString& name = first ? m_strName1 : m_strName2;
    CString& path = first ? m_strPath1 : m_strPath2;
    const CString& other = first ? m_strPath2 : m_strPath1;
    CDwgCompareDbMgr* record = first ? m_pRecord1 : m_pRecord2;
    CCheckListBox& list = first ? m_listLayers1 : m_listLayers2;

    // Brings in what the user has set so far; otherwise the UpdateData(FALSE) further down would
    // put older member values back into the controls.
    UpdateData(TRUE);
    CString chosenName, chosenPath;
    if (!SelectDwgFile(chosenName, chosenPath))
        return;
    // Choosing the file that is already loaded on this side changes nothing and does not read it
    // again. Case is ignored, as in Windows paths.
    if (chosenPath.CompareNoCase(path) == 0)
        return;
    if (chosenPath.CompareNoCase(other) == 0)
    {
        AfxMessageBox(first ? L"和文件2相同,请选择其他文件!" : L"和文件1相同,请选择其他文件!", MB_OK);
        return;
    }
    name = chosenName;
    path = chosenPath;
    // The measured time covers reading, counting, filling the list and updating the controls, but
    // not the time spent in the file dialog.
    const long long t0 = CompareClockMs();
    const bool ok =
        record && record->LoadDwg(static_cast<const wchar_t*>(name), static_cast<const wchar_t*>(path));
    if (!ok)
    {
        // Empty paths keep the start button disabled until a load succeeds, and they let the user
        // choose the same file again.
        name.Empty();
        path.Empty();
        AfxMessageBox(L"文件加载失败,请检查文件版本和文件是否正确!", MB_OK);
    }
    // Only file 1 proposes the grid.
    if (first && record)
        SuggestGrid(record->CountEntities());
    FillLayerList(record, list);
    // Shows the new path and, for file 1, the proposed rows and columns.
    UpdateData(FALSE);
    // Comes after the list is filled, since only existing items can be ticked; new layers thus
    // follow the current state of the select-all box.
    CheckAllItems(list, first ? m_bSelectAll1 : m_bSelectAll2);
    UpdateOkButton();
    double& loadTime = first ? m_dLoadTime1 : m_dLoadTime2;
    // Reset first, so that a failed load does not leave the time of an earlier one.
    loadTime = 0.0;
    if (ok)
    {
        loadTime = static_cast<double>(CompareClockMs() - t0) / 1000.0;
        acutPrintf(first ? L"\n文件1加载用时:%lf秒.." : L"\n文件2加载用时:%lf秒..", loadTime);
    }
}

void CDwgCompareDlg::OnLoadFile1()
{
    LoadFile(1);
}

void CDwgCompareDlg::OnLoadFile2()
{
    LoadFile(2);
}

// Uses the same number for rows and columns: the whole part of the square root of the count, times
// a factor that grows in steps. Below 500 entities the grid is a single region. 10000 entities
// give 100 * 2.0 = 200 rows and columns, 29999 give 173 * 2.8, cut to 484, and 30000 give 173 *
// 4.0 = 692.
int CDwgCompareDlg::SuggestGrid(int count)
{
    // A count of zero leaves the rows and columns as they were.
    if (count < 1)
        return 0;
    int n = 1;
    if (count >= 500)
    {
        const int s = static_cast<int>(std::sqrt(static_cast<double>(count)));
        double f = 1.0;
        if (count >= 30000)
            f = 4.0;
        else if (count >= 20000)
            f = 2.8;
        else if (count >= 10000)
            f = 2.0;
        else if (count >= 5000)
            f = 1.5;
        // Capped at the limit of the grid fields, so that the proposal passes their range check:
        // 360000 entities would give 600 * 4 = 2400 and get 2000.
        n = std::min(static_cast<int>(s * f), kMaxRegions);
    }
    m_nRows = m_nCols = n;
    return 1;
}

void CDwgCompareDlg::FillLayerList(CDwgCompareDbMgr* record, CCheckListBox& list)
{
    if (!record)
        return;
    list.ResetContent();
    std::vector<std::wstring> names;
    record->GetFileLayerNames(names);
    // The list box searches without regard to case, so names that differ only in case appear once.
    // The box sorts its items, so their order is not that of the file.
    for (const std::wstring& name : names)
        if (list.FindStringExact(-1, name.c_str()) == LB_ERR)
            list.AddString(name.c_str());
}

void CDwgCompareDlg::CheckAllItems(CCheckListBox& list, int state)
{
    for (int i = 0; i < list.GetCount(); ++i)
        list.SetCheck(i, state);
}

// Reads the names back from the list box, hence in its sorted order. With nothing ticked, an empty
// selection replaces the record's earlier one.
void CDwgCompareDlg::CollectCheckedLayers(CDwgCompareDbMgr* record, CCheckListBox& list)
{
    if (!record)
        return;
    std::vector<std::wstring> layers;
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetCheck(i))
        {
            CString text;
            list.GetText(i, text);
            layers.emplace_back(static_cast<const wchar_t*>(text));
        }
    record->SetSelectedLayers(layers);
}

void CDwgCompareDlg::UpdateOkButton()
{
    // Both paths must be filled; a failed load clears its path and so disables the button again.
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(!m_strPath1.IsEmpty() && !m_strPath2.IsEmpty());
}

void CDwgCompareDlg::OnSelectAll1()
{
    // The click has changed only the box on screen; this brings its new state into the member that
    // is then applied to the list.
    UpdateData(TRUE);
    CheckAllItems(m_listLayers1, m_bSelectAll1);
}

void CDwgCompareDlg::OnSelectAll2()
{
    UpdateData(TRUE);
    CheckAllItems(m_listLayers2, m_bSelectAll2);
}

// Hands the dialog's choices to the records. Rows, columns and the block, hatch and xref options
// stay in the dialog's members for its caller to read.
void CDwgCompareDlg::OnStartCompare()
{
    UpdateData(TRUE);
    if (m_pRecord1)
    {
        m_pRecord1->m_bOffLayers = m_bOffLayers1;
        m_pRecord1->m_bFrozenLayers = m_bFrozenLayers1;
        m_pRecord1->m_bLockedLayers = m_bLockedLayers1;
    }
    if (m_pRecord2)
    {
        m_pRecord2->m_bOffLayers = m_bOffLayers2;
        m_pRecord2->m_bFrozenLayers = m_bFrozenLayers2;
        m_pRecord2->m_bLockedLayers = m_bLockedLayers2;
    }
    // The ticks live in the list boxes, whose windows are gone once the dialog has closed, so they
    // are collected before OnOK.
    CollectCheckedLayers(m_pRecord1, m_listLayers1);
    CollectCheckedLayers(m_pRecord2, m_listLayers2);
    CDialog::OnOK();
}
