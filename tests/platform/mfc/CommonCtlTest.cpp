// Spin button with its buddy and range, progress bar, tab control.
#include "MfcFixture.h"

#include <gmock/gmock.h>

#include <cwchar>

using namespace zmfc;
using ::testing::ElementsAre;

namespace
{
// Drives spin buttons, a progress bar and a tab control and checks both their state and what their
// parent hears. The dialog tests queue a script before DoModal, which plays it against the running
// dialog; the logs and members of the dialog object are then read once it has closed. The other
// tests create controls directly under a plain window.
constexpr UINT IDD_SPIN = 9300;
constexpr int IDC_NUMBER = 1024;
constexpr int IDC_SPIN = 1025;
constexpr int IDC_STEP = 1026;
constexpr int IDC_STEPSPIN = 1027;
constexpr int IDC_TABS = 1028;

// A spin that steps its buddy's number itself, from the reflected
// position-change notification (as the module's real-valued spin does).
class CStepSpin : public CSpinButtonCtrl
{
public:
    double m_step = 0.5;
    // Makes the handler answer 1, which tells the spin button to keep its own position. The
    // buddy's text has been written by then, so it changes all the same.
    bool m_refuse = false;
    std::vector<int> deltas;

protected:
    // Takes only the direction from iDelta; the amount is m_step. Text that is no number counts as
    // 0, and a negative result is shown as 0.0: 0.4 goes up to 0.9, while one step down from 0.4
    // would give 0.0.
    afx_msg void OnDeltapos(NMHDR* pNMHDR, LRESULT* pResult)
    {
        auto* nm = reinterpret_cast<NMUPDOWN*>(pNMHDR);
        deltas.push_back(nm->iDelta);
        if (CWnd* buddy = GetBuddy())
        {
            CString text;
            buddy->GetWindowText(text);
            double v = std::wcstod(text, nullptr) + (nm->iDelta > 0 ? m_step : -m_step);
            text.Format(L"%.1f", v < 0 ? 0.0 : v);
            buddy->SetWindowText(text);
        }
        *pResult = m_refuse ? 1 : 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CStepSpin, CSpinButtonCtrl)
ON_NOTIFY_REFLECT(UDN_DELTAPOS, &CStepSpin::OnDeltapos)
END_MESSAGE_MAP()

class CSpinDlg : public CDialog
{
public:
    CSpinDlg() : CDialog(IDD_SPIN) {}
    CSpinButtonCtrl m_spin;
    CStepSpin m_stepSpin;
    CTabCtrl m_tabs;
    // Codes of the WM_VSCROLL messages from both spins in one sequence; the handler does not
    // record which spin sent them.
    std::vector<UINT> scrolls;
    std::vector<UINT> tabNotes;
    // The answer to TCN_SELCHANGING: true forbids the change of tab.
    bool keepPage = false;
    CString number, step;
    // Stays -1 unless the dialog is closed with OK.
    int page = -1;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, IDC_SPIN, m_spin);
        DDX_Control(pDX, IDC_STEPSPIN, m_stepSpin);
        DDX_Control(pDX, IDC_TABS, m_tabs);
        DDX_Text(pDX, IDC_NUMBER, number);
        DDX_Text(pDX, IDC_STEP, step);
    }
    BOOL OnInitDialog() override
    {
        // Has to come first: the base class runs the data exchange that attaches m_spin,
        // m_stepSpin and m_tabs to their windows, and the lines below use them.
        CDialog::OnInitDialog();
        m_spin.SetRange(0, 5);
        // Follows the exchange, which has just put the still empty member text into the edit; the
        // other way round the 3 would be overwritten.
        m_spin.SetPos(3);
        // With the lower end below the upper one, the up arrow counts upwards. The default range
        // runs from 100 to 0 and would turn round the sign that OnDeltapos goes by.
        m_stepSpin.SetRange32(0, 1000);
        GetDlgItem(IDC_STEP)->SetWindowText(L"0.4");
        m_tabs.InsertItem(0, L"横排");
        m_tabs.InsertItem(1, L"竖排");
        return TRUE;
    }
    void OnOK() override
    {
        // Read here because the tab control's window no longer exists once DoModal has returned.
        page = m_tabs.GetCurSel();
        CDialog::OnOK();
    }
    afx_msg void OnVScroll(UINT nSBCode, UINT, CScrollBar*) { scrolls.push_back(nSBCode); }
    afx_msg void OnTabChanging(NMHDR*, LRESULT* pResult)
    {
        tabNotes.push_back(TCN_SELCHANGING);
        *pResult = keepPage;
    }
    afx_msg void OnTabChange(NMHDR*, LRESULT* pResult)
    {
        tabNotes.push_back(TCN_SELCHANGE);
        *pResult = 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSpinDlg, CDialog)
ON_WM_VSCROLL()
ON_NOTIFY(TCN_SELCHANGING, IDC_TABS, &CSpinDlg::OnTabChanging)
ON_NOTIFY(TCN_SELCHANGE, IDC_TABS, &CSpinDlg::OnTabChange)
END_MESSAGE_MAP()

class CommonCtlTest : public MfcTest
{
protected:
    void SetUp() override
    {
        MfcTest::SetUp();
        DlgTemplate t;
        t.id = IDD_SPIN;
        t.caption = L"数字";
        t.cx = 200;
        t.cy = 120;
        // The order of the items matters: UDS_AUTOBUDDY takes the control just before the spin as
        // its buddy, so each spin must directly follow its edit. Only the first has
        // UDS_SETBUDDYINT; the second leaves the text to OnDeltapos.
        t.items = {dlg::edit(IDC_NUMBER, 4, 4, 40, 12),
                   dlg::control(IDC_SPIN, L"msctls_updown32", L"",
                                UDS_SETBUDDYINT | UDS_AUTOBUDDY | UDS_ALIGNRIGHT, 44, 4, 10, 12),
                   dlg::edit(IDC_STEP, 4, 20, 40, 12),
                   dlg::control(IDC_STEPSPIN, L"msctls_updown32", L"", UDS_AUTOBUDDY, 44, 20, 10, 12),
                   dlg::control(IDC_TABS, L"SysTabControl32", L"", 0, 4, 40, 150, 50),
                   dlg::defPushButton(IDOK, L"确定", 4, 100, 46, 14)};
        RegisterDialogTemplate(t);
    }
};
} // namespace

