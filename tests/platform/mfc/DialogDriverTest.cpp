// Modal and modeless dialogs driven by scripted handlers, as a person would.
#include "MfcFixture.h"

#include <gmock/gmock.h>

using namespace zmfc;
using ::testing::HasSubstr;

namespace
{
constexpr UINT IDD_PICK = 9100;
constexpr int IDC_LIST = 6015;
constexpr int IDC_KIND = 2002;
constexpr int IDC_HEIGHT = 2003;
constexpr int IDC_ALL = 6323;
constexpr int IDC_INCLUDE = 2035;
constexpr int IDC_EXCLUDE = 2036;
constexpr int IDC_ADD = 6194;
constexpr UINT kEnter = 0x0D;
constexpr UINT kEscape = 0x1B;

// Registers the template that CPickDlg is built from. It has to be in place before DoModal, which
// finds it by id and fails without it.
void registerPick()
{
    DlgTemplate t;
    t.id = IDD_PICK;
    t.caption = L"选择图层";
    t.cx = 200;
    t.cy = 150;
    // The order of the items carries meaning. WS_GROUP on IDC_INCLUDE opens the radio group and
    // WS_GROUP on IDC_ADD closes it, so the group is exactly the two radio buttons and DDX_Radio
    // maps them to 0 and 1. LBS_SORT means row numbers follow sorted order, not insertion order.
    t.items = {dlg::listBox(IDC_LIST, 4, 4, 100, 80, LBS_SORT),
               dlg::comboBox(IDC_KIND, 110, 4, 80, 60, CBS_DROPDOWNLIST, {L"建筑", L"电气", L"给排水"}),
               dlg::edit(IDC_HEIGHT, 110, 24, 40, 12),
               dlg::checkBox(IDC_ALL, L"打开全部层", 4, 90, 60, 10),
               dlg::radioButton(IDC_INCLUDE, L"包括", 4, 104, 50, 10, WS_GROUP | WS_TABSTOP),
               dlg::radioButton(IDC_EXCLUDE, L"排除", 60, 104, 50, 10),
               dlg::pushButton(IDC_ADD, L"添加", 110, 40, 40, 14, WS_GROUP),
               dlg::defPushButton(IDOK, L"确定", 4, 130, 46, 14),
               dlg::pushButton(IDCANCEL, L"取消", 60, 130, 46, 14)};
    RegisterDialogTemplate(t);
}

// The data members serve as both the initial control values and the results after OK. The counters
// record which notifications reached the message map, so a test can tell a driven action from a
// value that was merely set.
class CPickDlg : public CAcUiDialog
{
public:
    CPickDlg() : CAcUiDialog(IDD_PICK) {}

    CListBox m_list;
    CString m_layer;
    // A zero-based row of the combo box, so 1 preselects the second entry.
    int m_kind = 1;
    double m_height = 3.5;
    int m_all = 0;
    int m_mode = 0;

