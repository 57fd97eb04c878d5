/*
 * Shows two lists of layer names read from the user layer table, one for kArchProductId and one
 * for g_nProductId, and edits that table. The button handlers pass a list or edit field and its
 * product code on, and AddLayer, DeleteLayer and PickLayer do the work for both sides.
 * OpenTableOrSay opens the table for a single operation and it is closed straight after, so no
 * handle lives as long as the dialog. Picking an entity only fills an edit field; the name reaches
 * the table when the add button is pressed.
 */
#include "layers/DefineLayerDlg.h"

#include "layers/UserLayer.h"
#include "platform/host/ads.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/kglobals.h"
#include "platform/mfc/ddx.h"
#include "platform/mfc/dlgtemplate.h"
#include "platform/mfc/hostdlg.h"

namespace
{
// The right column is the left one moved by 142 units (7 to 149, 40 to 182, 122 to 264), so a
// control moved on one side needs the same move on the other. There is no OK or Cancel button:
// adding and deleting write at once, which leaves nothing to save on closing.
void RegisterTemplate()
{
    using namespace zmfc::dlg;
    // Single selection matches DeleteLayer, which removes one row per click.
    const DWORD listStyle = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP;
    const DWORD editStyle = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
    zmfc::DlgTemplate t;
    t.id = IDD_DEFINELAYER;
    t.caption = L"定义图层";
    t.cx = 286;
    t.cy = 190;
    t.items.push_back(label(-1, L"自定义建筑图层：", 7, 6, 80, 8));
    t.items.push_back(control(IDC_LIST_ARCHLAYERS, L"SysListView32", L"", listStyle, 7, 18, 130, 120));
    t.items.push_back(label(-1, L"新图层：", 7, 146, 32, 8));
    t.items.push_back(edit(IDC_EDIT_ARCHLAYER, 40, 144, 80, 13, editStyle));
    t.items.push_back(pushButton(IDC_BTN_PICKARCH, L">", 122, 144, 15, 13));
    t.items.push_back(pushButton(IDC_BTN_ADDARCH, L"增加", 7, 166, 50, 14));
    t.items.push_back(pushButton(IDC_BTN_DELARCH, L"删除", 87, 166, 50, 14));
    t.items.push_back(label(-1, L"自定义本专业图层：", 149, 6, 80, 8));
    t.items.push_back(control(IDC_LIST_PRODUCTLAYERS, L"SysListView32", L"", listStyle, 149, 18, 130, 120));
    t.items.push_back(label(-1, L"新图层：", 149, 146, 32, 8));
    t.items.push_back(edit(IDC_EDIT_PRODUCTLAYER, 182, 144, 80, 13, editStyle));
    t.items.push_back(pushButton(IDC_BTN_PICKPRODUCT, L">", 264, 144, 15, 13));
    t.items.push_back(pushButton(IDC_BTN_ADDPRODUCT, L"增加", 149, 166, 50, 14));
    t.items.push_back(pushButton(IDC_BTN_DELPRODUCT, L"删除", 229, 166, 50, 14));
    zmfc::RegisterDialogTemplate(t);
}

void SetUpList(CListCtrl& list)
{
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    list.InsertColumn(0, L"图层", LVCFMT_LEFT, 150);
}

// Compares exactly, case included, with column 0, the only column SetUpList creates.
bool ListHas(CListCtrl& list, const CString& name)
{
    for (int row = 0; row < list.GetItemCount(); ++row)
        if (list.GetItemText(row, 0) == name)
            return true;
    return false;
}
} // namespace

BEGIN_MESSAGE_MAP(CLayerDefineDlg, CDialog)
ON_BN_CLICKED(IDC_BTN_ADDARCH, &CLayerDefineDlg::OnAddArch)
ON_BN_CLICKED(IDC_BTN_ADDPRODUCT, &CLayerDefineDlg::OnAddProduct)
ON_BN_CLICKED(IDC_BTN_DELARCH, &CLayerDefineDlg::OnDeleteArch)
ON_BN_CLICKED(IDC_BTN_DELPRODUCT, &CLayerDefineDlg::OnDeleteProduct)
ON_BN_CLICKED(IDC_BTN_PICKARCH, &CLayerDefineDlg::OnPickArch)
ON_BN_CLICKED(IDC_BTN_PICKPRODUCT, &CLayerDefineDlg::OnPickProduct)
END_MESSAGE_MAP()

CLayerDefineDlg::CLayerDefineDlg(CWnd* pParent) : CDialog(IDD_DEFINELAYER, pParent)
{
    // The base class has been given only the id, so the template has to be registered under it
    // before the dialog is created.
    RegisterTemplate();
}

CLayerDefineDlg::~CLayerDefineDlg() = default;

void CLayerDefineDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST_PRODUCTLAYERS, m_lstProductLayers);
    DDX_Control(pDX, IDC_LIST_ARCHLAYERS, m_lstArchLayers);
    DDX_Text(pDX, IDC_EDIT_ARCHLAYER, m_csArchLayer);
    DDX_Text(pDX, IDC_EDIT_PRODUCTLAYER, m_csProductLayer);
}

