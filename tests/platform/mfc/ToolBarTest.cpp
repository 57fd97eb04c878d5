// Toolbar control, the framework's tool bar from a toolbar resource, and tool
// tips: pressing buttons, laying the bar out, tip texts (wide and ANSI).
#include "MfcFixture.h"

#include "platform/win/codepage.h"
#include "platform/win/resources.h"

#include <gmock/gmock.h>

#include <cstring>

using namespace zmfc;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace
{
// Builds toolbars and tool tips in three settings: a resource toolbar in a modal dialog, a bare
// bar and tip on a plain window, and a toolbar control filled by hand. The fixture registers the
// module, bitmap, strings, toolbar layout and dialog template that code looks up by id, and takes
// them away again at the end. In the dialog, a pressed button arrives as a command, while hovering
// over one arrives as a request for text. The script is pushed before DoModal, which runs it while
// the dialog is open.
constexpr UINT IDD_CHARS = 1010;
constexpr UINT IDR_FORMAT = 131;
constexpr int IDC_TEXT = 1023;

class ToolBarTest : public MfcTest
{
protected:
    void SetUp() override
    {
        MfcTest::SetUp();
        HMODULE module = zwin::RegisterResidentModule(L"zor_public.arx");
        // One strip of 12 images, each 16 wide and 15 high.
        zwin::RegisterBitmap(L"zor_public.arx", IDR_FORMAT, 16 * 12, 15);
        zwin::RegisterStrings(L"zor_public.arx", {{32772, L"下标"}, {32773, L"上标"}, {32775, L"度"}});
        AfxSetResourceHandle(module);
        // Image width, image height, then command ids, where 0 stands for a separator.
        RegisterToolBarResource(IDR_FORMAT, {16, 15, {32772, 32773, 0, 32775, 32776, 0, 32782}});
        DlgTemplate t;
        t.id = IDD_CHARS;
        t.caption = L"分页文字";
        t.cx = 330;
        t.cy = 157;
        t.items = {dlg::edit(IDC_TEXT, 4, 30, 200, 60), dlg::defPushButton(IDOK, L"确定", 4, 130, 46, 14)};
        RegisterDialogTemplate(t);
    }
    void TearDown() override
    {
        // The resource handle is dropped before the resources it leads to are reset.
        AfxSetResourceHandle(nullptr);
        zwin::ResetResources();
        MfcTest::TearDown();
    }
};

// The shape of a formatting-toolbar dialog: commands 32771..32791 go to one
// handler; tips come from the string resources, for one kind of request.
class CCharToolbarDlg : public CDialog
{
public:
    explicit CCharToolbarDlg(bool ansi) : CDialog(IDD_CHARS), m_ansi(ansi) {}
    CToolBar m_toolbar;
    std::vector<UINT> applied;
    // Measured during initialisation, because the bar's window is gone once DoModal returns.
    CRect barRect;
    bool m_ansi;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        EXPECT_TRUE(m_toolbar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR));
        EXPECT_TRUE(m_toolbar.LoadToolBar(IDR_FORMAT));
        m_toolbar.ShowWindow(SW_SHOW);
        // Adds to the existing style bits. CBRS_TOOLTIPS is the one without which the bar would
        // show no tips.
        m_toolbar.SetBarStyle(m_toolbar.GetBarStyle() | CBRS_ALIGN_TOP | CBRS_TOOLTIPS | CBRS_FLYBY);
        // Places the control bars whose ids lie in this range along the edges of the client area.
        // It must run before the rectangle is read.
        RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0);
        m_toolbar.GetWindowRect(&barRect);
        // GetWindowRect gives screen coordinates. In client coordinates, a top of 0 means that the
        // bar touches the upper edge.
        ScreenToClient(&barRect);
        m_toolbar.GetToolBarCtrl().EnableButton(32776, FALSE);
        return TRUE;
    }
    afx_msg void ApplyFormatCode(UINT id) { applied.push_back(id); }
    // Both the wide and the ANSI map entry lead here. FALSE leaves a request unanswered and TRUE
    // ends it.
    afx_msg BOOL OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult)
    {
        EXPECT_TRUE(pNMHDR->code == TTN_NEEDTEXTA || pNMHDR->code == TTN_NEEDTEXTW);
        // Differs when the request is ANSI and the dialog wide, or the other way round, so just
        // one kind gets text.
        if ((pNMHDR->code == TTN_NEEDTEXTA) != m_ansi)
            return FALSE; // this dialog answers the other kind only
        UINT id = static_cast<UINT>(pNMHDR->idFrom);
        CString tip;
        wchar_t buf[80] = {};
        LoadStringW(AfxGetResourceHandle(), id, buf, 80);
        tip = buf;
        if (m_ansi)
        {
            auto* t = reinterpret_cast<TOOLTIPTEXTA*>(pNMHDR);
            std::string gbk = WideToGbk(tip.str());
            // szText has room for 80 characters, so copying at most 79 leaves the last one for the
            // terminator.
            std::strncpy(t->szText, gbk.c_str(), 79);
        }
        else
        {
            auto* t = reinterpret_cast<TOOLTIPTEXTW*>(pNMHDR);
            std::wcsncpy(t->szText, tip, 79);
        }
        ::SetWindowPos(pNMHDR->hwndFrom, HWND_TOP, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOMOVE);
        *pResult = 0;
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCharToolbarDlg, CDialog)
ON_COMMAND_RANGE(32771, 32791, &CCharToolbarDlg::ApplyFormatCode)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, &CCharToolbarDlg::OnToolTipText)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, &CCharToolbarDlg::OnToolTipText)
END_MESSAGE_MAP()
} // namespace

