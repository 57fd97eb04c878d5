/*
 * Lets one dialog class run modeless or modal, and hides a window for a scope. The flag m_bModal,
 * set around DoModal and cleared by Create, steers OK, Cancel, the close box and the cleanup.
 * Destroying a modeless window ends in PostNcDestroy, which deletes the object, so it must come
 * from new unless auto-delete is off.
 */
#include "platform/utility/modelessdlg.h"

IMPLEMENT_DYNAMIC(CModelessDialog, CAcUiDialog)

BEGIN_MESSAGE_MAP(CModelessDialog, CAcUiDialog)
ON_WM_CLOSE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CModelessDialog::CModelessDialog(UINT idd, CWnd* pParent, HINSTANCE hDialogResource)
    : CAcUiDialog(idd, pParent, hDialogResource)
{
}

CModelessDialog::~CModelessDialog()
{
    // An owned object going out of scope with its window open: the window
    // goes with it, and must not delete the object a second time.
    m_bAutoDelete = FALSE;
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL CModelessDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    if (!pParentWnd)
        pParentWnd = m_pParentWnd ? m_pParentWnd : zmfc::mainFrame();
    m_bModal = false;
    return CAcUiDialog::Create(nIDTemplate, pParentWnd);
}

INT_PTR CModelessDialog::DoModal()
{
    // Set before the base call, because the handlers that read it run inside that call,
    // PostNcDestroy included.
    m_bModal = true;
    INT_PTR result = CAcUiDialog::DoModal();
    m_bModal = false;
    return result;
}

void CModelessDialog::OnOK()
{
    if (m_bModal)
    {
        CAcUiDialog::OnOK();
        return;
    }
    // The base OnOK is not called here: it would end in EndDialog, which hides a modeless window
    // without destroying it.
    UpdateData(TRUE);
}

void CModelessDialog::OnCancel()
{
    if (m_bModal)
    {
        CAcUiDialog::OnCancel();
        return;
    }
    DestroyWindow();
}

void CModelessDialog::OnClose()
{
    if (m_bModal)
    {
        CAcUiDialog::OnCancel();
        return;
    }
    DestroyWindow();
}

void CModelessDialog::OnDestroy()
{
    CAcUiDialog::OnDestroy();
}

void CModelessDialog::PostNcDestroy()
{
    // The base goes first, as no member may be touched after the delete.
    CAcUiDialog::PostNcDestroy();
    if (!m_bModal && m_bAutoDelete)
        delete this;
}

XPushAutoHide::XPushAutoHide(CWnd* pWnd)
{
    if (!pWnd || !pWnd->m_hWnd || !::IsWindow(pWnd->m_hWnd))
        return;
    m_hWnd = pWnd->m_hWnd;
    // A window that was already hidden, or a null one, leaves this false, and the destructor then
    // shows nothing.
    m_bWasVisible = ::IsWindowVisible(m_hWnd) != FALSE;
    if (m_bWasVisible)
        ::ShowWindow(m_hWnd, SW_HIDE);
}

XPushAutoHide::~XPushAutoHide()
{
    // The window may have been closed while hidden.
    if (m_bWasVisible && ::IsWindow(m_hWnd))
        ::ShowWindow(m_hWnd, SW_SHOW);
}