    int selChanges = 0;
    int dblClicks = 0;
    int adds = 0;
    CString lastSelected;

protected:
    // One routine for both directions: UpdateData(FALSE) fills the controls from the members and
    // UpdateData(TRUE) reads them back. The exchange runs top to bottom, so a field that fails
    // stops the fields after it from being read.
    void DoDataExchange(CDataExchange* pDX) override
    {
        CAcUiDialog::DoDataExchange(pDX);
        DDX_Control(pDX, IDC_LIST, m_list);
        DDX_LBString(pDX, IDC_LIST, m_layer);
        DDX_CBIndex(pDX, IDC_KIND, m_kind);
        DDX_Text(pDX, IDC_HEIGHT, m_height);
        // Has to follow the DDX_Text of the same field directly, because a failed check returns
        // the focus to the control exchanged last. With these bounds 500 is refused and 7
        // accepted.
        DDV_MinMaxDouble(pDX, m_height, 0.5, 100);
        DDX_Check(pDX, IDC_ALL, m_all);
        DDX_Radio(pDX, IDC_INCLUDE, m_mode);
    }
    BOOL OnInitDialog() override
    {
        // The base call runs a first exchange, and DDX_Control in it attaches m_list to its
        // window. Adding rows before this would have no list to add to.
        CAcUiDialog::OnInitDialog();
        for (const wchar_t* s : {L"WALL", L"axis", L"DOOR", L"门窗"})
            m_list.AddString(s);
        // A second exchange, now that the rows exist: DDX_LBString can only select a row that is
        // already in the list.
        UpdateData(FALSE);
        return TRUE;
    }
    afx_msg void OnSelChange()
    {
        ++selChanges;
        m_list.GetText(m_list.GetCurSel(), lastSelected);
    }
    // Ends the dialog through OnOK, so a double click also runs the data exchange and the clicked
    // row lands in m_layer.
    afx_msg void OnDblClk()
    {
        ++dblClicks;
        OnOK();
    }
    afx_msg void OnAdd()
    {
        ++adds;
        m_list.AddString(L"NEW");
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPickDlg, CAcUiDialog)
ON_LBN_SELCHANGE(IDC_LIST, &CPickDlg::OnSelChange)
ON_LBN_DBLCLK(IDC_LIST, &CPickDlg::OnDblClk)
ON_BN_CLICKED(IDC_ADD, &CPickDlg::OnAdd)
END_MESSAGE_MAP()

class DialogDriverTest : public MfcTest
{
protected:
    void SetUp() override
    {
        MfcTest::SetUp();
        registerPick();
    }
};
} // namespace

TEST_F(DialogDriverTest, ModalDialogDrivenEndToEndWritesBackThroughDataExchange)
{
    std::wstring shown;
    // The handler is queued before DoModal because that call does not return until the dialog has
    // ended; the handler runs inside it. Capturing shown by reference works because the step is
    // used up within this test.
    DialogScript::push(IDD_PICK,
                       [&](DialogDriver& d)
                       {
                           shown = d.describe();
                           EXPECT_TRUE(d.select(IDC_LIST, L"WALL"));
                           // Row 2 is the third entry. The dialog opened on row 1, so the value
                           // checked after DoModal proves that the choice was written back.
                           EXPECT_TRUE(d.select(IDC_KIND, 2));
                           EXPECT_TRUE(d.type(IDC_HEIGHT, L"12.5"));
                           EXPECT_TRUE(d.check(IDC_ALL));
                           EXPECT_TRUE(d.click(IDC_EXCLUDE));
                           EXPECT_EQ(d.checked(IDC_INCLUDE), BST_UNCHECKED); // the automatic group cleared it
                           EXPECT_TRUE(d.ok());
                           EXPECT_TRUE(d.ended());
                       });
    CPickDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);

    EXPECT_EQ(dlg.m_layer, L"WALL");
    EXPECT_EQ(dlg.m_kind, 2);
    EXPECT_DOUBLE_EQ(dlg.m_height, 12.5);
    EXPECT_EQ(dlg.m_all, 1);
    EXPECT_EQ(dlg.m_mode, 1);
    EXPECT_EQ(dlg.selChanges, 1);
    EXPECT_EQ(dlg.lastSelected, L"WALL");
    EXPECT_EQ(dlg.m_hWnd, nullptr) << "the window goes when DoModal returns";
    // Zero pending steps shows that the dialog took the handler from the queue.
    EXPECT_EQ(DialogScript::pending(), 0u);
    EXPECT_TRUE(recorded(L"unanswered").empty());
    EXPECT_TRUE(recorded(L"failure").empty());

    // The record shows the dialog as it opened: sorted list, member values in the controls.
    ASSERT_EQ(recorded(L"dialog").size(), 1u);
    const std::wstring rec = recorded(L"dialog")[0];
    EXPECT_EQ(rec, shown);
    EXPECT_THAT(rec, HasSubstr(L"\"选择图层\" (9100)"));
    // The rows were added as WALL, axis, DOOR, 门窗. The list sorts them without regard to case,
    // which puts axis ahead of DOOR.
    EXPECT_THAT(rec, HasSubstr(L"list 6015 [\"axis\", \"DOOR\", \"WALL\", \"门窗\"]"));
    // The > marks the selected row, here row 1 from the initial m_kind.
    EXPECT_THAT(rec, HasSubstr(L"combo 2002 \"电气\" [\"建筑\", >\"电气\", \"给排水\"]"));
    EXPECT_THAT(rec, HasSubstr(L"edit 2003 \"3.5\""));
    EXPECT_THAT(rec, HasSubstr(L"check 6323 \"打开全部层\" [ ]"));
    EXPECT_THAT(rec, HasSubstr(L"radio 2035 \"包括\" (*)"));
    // The number after the colon is the result of DoModal; 1 is IDOK.
    EXPECT_EQ(recorded(L"dialogend"), std::vector<std::wstring>{L"\"选择图层\" (9100): 1"});
}

