/*
 * Shows the values of one named list, lets the user add and delete them, and returns the one
 * chosen. OnInitDialog reads the matching rows into two lists: m_lstShown, which mirrors the list
 * box, and m_lstRows, which follows the table and supplies remarks. Add and delete change the
 * shown list first, then open the table and update m_lstRows after the table was written.
 * LispDataStore wraps the dialog as an AutoLISP function.
 */
#include "text/DataStoreDlg.h"

#include "platform/host/lisp.h"
#include "platform/kernel/zorexport.h"
#include "platform/mfc/ddx.h"
#include "platform/mfc/dlgtemplate.h"
#include "platform/mfc/hostdlg.h"
#include "text/DataStore.h"

namespace
{
void RegisterTemplate()
{
    using namespace zmfc::dlg;
    zmfc::DlgTemplate t;
    t.id = IDD_DATASTORE;
    t.caption = L"选择";
    t.cx = 170;
    t.cy = 190;
    // The style has no LBS_SORT, so rows stay in the order added; OnDeleteValue relies on a list
    // box index also being an index into m_lstShown.
    t.items.push_back(listBox(IDC_DATASTORE_LIST, 7, 7, 100, 130, LBS_NOTIFY | WS_VSCROLL | WS_BORDER));
    t.items.push_back(control(IDC_DATASTORE_REMARK, L"STATIC", L"", SS_LEFT, 7, 141, 156, 20));
    t.items.push_back(edit(IDC_DATASTORE_VALUE, 7, 166, 100, 14, ES_AUTOHSCROLL));
    t.items.push_back(pushButton(IDC_DATASTORE_ADD, L"增加＋", 113, 7, 50, 14));
    t.items.push_back(pushButton(IDC_DATASTORE_DELETE, L"删除－", 113, 26, 50, 14));
    t.items.push_back(defPushButton(IDOK, L"确定", 113, 147, 50, 14));
    t.items.push_back(pushButton(IDCANCEL, L"取消", 113, 166, 50, 14));
    zmfc::RegisterDialogTemplate(t);
}
} // namespace

BEGIN_MESSAGE_MAP(CDataStoreDlg, CDialog)
ON_LBN_SELCHANGE(IDC_DATASTORE_LIST, &CDataStoreDlg::OnSelectValue)
ON_BN_CLICKED(IDC_DATASTORE_ADD, &CDataStoreDlg::OnAddValue)
ON_BN_CLICKED(IDC_DATASTORE_DELETE, &CDataStoreDlg::OnDeleteValue)
ON_LBN_DBLCLK(IDC_DATASTORE_LIST, &CDataStoreDlg::OnOK)
END_MESSAGE_MAP()

CDataStoreDlg::CDataStoreDlg(int number, const wchar_t* name, CWnd* pParent)
    : CDialog(IDD_DATASTORE, pParent), m_csName(name ? name : L""), m_nNumber(number)
{
    // The dialog is built from a template made in code, which must be registered under
    // IDD_DATASTORE before DoModal looks for it.
    RegisterTemplate();
}

void CDataStoreDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DATASTORE_LIST, m_lstValues);
    DDX_Text(pDX, IDC_DATASTORE_VALUE, m_csValue);
    DDX_Text(pDX, IDC_DATASTORE_REMARK, m_csRemark);
}

BOOL CDataStoreDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    DbfHandle handle;
    DbfTable* table = OpenDataStore(handle, this);
    // The dialog still opens when the table is missing: the list is empty, and a value can be
    // typed and accepted.
    if (!table)
        return TRUE;
    WalkDataStore(table,
                  [this](const SDataStoreRow& row)
                  {
                      // Both the number and the name must match, since different groups may use
                      // the same list name.
                      if (row.number == m_nNumber && row.name == m_csName)
                      {
                          // One row feeds both lists, so at the start they have equal length and
                          // order.
                          m_lstRows.Append(new CDataStore(row.value, row.remark));
                          m_lstShown.Append(ZorExport::WStrNew(row.value));
                      }
                      return true;
                  });
    RefillList();
    SetWindowText(m_csName);
    handle.Close();
    return TRUE;
}

void CDataStoreDlg::RefillList()
{
    m_lstValues.ResetContent();
    for (int i = 0; i < m_lstShown.Length(); ++i)
        m_lstValues.AddString(m_lstShown[i]);
}

void CDataStoreDlg::OnSelectValue()
{
    UpdateData(TRUE);
    const int sel = m_lstValues.GetCurSel();
    // Copies the selected text into the value field, which OK will return; without a selection the
    // typed value is kept.
    if (sel >= 0)
        m_lstValues.GetText(sel, m_csValue);
    // A value without a row read here has none stored either.
    m_csRemark.Empty();
    // The first row with that value supplies the remark, so of two duplicates the earlier one
    // counts.
    for (int i = 0; i < m_lstRows.Length(); ++i)
        if (m_lstRows[i]->m_csValue == m_csValue)
        {
            m_csRemark = m_lstRows[i]->m_csRemark;
            break;
        }
    UpdateData(FALSE);
}

void CDataStoreDlg::OnAddValue()
{
    UpdateData(TRUE);
    // A value already shown is not stored a second time.
    if (m_lstShown.Index(m_csValue, 1) >= 0)
        return;
    // The value is shown before the table is opened, so it can still be chosen in this dialog if
    // storing is not possible.
    m_lstShown.Append(ZorExport::WStrNew(m_csValue));
    RefillList();
    DbfHandle handle;
    DbfTable* table = OpenDataStore(handle, this);
    if (!table)
        return;
    AppendDataStoreRow(table, m_nNumber, m_csName, m_csValue);
    handle.Close();
    m_lstRows.Append(new CDataStore(m_csValue, L""));
}

void CDataStoreDlg::OnDeleteValue()
{
    UpdateData(TRUE);
    const int sel = m_lstValues.GetCurSel();
    if (sel < 0)
        return;
    // The text is fetched before RefillList, which empties the list box and loses the selection.
    CString text;
    m_lstValues.GetText(sel, text);
    m_lstShown.Remove(sel);
    RefillList();
    DbfHandle handle;
    DbfTable* table = OpenDataStore(handle, this);
    if (!table)
        return;
    const int marked = DeleteDataStoreRow(table, m_nNumber, m_csName, text);
    handle.Close();
    // m_lstRows follows the table: if no row was marked deleted, it keeps its entry.
    if (!marked)
        return;
    // The row the table gave up is the first of that value.
    for (int i = 0; i < m_lstRows.Length(); ++i)
        if (m_lstRows[i]->m_csValue == text)
        {
            m_lstRows.Remove(i);
            break;
        }
}

void CDataStoreDlg::OnOK()
{
    // The base handler reads the controls once more, so m_csValue is what stands in the edit
    // field, even a text that is not in the list.
    CDialog::OnOK();
}

// The answer goes back through acedRetStr or acedRetNil. A first argument that is not a string
// gives nil, as does Cancel.
int LispDataStore()
{
    const resbuf* args = acedGetArgs();
    if (!args || args->restype != RTSTR)
    {
        acedRetNil();
        return RTNORM;
    }
    const CString name = args->resval.rstring;
    int number = 0;
    // The number is optional; when it is absent or not a short integer, group 0 is used.
    if (args->rbnext && args->rbnext->restype == RTSHORT)
        number = args->rbnext->resval.rint;

    CAcModuleResourceOverride resources;
    CDataStoreDlg dlg(number, name, nullptr);
    if (dlg.DoModal() == IDOK)
        acedRetStr(dlg.m_csValue);
    else
        acedRetNil();
    return RTNORM;
}
