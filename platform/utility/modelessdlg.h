// CModelessDialog: the base of the dialogs that stay open beside a command
// prompt, and XPushAutoHide, which hides such a dialog for a scope.
//
// Create makes the window from the dialog's resource, on the host's main
// frame unless a parent is given; the object then belongs to its window and
// deletes itself when the window goes (PostNcDestroy). The same class can
// also be shown modally (DoModal) on an object the caller owns; that object
// is never deleted by the base. OK exchanges the data and leaves a modeless
// window open; Cancel and the close box destroy it.
#pragma once

#include "platform/mfc/afx.h"

class CModelessDialog : public CAcUiDialog
{
    DECLARE_DYNAMIC(CModelessDialog)
public:
    explicit CModelessDialog(UINT idd, CWnd* pParent = nullptr, HINSTANCE hDialogResource = nullptr);
    ~CModelessDialog() override;

    using CDialog::Create;
    // Null parent: the parent given to the constructor, else the main frame.
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr) override;
    BOOL Create(CWnd* pParentWnd = nullptr) { return Create(m_nIDTemplate, pParentWnd); }
    INT_PTR DoModal() override;

    // The prompt flag: set by the owner while its command waits at a
    // prompt beside the dialog, so the dialog ends that prompt (by posting
    // to the command line) rather than prompting itself.
    BOOL IsPrompt() const { return m_bPrompt; }
    void SetPrompt(BOOL bPrompt) { m_bPrompt = bPrompt; }

    void SetAutoDelete(BOOL bAutoDelete) { m_bAutoDelete = bAutoDelete; }

    // Shown by DoModal rather than Create.
    bool IsShownModal() const { return m_bModal; }

    BOOL m_bPrompt = FALSE;

protected:
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    void PostNcDestroy() override;

    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bAutoDelete = TRUE;
    bool m_bModal = false;
};

// Hides a window for the guard's lifetime (a pick in the drawing from a
// dialog) and shows it again after, if it was visible and still exists.
class XPushAutoHide
{
public:
    explicit XPushAutoHide(CWnd* pWnd);
    ~XPushAutoHide();
    XPushAutoHide(const XPushAutoHide&) = delete;
    XPushAutoHide& operator=(const XPushAutoHide&) = delete;

private:
    HWND m_hWnd = nullptr;
    bool m_bWasVisible = false;
};
