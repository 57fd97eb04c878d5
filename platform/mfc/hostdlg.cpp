/*
 * Keeps the process-wide resource handle and the extension-module state around it, and implements
 * the editor dialogs and docking bars. Attaching a module stores its handle as the default for
 * CAcModuleResourceOverride, whose objects switch the current resource handle for their lifetime
 * and then put the old one back. A dialog hides itself while an editor command runs and returns
 * afterwards. Bars are created under a main frame that is built on first use, and changes in their
 * visibility are written to the recorder.
 */
#include "platform/mfc/hostdlg.h"

#include "platform/mfc/window.h"
#include "platform/win/record.h"

namespace
{
// The host program's own instance; its resources are current by default.
HINSTANCE const kHostInstance = reinterpret_cast<HINSTANCE>(static_cast<UINT_PTR>(0x00400000));
HINSTANCE g_resource = kHostInstance;
// The handle an override falls back on when given none; null until a module attaches.
HINSTANCE g_moduleResource = nullptr;
int g_overrideDepth = 0;
int g_libraries = 0;
} // namespace

HINSTANCE AfxGetResourceHandle()
{
    return g_resource;
}

void AfxSetResourceHandle(HINSTANCE hInstResource)
{
    g_resource = hInstResource;
}

HINSTANCE AfxGetInstanceHandle()
{
    return kHostInstance;
}

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule)
{
    if (!hModule)
        return FALSE;
    state.hModule = hModule;
    state.hResource = hModule;
    state.bInitialized = TRUE;
    return TRUE;
}

// Clears only the flag; the module and resource handles stay in the structure.
void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL)
{
    state.bInitialized = FALSE;
}

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state)
    : m_hModule(state.hModule), m_hResource(state.hResource)
{
    ++g_libraries;
}

CDynLinkLibrary::~CDynLinkLibrary()
{
    --g_libraries;
}

int CDynLinkLibrary::count()
{
    return g_libraries;
}

// Returns TRUE only for the call that attaches: a repeated call gives FALSE and changes nothing,
// and so does a null instance.
BOOL CAcExtensionModule::AttachInstance(HINSTANCE hExtInst)
{
    if (m_bAttached)
        return FALSE;
    if (AfxInitExtensionModule(m_module, hExtInst))
    {
        // Remembers the resource handle current at this moment. Attaching does not switch it; that
        // is left to an override.
        m_hDefaultResource = AfxGetResourceHandle();
        m_hModuleResource = hExtInst;
        m_pLibrary = new CDynLinkLibrary(m_module);
        m_bAttached = TRUE;
        CAcModuleResourceOverride::setModuleResource(hExtInst);
    }
    return m_bAttached;
}

void CAcExtensionModule::DetachInstance()
{
    if (!m_bAttached)
        return;
    AfxTermExtensionModule(m_module);
    // Deleting the library object lowers CDynLinkLibrary::count() again. Clearing m_bAttached
    // below lets the module be attached anew.
    delete m_pLibrary;
    m_pLibrary = nullptr;
    m_bAttached = FALSE;
}

// Saves the current handle before switching. With neither an argument nor a module handle the
// current one stays, but the depth still rises so that the destructor's decrement balances.
CAcModuleResourceOverride::CAcModuleResourceOverride(HINSTANCE hInst) : m_previous(AfxGetResourceHandle())
{
    HINSTANCE next = hInst ? hInst : g_moduleResource;
    if (next)
        AfxSetResourceHandle(next);
    ++g_overrideDepth;
}

CAcModuleResourceOverride::~CAcModuleResourceOverride()
{
    // Restores what this object saw when it was built, so nested overrides must end in reverse
    // order. If A is current and overrides B and C are nested, ending C brings back B, and ending
    // B brings back A.
    AfxSetResourceHandle(m_previous);
    --g_overrideDepth;
}

int CAcModuleResourceOverride::depth()
{
    return g_overrideDepth;
}

void CAcModuleResourceOverride::setModuleResource(HINSTANCE hInst)
{
    g_moduleResource = hInst;
}

HINSTANCE CAcModuleResourceOverride::moduleResource()
{
    return g_moduleResource;
}

// ---- Dialog bases ---------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CAdUiBaseDialog, CDialog)
IMPLEMENT_DYNAMIC(CAcUiDialog, CAdUiBaseDialog)

CAdUiBaseDialog::CAdUiBaseDialog(UINT idd, CWnd* pParent, HINSTANCE hDialogResource)
    : CDialog(idd, pParent), m_hDialogResource(hDialogResource)
{
}

CAcUiDialog::CAcUiDialog(UINT idd, CWnd* pParent, HINSTANCE hDialogResource)
    : CAdUiBaseDialog(idd, pParent, hDialogResource)
{
}

// Hides the window without ending the dialog, so its state survives until CompleteEditorCommand.
void CAcUiDialog::BeginEditorCommand()
{
    m_bEditorCommand = true;
    ShowWindow(SW_HIDE);
}

