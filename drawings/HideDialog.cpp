#include "drawings/HideDialog.h"

void HideDialog(CWnd* wnd, BOOL hide)
{
    if (!wnd)
        return;
    CWnd* parent = wnd->GetParent();
    if (hide)
    {
        if (parent)
        {
            parent->EnableWindow(TRUE);
            parent->SetFocus();
            parent->SetActiveWindow();
        }
        wnd->ShowWindow(SW_HIDE);
    }
    else
    {
        if (parent)
            parent->EnableWindow(FALSE);
        wnd->EnableWindow(TRUE);
        wnd->SetActiveWindow();
        wnd->ShowWindow(SW_SHOW);
    }
}
