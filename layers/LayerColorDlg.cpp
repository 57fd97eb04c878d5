/*
 * Lets the user recolour the layers of the definition file in a list, then applies the colours to
 * the file and the drawing. OnInitDialog reads the records into m_lstLayer, and row i of the list
 * shows record i, so the handlers use a row number as an index. Selecting a row sets
 * g_nLayerColorLastRow and m_nCurColor; a double-click changes the record's colour in memory only.
 * OnOK writes the file first and recolours the drawing's layers only after that succeeded, while
 * Cancel drops the edits.
 */
#include "layers/LayerColorDlg.h"

#include "platform/host/colordlg.h"
#include "platform/host/dbobject.h"
#include "platform/host/symtab.h"
#include "platform/host/view.h"
#include "platform/kernel/kglobals.h"
#include "platform/kernel/zorexport.h"

// It can outlast the file's contents, so SelectRow checks it against the current row count.
int g_nLayerColorLastRow = 0;

namespace
{
void RegisterTemplate()
{
    using namespace zmfc::dlg;
    zmfc::DlgTemplate t;
    t.id = IDD_LAYERCOLOR;
    t.caption = L"璇枢图层颜色设定";
    t.cx = 230;
    t.cy = 200;
    t.items = {
        control(IDC_LAYERCOLOR_LIST, L"SysListView32", L"",
                LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 7, 7, 216, 158),
        label(-1, L"颜色：", 7, 176, 24, 10),
        control(IDC_LAYERCOLOR_SWATCH, L"STATIC", L"", SS_BLACKFRAME, 32, 173, 40, 14),
        pushButton(IDC_LAYERCOLOR_HELP, L"", 80, 173, 16, 14),
        defPushButton(IDOK, L"确定", 118, 173, 50, 14),
        pushButton(IDCANCEL, L"取消", 173, 173, 50, 14),
    };
    zmfc::RegisterDialogTemplate(t);
}
} // namespace

// The true makes m_lstLayer the owner of its records, which Read creates with new.
CLayerDlg::CLayerDlg(CWnd* pParent) : CDialog(IDD_LAYERCOLOR, pParent), m_lstLayer(true)
{
    RegisterTemplate();
}

CLayerDlg::~CLayerDlg() = default;

// Indexes the names directly for 0 to 7, so 1 gives 红 and 0 the empty text; 30 becomes "30".
CString CLayerDlg::ColorText(int color)
{
    static const wchar_t* const kNames[] = {L"", L"红", L"黄", L"绿", L"青", L"蓝", L"紫", L"白"};
    if (color >= 0 && color <= 7)
        return kNames[color];
    CString text;
    text.Format(L"%d", color);
    return text;
}

void CLayerDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LAYERCOLOR_HELP, m_btnHelp);
    DDX_Control(pDX, IDC_LAYERCOLOR_LIST, m_listLayer);
}

BOOL CLayerDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_btnHelp.SetIcon(IDI_LAYERCOLOR_HELP, 0, 16, 16);
    m_btnHelp.SetHelpKey(L"图层颜色");

    m_readState = m_file.Read(m_lstLayer);
    // The list stays without columns and rows, and OnOK tests the same state. A file that was not
    // found goes on with an empty list.
    if (m_readState == LayerDefRead::kUnreadable)
        return TRUE;

    m_listLayer.SetExtendedStyle(m_listLayer.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_listLayer.InsertColumn(0, L"中文层名", LVCFMT_CENTER, 120);
    m_listLayer.InsertColumn(1, L"英文层名", LVCFMT_CENTER, 120);
    m_listLayer.InsertColumn(2, L"颜色", LVCFMT_CENTER, 70);
    FillList();
    // Selecting the row sends LVN_ITEMCHANGED, and that handler loads m_nCurColor with the row's
    // colour.
    SelectRow(g_nLayerColorLastRow);
    return TRUE;
}

void CLayerDlg::FillList()
{
    m_listLayer.DeleteAllItems();
    for (int i = 0; i < m_lstLayer.Length(); ++i)
    {
        const CLayerData* rec = m_lstLayer[i];
        m_listLayer.InsertItem(i, rec->m_csChnName);
        m_listLayer.SetItemText(i, 1, rec->m_csLayerName);
        m_listLayer.SetItemText(i, 2, ColorText(rec->m_nColor));
    }
}

