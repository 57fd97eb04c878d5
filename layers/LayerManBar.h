// The docking layer bar "璇枢图层管理": one column of thirteen buttons in the
// host's main frame. Nine send layer commands to the current document, four
// toggle the layer groups (layers/LayerGroups.h). "tcgj" makes it on first
// use and then hides and shows it; the module destroys it at unload.
#pragma once

#include "platform/mfc/buttonst.h"
#include "platform/mfc/hostdlg.h"

constexpr UINT IDC_LAYERMANBAR = 1115;
constexpr int IDC_BTN_SHOWARCH = 1128;
constexpr int IDC_BTN_SHOWDISCIPLINE = 1129;
constexpr int IDC_BTN_DEFINELAYER = 1130;
constexpr int IDC_BTN_LOCKARCH = 1126;
constexpr int IDC_BTN_LOCKDISCIPLINE = 1121;
constexpr int IDC_BTN_OPENSELLAYER = 1117;
constexpr int IDC_BTN_CLOSESELLAYER = 1118;
constexpr int IDC_BTN_ERASESELLAYER = 1119;
constexpr int IDC_BTN_OPENLAYER = 1131;
constexpr int IDC_BTN_LOCKSELLAYER = 1132;
constexpr int IDC_BTN_LOCKOTHERLAYERS = 1133;
constexpr int IDC_BTN_UNLOCKSELLAYER = 1134;
constexpr int IDC_BTN_OPENALLLAYER = 1120;

class CLayerManBar : public CAcUiDockControlBar
{
    DECLARE_DYNAMIC(CLayerManBar)
public:
    CLayerManBar() = default;
    ~CLayerManBar() override = default;

    // Makes the thirteen buttons in the bar window; once, right after the
    // window is made.
    void CreateButtons();

    CButtonST m_btnShowArch;        // 1128
    CButtonST m_btnShowDiscipline;  // 1129
    CButtonST m_btnDefineLayer;     // 1130
    CButtonST m_btnLockArch;        // 1126
    CButtonST m_btnLockDiscipline;  // 1121
    CButtonST m_btnOpenSelLayer;    // 1117
    CButtonST m_btnCloseSelLayer;   // 1118
    CButtonST m_btnEraseSelLayer;   // 1119
    CButtonST m_btnOpenLayer;       // 1131
    CButtonST m_btnLockSelLayer;    // 1132
    CButtonST m_btnLockOtherLayers; // 1133
    CButtonST m_btnUnLockSelLayer;  // 1134
    CButtonST m_btnOpenAllLayer;    // 1120
    int m_bArchShown = 1;
    int m_bDisciplineShown = 1;
    int m_bArchLocked = 0;
    int m_bDisciplineLocked = 0;

    // The group buttons (layers/LayerGroups.cpp).
    afx_msg void OnShowArchLayers();
    afx_msg void OnShowDisciplineLayers();
    afx_msg void OnLockArchLayers();
    afx_msg void OnLockDisciplineLayers();
    // The command buttons.
    afx_msg void OnDefineLayer();
    afx_msg void OnOpenSelLayer();
    afx_msg void OnCloseSelLayer();
    afx_msg void OnEraseSelLayer();
    afx_msg void OnOpenLayer();
    afx_msg void OnLockSelLayer();
    afx_msg void OnLockOtherLayers();
    afx_msg void OnUnLockSelLayer();
    afx_msg void OnOpenAllLayer();

protected:
    DECLARE_MESSAGE_MAP()

private:
    // Flips the flag, shows its bitmap on the button and applies the group.
    void ToggleLayerGroup(int& flag, CButtonST& button, int arch, int lock);
};

// The layer bar, null until "tcgj" makes it.
extern CLayerManBar* g_pLayerManBar;

// Loads the named bitmap of the maker's resource library (g_hZorDll), its
// greys mapped to the 3-D colours, and gives it to the button at 16 by 15.
void SetLayerBarBitmap(CButtonST& button, const wchar_t* bitmapName);

// "tcgj": makes the bar docked at the left, or hides and shows it.
void CmdLayerManBar();

// Destroys the bar's window when it still exists, deletes the bar and
// clears the pointer; nothing when there is no bar.
void DestroyLayerManBar();