TEST_F(ToolBarTest, ResourceToolBarPressesCommandsAndShowsTips)
{
    for (bool ansi : {false, true})
    {
        SCOPED_TRACE(ansi ? "ANSI tips" : "wide tips");
        // Without this, the second pass would still find the first pass's tips in the record.
        zwin::Recorder::instance().clear();
        CCharToolbarDlg dlg(ansi);
        // The script writes here through a reference and the checks read it after DoModal, so it
        // lives outside the lambda.
        std::wstring shown;
        DialogScript::push(IDD_CHARS,
                           [&](DialogDriver& d)
                           {
                               // Described before the presses, with button 32776 already disabled
                               // by OnInitDialog.
                               shown = d.describe();
                               EXPECT_TRUE(d.press(AFX_IDW_TOOLBAR, 32775));
                               EXPECT_TRUE(d.press(AFX_IDW_TOOLBAR, 32782));
                               EXPECT_FALSE(d.press(AFX_IDW_TOOLBAR, 32776)) << "disabled";
                               EXPECT_FALSE(d.press(AFX_IDW_TOOLBAR, 32790)) << "no such button";
                               EXPECT_TRUE(d.hover(AFX_IDW_TOOLBAR, 32772));
                               EXPECT_TRUE(d.hover(AFX_IDW_TOOLBAR, 32775));
                               // Closes the dialog, which makes DoModal return IDOK.
                               EXPECT_TRUE(d.ok());
                           });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        // The two refused presses must leave no command behind.
        EXPECT_THAT(dlg.applied, ElementsAre(32775u, 32782u));
        EXPECT_THAT(recorded(L"tooltip"), ElementsAre(L"下标", L"度"));
        EXPECT_THAT(shown, HasSubstr(L"toolbar 59392 [32772, 32773, |, 32775, 32776 disabled, |, 32782]"));
        EXPECT_EQ(dlg.barRect.top, 0) << "laid along the top";
        EXPECT_EQ(dlg.barRect.Height(), 22 + 4) << "16 x 15 images make 23 x 22 buttons";
        // The expected width is 330 dialog units converted with this font's base units, so it
        // follows the font's measurements and is not a fixed pixel count.
        EXPECT_EQ(dlg.barRect.Width(),
                  DialogUnitsToPixels(RECT{0, 0, 330, 157}, DialogBaseUnits(L"宋体", 9)).right);
    }
}

TEST_F(ToolBarTest, ATipNeedsTheBarsToolTipStyleAndAnActiveToolTip)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, L"Sink", L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    CToolBar bar;
    ASSERT_TRUE(bar.Create(&parent));
    ASSERT_TRUE(bar.LoadToolBar(IDR_FORMAT));
    std::wstring text;
    EXPECT_EQ(hoverTip(bar.m_hWnd, 32772, &text), L"");
    EXPECT_EQ(text, L"") << "without CBRS_TOOLTIPS the bar shows no tips";
    EXPECT_FALSE(bar.LoadToolBar(999)) << "no such toolbar resource";

    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE, CRect(0, 0, 50, 12), &parent, 5039));
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&parent));
    // The whole edit window is the tool, so the hover below passes 0 where a toolbar would get a
    // button id.
    ASSERT_TRUE(tip.AddTool(&edit, L"应用于段落文字，改变段落文字颜色"));
    tip.SetDelayTime(200);
    tip.Activate(TRUE);
    EXPECT_EQ(tip.GetDelayTime(TTDT_INITIAL), 200);
    // Setting one delay sets the related ones as well: the time a tip stays up is ten times the
    // initial delay, 10 x 200 = 2000.
    EXPECT_EQ(tip.GetDelayTime(TTDT_AUTOPOP), 2000);
    EXPECT_EQ(tip.GetToolCount(), 1);
    hoverTip(edit.m_hWnd, 0, &text);
    EXPECT_EQ(text, L"应用于段落文字，改变段落文字颜色");
    tip.Activate(FALSE);
    hoverTip(edit.m_hWnd, 0, &text);
    EXPECT_EQ(text, L"") << "an inactive tool tip shows nothing";
    // One entry: the hover over the bar and the hover over the inactive tip record nothing.
    EXPECT_THAT(recorded(L"tooltip"), ElementsAre(L"应用于段落文字，改变段落文字颜色"));
}