TEST_F(CommonCtlTest, SpinStepsItsBuddyWithinTheRange)
{
    CSpinDlg dlg;
    DialogScript::push(IDD_SPIN,
                       [&](DialogDriver& d)
                       {
                           EXPECT_EQ(d.text(IDC_NUMBER), L"3") << "SetPos writes the buddy";
                           // Four clicks from 3 give 4 and 5, and the last two change nothing.
                           EXPECT_TRUE(d.spin(IDC_SPIN, 4));
                           EXPECT_EQ(d.text(IDC_NUMBER), L"5") << "stops at the top of the range";
                           EXPECT_TRUE(d.type(IDC_NUMBER, L"1"));
                           // The spin reads its buddy before stepping, so it starts from the typed
                           // 1, reaches 0 and stays there for two more clicks.
                           EXPECT_TRUE(d.spin(IDC_SPIN, -3));
                           EXPECT_EQ(d.text(IDC_NUMBER), L"0") << "from the typed 1, down to the bottom";
                           // Two steps of 0.5 from the 0.4 set in OnInitDialog: 0.9, then 1.4.
                           EXPECT_TRUE(d.spin(IDC_STEPSPIN, 2));
                           EXPECT_EQ(d.text(IDC_STEP), L"1.4");
                           dlg.m_stepSpin.m_refuse = true;
                           EXPECT_TRUE(d.spin(IDC_STEPSPIN, -1));
                           EXPECT_EQ(d.text(IDC_STEP), L"0.9");
                           EXPECT_FALSE(d.spin(IDC_NUMBER, 1)) << "an edit is no spin button";
                           EXPECT_TRUE(d.ok());
                       });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.number, L"0");
    EXPECT_THAT(dlg.m_stepSpin.deltas, ElementsAre(1, 1, -1));
    // Every click, refused or not, at the limit or not, ends in the scroll pair.
    EXPECT_EQ(dlg.scrolls.size(), 2u * (4 + 3 + 2 + 1));
    EXPECT_EQ(dlg.scrolls.front(), SB_THUMBPOSITION);
    EXPECT_EQ(dlg.scrolls.back(), SB_ENDSCROLL);
}

