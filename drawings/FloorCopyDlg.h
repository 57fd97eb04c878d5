// "lcfz": copies a selection from the floor frame that holds it to other
// floors, picked in the drawing or chosen by name in a modeless list beside
// the prompt.
#pragma once

#include "platform/kernel/ktypes.h"
#include "platform/mfc/afx.h"
#include "platform/mfc/controls.h"
#include "platform/utility/modelessdlg.h"

constexpr UINT IDD_FLOORCOPY = 9094;
constexpr int IDC_FLOORCOPY_LIST = 2066;

class CFloorCopyDlg : public CModelessDialog
{
public:
    explicit CFloorCopyDlg(CWnd* pParent = nullptr);

    CListBox m_list;
    TWCStringList m_floorNames; // filled before the window is made, in frame order
    TDPtrList<int> m_selected;  // the chosen rows, filled by OK
    CString m_strCurName;
    int m_nCurSel = -1; // -1 until OK is pressed

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnClose();
    afx_msg void OnDblclkList();

    DECLARE_MESSAGE_MAP()
};

void CmdCopyToFloors();
