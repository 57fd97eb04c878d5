// A dialog with the formatting toolbar at its top. Its buttons put the
// paged text's codes into the dialog's edit box (sub- and superscript,
// circled, degree, plus-minus, diameter, percent, the four bar grades),
// underline the selection, insert a character from the picker, or take the
// text under a pick in the drawing.
#pragma once

#include "platform/mfc/afx.h"
#include "platform/mfc/toolbar.h"
#include "platform/utility/modelessdlg.h"

// The toolbar's commands.
constexpr UINT ID_CHAR_SPECIAL = 32771;
constexpr UINT ID_CHAR_SUBSCRIPT = 32772;
constexpr UINT ID_CHAR_SUPERSCRIPT = 32773;
constexpr UINT ID_CHAR_CIRCLED = 32774;
constexpr UINT ID_CHAR_DEGREE = 32775;
constexpr UINT ID_CHAR_PLUSMINUS = 32776;
constexpr UINT ID_CHAR_DIAMETER = 32777;
constexpr UINT ID_CHAR_PERCENT = 32778;
constexpr UINT ID_CHAR_STEEL1 = 32779;
constexpr UINT ID_CHAR_STEEL2 = 32780;
constexpr UINT ID_CHAR_STEEL3 = 32781;
constexpr UINT ID_CHAR_SAVE = 32782;
constexpr UINT ID_CHAR_STEEL4 = 32783;
constexpr UINT ID_CHAR_PICKTEXT = 32784;
constexpr UINT ID_CHAR_UNDERLINE = 32791;

class CCharToolbarDlg : public CModelessDialog
{
    DECLARE_DYNAMIC(CCharToolbarDlg)
public:
    CCharToolbarDlg(UINT idd, CWnd* pParent);
    ~CCharToolbarDlg() override;

    CString m_csText;
    CToolBar m_wndToolBar;
    // The window that receives the codes: an edit control, a rich edit box
    // or an editable combo box, set by the derived class.
    CWnd* m_pEdit = nullptr;
    // 1 while a pick in the drawing was asked of the command beside which
    // the dialog stands, else -1.
    int m_nRequest = -1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    virtual void ApplyFormatCode(UINT nID);
    afx_msg BOOL OnToolTipText(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    // The edit box's selection, in its own positions.
    void GetEditSel(long& start, long& end) const;
    void SetEditSel(long start, long end);
    void ReplaceEditSel(const wchar_t* text);
    // Picks a text in the drawing and puts the piece under the pick in
    // place of the selection: whether one was put.
    bool PickScreenText(CString& picked);

private:
    afx_msg void OnFormatCommand(UINT nID);
    void ToggleUnderline();
    bool IsCombo() const;
};
