// "OpenLayer": the dialog that lists the switched-off layers of the drawing
// and of its external references, with their descriptions from
// "layerdef.dat", and switches the ticked ones on again.
#pragma once

#include "layers/LayerData.h"
#include "platform/kernel/ktypes.h"
#include "platform/mfc/afx.h"
#include "platform/mfc/listctrl.h"

constexpr UINT IDD_OPENLAYER = 9014;
constexpr int IDC_LIST_OWNLAYERS = 6190;
constexpr int IDC_LIST_XREFLAYERS = 6191;
constexpr int IDC_CHECK_OPENALL = 6323;

class COpenLayerDlg : public CDialog
{
public:
    explicit COpenLayerDlg(CWnd* pParent = nullptr);
    ~COpenLayerDlg() override;

    CListCtrl m_lstRefLayers; // switched-off layers of external references
    CListCtrl m_lstOwnLayers; // switched-off layers of the drawing itself
    int m_bOpenAll = 0;       // "打开全部层"
    TDPtrList<CLayerData> m_layerRecords;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnCheckOpenAll();
    DECLARE_MESSAGE_MAP()

private:
    CString Description(const wchar_t* layerName) const;
};

void CmdOpenLayer();

// 1 when the name is, exactly, one of the plan or riser pipe layers whose
// pipe system can be hidden, else 0.
int IsPipeLayer(const wchar_t* layerName);
// For a layer switched on again: shows its pipe system again (pipe layers)
// and makes the invisible entities on it visible.
void ShowPipeSysOfLayer(const wchar_t* layerName, int show);
