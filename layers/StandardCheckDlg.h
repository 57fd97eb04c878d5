// "bzjc": the drawing standard check, a modeless dialog beside the drawing.
// It sorts the layers that carry entities into standard and non-standard
// by the layer names of "layerdef.dat", shows the non-standard share in a
// chart, can switch the standard layers off so that only the non-standard
// entities stay visible, and lists the font files of the text styles the
// drawing's texts use.
#pragma once

#include "platform/host/objectid.h"
#include "platform/mfc/afx.h"
#include "platform/mfc/controls.h"
#include "platform/utility/modelessdlg.h"
#include "toolkit/controls/CLUSizeDescrWnd.h"

#include <vector>

constexpr UINT IDD_STANDARDCHECK = 2226;
constexpr int IDC_STDCHECK_CHART = 2827;
constexpr int IDC_STDCHECK_BIGFONTS = 2519;
constexpr int IDC_STDCHECK_FONTS = 2828;
constexpr int IDC_STDCHECK_CHECKLAYERS = 1958;
constexpr int IDC_STDCHECK_NONSTANDARD = 1031;
constexpr int IDC_STDCHECK_CHECKFONTS = 1033;

class CStandardCheckDlg : public CModelessDialog
{
    DECLARE_DYNAMIC(CStandardCheckDlg)
public:
    explicit CStandardCheckDlg(CWnd* pParent = nullptr);
    ~CStandardCheckDlg() override;

    // Reads the standard: the fixed layers "0", "Defpoints" and "ASHADE",
    // then every line of "layerdef.dat" with at least three fields. 1 when
    // the standard holds a name.
    int LoadLayerStandard();
    // "检查图层": the layers in use, standard and non-standard, and the
    // chart's share.
    void RunStandardCheck();
    // Off flag 1: switches off the standard layers in use that are on, and
    // remembers them. Off flag 0: switches on again exactly the layers this
    // dialog switched off, in whichever drawing they are, and forgets them.
    void SwitchStandardLayers(int off);
    // "检查字体": the font files and big-font files of the texts' styles.
    void ShowFontLists();

    // 1 when the layer name passes the standard: the name "0" only as the
    // whole name, every other standard name anywhere inside it, without
    // regard to case.
    int IsStandardLayer(const wchar_t* layerName) const;

    CLUSizeDescrWnd m_wndChart;
    CListBox m_lstChnFonts;  // 2519: big-font files
    CListBox m_lstAcadFonts; // 2828: font files
    std::vector<CString> m_aStdNames;
    std::vector<CString> m_aStdDescs;
    std::vector<int> m_aStdColors;
    std::vector<CString> m_aStdLayersInUse;
    std::vector<CString> m_aNonStdLayersInUse;
    std::vector<AcDbObjectId> m_aEntityIds;
    // The layer records this dialog switched from on to off; closing
    // switches on only these, so that a layer the user had off stays off.
    std::vector<AcDbObjectId> m_aSwitchedOff;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    // Esc ends the window as closing does, so the layers come back on.
    void OnCancel() override;
    virtual void OnClose();
    afx_msg void OnNonStandardLayers();

    DECLARE_MESSAGE_MAP()

private:
    void CloseCheck();
};

void CmdStandardCheck();

// The font file and the big-font file of a text style, each without its
// extension. 0 for a style that uses a TrueType font or for an id that is
// no text style, else 1.
int GetStyleFontNames(AcDbObjectId styleId, CString& bigFont, CString& font);
