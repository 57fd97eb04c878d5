// The host kit's classes: resources, extension module, dialog bases, docking bar.
#include "MfcFixture.h"

using namespace zmfc;

namespace
{
// Turns a plain number into a handle that can be told apart from others. No module is loaded
// behind it; the tests only compare the values.
HINSTANCE handle(UINT_PTR v)
{
    return reinterpret_cast<HINSTANCE>(v);
}

class HostDialogTest : public MfcTest
{
};
} // namespace

TEST_F(HostDialogTest, ResourceOverridesNestAndRestore)
{
    HINSTANCE host = AfxGetResourceHandle();
    CAcExtensionModule module;
    EXPECT_TRUE(module.AttachInstance(handle(0x7000)));
    // A second attach is refused and changes nothing, so the library count below is still 1.
    EXPECT_FALSE(module.AttachInstance(handle(0x7000))) << "attached once";
    EXPECT_EQ(module.DefaultResourceInstance(), host);
    EXPECT_EQ(module.ModuleResourceInstance(), handle(0x7000));
    EXPECT_EQ(CDynLinkLibrary::count(), 1);
    {
        // Without an argument the override uses the attached module's handle. Each override puts
        // back the handle it found when it goes out of scope, so nested ones unwind from 0x8000 to
        // 0x7000 to the host.
        CAcModuleResourceOverride outer;
        EXPECT_EQ(AfxGetResourceHandle(), handle(0x7000));
        {
            CAcModuleResourceOverride inner(handle(0x8000));
            EXPECT_EQ(AfxGetResourceHandle(), handle(0x8000));
            EXPECT_EQ(CAcModuleResourceOverride::depth(), 2);
        }
        EXPECT_EQ(AfxGetResourceHandle(), handle(0x7000));
    }
    EXPECT_EQ(CAcModuleResourceOverride::depth(), 0);
    EXPECT_EQ(AfxGetResourceHandle(), host);
    module.DetachInstance();
    EXPECT_FALSE(module.Attached());
    EXPECT_EQ(CDynLinkLibrary::count(), 0);
    // The module resource is static state, so it is cleared for the tests that run after this one.
    CAcModuleResourceOverride::setModuleResource(nullptr);
}

namespace
{
constexpr UINT IDC_DEFINE = 1130;

class CLayerBar : public CAcUiDockControlBar
{
public:
    int defines = 0;
    CButton button;

protected:
    afx_msg void OnDefine() { ++defines; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CLayerBar, CAcUiDockControlBar)
ON_WM_WINDOWPOSCHANGED()
ON_BN_CLICKED(IDC_DEFINE, &CLayerBar::OnDefine)
END_MESSAGE_MAP()
} // namespace

TEST_F(HostDialogTest, ADockingBarDocksShowsHidesAndTakesClicks)
{
    CMDIFrameWnd* frame = mainFrame();
    CLayerBar bar;
    ASSERT_TRUE(
        bar.Create(L"璇枢图层管理", WS_CHILD | WS_VISIBLE | CBRS_FLYBY, CRect(0, 0, 81, 100), frame, 1115));
    ASSERT_TRUE(bar.button.Create(L"定义图层", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 60, 90, 80),
                                  &bar, IDC_DEFINE));
    bar.RestoreControlBar(AFX_IDW_DOCKBAR_LEFT);
    bar.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    // CBRS_ALIGN_LEFT is 0x1000 and CBRS_ALIGN_RIGHT 0x4000, which together make 0x5000.
    EXPECT_EQ(bar.GetDockStyle(), 0x5000u);
    frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
    EXPECT_EQ(bar.DockBarId(), 59420u);
    // Only the control bar bits come back; the WS_ bits passed to Create are not part of the bar
    // style.
    EXPECT_EQ(bar.GetBarStyle(), CBRS_FLYBY);

    int layouts = frame->LayoutCount();
    frame->ShowControlBar(&bar, FALSE, TRUE);
    EXPECT_FALSE(bar.IsVisible());
    frame->RecalcLayout();
    frame->ShowControlBar(&bar, TRUE, FALSE);
    EXPECT_TRUE(bar.IsVisible());
    // The delayed hide adds no layout of its own. The explicit RecalcLayout counts one and the
    // immediate show counts another.
    EXPECT_EQ(frame->LayoutCount(), layouts + 2);

    // Drives the bar with the same actions as a dialog, although it is not one and has no queued
    // step.
    runHandler(bar.m_hWnd, [](DialogDriver& d) { EXPECT_TRUE(d.click(IDC_DEFINE)); });
    EXPECT_EQ(bar.defines, 1);
    bar.MoveWindow(0, 0, 90, 300); // the bar's map sends this on to the base handler
    CRect rc;
    bar.GetClientRect(&rc);
    EXPECT_EQ(rc.Height(), 300);

    EXPECT_TRUE(bar.DestroyWindow());
    EXPECT_FALSE(::IsWindow(bar.m_hWnd));
    // Destroying the bar takes its child windows with it, and the button object must notice that
    // its handle is gone.
    EXPECT_EQ(bar.button.m_hWnd, nullptr);
}

namespace
{
constexpr UINT IDD_TEXT = 9300;
constexpr int IDC_PICK = 6238;

class CTextDlg : public CAcUiDialog
{
public:
    CTextDlg() : CAcUiDialog(IDD_TEXT) {}
    // Starts as true so that the final check fails if OnPick never runs.
    bool visibleWhilePicking = true;

protected:
    // Reads the visibility between the two calls, the only time the dialog should be hidden. Every
    // Begin needs its Complete, or the dialog would stay hidden for the rest of its run.
    afx_msg void OnPick()
    {
        BeginEditorCommand();
        visibleWhilePicking = IsWindowVisible() != FALSE;
        CompleteEditorCommand();
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTextDlg, CAcUiDialog)
ON_BN_CLICKED(IDC_PICK, &CTextDlg::OnPick)
END_MESSAGE_MAP()
} // namespace

TEST_F(HostDialogTest, AnEditorCommandHidesTheDialogUntilItCompletes)
{
    DlgTemplate t;
    t.id = IDD_TEXT;
    t.caption = L"插入专业文字";
    t.cx = 100;
    t.cy = 50;
    t.items = {dlg::pushButton(IDC_PICK, L"拾取", 4, 4, 40, 14),
               dlg::defPushButton(IDOK, L"确定", 50, 4, 40, 14)};
    RegisterDialogTemplate(t);
    // Checks the state after the click as well, since the hiding and showing both happen inside
    // that one click.
    DialogScript::push(IDD_TEXT,
                       [](DialogDriver& d)
                       {
                           EXPECT_TRUE(d.click(IDC_PICK));
                           EXPECT_TRUE(d.visible(IDOK)) << "shown again";
                           EXPECT_TRUE(d.ok());
                       });
    CTextDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(dlg.visibleWhilePicking);
}