void CAcUiDialog::CompleteEditorCommand(BOOL restoreDialogs)
{
    m_bEditorCommand = false;
    // The flag is cleared in any case, but the window comes back only if the caller wants it, it
    // still exists and the dialog has not ended meanwhile.
    if (restoreDialogs && m_hWnd && !HasEnded())
    {
        ShowWindow(SW_SHOW);
        SetFocus();
    }
}

BOOL CAcUiDialog::OnInitDialog()
{
    return CAdUiBaseDialog::OnInitDialog();
}

void CAcUiDialog::OnOK()
{
    CAdUiBaseDialog::OnOK();
}

void CAcUiDialog::OnCancel()
{
    CAdUiBaseDialog::OnCancel();
}

// ---- Frame and bars -------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CFrameWnd, CWnd)
IMPLEMENT_DYNAMIC(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNAMIC(CAdUiDockControlBar, CControlBar)
IMPLEMENT_DYNAMIC(CAcUiDockControlBar, CAdUiDockControlBar)

namespace
{
// Writes a line such as: docking bar "Tools" (42) shown.
void showBarLine(CControlBar& bar, bool shown)
{
    CString caption;
    bar.GetWindowText(caption);
    zwin::Recorder::instance().show(L"docking bar \"" + std::wstring(caption.GetString()) + L"\" (" +
                                    std::to_wstring(bar.GetDlgCtrlID()) + L")" +
                                    (shown ? L" shown" : L" hidden"));
}
} // namespace

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay)
{
    if (!pBar || !pBar->m_hWnd)
        return;
    // The negations reduce both values to true or false, so that differing nonzero values compare
    // equal. The test must come before ShowWindow, which changes the visibility it reads; a call
    // that changes nothing is not logged.
    if (!pBar->IsWindowVisible() != !bShow && dynamic_cast<CAdUiDockControlBar*>(pBar))
        showBarLine(*pBar, bShow);
    pBar->ShowWindow(bShow ? SW_SHOWNOACTIVATE : SW_HIDE);
    if (!bDelay)
        RecalcLayout();
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT)
{
    if (!pBar)
        return;
    if (nDockBarID == 0)
    {
        // The first side the bar and the frame both allow.
        DWORD allowed = pBar->GetDockStyle() & m_dwDockStyle;
        // Tried in the order top, bottom, left, right. A bar allowing left and right in a frame
        // allowing every side docks left; with no side in common it floats.
        nDockBarID = (allowed & CBRS_ALIGN_TOP)      ? AFX_IDW_DOCKBAR_TOP
                     : (allowed & CBRS_ALIGN_BOTTOM) ? AFX_IDW_DOCKBAR_BOTTOM
                     : (allowed & CBRS_ALIGN_LEFT)   ? AFX_IDW_DOCKBAR_LEFT
                     : (allowed & CBRS_ALIGN_RIGHT)  ? AFX_IDW_DOCKBAR_RIGHT
                                                     : AFX_IDW_DOCKBAR_FLOAT;
    }
    pBar->SetDockBarId(nDockBarID);
}

void CFrameWnd::RecalcLayout(BOOL)
{
    ++m_nLayouts;
}

namespace zmfc
{
CMDIFrameWnd* mainFrame()
{
    static CMDIFrameWnd* frame = new CMDIFrameWnd;
    // The frame object lives for the whole process, but its window can be destroyed. A later call
    // then drops the stale handle and creates a new window, so callers should not keep m_hWnd.
    if (!findWindow(frame->m_hWnd))
    {
        frame->m_hWnd = nullptr;
        frame->CreateEx(0, L"AfxMDIFrame", L"zapi", WS_OVERLAPPEDWINDOW | WS_VISIBLE, screenRect(), nullptr,
                        0);
    }
    return frame;
}

CWnd* mainWindow()
{
    return mainFrame();
}
} // namespace zmfc

CMDIFrameWnd* acedGetAcadFrame()
{
    return zmfc::mainFrame();
}

BOOL CAdUiDockControlBar::Create(LPCTSTR lpszTitle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                                 UINT nID, DWORD dwExStyle)
{
    // Keeps the low 16 bits, where the CBRS_ bar styles lie; window styles such as WS_VISIBLE sit
    // above them.
    m_dwStyle = dwStyle & 0xFFFF;
    if (!CreateEx(dwExStyle, L"AfxControlBar", lpszTitle, dwStyle | WS_CHILD, rect,
                  pParentWnd ? pParentWnd : zmfc::mainWindow(), nID))
        return FALSE;
    // A bar created hidden is logged only when ShowControlBar first shows it.
    if (dwStyle & WS_VISIBLE)
        showBarLine(*this, true);
    return TRUE;
}

void CAdUiDockControlBar::RestoreControlBar(UINT nDockBarID, CRect* pRectInitial)
{
    // Stores the id as given, without the choice of side that DockControlBar makes for 0. A null
    // rectangle leaves the bar where it is.
    m_nDockBarId = nDockBarID;
    if (pRectInitial)
        MoveWindow(pRectInitial, FALSE);
}
