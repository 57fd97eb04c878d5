/*
 * Runs a modal dialog that converts a number between the two units of a pair held in g_UnitLib.
 * Choosing a category reloads the library and the list of pairs; choosing a pair copies its units,
 * factors and factor texts into members, and the two buttons calculate from those.
 * UpdateData(TRUE) brings the controls' contents into the members before such a step and
 * UpdateData(FALSE) shows the result after it, so the order of these calls decides which side
 * wins. Negative factors are not multipliers but codes of temperature formulas.
 */
#include "commands/UnitToolDlg.h"

#include "commands/UnitLib.h"

#include "platform/kernel/kglobals.h"
#include "platform/kernel/zorexport.h"
#include "platform/mfc/ddx.h"
#include "platform/mfc/dlgtemplate.h"
#include "platform/mfc/hostdlg.h"
#include "platform/mfc/msgbox.h"
#include "toolkit/DbfTable.h"

#include <cmath>
#include <cstdio>
#include <cwchar>

namespace
{
// The dialog is described in code, with positions and sizes in dialog units. Labels with id -1 are
// fixed text; the two unit labels have ids because DoDataExchange writes to them.
void RegisterTemplate()
{
    using namespace zmfc::dlg;
    zmfc::DlgTemplate t;
    t.id = IDD_UNITTOOL;
    t.caption = L"单位换算工具";
    t.fontName = L"宋体";
    t.pointSize = 9;
    t.cx = 282;
    t.cy = 133;
    t.items.push_back(label(-1, L"换算内容：", 7, 9, 40, 8));
    t.items.push_back(comboBox(IDC_UNIT_CATEGORY, 48, 7, 90, 120, CBS_DROPDOWNLIST | WS_VSCROLL));
    t.items.push_back(listBox(IDC_UNIT_PAIRS, 7, 24, 131, 102, WS_VSCROLL));
    t.items.push_back(label(-1, L"原数据：", 146, 9, 40, 8));
    t.items.push_back(edit(IDC_UNIT_INPUT, 188, 7, 87, 12));
    t.items.push_back(label(-1, L"原单位：", 146, 25, 40, 8));
    t.items.push_back(label(IDC_UNIT_INPUTUNIT, L"", 188, 25, 87, 8));
    t.items.push_back(label(-1, L"换算系数：", 146, 41, 40, 8));
    t.items.push_back(edit(IDC_UNIT_FACTOR, 188, 39, 87, 12, ES_READONLY));
    t.items.push_back(label(-1, L"新数据：", 146, 57, 40, 8));
    t.items.push_back(edit(IDC_UNIT_NEWVALUE, 188, 55, 87, 12, ES_READONLY));
    t.items.push_back(label(-1, L"新单位：", 146, 73, 40, 8));
    t.items.push_back(label(IDC_UNIT_NEWUNIT, L"", 188, 73, 87, 8));
    t.items.push_back(pushButton(IDC_UNIT_CONVERT, L"换算", 146, 112, 40, 14));
    t.items.push_back(pushButton(IDC_UNIT_REVERSE, L"反向换算", 190, 112, 40, 14));
    t.items.push_back(pushButton(IDCANCEL, L"退出", 235, 112, 40, 14));
    zmfc::RegisterDialogTemplate(t);
}

// The formulas the negative codes of a temperature pair name; false for a
// code that names none.
bool Temperature(int code, double v, double& out)
{
    // Codes come in opposite pairs: -1 takes 100 to 212 and -2 takes it back; -7 takes 212 to 80
    // and -8 takes it back. With an unknown code the output is left untouched.
    switch (code)
    {
    case -1:
        out = 1.8 * v + 32;
        return true;
    case -2:
        // The double comes first in the product, so 5 / 9 is not worked out as an integer 0.
        out = (v - 32) * 5 / 9;
        return true;
    case -3:
        out = 0.8 * v;
        return true;
    case -4:
        out = 1.25 * v;
        return true;
    case -5:
        out = v + 273;
        return true;
    case -6:
        out = v - 273;
        return true;
    case -7:
        out = (v - 32) * 4 / 9;
        return true;
    case -8:
        out = 2.25 * v + 32;
        return true;
    default:
        return false;
    }
}
} // namespace