TEST_F(DialogDriverTest, DoubleClickingARowRunsItsHandler)
{
    // Row 3 is the last of the four sorted rows, 门窗. The double click selects the row before it
    // reports itself, hence one selection change as well.
    DialogScript::push(IDD_PICK, [](DialogDriver& d) { EXPECT_TRUE(d.dblclick(IDC_LIST, 3)); });
    CPickDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.dblClicks, 1);
    EXPECT_EQ(dlg.selChanges, 1);
    EXPECT_EQ(dlg.m_layer, L"门窗");
}

TEST_F(DialogDriverTest, AValueThatFailsItsExchangeKeepsTheDialogOpen)
{
    zwin::AnswerQueues::instance().push(L"messagebox", L"ok");
    // Three attempts in one run: "abc" is not a number, "500" is outside the range, and "7"
    // passes. Each refused OK leaves the dialog open, so the same handler can correct the field
    // and try again.
    DialogScript::push(IDD_PICK,
                       [](DialogDriver& d)
                       {
                           d.type(IDC_HEIGHT, L"abc");
                           d.ok();
                           EXPECT_FALSE(d.ended());
                           EXPECT_EQ(getFocus(), ::GetDlgItem(d.hwnd(), IDC_HEIGHT))
                               << "focus goes back to the bad field";
                           d.type(IDC_HEIGHT, L"500");
                           d.ok();
                           EXPECT_FALSE(d.ended());
                           d.type(IDC_HEIGHT, L"7");
                           d.ok();
                           EXPECT_TRUE(d.ended());
                       });
    CPickDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(dlg.m_height, 7);
    // One message for each refused attempt, in order: the first comes from the text conversion,
    // the second from the range check.
    EXPECT_EQ(recorded(L"messagebox"),
              (std::vector<std::wstring>{L"Please enter a number.",
                                         L"Please enter a number between 0.5 and 100."}));
}

TEST_F(DialogDriverTest, ADialogWithoutAHandlerIsCancelledAndRecorded)
{
    CPickDlg dlg;
    // Set to something other than the default 3.5, so the check after DoModal shows that
    // cancelling leaves the member as the caller set it.
    dlg.m_height = 2;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_DOUBLE_EQ(dlg.m_height, 2);
    EXPECT_EQ(recorded(L"unanswered"), std::vector<std::wstring>{L"dialog: \"选择图层\" (9100)"});
    EXPECT_EQ(recorded(L"dialog").size(), 1u);
}

TEST_F(DialogDriverTest, AHandlerThatLeavesTheDialogOpenGetsItCancelled)
{
    // Selects a row and returns without OK or Cancel. The selection still reaches the dialog's
    // handler, but the run is then cancelled and noted as unanswered.
    DialogScript::push(IDD_PICK, [](DialogDriver& d) { d.select(IDC_LIST, 0); });
    CPickDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.selChanges, 1);
    EXPECT_EQ(dlg.m_layer, L"") << "Cancel does not exchange";
    ASSERT_EQ(recorded(L"unanswered").size(), 1u);
    EXPECT_THAT(recorded(L"unanswered")[0], HasSubstr(L"left open"));
}

TEST_F(DialogDriverTest, AMissingControlIdIsAFailureNamingDialogAndId)
{
    DialogScript::push(IDD_PICK,
                       [](DialogDriver& d)
                       {
                           EXPECT_FALSE(d.click(4242));
                           EXPECT_FALSE(d.type(4243, L"x"));
                           // has() only asks, so it adds no failure: three calls name a missing
                           // control, yet two failures are expected below.
                           EXPECT_FALSE(d.has(4242));
                           EXPECT_TRUE(d.isOpen());
                           d.cancel();
                       });
    CPickDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(recorded(L"failure"), (std::vector<std::wstring>{L"no control 4242 in dialog 选择图层",
                                                               L"no control 4243 in dialog 选择图层"}));
}

TEST_F(DialogDriverTest, FatalFailuresThrowAndLeaveNoWindowBehind)
{
    // In fatal mode a failed action throws DriverError instead of just returning false. The
    // exception leaves through DoModal, which has to destroy the window on the way out.
    DialogScript::setFatal(true);
    // The combo box has three rows, 0 to 2, so row 9 does not exist.
    DialogScript::push(IDD_PICK, [](DialogDriver& d) { d.select(IDC_KIND, 9); });
    CPickDlg dlg;
    try
    {
        dlg.DoModal();
        FAIL() << "DoModal should have thrown";
    }
    catch (const DriverError& e)
    {
        EXPECT_THAT(e.what(), HasSubstr("has no row 9"));
    }
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_EQ(recorded(L"failure").size(), 1u);
}