// A remembered row beyond the end, such as 12 in a list of 10 rows, is ignored and nothing gets
// selected.
void CLayerDlg::SelectRow(int row)
{
    if (row < 0 || row >= m_listLayer.GetItemCount())
        return;
    m_listLayer.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_listLayer.EnsureVisible(row, FALSE);
}

void CLayerDlg::OnItemchangedLayerList(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const auto* nm = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    // Only a row that becomes selected counts: the row losing the
    // selection, and text changes, notify as well.
    if (!(nm->uChanged & LVIF_STATE) || !(nm->uNewState & LVIS_SELECTED) || (nm->uOldState & LVIS_SELECTED))
        return;
    const CLayerData* rec = m_lstLayer[nm->iItem];
    if (!rec)
        return;
    g_nLayerColorLastRow = nm->iItem;
    m_nCurColor = rec->m_nColor;
    DrawColor();
}

void CLayerDlg::OnDblclkLayerList(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    // A cancelled colour dialog leaves the current colour as it was.
    acedSetColorDialog(m_nCurColor, false, m_nCurColor);
    // When a row is double-clicked, its first click has already selected it, so
    // g_nLayerColorLastRow holds its index by now.
    if (CLayerData* rec = m_lstLayer[g_nLayerColorLastRow])
        rec->m_nColor = m_nCurColor;
    DrawColor();
    // Rebuilding the list drops the selection, so the row has to be selected again afterwards.
    FillList();
    SelectRow(g_nLayerColorLastRow);
}

void CLayerDlg::OnPaint()
{
    // Constructing CPaintDC validates the update region; without it Windows would go on sending
    // WM_PAINT. The swatch is drawn through its own DC in DrawColor.
    CPaintDC dc(this);
    DrawColor();
}

void CLayerDlg::DrawColor()
{
    CWnd* swatch = GetDlgItem(IDC_LAYERCOLOR_SWATCH);
    if (!swatch)
        return;
    CRect rc;
    swatch->GetClientRect(&rc);
    CClientDC dc(swatch);
    CBrush brush(acedGetRGB(m_nCurColor));
    CBrush* old = dc.SelectObject(&brush);
    dc.Rectangle(&rc);
    // The brush must be out of the DC before it is destroyed at the end of the scope, as GDI
    // cannot delete a selected object.
    dc.SelectObject(old);
}

void CLayerDlg::OnOK()
{
    // A file that was there but did not read has no records here: writing
    // them would empty it.
    if (m_readState == LayerDefRead::kUnreadable)
    {
        CDialog::OnOK();
        return;
    }
    wchar_t path[256] = {0};
    // Returning without the base call keeps the dialog open, so the edits are not lost when the
    // file is not found or cannot be written.
    if (!ZorExport::FindFile(L"layerdef.dat", path, 256))
        return;
    // Write also returns 1 when no record changed, so OK still brings the drawing's layers to the
    // listed colours.
    if (!m_file.Write(m_lstLayer, path))
        return;
    for (int i = 0; i < m_lstLayer.Length(); ++i)
    {
        const CLayerData* rec = m_lstLayer[i];
        AcDbObjectId id = ZorExport::GetLayerIdFromString(rec->m_csLayerName);
        // Colour 0 (a field that is no number) and others outside the
        // index range are not layer colours.
        if (id.isNull() || rec->m_nColor < 1 || rec->m_nColor > 255)
            continue;
        AcDbLayerTableRecord* layer = nullptr;
        // A layer that does not open for writing is skipped, and the loop goes on with the rest.
        if (acdbOpenObject(layer, id, AcDb::kForWrite) != Acad::eOk)
            continue;
        layer->setColorIndex(rec->m_nColor);
        layer->close();
    }
    CDialog::OnOK();
}

BEGIN_MESSAGE_MAP(CLayerDlg, CDialog)
ON_NOTIFY(NM_DBLCLK, IDC_LAYERCOLOR_LIST, &CLayerDlg::OnDblclkLayerList)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_LAYERCOLOR_LIST, &CLayerDlg::OnItemchangedLayerList)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CmdLayerColor()
{
    // Switches resource lookup to this module until the function returns, so it has to be in place
    // before the dialog is built.
    CAcModuleResourceOverride resources;
    CLayerDlg dlg;
    dlg.DoModal();
}
