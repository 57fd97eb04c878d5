// "zywz": professional phrases inserted as the kernel's texts. The modeless
// dialog beside the drawing holds the phrase library (group 5 of
// "DataStore.dbf", by category) and the text's alignment, height and style;
// the command line meanwhile drags the phrase and places one text a click.
// Two buttons switch the command to replacing the text of picked texts by
// the phrase, or to taking phrase, height and style from a picked text.
#pragma once

#include "platform/kernel/ktypes.h"
#include "platform/mfc/afx.h"
#include "platform/mfc/controls.h"
#include "platform/utility/modelessdlg.h"

constexpr UINT IDD_INSTEXT = 6095;
constexpr int IDC_INSTEXT_CATEGORIES = 6015;
constexpr int IDC_INSTEXT_PHRASES = 6213;
constexpr int IDC_INSTEXT_PHRASE = 6007;
constexpr int IDC_INSTEXT_ALIGN = 6012;
constexpr int IDC_INSTEXT_HEIGHT = 6013;
constexpr int IDC_INSTEXT_STYLE = 6014;
constexpr int IDC_INSTEXT_ADD = 6019;
constexpr int IDC_INSTEXT_DELETE = 6237;
constexpr int IDC_INSTEXT_REPLACE = 6020;
constexpr int IDC_INSTEXT_PICK = 6238;

// The phrase group of the library.
constexpr int kPhraseGroup = 5;

class CInsTextDlg : public CModelessDialog
{
    DECLARE_DYNAMIC(CInsTextDlg)
public:
    enum Mode
    {
        kInsert = 0,
        kReplace = 1,
        kPick = 2,
    };

    explicit CInsTextDlg(CWnd* pParent = nullptr);
    ~CInsTextDlg() override;

    // The kernel's alignment code of the alignment choice (1 to 9).
    int GetAlignmentCode() const { return m_nAlignIndex + 1; }
    // Selects the style box entry of that name (exactly), which makes it the
    // style; false, and nothing changed, when the box has no such entry.
    bool SelectStyle(const wchar_t* name);

    CEdit m_edtPhrase;
    CComboBox m_cmbStyle;
    CComboBox m_cmbHeight;
    CListBox m_lstPhrases;
    CListBox m_lstCategories;
    CString m_csSelPhrase;
    int m_nAlignIndex = 6; // "左下(BL)"
    CString m_csHeight;
    int m_nStyleIndex = 0;
    TWCStringList m_lstPhraseTexts;
    TWCStringList m_lstCategoryNames;
    CString m_csStyleName;
    int m_nMode = kInsert;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    BOOL OnInitDialog() override;
    afx_msg void OnSelectCategory();
    afx_msg void OnSelectPhrase();
    afx_msg void OnClose();
    void OnCancel() override;
    afx_msg void OnSelectStyle();
    afx_msg void OnAddPhrase();
    afx_msg void OnDeletePhrase();
    afx_msg void OnReplaceMode();
    afx_msg void OnPickMode();

    DECLARE_MESSAGE_MAP()

private:
    void RefreshPhrases();
    void FillPhraseBox();
    // Switches to the mode unless the other mode is on, and wakes the drag.
    void EnterMode(int mode, int other);
};

void CmdInsertPhraseText();
