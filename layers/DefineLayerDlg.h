// The dialog of "DefineLayer": the office's architecture layers and its
// layers of the current product, each list with an edit field, add and
// delete buttons and a button that takes a name from a picked entity.
// Every change goes to "userlayer.dbf" at once.
#pragma once

#include "platform/mfc/afx.h"
#include "platform/mfc/listctrl.h"
#include "toolkit/DbfTable.h"

constexpr UINT IDD_DEFINELAYER = 9091;
constexpr int IDC_LIST_ARCHLAYERS = 2049;
constexpr int IDC_LIST_PRODUCTLAYERS = 2050;
constexpr int IDC_EDIT_ARCHLAYER = 2046;
constexpr int IDC_EDIT_PRODUCTLAYER = 2047;
constexpr int IDC_BTN_ADDARCH = 6019;
constexpr int IDC_BTN_ADDPRODUCT = 6020;
constexpr int IDC_BTN_DELARCH = 6237;
constexpr int IDC_BTN_DELPRODUCT = 6238;
constexpr int IDC_BTN_PICKARCH = 2001;
constexpr int IDC_BTN_PICKPRODUCT = 2002;

class CLayerDefineDlg : public CDialog
{
public:
    explicit CLayerDefineDlg(CWnd* pParent = nullptr);
    ~CLayerDefineDlg() override;

    CListCtrl m_lstProductLayers; // 2050
    CListCtrl m_lstArchLayers;    // 2049
    CString m_csArchLayer;        // 2046
    CString m_csProductLayer;     // 2047

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnAddArch();
    afx_msg void OnAddProduct();
    afx_msg void OnDeleteArch();
    afx_msg void OnDeleteProduct();
    afx_msg void OnPickArch();
    afx_msg void OnPickProduct();
    DECLARE_MESSAGE_MAP()

private:
    void FillLists();
    void AddLayer(CListCtrl& list, const CString& name, int product);
    void DeleteLayer(CListCtrl& list, int product);
    // userlayer.dbf open, or null after saying why it is not.
    DbfTable* OpenTableOrSay(DbfHandle& handle);
    void PickLayer(int editId, CString& name);
};
