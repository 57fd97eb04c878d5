// CDialog: modal (DoModal) and modeless (Create) dialogs built from the
// registered templates (platform/mfc/dlgtemplate.h).
//
// DoModal builds the window and its controls, runs OnInitDialog, records the
// dialog as shown, then hands it to the next scripted handler for it
// (platform/mfc/driver.h), else to the script's next line when that is a
// dialog line for it. A dialog the script leaves open, or one with no
// handler, is cancelled as if the person pressed Esc, and recorded.
// Create shows a modeless dialog and keeps it; its scripted steps run when
// the session pumps between prompts (zmfc::pumpModeless). Opening and
// closing are recorded as "show" lines too.
#pragma once

#include "platform/mfc/wnd.h"

class CDialog : public CWnd
{
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    virtual INT_PTR DoModal();
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void OnSetFont(CFont*) {}

    void GotoDlgCtrl(CWnd* pWndCtrl);
    DWORD GetDefID() const;

    // The dialog keys: Enter presses the default button (or the focused
    // push button), Esc cancels, Tab moves the focus.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    UINT m_nIDHelp = 0;
    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;

    bool HasEnded() const { return m_bEnded; }
    int ModalResult() const { return m_nModalResult; }

protected:
    afx_msg LRESULT HandleInitDialog(WPARAM, LPARAM);

    DECLARE_MESSAGE_MAP()

private:
    // Builds the window and its controls and sends WM_INITDIALOG.
    bool CreateFromTemplate(CWnd* pParent, bool modal);

    int m_nModalResult = -1;
    bool m_bInModal = false;
    bool m_bEnded = false;
    bool m_bModeless = false;
};

namespace zmfc
{
// Runs the next scripted step of every open modeless dialog (one each) and
// delivers posted messages; the host session calls it between prompts.
// Returns the number of steps run.
int pumpModeless();
// Open modeless dialogs, oldest first.
std::vector<HWND> openModelessDialogs();
// Window-system reset for a fresh session: closes every window and forgets
// posted messages and timers.
void resetWindows();
} // namespace zmfc
