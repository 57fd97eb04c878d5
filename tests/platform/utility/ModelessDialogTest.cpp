// The modeless dialog base: created on the main frame, acted on between
// prompts, OK that keeps it open, closing that deletes it; the same class
// shown modally on an object its caller owns; the hiding guard.
#include "tests/platform/mfc/MfcFixture.h"

#include "platform/mfc/driver.h"
#include "platform/mfc/window.h"
#include "platform/utility/modelessdlg.h"

using namespace zmfc;

namespace
{
constexpr UINT IDD_FILTER = 9085;
constexpr int IDC_ARC = 2069;

class CFilterDlg : public CModelessDialog
{
public:
    // Both counters are static because a test reads them after the object that raised them may be
    // gone. SetUp puts them back to zero, so each test counts from its own start.
    static inline int deleted = 0;
    static inline int destroyed = 0;
    explicit CFilterDlg(CWnd* parent = nullptr) : CModelessDialog(IDD_FILTER, parent) {}
    ~CFilterDlg() override { ++deleted; }
    int m_arc = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        CModelessDialog::DoDataExchange(pDX);
        // DDX_Check carries the button state as an int, 1 for checked, which is why m_arc is not a
        // bool and the tests compare it with 1.
        DDX_Check(pDX, IDC_ARC, m_arc);
    }
    afx_msg void OnDestroy()
    {
        // Counted before the base handler runs, so the count does not depend on what the base does
        // with the window or the object.
        ++destroyed;
        CModelessDialog::OnDestroy();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFilterDlg, CModelessDialog)
ON_WM_DESTROY()
END_MESSAGE_MAP()

class ModelessDialogTest : public MfcTest
{
protected:
    // The fixture has to be up first, and the template has to be registered before any Create or
    // DoModal, since the constructor of CFilterDlg names it by IDD_FILTER alone.
    void SetUp() override
    {
        MfcTest::SetUp();
        CFilterDlg::deleted = 0;
        CFilterDlg::destroyed = 0;
        DlgTemplate t;
        t.id = IDD_FILTER;
        t.caption = L"过滤选择";
        // With this style the window shows as soon as Create returns; the tests expect it visible
        // without calling ShowWindow first.
        t.style |= WS_VISIBLE;
        t.cx = 253;
        t.cy = 109;
        t.items = {dlg::checkBox(IDC_ARC, L"圆弧", 7, 7, 40, 10),
                   dlg::defPushButton(IDOK, L"确定", 150, 80, 40, 14),
                   dlg::pushButton(IDCANCEL, L"取消", 200, 80, 40, 14)};
        RegisterDialogTemplate(t);
    }
    void TearDown() override
    {
        UnregisterDialogTemplate(IDD_FILTER);
        MfcTest::TearDown();
    }
};
} // namespace

TEST_F(ModelessDialogTest, CreatedOnTheMainFrameActedOnBetweenPromptsAndDeletedWhenClosed)
{
    bool stillOpenAfterOk = false;
    int seen = -1;
    // Scripts are queued before the dialog exists, and each pumpModeless below plays one of them:
    // the first checks the box and presses OK, the second closes. The lambda writes to locals by
    // reference, so they must outlive the pump.
    DialogScript::push(IDD_FILTER,
                       [&](DialogDriver& d)
                       {
                           EXPECT_TRUE(d.check(IDC_ARC));
                           EXPECT_TRUE(d.ok());
                           stillOpenAfterOk = d.isOpen();
                           // Read while the window is still open, so the 1 can only come from the
                           // exchange that OK made. The starting value of -1 would betray a script
                           // that never ran.
                           seen = static_cast<CFilterDlg*>(d.dialog())->m_arc;
                       });
    DialogScript::push(IDD_FILTER, [](DialogDriver& d) { EXPECT_TRUE(d.close()); });

    // Made with new and not deleted here: closing the window does that. After the second pump the
    // pointer dangles, and only the static counters may be read.
    auto* dlg = new CFilterDlg;
    ASSERT_TRUE(dlg->Create());
    EXPECT_EQ(dlg->GetParent(), mainFrame());
    EXPECT_TRUE(dlg->IsWindowVisible());
    EXPECT_FALSE(dlg->IsShownModal());

    EXPECT_EQ(pumpModeless(), 1);
    EXPECT_TRUE(stillOpenAfterOk) << "OK exchanges the data and leaves the window open";
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(CFilterDlg::deleted, 0);

    EXPECT_EQ(pumpModeless(), 1);
    EXPECT_EQ(CFilterDlg::destroyed, 1) << "the derived OnDestroy ran";
    EXPECT_EQ(CFilterDlg::deleted, 1) << "the object went with its window";
    EXPECT_TRUE(openModelessDialogs().empty());
}

