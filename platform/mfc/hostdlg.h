// The host kit's window classes: its dialog bases, its docking bar, the
// module-resource override and the extension-module record; with the
// framework's frame window and control bar they rest on, and its resource
// handle.
#pragma once

#include "platform/mfc/dialog.h"

constexpr UINT WM_ACAD_KEEPFOCUS = 0x7101;

// Control-bar styles and the frame's dock bar ids.
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
constexpr UINT AFX_IDW_DOCKBAR_TOP = 0xE81B;
constexpr UINT AFX_IDW_DOCKBAR_LEFT = 0xE81C;
constexpr UINT AFX_IDW_DOCKBAR_RIGHT = 0xE81D;
constexpr UINT AFX_IDW_DOCKBAR_BOTTOM = 0xE81E;
constexpr UINT AFX_IDW_DOCKBAR_FLOAT = 0xE81F;

// ---- Resource handles -----------------------------------------------------------
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstResource);
HINSTANCE AfxGetInstanceHandle();

struct AFX_EXTENSION_MODULE
{
    BOOL bInitialized = FALSE;
    HMODULE hModule = nullptr;
    HMODULE hResource = nullptr;
};
BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule);
void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll = FALSE);

// Puts an extension module's resources on the framework's search chain.
class CDynLinkLibrary : public CCmdTarget
{
public:
    explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state);
    ~CDynLinkLibrary() override;
    HMODULE m_hModule;
    HMODULE m_hResource;
    static int count();
};

// The module's record of its attachment to the framework.
class CAcExtensionModule
{
public:
    CAcExtensionModule() = default;
    BOOL Attached() const { return m_bAttached; }
    HINSTANCE DefaultResourceInstance() const { return m_hDefaultResource; }
    HINSTANCE ModuleResourceInstance() const { return m_hModuleResource; }
    // Attaches once: FALSE when already attached or the framework refuses.
    BOOL AttachInstance(HINSTANCE hExtInst);
    void DetachInstance();

private:
    BOOL m_bAttached = FALSE;
    HINSTANCE m_hDefaultResource = nullptr;
    HINSTANCE m_hModuleResource = nullptr;
    AFX_EXTENSION_MODULE m_module;
    CDynLinkLibrary* m_pLibrary = nullptr;
};

// Makes the module's resources current for its lifetime and restores the
// previous ones after; `depth` counts the overrides alive, so a test can
// check every path restored them.
class CAcModuleResourceOverride
{
public:
    explicit CAcModuleResourceOverride(HINSTANCE hInst = nullptr);
    ~CAcModuleResourceOverride();
    CAcModuleResourceOverride(const CAcModuleResourceOverride&) = delete;
    CAcModuleResourceOverride& operator=(const CAcModuleResourceOverride&) = delete;
    static int depth();
    // The handle the override makes current by default (set when the
    // module attaches).
    static void setModuleResource(HINSTANCE hInst);
    static HINSTANCE moduleResource();

private:
    HINSTANCE m_previous;
};

// ---- Dialog bases of the host kit ------------------------------------------------
class CAdUiBaseDialog : public CDialog
{
    DECLARE_DYNAMIC(CAdUiBaseDialog)
public:
    explicit CAdUiBaseDialog(UINT idd, CWnd* pParent = nullptr, HINSTANCE hDialogResource = nullptr);

protected:
    CString m_dialogName;
    BOOL m_bPersistent = FALSE;
    HINSTANCE m_hDialogResource;
};

class CAcUiDialog : public CAdUiBaseDialog
{
    DECLARE_DYNAMIC(CAcUiDialog)
public:
    explicit CAcUiDialog(UINT idd, CWnd* pParent = nullptr, HINSTANCE hDialogResource = nullptr);

    // Hides the dialog so the person can work in the drawing, and shows it
    // again afterwards (prompts in between are answered by the host's script).
    void BeginEditorCommand();
    void CompleteEditorCommand(BOOL restoreDialogs = TRUE);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    bool m_bEditorCommand = false;
};

// ---- Frame window and control bars ---------------------------------------------
class CControlBar : public CWnd
{
    DECLARE_DYNAMIC(CControlBar)
public:
    void EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle; }
    DWORD GetDockStyle() const { return m_dwDockStyle; }
    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD dwStyle) { m_dwStyle = dwStyle; }
    BOOL IsVisible() const { return IsWindowVisible(); }
    UINT DockBarId() const { return m_nDockBarId; }
    void SetDockBarId(UINT id) { m_nDockBarId = id; }

protected:
    DWORD m_dwDockStyle = 0;
    DWORD m_dwStyle = 0;
    UINT m_nDockBarId = 0;
};

class CFrameWnd : public CWnd
{
    DECLARE_DYNAMIC(CFrameWnd)
public:
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    void RecalcLayout(BOOL bNotify = TRUE);
    int LayoutCount() const { return m_nLayouts; }

private:
    DWORD m_dwDockStyle = CBRS_ALIGN_ANY;
    int m_nLayouts = 0;
};

class CMDIFrameWnd : public CFrameWnd
{
    DECLARE_DYNAMIC(CMDIFrameWnd)
};

namespace zmfc
{
// The host's main frame (the same window as zmfc::mainWindow()).
CMDIFrameWnd* mainFrame();
} // namespace zmfc

// The host's main frame window, as the host's interface hands it to modules.
CMDIFrameWnd* acedGetAcadFrame();

class CAdUiDockControlBar : public CControlBar
{
    DECLARE_DYNAMIC(CAdUiDockControlBar)
public:
    virtual BOOL Create(LPCTSTR lpszTitle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                        DWORD dwExStyle = 0);
    // Puts the bar where it was last time; a session has no saved placement,
    // so the bar goes to the dock bar given.
    void RestoreControlBar(UINT nDockBarID = AFX_IDW_DOCKBAR_FLOAT, CRect* pRectInitial = nullptr);
};

class CAcUiDockControlBar : public CAdUiDockControlBar
{
    DECLARE_DYNAMIC(CAcUiDockControlBar)
};