TEST_F(CommonCtlTest, TheDefaultRangeRunsDownwardsAndBuddyTextReadsBack)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, L"Sink", L"", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
    CEdit buddy;
    ASSERT_TRUE(buddy.Create(WS_VISIBLE, CRect(0, 0, 40, 12), &parent, 1));
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(WS_VISIBLE | UDS_SETBUDDYINT, CRect(40, 0, 50, 12), &parent, 2));
    spin.SetBuddy(&buddy);
    int lower = 0, upper = 0;
    spin.GetRange(lower, upper);
    EXPECT_EQ(lower, 100);
    EXPECT_EQ(upper, 0);
    spin.SetPos(50);
    // Plays a click on the control's implementation directly, as there is no dialog and so no
    // driver here.
    findWindow(spin.m_hWnd)->impl->userSpin(*findWindow(spin.m_hWnd), 1);
    EXPECT_EQ(spin.GetPos(), 49) << "with the range 100..0 the up arrow moves towards 0";
    spin.SetRange32(0, 5000);
    spin.SetPos(1234);
    CString text;
    buddy.GetWindowText(text);
    // Without UDS_NOTHOUSANDS the number is written with a separator, and reading the buddy back
    // has to accept one too.
    EXPECT_EQ(text, L"1,234");
    buddy.SetWindowText(L"2,500");
    EXPECT_EQ(spin.GetPos(), 2500);
    buddy.SetWindowText(L"abc");
    // Sends the raw message because the error flag is in the high word of its result, beside the
    // position in the low word.
    EXPECT_NE(HIWORD(spin.SendMessage(UDM_GETPOS)), 0) << "a buddy without a number is an error";
}

TEST_F(CommonCtlTest, ProgressKeepsItsPositionInsideTheRangeAndStartsOver)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, L"Sink", L"", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
    CProgressCtrl bar;
    ASSERT_TRUE(bar.Create(WS_VISIBLE, CRect(0, 0, 100, 10), &parent, 1));
    bar.SetRange32(0, 25);
    // SetPos returns the position before the call, hence 0 although 25 is stored.
    EXPECT_EQ(bar.SetPos(40), 0);
    EXPECT_EQ(bar.GetPos(), 25) << "clamped";
    bar.SetPos(20);
    bar.SetStep(10);
    // Also returns the old position. 20 + 10 = 30 is 5 beyond the end, and that excess is counted
    // from the start of the range.
    EXPECT_EQ(bar.StepIt(), 20);
    EXPECT_EQ(bar.GetPos(), 5) << "past the end it starts over";
    // Unlike StepIt, this stops at the end of the range: 5 - 10 gives 0.
    EXPECT_EQ(bar.OffsetPos(-10), 5);
    EXPECT_EQ(bar.GetPos(), 0);
    int lo = -1, hi = -1;
    bar.GetRange(lo, hi);
    EXPECT_EQ(hi, 25);
}

TEST_F(CommonCtlTest, TabsSelectWithTheNotificationsAPersonCauses)
{
    CSpinDlg dlg;
    DialogScript::push(IDD_SPIN,
                       [&](DialogDriver& d)
                       {
                           EXPECT_EQ(d.selection(IDC_TABS), 0) << "the first tab comes selected";
                           EXPECT_TRUE(d.select(IDC_TABS, L"竖排"));
                           EXPECT_EQ(d.selection(IDC_TABS), 1);
                           dlg.keepPage = true;
                           // True means that the tab could be picked, not that the page changed;
                           // the next line shows it did not.
                           EXPECT_TRUE(d.select(IDC_TABS, 0));
                           EXPECT_EQ(d.selection(IDC_TABS), 1) << "the parent kept the page";
                           EXPECT_FALSE(d.select(IDC_TABS, 2));
                           EXPECT_TRUE(d.ok());
                       });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.page, 1);
    // The first pick sends both notes, the forbidden one only the question, and the pick of the
    // tab that does not exist sends none.
    EXPECT_THAT(dlg.tabNotes, ElementsAre(TCN_SELCHANGING, TCN_SELCHANGE, TCN_SELCHANGING));
}

TEST_F(CommonCtlTest, TheTextualScriptSpinsPressesExpandsAndChoosesMenus)
{
    CSpinDlg dlg;
    // The dialog is matched by its caption, and 1025 is IDC_SPIN: two clicks down from 3 leave 1.
    ASSERT_TRUE(DialogScript::pushText(L"dialog \"数字\": spin 1025 -2; ok"));
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.number, L"1");
    std::wstring error;
    // No dialog is run for these lines, so they show that the wording is accepted, not what the
    // steps do.
    for (const wchar_t* line :
         {L"dialog 1: press 59392 32775", L"dialog 1: expand 2073 \"Root/A\"",
          L"dialog 1: collapse 2073 \"Root\"", L"dialog 1: hover 59392 32772", L"dialog 1: hover 5039",
          L"dialog 1: menu 5102", L"dialog 1: menu \"复制(C)\""})
        EXPECT_TRUE(DialogScript::pushText(line, &error)) << CString(line) << " " << CString(error);
    // Each line lacks an argument or has one of the wrong kind, such as a text where press takes a
    // number.
    for (const wchar_t* line : {L"dialog 1: spin 1025", L"dialog 1: press 59392 \"x\"",
                                L"dialog 1: expand 2073", L"dialog 1: menu"})
        EXPECT_FALSE(DialogScript::pushText(line, &error)) << CString(line);
}
