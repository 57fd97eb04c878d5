// Popup menus: built or loaded, shown, and answered from the script.
#include "MfcFixture.h"

#include <gmock/gmock.h>

using namespace zmfc;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace
{
constexpr UINT IDR_EDITMENU = 5008;
constexpr UINT IDD_EDITOR = 9400;
constexpr int IDC_BOX = 1023;
// The values run from 5101 to 5105 without gaps. The message map handles them as one range from
// ID_UNDO to ID_SELECTALL, so a new command must lie between these two to reach OnEdit.
enum : UINT
{
    ID_UNDO = 5101,
    ID_COPY,
    ID_PASTE,
    ID_DELETE,
    ID_SELECTALL
};

class MenuTest : public MfcTest
{
protected:
    // Registers a bar with one popup. The empty entry is a separator and counts as a position, so
    // copy is at position 2 within the popup. Paste starts out greyed, which the tests use for a
    // refused choice.
    void SetUp() override
    {
        MfcTest::SetUp();
        RegisterMenuResource(IDR_EDITMENU, {{L"编辑",
                                             {{L"撤销(&U)", ID_UNDO},
                                              {},
                                              {L"复制(&C)\tCtrl+C", ID_COPY},
                                              {L"粘贴(&P)", ID_PASTE, MF_GRAYED},
                                              {L"删除(&D)", ID_DELETE},
                                              {L"全选(&A)", ID_SELECTALL}}}});
    }
};

// A context menu over a box, as an editor dialog shows it.
class CEditorDlg : public CDialog
{
public:
    CEditorDlg() : CDialog(IDD_EDITOR) {}
    std::vector<UINT> commands;
    // Starts at -1, which is neither a plain success or failure nor one of the command IDs.
    BOOL returned = -1;
    bool returnCommand = false;
    bool initPopup = false;

protected:
    // Catches the right button before the message is dispatched to the box, opens the menu, and
    // returns TRUE so the box does not process the click as well. Other messages go on to the base
    // class.
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_RBUTTONDOWN && pMsg->hwnd == GetDlgItem(IDC_BOX)->m_hWnd)
        {
            // This object owns the loaded menu, and the popup is only a part of it, so it has to
            // stay alive until TrackPopupMenu returns.
            CMenu menu;
            EXPECT_TRUE(menu.LoadMenu(IDR_EDITMENU));
            CMenu* popup = menu.GetSubMenu(0);
            // Without TPM_RETURNCMD the choice reaches this dialog as a command; with it the
            // chosen ID is the return value and no command is sent.
            returned = popup->TrackPopupMenu(
                TPM_LEFTALIGN | TPM_RIGHTBUTTON | (returnCommand ? TPM_RETURNCMD : 0), 10, 10, this);
            return TRUE;
        }
        return CDialog::PreTranslateMessage(pMsg);
    }
    afx_msg void OnEdit(UINT id) { commands.push_back(id); }
    afx_msg LRESULT OnInitMenuPopup(WPARAM, LPARAM)
    {
        initPopup = true;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

// The range entry passes the command ID to OnEdit, which lets one handler record which of the five
// commands arrived.
BEGIN_MESSAGE_MAP(CEditorDlg, CDialog)
ON_COMMAND_RANGE(ID_UNDO, ID_SELECTALL, &CEditorDlg::OnEdit)
ON_MESSAGE(WM_INITMENUPOPUP, &CEditorDlg::OnInitMenuPopup)
END_MESSAGE_MAP()
} // namespace