BEGIN_MESSAGE_MAP(CUnitToolDlg, CDialog)
ON_BN_CLICKED(IDC_UNIT_CONVERT, &CUnitToolDlg::OnConvert)
ON_BN_CLICKED(IDC_UNIT_REVERSE, &CUnitToolDlg::OnReverse)
ON_CBN_SELCHANGE(IDC_UNIT_CATEGORY, &CUnitToolDlg::OnCategorySelected)
ON_LBN_SELCHANGE(IDC_UNIT_PAIRS, &CUnitToolDlg::OnPairChanged)
END_MESSAGE_MAP()

CUnitToolDlg::CUnitToolDlg(CWnd* pParent) : CDialog(IDD_UNITTOOL, pParent)
{
    // Registered here so that the template exists before DoModal asks for it by id.
    RegisterTemplate();
}

void CUnitToolDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_UNIT_PAIRS, m_lstPairs);
    DDX_Control(pDX, IDC_UNIT_CATEGORY, m_cmbCategory);
    DDX_Text(pDX, IDC_UNIT_NEWVALUE, m_dNewValue);
    DDX_Text(pDX, IDC_UNIT_INPUT, m_dInputValue);
    DDX_Text(pDX, IDC_UNIT_NEWUNIT, m_csNewUnit);
    DDX_Text(pDX, IDC_UNIT_INPUTUNIT, m_csInputUnit);
    DDX_Text(pDX, IDC_UNIT_FACTOR, m_csFactorText);
}

BOOL CUnitToolDlg::OnInitDialog()
{
    // The base call runs the first data exchange, which binds the list and the combo box; filling
    // them has to wait for it.
    CDialog::OnInitDialog();
    LoadCategories();
    for (int i = 0; i < m_categories.Length(); ++i)
        m_cmbCategory.AddString(m_categories[i]);
    // Selecting from code sends no selection message, so the pair list is filled by hand below.
    // Without categories nothing gets selected and the empty category is asked for.
    m_cmbCategory.SetCurSel(0);
    FillPairList();
    return TRUE;
}

void CUnitToolDlg::OnCancel()
{
    CDialog::OnCancel();
}

int CUnitToolDlg::LoadCategories()
{
    wchar_t path[256] = {0};
    if (!ZorExport::FindFile(L"UnitItem.DBF", path, 256))
    {
        AfxMessageBox(L"对不起，没有找到UnitItem.DBF文件！");
        return 0;
    }
    CString failed;
    failed.Format(L"打开%s失败!", path);
    // Only read: an installed read-only table does as well.
    DbfHandle h;
    h.mode = 1;
    DbfTable* t = h.Open(path);
    if (!t)
    {
        AfxMessageBox(failed);
        return 0;
    }
    if (!t->FieldExists(L"Item"))
    {
        h.Close();
        AfxMessageBox(failed);
        return 0;
    }
    // Rows of one category need not be adjacent: an item is added when it is not yet in the list,
    // and blank ones are passed over.
    for (t->MoveFirst(1); !t->IsEOF(); t->MoveNext(1))
    {
        CString item;
        t->GetFieldValue(L"Item", item);
        if (!item.IsEmpty() && m_categories.Index(item, 1) < 0)
            m_categories.Append(ZorExport::WStrNew(item));
    }
    h.Close();
    return 1;
}

int CUnitToolDlg::FillPairList()
{
    UpdateData(TRUE);
    // Library and list are emptied before the load, so after a failure neither shows pairs of the
    // former category.
    g_UnitLib.Reset();
    m_lstPairs.ResetContent();
    CString category;
    int sel = m_cmbCategory.GetCurSel();
    if (sel >= 0)
        m_cmbCategory.GetLBText(sel, category);
    if (!g_UnitLib.LoadUnitTable(category))
        return 0;
    TWCStringList pairs;
    g_UnitLib.ListUnitPairs(pairs);
    for (int i = 0; i < pairs.Length(); ++i)
        m_lstPairs.AddString(pairs[i]);
    return 1;
}

