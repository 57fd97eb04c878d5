// The dialog of "tyzg2" for a selection of mixed kinds: which kinds get
// the height, the height, and whether only one layer's texts change.
#pragma once

#include "platform/mfc/dialog.h"

constexpr UINT IDD_TEXTHEIGHT = 9013;
constexpr int IDC_TEXTHEIGHT_HOST = 2014;
constexpr int IDC_TEXTHEIGHT_LABELS = 6020;
constexpr int IDC_TEXTHEIGHT_ONELAYER = 2017;
constexpr int IDC_TEXTHEIGHT_OWN = 2015;
constexpr int IDC_TEXTHEIGHT_HEIGHT = 2005;

class CTextHeightDlg : public CDialog
{
    DECLARE_DYNAMIC(CTextHeightDlg)
public:
    explicit CTextHeightDlg(CWnd* pParent = nullptr);

    int m_bHostTexts = 0;
    int m_bLabels = 0;
    int m_bOneLayer = 0;
    int m_bOwnTexts = 0;
    double m_dHeight = 3.5;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
