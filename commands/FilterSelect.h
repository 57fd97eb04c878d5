// "glxz": selects the drawing objects that resemble one or more reference
// objects (type, layer, colour, line type and, on request, the block name,
// the text or the HVAC product's data), with a modeless option window
// beside the prompts; the options last as long as the module.
#pragma once

#include "platform/kernel/entset.h"
#include "platform/kernel/ktypes.h"
#include "platform/mfc/afx.h"
#include "platform/mfc/controls.h"
#include "platform/utility/modelessdlg.h"

constexpr UINT IDD_LUSELECTFILTER = 9085;
constexpr int IDC_FILTER_TYPE = 2028;
constexpr int IDC_FILTER_LAYER = 2029;
constexpr int IDC_FILTER_COLOR = 2030;
constexpr int IDC_FILTER_LINETYPE = 2031;
constexpr int IDC_FILTER_ADVANCED = 2032;
constexpr int IDC_FILTER_INCLUDE = 2035;
constexpr int IDC_FILTER_EXCLUDE = 2036;
constexpr int IDC_FILTER_EQUIPNAME = 2078;
constexpr int IDC_FILTER_EQUIPMODEL = 2079;
constexpr int IDC_FILTER_MAKER = 2080;
constexpr int IDC_FILTER_STYLE = 2081;
constexpr int IDC_FILTER_DUCTSECTION = 2082;
constexpr int IDC_FILTER_PIPEDN = 2083;
constexpr int IDC_FILTER_TEXTHEIGHT = 2084;
constexpr int IDC_FILTER_TEXTSTYLE = 2085;
constexpr int IDC_FILTER_HVACLINE = 2086;
constexpr int IDC_FILTER_OPTIONS = 2087;

// How much lower the window and its option group are without the HVAC row.
constexpr int kFilterHvacRowHeight = 46;

// The filter options, set the moment a box is clicked and read by the
// filtering; never saved.
struct SFilterSelectOptions
{
    int nType = 1;
    int nLayer = 1;
    int nColor = 0;
    int nLineType = 0;
    int nAdvanced = 0;
    int nEquipName = 0;
    int nEquipModel = 0;
    int nMaker = 0;
    int nStyle = 0;
    int nDuctSection = 0;
    int nPipeDN = 0;
    int nTextHeight = 0;
    int nTextStyle = 0;
    // 0 selects the matches, 1 everything else of the region.
    int nMode = 0;
};
extern SFilterSelectOptions g_filterSelectOptions;

class CLuSelectFilterDlg : public CModelessDialog
{
    DECLARE_DYNAMIC(CLuSelectFilterDlg)
public:
    explicit CLuSelectFilterDlg(CWnd* pParent = nullptr);
    ~CLuSelectFilterDlg() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnFlagClicked();
    afx_msg void OnAdvancedClicked();
    afx_msg void OnModeClicked(UINT nID);
    afx_msg void OnClose();

    DECLARE_MESSAGE_MAP()

private:
    // Shows or hides the HVAC row and sets the heights to match.
    void ApplyLayout(bool bShowHvacRow);

    CRect m_rcWindow;
    CRect m_rcOptions;
    CStatic m_stOptions;
    CStatic m_stHvacLine;
    CButton m_btnAdvanced;
    CButton m_btnHvac[8];
};

// The criteria of one reference under the current options; the two flags
// are set to 1 when the colour (line-type) option is on and the reference
// has none of its own, and left alone otherwise.
void BuildFilterCriteria(TEntitySet ref, TRBList& criteria, int& bColorByLayer, int& bLineTypeByLayer);

void CmdFilterSelect();