TEST_F(DialogDriverTest, DisabledAndHiddenControlsCannotBeUsed)
{
    DialogScript::push(IDD_PICK,
                       [](DialogDriver& d)
                       {
                           d.dialog()->GetDlgItem(IDOK)->EnableWindow(FALSE);
                           d.dialog()->GetDlgItem(IDC_ADD)->ShowWindow(SW_HIDE);
                           EXPECT_FALSE(d.ok());
                           EXPECT_FALSE(d.click(IDC_ADD));
                           EXPECT_TRUE(d.focus(IDC_HEIGHT));
                           // key() reports true because the key was delivered, even though it had
                           // no effect. That is why only two failures are recorded, from ok() and
                           // from click().
                           EXPECT_TRUE(d.key(kEnter)); // the default button is disabled: nothing happens
                           EXPECT_TRUE(d.isOpen());
                           EXPECT_TRUE(d.cancel());
                       });
    CPickDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.adds, 0);
    std::vector<std::wstring> failures = recorded(L"failure");
    ASSERT_EQ(failures.size(), 2u);
    // Button 1 is IDOK and 6194 is IDC_ADD; failures name controls by number.
    EXPECT_THAT(failures[0], HasSubstr(L"button 1 in dialog 选择图层: the control is disabled"));
    EXPECT_THAT(failures[1], HasSubstr(L"button 6194 in dialog 选择图层: the control is hidden"));
}

TEST_F(DialogDriverTest, KeysFollowTheDialogManager)
{
    struct Case
    {
        int focus;
        UINT key;
        INT_PTR result;
        int adds;
    };
    // In the first two cases Enter reaches the default button and Escape cancels. In the third the
    // focused Add button takes Enter: it adds a row but does not close the dialog, so the handler
    // returns with it open and the run ends as IDCANCEL.
    for (const Case& c : {Case{IDC_HEIGHT, kEnter, IDOK, 0}, Case{IDC_LIST, kEscape, IDCANCEL, 0},
                          Case{IDC_ADD, kEnter, IDCANCEL, 1}})
    {
        DialogScript::push(IDD_PICK,
                           [c](DialogDriver& d)
                           {
                               d.focus(c.focus);
                               d.key(c.key);
                           });
        CPickDlg dlg;
        EXPECT_EQ(dlg.DoModal(), c.result) << "focus " << c.focus << " key " << c.key;
        EXPECT_EQ(dlg.adds, c.adds) << "Enter on a push button presses that button";
    }
}

TEST_F(DialogDriverTest, HandlersAreTakenByIdOrCaptionInQueueOrder)
{
    // The first step names another caption, so both dialogs pass over it and it stays in the
    // queue. The other two match the same dialog, one by caption and one by id, and are taken in
    // the order they were pushed.
    int other = 0, first = 0, second = 0;
    DialogScript::push(L"另一个对话框", [&](DialogDriver&) { ++other; });
    DialogScript::push(L"选择图层",
                       [&](DialogDriver& d)
                       {
                           ++first;
                           d.cancel();
                       });
    DialogScript::push(IDD_PICK,
                       [&](DialogDriver& d)
                       {
                           ++second;
                           d.ok();
                       });
    CPickDlg a;
    EXPECT_EQ(a.DoModal(), IDCANCEL);
    CPickDlg b;
    EXPECT_EQ(b.DoModal(), IDOK);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(DialogScript::pending(), 1u);
}

TEST_F(DialogDriverTest, AMissingTemplateFailsTheDialog)
{
    CDialog dlg(4711);
    // A template that cannot be found gives -1, which is distinct from both IDOK and IDCANCEL.
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_EQ(recorded(L"failure"), std::vector<std::wstring>{L"no dialog template 4711"});
    EXPECT_TRUE(mainWindow()->IsWindowEnabled()) << "the owner is enabled again";
}

TEST_F(DialogDriverTest, TheOwnerIsDisabledWhileTheDialogRuns)
{
    // Starts as TRUE so that the check below also fails if the handler never runs.
    BOOL enabledDuring = TRUE;
    DialogScript::push(IDD_PICK,
                       [&](DialogDriver& d)
                       {
                           enabledDuring = mainWindow()->IsWindowEnabled();
                           d.ok();
                       });
    CPickDlg dlg;
    dlg.DoModal();
    EXPECT_FALSE(enabledDuring);
    EXPECT_TRUE(mainWindow()->IsWindowEnabled());
}