void CUnitToolDlg::OnCategorySelected()
{
    // Comes before the clearing because it reads the controls into the members; later it would
    // bring the old input back.
    FillPairList();
    m_dInputValue = 0.0;
    m_csInputUnit.Empty();
    m_csFactorText.Empty();
    m_dNewValue = 0.0;
    m_csNewUnit.Empty();
    // The pair chosen before belongs to another category.
    m_dFactor = 0.0;
    m_dReverseFactor = 0.0;
    m_csReverseFactorText.Empty();
    UpdateData(FALSE);
}

int CUnitToolDlg::OnPairSelected()
{
    UpdateData(TRUE);
    int sel = m_lstPairs.GetCurSel();
    if (sel < 0)
        return 0;
    CString text;
    m_lstPairs.GetText(sel, text);
    // In "米(m) <==> 英尺(ft)" the first "<" is at 5 and the first ">" at 8, so the left text is the
    // first 4 characters and the right one starts at 10. Unit texts must therefore hold neither
    // sign.
    const int lt = text.Find(L'<');
    const int gt = text.Find(L'>');
    CString left = lt > 0 ? text.Left(lt - 1) : text;
    CString right = gt >= 0 ? text.Mid(gt + 2) : CString();
    m_csInputUnit = TUnitLib::UnitNameFromText(left);
    m_csNewUnit = TUnitLib::UnitNameFromText(right);
    // The lookup needs the full texts with their explanations; the bare names above are for
    // display.
    g_UnitLib.FindUnitPair(left, right, m_csFactorText, m_csReverseFactorText, m_dFactor, m_dReverseFactor);
    UpdateData(FALSE);
    return 1;
}

void CUnitToolDlg::OnPairChanged()
{
    // This call reads and rewrites the controls, so the values are zeroed after it. With no pair
    // selected they stay.
    if (!OnPairSelected())
        return;
    m_dInputValue = 0.0;
    m_dNewValue = 0.0;
    UpdateData(FALSE);
}

// Works on the members alone; the callers exchange data before and after.
void CUnitToolDlg::Convert()
{
    const double v = m_dInputValue;
    const double f = m_dFactor;
    // Factor -1 with 37 gives 98.6 by formula, while factor 1000 with 5 gives 5000 by
    // multiplication. A code without a formula leaves the former result standing.
    if (f < -0.00001)
    {
        double out = 0.0;
        if (Temperature(static_cast<int>(std::trunc(f)), v, out))
            m_dNewValue = out;
    }
    else
        m_dNewValue = v * f;
    // Rounding goes through the text form: 1.524 becomes "1.52" and is read back as 1.52.
    wchar_t text[64];
    std::swprintf(text, 64, L"%.2f", m_dNewValue);
    m_dNewValue = std::wcstod(text, nullptr);
}

void CUnitToolDlg::OnConvert()
{
    UpdateData(TRUE);
    Convert();
    UpdateData(FALSE);
}

// The typed number stays and is now read in the other unit: with factors 1000 and 0.001, 50 gives
// 50000 one way and 0.05 after the swap. Units, texts and factors must be swapped together; a
// second press swaps them back.
void CUnitToolDlg::OnReverse()
{
    UpdateData(TRUE);
    std::swap(m_csNewUnit, m_csInputUnit);
    std::swap(m_csFactorText, m_csReverseFactorText);
    std::swap(m_dFactor, m_dReverseFactor);
    Convert();
    UpdateData(FALSE);
}

void CmdUnitConversion()
{
    // Must outlive the dialog: resources are looked up in this module while it exists.
    CAcModuleResourceOverride resources;
    CUnitToolDlg dlg(nullptr);
    dlg.DoModal();
}