BOOL CLayerDefineDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the list members to their controls; before
    // it neither list can take a column or a row.
    CDialog::OnInitDialog();
    SetUpList(m_lstArchLayers);
    SetUpList(m_lstProductLayers);
    FillLists();
    return TRUE;
}

void CLayerDefineDlg::FillLists()
{
    DbfHandle handle;
    DbfTable* table = OpenTableOrSay(handle);
    if (!table)
        return;
    // Emptied only once the table is open: after a failed open the lists keep what they showed.
    m_lstArchLayers.DeleteAllItems();
    m_lstProductLayers.DeleteAllItems();
    // Product 1 shares the architecture rows' code: its rows show on both
    // sides, which is how the stored tables were written.
    TWCStringList arch, product;
    // The names go into local lists first, so the table can be closed before the rows are built.
    ReadUserLayerNames(table, kArchProductId, arch);
    ReadUserLayerNames(table, g_nProductId, product);
    handle.Close();
    for (int i = 0; i < arch.Length(); ++i)
        m_lstArchLayers.InsertItem(m_lstArchLayers.GetItemCount(), arch[i]);
    for (int i = 0; i < product.Length(); ++i)
        m_lstProductLayers.InsertItem(m_lstProductLayers.GetItemCount(), product[i]);
}

// The caller owns the handle and closes it when done with a non-null table. On null nothing is
// left to close, as a failed open is closed here.
DbfTable* CLayerDefineDlg::OpenTableOrSay(DbfHandle& handle)
{
    CString path;
    if (!FindUserLayerTable(path))
    {
        MessageBox(kNoUserLayerTable);
        return nullptr;
    }
    DbfTable* table = OpenUserLayerTable(handle, path);
    if (!table)
    {
        MessageBox(UserLayerTableDamaged(path));
        handle.Close();
    }
    return table;
}

void CLayerDefineDlg::AddLayer(CListCtrl& list, const CString& name, int product)
{
    // Empty names and names already listed are dropped silently, before the table is opened.
    if (name.IsEmpty() || ListHas(list, name))
        return;
    list.InsertItem(list.GetItemCount(), name);
    DbfHandle handle;
    DbfTable* table = OpenTableOrSay(handle);
    if (!table)
        return;
    AppendUserLayer(table, product, name);
    handle.Close();
}

void CLayerDefineDlg::DeleteLayer(CListCtrl& list, int product)
{
    const int row = list.GetSelectionMark();
    if (row < 0 || row >= list.GetItemCount())
        return;
    // The name has to be read before the row goes, since it is the key for deleting from the
    // table.
    const CString name = list.GetItemText(row, 0);
    list.DeleteItem(row);
    DbfHandle handle;
    DbfTable* table = OpenTableOrSay(handle);
    if (!table)
        return;
    DeleteUserLayer(table, product, name);
    handle.Close();
}

void CLayerDefineDlg::OnAddArch()
{
    // Brings the typed or picked text from the edit field into m_csArchLayer; without it AddLayer
    // would get an old value.
    UpdateData(TRUE);
    AddLayer(m_lstArchLayers, m_csArchLayer, kArchProductId);
}

void CLayerDefineDlg::OnAddProduct()
{
    UpdateData(TRUE);
    AddLayer(m_lstProductLayers, m_csProductLayer, g_nProductId);
}

void CLayerDefineDlg::OnDeleteArch()
{
    UpdateData(TRUE);
    DeleteLayer(m_lstArchLayers, kArchProductId);
}

void CLayerDefineDlg::OnDeleteProduct()
{
    UpdateData(TRUE);
    DeleteLayer(m_lstProductLayers, g_nProductId);
}

void CLayerDefineDlg::PickLayer(int editId, CString& name)
{
    CWnd* frame = acedGetAcadFrame();
    // The pick needs the drawing: the host's window takes the input while
    // the dialog is out of the way.
    frame->EnableWindow(TRUE);
    frame->SetFocus();
    frame->SetActiveWindow();
    ShowWindow(SW_HIDE);

    TEntitySet ent;
    const int status = SelectEntity(L"\n请选择指定图层的图元:<退出>", ent);

    // The frame is disabled again whatever the outcome of the pick, so the dialog is modal once
    // more before it reappears.
    frame->EnableWindow(FALSE);
    EnableWindow(TRUE);
    SetActiveWindow();
    ShowWindow(SW_SHOW);

    CString layer;
    // Group code 8 of an entity is its layer name. A cancelled pick leaves the field and the
    // member untouched.
    if (status == RTNORM && ent.GetData(8, layer))
    {
        name = layer;
        // Sets this one control; UpdateData(FALSE) would also overwrite text typed but not yet
        // read in the other edit field.
        SetDlgItemText(editId, name);
    }
}

void CLayerDefineDlg::OnPickArch()
{
    PickLayer(IDC_EDIT_ARCHLAYER, m_csArchLayer);
}

void CLayerDefineDlg::OnPickProduct()
{
    PickLayer(IDC_EDIT_PRODUCTLAYER, m_csProductLayer);
}