// ---- The textual form ----------------------------------------------------------------------
TEST_F(DialogDriverTest, ATextStepDrivesTheDialog)
{
    std::wstring error;
    // A text step names the dialog by id or quoted caption, then a colon, then actions separated
    // by semicolons. It goes into the same queue as the handlers written in code.
    ASSERT_TRUE(DialogScript::pushText(
        L"dialog 9100: select 6015 \"DOOR\"; type 2003 \"8\"; check 6323; click 2036; ok", &error))
        << error;
    CPickDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_layer, L"DOOR");
    EXPECT_DOUBLE_EQ(dlg.m_height, 8);
    EXPECT_EQ(dlg.m_all, 1);
    EXPECT_EQ(dlg.m_mode, 1);

    // Row 1 of the sorted list is DOOR. No ok is needed, because the dialog's double-click handler
    // closes it.
    ASSERT_TRUE(DialogScript::pushText(L"dialog \"选择图层\": dblclick 6015 1", &error)) << error;
    CPickDlg byCaption;
    EXPECT_EQ(byCaption.DoModal(), IDOK);
    EXPECT_EQ(byCaption.m_layer, L"DOOR");
}

TEST_F(DialogDriverTest, ATextStepStopsAtItsFirstFailedAction)
{
    // The failed click ends the step, so the ok after it is not carried out. The dialog is left
    // open and therefore cancelled.
    ASSERT_TRUE(DialogScript::pushText(L"dialog 9100: click 4242; ok"));
    CPickDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(recorded(L"failure"), std::vector<std::wstring>{L"no control 4242 in dialog 选择图层"});
}

