// The editor of the pipe library's paged multi-row text: a rich edit box
// formatted by the text's run codes under the formatting toolbar, the page
// settings, a text style, find and replace, and picks of lengths in the
// drawing. The edit method of the entity and "fywz" show it modally and
// write its result into an entity; its "保存" button writes at once.
#pragma once

#include "platform/host/geometry.h"
#include "platform/host/objectid.h"
#include "platform/kernel/ktypes.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/ddx.h"
#include "platform/mfc/richedit.h"
#include "platform/mfc/toolbar.h"
#include "text/CharToolbarDlg.h"
#include "text/RunCodes.h"
#include "toolkit/controls/CColorButton.h"

#include <memory>

class TDbMTextNew;

constexpr UINT IDD_MUTIROWTEXT = 1010;
constexpr int IDC_MTEXT_NOTE = 1022;
constexpr int IDC_MTEXT_BOX = 1023;
constexpr int IDC_MTEXT_LINESPACE = 1024;
constexpr int IDC_MTEXT_PAGEWIDTH = 1025;
constexpr int IDC_MTEXT_PICKWIDTH = 1026;
constexpr int IDC_MTEXT_PICKHEIGHT = 1027;
constexpr int IDC_MTEXT_ALIGN = 1050;
constexpr int IDC_MTEXT_STYLE = 1051;
constexpr int IDC_MTEXT_HEIGHT = 1052;
constexpr int IDC_MTEXT_ROTATION = 1053;
constexpr int IDC_MTEXT_FIND = 1077;
constexpr int IDC_MTEXT_PAGEHEIGHT = 5028;
constexpr int IDC_MTEXT_PICKPAGEHEIGHT = 5033;
constexpr int IDC_MTEXT_PICKPAGEDIST = 5034;
constexpr int IDC_MTEXT_LAYOUT = 5035;
constexpr int IDC_MTEXT_PAGEDIST = 5036;
constexpr int IDC_MTEXT_ALIGNMARK = 5038;
constexpr int IDC_MTEXT_COLOR = 5039;
constexpr int IDC_MTEXT_FINDNEXT = 5047;
constexpr int IDC_MTEXT_REPLACE = 5049;
constexpr int IDC_MTEXT_REPLACEWITH = 5050;

// What the editor remembers between uses: line spacing factor, page width,
// the last text written into a paged text, page height, page spacing and
// rotation in degrees.
extern TWCString g_MutiRowTextMemory[6];
enum
{
    kMemLineSpace = 0,
    kMemPageWidth = 1,
    kMemLastText = 2,
    kMemPageHeight = 3,
    kMemPageDist = 4,
    kMemRotation = 5,
};

// The kernel's paragraph alignment of an alignment index (左, 右, 中心,
// 两端), -1 for an index outside them.
int MTextAlignmentCode(int index);

class CMutiRowTextDlg : public CCharToolbarDlg
{
    DECLARE_DYNAMIC(CMutiRowTextDlg)
public:
    // mode 1 edits an existing text, 0 makes a new one.
    CMutiRowTextDlg(int mode, CWnd* pParent);
    ~CMutiRowTextDlg() override;

    // The remembered alignment and layout indexes.
    static int s_nAlignIndex;
    static int s_nLayoutIndex;

    // Fills the dialog and the remembered values from a text open for read.
    virtual void LoadFromEntity(TDbMTextNew* text);
    // Writes the dialog into a text open for write; nothing when the
    // drawing lacks the dialog's style.
    virtual void SaveToEntity(TDbMTextNew* text);
    void SetCursorPoint(const AcGePoint3d& pt) { m_ptCursor = pt; }
    void SetEntity(AcDbObjectId id) { m_idEntity = id; }

    // Run codes of the box (the text with codes in m_csText, the box
    // formatted from it).
    void ParseRunCodes(CString& text);
    void LoadMTextToRichEdit();
    void SaveRichEditToMText();

    CButton m_btnOK;
    CButton m_btnCancel;
    CRichEditCtrl m_edtText;
    CComboBox m_cmbStyle;
    CComboBox m_cmbAlign;
    CComboBox m_cmbLayout;
    CString m_csHeight;
    CString m_csPageWidth;
    CString m_csPageHeight;
    CString m_csPageDist;
    CString m_csLineSpace;
    int m_nLayout = 0;
    TWCStringList m_lstStyleNames;
    CString m_csStyleName;
    int m_nOpenWidth = 0;
    int m_nOpenHeight = 0;
    int m_bInit = 0;
    int m_nMode = 0;
    int m_nCreateWidth = 495;
    int m_nCreateHeight = 224;
    AcGePoint3d m_ptCursor{0, 0, 0};
    AcDbObjectId m_idEntity;
    std::unique_ptr<CDataExchange> m_pDX;
    CString m_csFind;
    CString m_csReplace;
    int m_nSearchPos = 0;
    int m_nWrapLimit = 0;
    bool m_bWrapped = false;
    int m_nFound = 0;
    int m_nReplaced = 0;
    CColorButton m_btnColor;
    int m_nCurColor = 255;
    double m_dCurHeight = kRunDefaultHeight;
    SRunAttributes m_attrs;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void ApplyFormatCode(UINT nID) override;

    afx_msg void OnPickPageWidth();
    afx_msg void OnPickPageHeight();
    afx_msg void OnPickPageDist();
    afx_msg void OnPickHeight();
    afx_msg void OnApplyHeight();
    afx_msg void OnAlignMark();
    afx_msg void OnChooseColor();
    afx_msg void OnFind();
    afx_msg void OnReplace();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnMenuCommand(UINT nID);
    DECLARE_MESSAGE_MAP()

private:
    // Asks for a length in the drawing (Esc asks again, Enter keeps the
    // field's value) and puts it into that field's control alone.
    void PickLength(const wchar_t* prompt, CString& field, int id);
    // The size of the height field on the range.
    void SetRangeHeight(long start, long end);
    // Takes the choices of the lists into the dialog and the remembered
    // values, as OK and Save do.
    void TakeChoices();
    void Save();
    void ShowFormatAt();
    void Report();
    int TextIndexOfPos(long pos) const;

    CToolTipCtrl m_tip;
    // The colour index last chosen in the colour dialog.
    int m_nChosenColor = 255;
};

// Edit method of TDbMTextNew: 5100 when the text was rewritten, 5000 when
// the editor was cancelled, -5001 when the id is no paged text or the text
// cannot be opened for write.
int EditMTextNew(AcDbObjectId id);

// "fywz": a new paged text through the editor, placed at a picked
// upper-left corner.
void CmdPagedText();