TEST_F(ModelessDialogTest, CancelAndTheCloseBoxDestroyTheWindow)
{
    for (bool viaCancel : {true, false})
    {
        SCOPED_TRACE(viaCancel ? "cancel" : "close box");
        // Reset in each round, or the second one would find 2 instead of 1.
        CFilterDlg::deleted = 0;
        DialogScript::push(IDD_FILTER,
                           [&](DialogDriver& d) { EXPECT_TRUE(viaCancel ? d.cancel() : d.close()); });
        auto* dlg = new CFilterDlg;
        ASSERT_TRUE(dlg->Create(mainWindow()));
        EXPECT_EQ(pumpModeless(), 1);
        EXPECT_EQ(CFilterDlg::deleted, 1);
        EXPECT_TRUE(openModelessDialogs().empty());
    }
}

TEST_F(ModelessDialogTest, ShownModallyTheCallerKeepsTheObject)
{
    DialogScript::push(IDD_FILTER,
                       [](DialogDriver& d)
                       {
                           EXPECT_TRUE(d.check(IDC_ARC));
                           EXPECT_TRUE(d.ok());
                       });
    {
        // An object on the stack must not delete itself when its window closes; the count of 0
        // after DoModal proves that a modal run leaves it alone.
        CFilterDlg dlg; // on the stack, as the editors show it
        EXPECT_EQ(dlg.DoModal(), IDOK) << "OK ends a modal run";
        EXPECT_EQ(dlg.m_arc, 1);
        EXPECT_EQ(CFilterDlg::deleted, 0);
        EXPECT_FALSE(::IsWindow(dlg.m_hWnd));

        // The same object is run a second time, so the first run must leave it fit to create its
        // window again.
        DialogScript::push(IDD_FILTER, [](DialogDriver& d) { EXPECT_TRUE(d.close()); });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
    EXPECT_EQ(CFilterDlg::deleted, 1) << "only by its own scope";
}

TEST_F(ModelessDialogTest, AnOwnedObjectTakesItsOpenWindowWithIt)
{
    auto* dlg = new CFilterDlg;
    dlg->SetAutoDelete(FALSE);
    ASSERT_TRUE(dlg->Create());
    // The handle is copied first because dlg cannot be read after the delete, while the handle can
    // still be tested with IsWindow.
    HWND hwnd = dlg->m_hWnd;
    delete dlg;
    EXPECT_EQ(CFilterDlg::deleted, 1);
    EXPECT_FALSE(::IsWindow(hwnd));

    // Closed first, the kept object stays until its owner deletes it.
    auto* kept = new CFilterDlg;
    kept->SetAutoDelete(FALSE);
    ASSERT_TRUE(kept->Create());
    kept->DestroyWindow();
    // Still 1, from the first object: destroying the window added nothing. The delete of kept then
    // makes it 2.
    EXPECT_EQ(CFilterDlg::deleted, 1);
    delete kept;
    EXPECT_EQ(CFilterDlg::deleted, 2);
}

TEST_F(ModelessDialogTest, ThePromptFlagIsTheOwners)
{
    CFilterDlg dlg;
    EXPECT_FALSE(dlg.IsPrompt());
    dlg.SetPrompt(TRUE);
    EXPECT_TRUE(dlg.IsPrompt());
    // The accessors and the public member must agree, as code may use either.
    EXPECT_TRUE(dlg.m_bPrompt);
}

TEST_F(ModelessDialogTest, XPushAutoHideHidesForItsScope)
{
    auto* dlg = new CFilterDlg;
    ASSERT_TRUE(dlg->Create());
    {
        XPushAutoHide hide(dlg);
        EXPECT_FALSE(dlg->IsWindowVisible());
    }
    EXPECT_TRUE(dlg->IsWindowVisible());

    dlg->ShowWindow(SW_HIDE);
    {
        // The guard has to remember whether it was the one that hid the window; showing it
        // regardless at the end of the scope would fail here.
        XPushAutoHide hide(dlg);
    }
    EXPECT_FALSE(dlg->IsWindowVisible()) << "a hidden window stays hidden";

    dlg->ShowWindow(SW_SHOW);
    {
        XPushAutoHide hide(dlg);
        // Auto-delete is on, so the object goes with its window while the guard still stands. The
        // guard's destructor runs afterwards and must not reach through the pointer it was given.
        dlg->DestroyWindow(); // closed while hidden: nothing to show again
    }
    EXPECT_EQ(CFilterDlg::deleted, 1);
    // A null window is accepted, both on entry and when the guard leaves scope at the end of the
    // test.
    XPushAutoHide none(nullptr);
}
