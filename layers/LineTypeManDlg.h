// The manager of the drawing's text line types ("xxgl"): line types named
// "LU_..." made of a dash and a gap holding a short text, created, changed
// and deleted in the drawing with a live preview of the pattern.
#pragma once

#include "platform/mfc/dialog.h"
#include "platform/mfc/listctrl.h"
#include "platform/utility/gspreview.h"

class TPickEntSet;

// Resource ids of the dialog.
enum : UINT
{
    IDD_LINETYPE_MAN = 9084,
};
enum : int
{
    IDC_LTMAN_LIST = 1436,
    IDC_LTMAN_TEXT = 1234,
    IDC_LTMAN_LENGTH = 1379,
    IDC_LTMAN_MARGIN = 1038,
    IDC_LTMAN_GAP = 1039,
    IDC_LTMAN_VERTICAL = 1040,
    IDC_LTMAN_MODIFY = 1210,
    IDC_LTMAN_DELETE = 6237,
    IDC_LTMAN_PREVIEW = 2088,
};

// Registers (or refreshes) the dialog's template; the dialog does it itself
// before it is shown.
void RegisterLineTypeManDlgTemplate();

class CLineTypeManDlg : public CDialog
{
public:
    CLineTypeManDlg();
    ~CLineTypeManDlg() override;

    BOOL DestroyWindow() override;

    CListCtrl m_lstLineType;
    CString m_csText;
    double m_dLength;
    double m_dMargin;
    double m_dGap;
    double m_dVertical;
    CGsPreviewCtrl m_preview;

    // The drawing's line type the preview draws with: "TempLineType", or
    // that name with a number when the drawing has a line type so named.
    const CString& PreviewLineTypeName() const { return m_csPreviewName; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // "创建": makes a new text line type; the dialog stays open.
    void OnOK() override;

    afx_msg void OnItemchangedList(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnModify();
    afx_msg void OnDelete();
    afx_msg void OnChangeEdits();

    DECLARE_MESSAGE_MAP()

private:
    void FillList();
    // Selects the row as selected and focused and makes it the selection
    // mark.
    void SelectRow(int row);
    void UpdatePreview();
    // The edits as the preview reads them on every keystroke: a number
    // field that does not read as a number yet (a lone "-", an emptied
    // field) keeps its last value. The framework's check, with its message
    // box, waits for the buttons: on a keystroke its box would select the
    // field's text and the next keystroke replace it, losing a typed sign.
    void ReadEditsForPreview();
    // Erases the preview line type when nothing refers to it; once.
    void ErasePreviewLineType();

    CString m_csPreviewName;
    bool m_bPreviewMade = false;
    // Set while the controls and members are exchanged: the edits' change
    // notifications then come from the exchange, not from the person.
    bool m_bExchanging = false;
};

// "xxgl": the manager, modal under a lock of the document; afterwards the
// entities drawn with a text line type, directly or by layer, are
// regenerated.
void CmdLineTypeMan();
// Appends to `entities` every entity of the drawing drawn with a text line
// type ("LU_" in its name), its own or its layer's: what "xxgl" regenerates.
void CollectTextLineTypeEntities(TPickEntSet& entities);
// AutoLISP "ITypeLibCmd": runs "xxgl"; sets no AutoLISP result.
int LispTypeLibCmd();