TEST_F(DialogDriverTest, TextStepsThatDoNotParseAreRefused)
{
    // In order: no dialog prefix, no colon, an unquoted caption, an unknown action, a missing
    // text, an unclosed quote, an argument too many, and a row that is neither a number nor
    // quoted.
    for (const wchar_t* line : {L"click 1", L"dialog 9100 click 1", L"dialog x: ok", L"dialog 9100: frob 1",
                                L"dialog 9100: type 2003", L"dialog 9100: type 2003 \"abc",
                                L"dialog 9100: ok 1", L"dialog 9100: select 6015 first"})
    {
        std::wstring error;
        EXPECT_FALSE(DialogScript::pushText(line, &error)) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
    // A refused line must leave nothing in the queue, not even the actions before the error.
    EXPECT_EQ(DialogScript::pending(), 0u);
}

// ---- Modeless dialogs ----------------------------------------------------------------------
namespace
{
constexpr UINT IDD_BRUSH = 9090;
constexpr int IDC_LAYER = 2044;
constexpr UINT WM_APP_REFRESH = WM_APP + 7;

// A modeless dialog that owns itself: create it with new, and do not delete it or use it after its
// window is destroyed, because PostNcDestroy frees the object.
class CBrushDlg : public CAcUiDialog
{
public:
    // Static, because the count has to be readable after the object is gone.
    static int deleted;
    CBrushDlg() : CAcUiDialog(IDD_BRUSH) {}
    ~CBrushDlg() override { ++deleted; }
    int m_layer = 0;
    int refreshes = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Check(pDX, IDC_LAYER, m_layer); }
    // Replaces the base OnOK, which ends a modal run; a modeless dialog has to destroy its window
    // instead. The object is deleted during DestroyWindow, so no statement that touches a member
    // may follow it.
    void OnOK() override
    {
        UpdateData(TRUE);
        DestroyWindow();
    }
    void PostNcDestroy() override { delete this; }
    // Reads the check box at once but posts the refresh, so OnRefresh runs only when messages are
    // next pumped.
    afx_msg void OnLayer()
    {
        UpdateData(TRUE);
        PostMessage(WM_APP_REFRESH);
    }
    afx_msg LRESULT OnRefresh(WPARAM, LPARAM)
    {
        ++refreshes;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
int CBrushDlg::deleted = 0;

BEGIN_MESSAGE_MAP(CBrushDlg, CAcUiDialog)
ON_BN_CLICKED(IDC_LAYER, &CBrushDlg::OnLayer)
ON_MESSAGE(WM_APP_REFRESH, &CBrushDlg::OnRefresh)
END_MESSAGE_MAP()

void registerBrush()
{
    DlgTemplate t;
    t.id = IDD_BRUSH;
    t.caption = L"图块刷";
    // Create does not show a modeless dialog unless its template asks for it. The |= keeps the
    // template's default style bits.
    t.style |= WS_VISIBLE;
    t.cx = 194;
    t.cy = 26;
    t.items = {dlg::checkBox(IDC_LAYER, L"图层", 7, 7, 40, 10),
               dlg::defPushButton(IDOK, L"关闭", 150, 7, 30, 12)};
    RegisterDialogTemplate(t);
}
} // namespace

TEST_F(DialogDriverTest, AModelessDialogActsBetweenPrompts)
{
    registerBrush();
    // Reset here because the count is shared by every test in the process that creates this
    // dialog.
    CBrushDlg::deleted = 0;
    int seen = -1;
    DialogScript::push(IDD_BRUSH, [](DialogDriver& d) { EXPECT_TRUE(d.check(IDC_LAYER)); });
    // Each pump takes one step per dialog, so this second step sees the state left by the first:
    // m_layer is already 1.
    DialogScript::push(IDD_BRUSH,
                       [&](DialogDriver& d)
                       {
                           seen = static_cast<CBrushDlg*>(d.dialog())->m_layer;
                           EXPECT_TRUE(d.ok());
                           EXPECT_TRUE(d.ended());
                           EXPECT_FALSE(d.click(IDC_LAYER)) << "a closed dialog takes no more actions";
                       });

    auto* dlg = new CBrushDlg;
    ASSERT_TRUE(dlg->Create(IDD_BRUSH, mainWindow()));
    EXPECT_TRUE(dlg->IsWindowVisible());
    EXPECT_EQ(recorded(L"dialog").size(), 1u);
    EXPECT_EQ(DialogScript::pending(), 2u) << "nothing runs until the session pumps";

    EXPECT_EQ(pumpModeless(), 1);
    EXPECT_EQ(dlg->m_layer, 1);
    EXPECT_EQ(dlg->refreshes, 1) << "the posted message arrived with the pump";
    EXPECT_EQ(openModelessDialogs().size(), 1u);

    EXPECT_EQ(pumpModeless(), 1);
    EXPECT_EQ(seen, 1);
    // From here on dlg points to a deleted object, so the checks use the static counter and the
    // list of open dialogs.
    EXPECT_EQ(CBrushDlg::deleted, 1) << "the dialog deleted itself when its window went";
    EXPECT_TRUE(openModelessDialogs().empty());
    EXPECT_EQ(pumpModeless(), 0);
    ASSERT_EQ(recorded(L"failure").size(), 1u);
    EXPECT_THAT(recorded(L"failure")[0], HasSubstr(L"dialog 图块刷 is closed"));
}

TEST_F(DialogDriverTest, AModelessDialogWithoutStepsWaits)
{
    registerBrush();
    auto* dlg = new CBrushDlg;
    ASSERT_TRUE(dlg->Create(IDD_BRUSH));
    // Unlike a modal dialog, which is cancelled when no step matches, a modeless one simply stays
    // open and nothing is recorded as unanswered.
    EXPECT_EQ(pumpModeless(), 0);
    EXPECT_TRUE(::IsWindow(dlg->m_hWnd));
    EXPECT_TRUE(recorded(L"unanswered").empty());
    dlg->DestroyWindow(); // deletes it
}

namespace
{
// A dialog that tidies up in its own DestroyWindow, as dialogs with side
// objects (preview line types, timers) do.
class CTidyDlg : public CPickDlg
{
public:
    int destroys = 0;
    bool windowAlive = false;
    // Takes its readings before calling the base, since the window no longer exists once that call
    // returns.
    BOOL DestroyWindow() override
    {
        ++destroys;
        windowAlive = ::IsWindow(m_hWnd) != FALSE;
        return CPickDlg::DestroyWindow();
    }
};
} // namespace

TEST_F(DialogDriverTest, AModalRunEndsThroughTheDialogsOwnDestroyWindow)
{
    // Covers both ways a modal run can end: closed by a handler, and cancelled because none was
    // queued. Each must call the virtual DestroyWindow exactly once.
    for (bool answered : {true, false})
    {
        if (answered)
            DialogScript::push(IDD_PICK, [](DialogDriver& d) { EXPECT_TRUE(d.ok()); });
        CTidyDlg dlg;
        EXPECT_EQ(dlg.DoModal(), answered ? IDOK : IDCANCEL);
        EXPECT_EQ(dlg.destroys, 1) << (answered ? "OK" : "unanswered");
        EXPECT_TRUE(dlg.windowAlive) << "it runs while the window still exists";
        EXPECT_EQ(dlg.m_hWnd, nullptr);
    }
}
