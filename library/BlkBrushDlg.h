// "tks", the block brush: like a format brush for block references. The
// draughtsman selects the references to change, ticks in a small modeless
// bar what to take over, and picks a reference block whose scale,
// rotation, colour, layer and, when ticked, block with copies of its
// attributes the selected references then take.
#pragma once

#include "platform/mfc/afx.h"
#include "platform/utility/modelessdlg.h"

constexpr UINT IDD_BLKBRUSH = 9090;
constexpr int IDC_BLKBRUSH_NAME = 2044;
constexpr int IDC_BLKBRUSH_LAYER = 2029;
constexpr int IDC_BLKBRUSH_COLOR = 2030;
constexpr int IDC_BLKBRUSH_ANGLE = 2046;
constexpr int IDC_BLKBRUSH_SCALE = 2045;

// The option bar: which properties the brush takes over (0 or 1 each).
class CBlkBrushDlg : public CModelessDialog
{
    DECLARE_DYNAMIC(CBlkBrushDlg)
public:
    explicit CBlkBrushDlg(CWnd* pParent = nullptr);
    ~CBlkBrushDlg() override;

    int m_bBlockName = 0;
    int m_bLayer = 0;
    int m_bColor = 0;
    int m_bAngle = 1;
    int m_bScale = 1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    DECLARE_MESSAGE_MAP()
};

// "tks".
void CmdBlockBrush();
