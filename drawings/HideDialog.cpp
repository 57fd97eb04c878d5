/*
 * Hands the host window back to the user while a modal dialog is out of sight; the parent is
 * enabled before the dialog is hidden so that activation can pass to it.
 */
#include "drawings/HideDialog.h"

#include "platform/mfc/afx.h"

void HideDialog(CWnd* dialog, int hide)
{
    if (!dialog)
        return;
    CWnd* parent = dialog->GetParent();
    if (hide)
    {
        if (parent)
        {
            parent->EnableWindow(TRUE);
            parent->SetFocus();
            parent->SetActiveWindow();
        }
        dialog->ShowWindow(SW_HIDE);
    }
    else
    {
        if (parent)
            parent->EnableWindow(FALSE);
        dialog->EnableWindow(TRUE);
        dialog->SetActiveWindow();
        dialog->ShowWindow(SW_SHOW);
    }
}
