// "tcys": the standard layer colours of "layerdef.dat" in a table; a
// double-click picks a row's colour, OK writes the file and recolours the
// drawing's layers of the table.
#pragma once

#include "layers/LayerData.h"
#include "platform/mfc/afx.h"
#include "toolkit/controls/CIconButton.h"

constexpr UINT IDD_LAYERCOLOR = 9012;
constexpr int IDC_LAYERCOLOR_LIST = 6190;
constexpr int IDC_LAYERCOLOR_SWATCH = 6172;
constexpr int IDC_LAYERCOLOR_HELP = 6280;
constexpr int IDI_LAYERCOLOR_HELP = 6131;

// The row last selected in the table, kept while the module stays loaded.
extern int g_nLayerColorLastRow;

class CLayerDlg : public CDialog
{
public:
    explicit CLayerDlg(CWnd* pParent = nullptr);
    ~CLayerDlg() override;

    CIconButton m_btnHelp;
    CListCtrl m_listLayer;
    TDPtrList<CLayerData> m_lstLayer;
    int m_nCurColor = 0;

    // The colour's text in the table: the name of the seven standard
    // colours, empty for 0, the number otherwise.
    static CString ColorText(int color);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnDblclkLayerList(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnItemchangedLayerList(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void FillList();
    void SelectRow(int row);
    void DrawColor();

    TLayerDefFile m_file;
    LayerDefRead m_readState = LayerDefRead::kNotFound;
};

// Command "tcys".
void CmdLayerColor();
