// "IDataStore": the draughtsman picks one value of a named list of the
// phrase library, adding and deleting values of that list on the way.
#pragma once

#include "platform/kernel/ktypes.h"
#include "platform/mfc/afx.h"
#include "platform/mfc/controls.h"

constexpr UINT IDD_DATASTORE = 9088;
constexpr int IDC_DATASTORE_LIST = 6196;
constexpr int IDC_DATASTORE_VALUE = 6007;
constexpr int IDC_DATASTORE_REMARK = 6197;
constexpr int IDC_DATASTORE_ADD = 6194;
constexpr int IDC_DATASTORE_DELETE = 6195;

// One value of the list as the picker holds it.
class CDataStore
{
public:
    CDataStore(const wchar_t* value, const wchar_t* remark) : m_csValue(value), m_csRemark(remark) {}

    CString m_csValue;
    CString m_csRemark;
};

class CDataStoreDlg : public CDialog
{
public:
    CDataStoreDlg(int number, const wchar_t* name, CWnd* pParent = nullptr);

    CListBox m_lstValues;
    CString m_csValue;  // the chosen value: the result
    CString m_csRemark; // the remark of the value chosen in the list
    CString m_csName;
    int m_nNumber = 0;
    // The rows of the list as the table holds them, remarks included; kept
    // in step with what add and delete store, so that a selection shows the
    // remark the table has for it.
    TDPtrList<CDataStore> m_lstRows;
    TWCStringList m_lstShown; // the values in the list box, in its order

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnSelectValue();
    afx_msg void OnAddValue();
    afx_msg void OnDeleteValue();

    DECLARE_MESSAGE_MAP()

private:
    void RefillList();
};

// AutoLISP "IDataStore" (name [number]): the value chosen, or nil.
int LispDataStore();