TEST_F(MenuTest, AScriptedChoiceReachesTheOwnerAsACommand)
{
    DlgTemplate t;
    t.id = IDD_EDITOR;
    t.cx = 200;
    t.cy = 100;
    t.items = {dlg::edit(IDC_BOX, 4, 4, 150, 60, ES_MULTILINE),
               dlg::defPushButton(IDOK, L"确定", 4, 80, 46, 14)};
    RegisterDialogTemplate(t);
    CEditorDlg dlg;
    // Each menu answer is queued before the click that opens the menu, because TrackPopupMenu does
    // not return until the menu is closed. Five clicks open five menus: copy, select all, the
    // disabled paste, one without an answer, and delete.
    DialogScript::push(IDD_EDITOR,
                       [&](DialogDriver& d)
                       {
                           EXPECT_TRUE(d.menu(ID_COPY));
                           EXPECT_TRUE(d.mouse(IDC_BOX, WM_RBUTTONDOWN, CPoint(5, 5), MK_RBUTTON));
                           EXPECT_TRUE(d.menu(L"全选(A)")); // as a person reads the item
                           EXPECT_TRUE(d.mouse(IDC_BOX, WM_RBUTTONDOWN, CPoint(5, 5), MK_RBUTTON));
                           EXPECT_TRUE(d.menu(ID_PASTE)); // disabled: the menu is dismissed
                           EXPECT_TRUE(d.mouse(IDC_BOX, WM_RBUTTONDOWN, CPoint(5, 5), MK_RBUTTON));
                           EXPECT_TRUE(
                               d.mouse(IDC_BOX, WM_RBUTTONDOWN, CPoint(5, 5), MK_RBUTTON)); // no answer
                           // Changes the dialog while it is running, so only the last menu uses
                           // TPM_RETURNCMD.
                           dlg.returnCommand = true;
                           EXPECT_TRUE(d.menu(L"删除(&D)"));
                           EXPECT_TRUE(d.mouse(IDC_BOX, WM_RBUTTONDOWN, CPoint(5, 5), MK_RBUTTON));
                           EXPECT_TRUE(d.ok());
                       });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_THAT(dlg.commands, ElementsAre(ID_COPY, ID_SELECTALL)) << "TPM_RETURNCMD sends no command";
    // The last menu returned 5104 directly, which is why ID_DELETE is absent from the commands
    // above.
    EXPECT_EQ(dlg.returned, static_cast<BOOL>(ID_DELETE));
    EXPECT_TRUE(dlg.initPopup);
    std::vector<std::wstring> shown = recorded(L"menu");
    // Every opened menu is recorded, including the one with a refused choice and the one left
    // unanswered.
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(
        shown[0],
        L"[\"撤销(&U)\" 5101, -, \"复制(&C)\tCtrl+C\" 5102, \"粘贴(&P)\" 5103 disabled, \"删除(&D)\" 5104, "
        L"\"全选(&A)\" 5105]");
    EXPECT_THAT(recorded(L"failure"), ElementsAre(HasSubstr(L"it is disabled")));
    EXPECT_EQ(recorded(L"unanswered").size(), 1u);
}

TEST_F(MenuTest, ItemsAreFoundByCommandThroughSubmenus)
{
    CMenu bar;
    ASSERT_TRUE(bar.LoadMenu(IDR_EDITMENU));
    EXPECT_EQ(bar.GetMenuItemCount(), 1);
    EXPECT_EQ(bar.GetMenuItemID(0), static_cast<UINT>(-1)) << "a popup has no command";
    // CheckMenuItem and EnableMenuItem return the state before the change, so this expects
    // unchecked, and the call for paste expects the greyed state it was registered with.
    EXPECT_EQ(bar.CheckMenuItem(ID_UNDO, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(bar.GetMenuState(ID_UNDO, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(bar.EnableMenuItem(ID_PASTE, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    CString text;
    // By position, the separator counts: undo is 0, the separator 1 and copy 2.
    bar.GetSubMenu(0)->GetMenuString(2, text, MF_BYPOSITION);
    EXPECT_EQ(text, L"复制(&C)\tCtrl+C");
    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    popup.AppendMenu(MF_STRING, 1, L"一");
    // Inserting at position 0 pushes the first item down, giving the commands 2, 1.
    popup.InsertMenu(0, MF_BYPOSITION | MF_STRING, 2, L"二");
    EXPECT_EQ(popup.GetMenuItemID(0), 2u);
    EXPECT_TRUE(popup.DeleteMenu(1, MF_BYCOMMAND));
    EXPECT_EQ(popup.GetMenuItemCount(), 1);
    // Detach releases the handle from the CMenu, so the explicit DestroyMenu is the only one.
    HMENU h = popup.Detach();
    EXPECT_TRUE(DestroyMenu(h));
    EXPECT_FALSE(IsMenu(h));
}
