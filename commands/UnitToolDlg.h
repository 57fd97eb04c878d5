// "dwhs": the unit conversion tool. A category, a pair of its units, a
// value in the first unit and its value in the second, rounded to two
// decimals; a button turns the direction round.
#pragma once

#include "platform/kernel/ktypes.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"

constexpr UINT IDD_UNITTOOL = 102;
constexpr int IDC_UNIT_CATEGORY = 248;
constexpr int IDC_UNIT_PAIRS = 6213;
constexpr int IDC_UNIT_INPUT = 251;
constexpr int IDC_UNIT_INPUTUNIT = 256;
constexpr int IDC_UNIT_FACTOR = 253;
constexpr int IDC_UNIT_NEWVALUE = 252;
constexpr int IDC_UNIT_NEWUNIT = 257;
constexpr int IDC_UNIT_CONVERT = 258;
constexpr int IDC_UNIT_REVERSE = 254;

class CUnitToolDlg : public CDialog
{
public:
    explicit CUnitToolDlg(CWnd* pParent = nullptr);

    // The categories of "UnitItem.DBF" in the order they first appear: 1
    // read, 0 after a message box.
    int LoadCategories();
    // The pairs of the category shown: 1, or 0 when the library cannot load.
    int FillPairList();
    // The selected pair's units and factors: 1, or 0 with none selected.
    int OnPairSelected();
    // The new value from the input value and the factor.
    void Convert();

    CListBox m_lstPairs;
    CComboBox m_cmbCategory;
    double m_dNewValue = 0.0;
    double m_dInputValue = 0.0;
    CString m_csNewUnit;
    CString m_csInputUnit;
    CString m_csFactorText;
    TWCStringList m_categories;
    // Both 0 until a pair is chosen, and again after a category change, so
    // that a convert without a pair gives 0.
    double m_dFactor = 0.0;
    CString m_csReverseFactorText;
    double m_dReverseFactor = 0.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    afx_msg void OnConvert();
    afx_msg void OnReverse();
    afx_msg void OnCategorySelected();
    afx_msg void OnPairChanged();

    DECLARE_MESSAGE_MAP()
};

void CmdUnitConversion();
