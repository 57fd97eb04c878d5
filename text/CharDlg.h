// The special-character picker: six sets of GB2312 symbols in a grid of ten
// columns; a click marks a character, OK or a double-click returns it. The
// picker opens on the set used last.
#pragma once

#include "platform/mfc/afx.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/gdi.h"

#include <string>
#include <vector>

constexpr UINT IDD_CHARDLG = 201;
constexpr int IDC_CHARDLG_SETS = 2002;
constexpr int IDC_CHARDLG_GRID = 203;

// The characters of a set (0 to 5), each from its two-byte GB2312 code.
const std::vector<std::wstring>& CharSetCharacters(int set);

class CCharDlg : public CDialog
{
public:
    explicit CCharDlg(CWnd* pParent = nullptr);

    // The set the next picker opens on.
    static int s_nLastSet;

    CComboBox m_cmbSets;
    CString m_csChar;
    CPen m_pen;
    CPoint m_ptMarked{-1, -1};
    int m_nGridWidth = 0;
    int m_nGridHeight = 0;
    int m_nCellWidth = 0;
    int m_nCellHeight = 0;
    int m_nCount = 48;
    int m_nSet = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnSelectSet();
    afx_msg void OnPaint();
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void ShowSet(int set);
    void PaintGrid();
    // The cell under a dialog point: false outside the grid; the chosen
    // character follows the cell (empty past the set's end).
    bool HitTest(CPoint point, CPoint& cell);
    void DrawFrame(CDC& dc, CPoint cell, bool remove);
    void Line(CDC& dc, int width, COLORREF colour, const std::vector<POINT>& points);
};