TEST_F(ToolBarTest, AToolBarControlBuiltFromIdsNotifiesItsOwner)
{
    struct CSink : CWnd
    {
        std::vector<int> commands;
        int dropDowns = 0;
        BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
        {
            // The low word is the id of the pressed button.
            commands.push_back(LOWORD(wParam));
            return CWnd::OnCommand(wParam, lParam);
        }
        BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override
        {
            if (reinterpret_cast<NMHDR*>(lParam)->code == TBN_DROPDOWN)
                ++dropDowns;
            *pResult = TBDDRET_DEFAULT;
            return TRUE;
        }
    } sink;
    ASSERT_TRUE(sink.CreateEx(0, L"Sink", L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    CToolBarCtrl bar;
    ASSERT_TRUE(bar.Create(0x50000121, CRect(0, 0, 0, 0), &sink, IDR_FORMAT));
    // Ids 10, 0, 11: two buttons with images 0 and 1 and a separator between them.
    TBBUTTON buttons[3] = {};
    // Moves on only for real buttons, so 10 gets image 0, 11 gets image 1 and the separator uses
    // none.
    int image = 0;
    int ids[] = {10, 0, 11};
    for (int i = 0; i < 3; ++i)
    {
        buttons[i].idCommand = ids[i];
        buttons[i].fsStyle = ids[i] ? BTNS_BUTTON : BTNS_SEP;
        buttons[i].fsState = ids[i] ? TBSTATE_ENABLED : 0;
        buttons[i].iBitmap = ids[i] ? image++ : 0;
    }
    // Tells the control which structure layout is in use, so it has to come before AddButtons.
    bar.SetButtonStructSize(sizeof(TBBUTTON));
    bar.SetButtonSize(CSize(16, 16));
    EXPECT_TRUE(bar.AddButtons(3, buttons));
    bar.SetBitmapSize(CSize(16, 16));
    // Returns the index of the first image added, which is 0 as the list was empty.
    EXPECT_EQ(bar.AddBitmap(2, IDR_FORMAT), 0);
    TBBUTTON got{};
    // Indexes count the separator, so the button with id 11 is at 2.
    ASSERT_TRUE(bar.GetButton(2, &got));
    EXPECT_EQ(got.iBitmap, 1);
    EXPECT_EQ(bar.CommandToIndex(11), 2u);
    CRect rc;
    bar.GetWindowRect(&rc);
    EXPECT_EQ(rc.Width(), 300) << "a top toolbar spans its parent";

    WindowData& w = *findWindow(bar.m_hWnd);
    // Presses the button as a user would; the empty result goes with a command that was delivered.
    EXPECT_EQ(w.impl->userPress(w, 11), L"");
    EXPECT_THAT(sink.commands, ElementsAre(11));

    // A drop-down button asks its owner unless the arrows style draws a separate arrow.
    TBBUTTONINFO info{};
    info.cbSize = sizeof(info);
    // The mask limits both the read and the write to the style, so the button's other settings
    // stay as they are.
    info.dwMask = TBIF_STYLE;
    ASSERT_GE(bar.GetButtonInfo(10, &info), 0);
    info.fsStyle |= BTNS_DROPDOWN;
    bar.SetButtonInfo(10, &info);
    w.impl->userPress(w, 10);
    EXPECT_EQ(sink.dropDowns, 1);
    EXPECT_THAT(sink.commands, ElementsAre(11)) << "the owner answered TBDDRET_DEFAULT";
    // With separate arrows, a press on the button itself is an ordinary click and sends command
    // 10.
    bar.SetExtendedStyle(TBSTYLE_EX_DRAWDDARROWS);
    w.impl->userPress(w, 10);
    EXPECT_THAT(sink.commands, ElementsAre(11, 10));
    EXPECT_NE(bar.GetToolTips(), nullptr) << "TBSTYLE_TOOLTIPS makes a tool tip";
}
