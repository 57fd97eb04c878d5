// Window messages no filter takes go to a focused window laid over the
// drawing view (an edit box shown there), and otherwise to the host as
// before.
#include "platform/bridge/bridge.h"
#include "platform/host/docman.h"
#include "platform/host/drag.h"
#include "platform/host/view.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/window.h"
#include "tests/platform/host/session_fixture.h"

namespace
{
class ViewChildMessagesTest : public SessionTest
{
protected:
    void SetUp() override
    {
        zbridge::install();
        SessionTest::SetUp();
    }
    static void Send(const wchar_t* text)
    {
        zhost::WinMessage m;
        std::wstring error;
        ASSERT_TRUE(zhost::parseWinMessage(text, m, error));
        zhost::queueWinMessage(m);
        zhost::deliverWinMessages();
    }
};

bool g_consumeAll = false;
bool ConsumeAll(MSG*)
{
    return g_consumeAll;
}

TEST_F(ViewChildMessagesTest, TheFocusedBoxOnTheViewTypesAndFiltersComeFirst)
{
    CWnd* view = CWnd::FromHandle(acedGetAcadDwgView()->GetSafeHwnd());
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 0, 100, 20), view, 1090));
    edit.SetFocus();
    Send(L"WM_CHAR 65");
    Send(L"WM_CHAR 66");
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(std::wstring(text.GetString()), L"AB");
    Send(L"WM_KEYDOWN 13");
    EXPECT_TRUE(doc()->state().posted.empty()) << "Enter on the box stays with it";

    ASSERT_TRUE(acedRegisterFilterWinMsg(ConsumeAll));
    g_consumeAll = true;
    Send(L"WM_CHAR 67");
    edit.GetWindowText(text);
    EXPECT_EQ(std::wstring(text.GetString()), L"AB") << "a filter that consumes keeps it from the box";
    acedRemoveFilterWinMsg(ConsumeAll);
    g_consumeAll = false;

    // Without a box in focus the view's keys go to the command line.
    edit.DestroyWindow();
    view->SetFocus();
    Send(L"WM_KEYDOWN 13");
    EXPECT_EQ(doc()->state().posted, L"\n");
}
} // namespace
