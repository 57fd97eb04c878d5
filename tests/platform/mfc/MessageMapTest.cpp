// Message maps, reflection, posting, painting, timers and window lifetime.
#include "MfcFixture.h"

#include <gmock/gmock.h>

using namespace zmfc;
using ::testing::ElementsAre;

namespace
{
// Checks how sent, posted, paint, timer and destroy messages travel to the handlers a window class
// lists in its message map. Small window classes note what reaches them, in a log, a counter or
// the shared g_order, and the tests compare those notes with the expected calls. createProbe gives
// a test its top-level window, and pumpMessages and advanceTime then let posted, paint and timer
// messages through. Creation itself leaves a size entry and a pending paint, so some tests pump or
// clear the log before the step they measure.
std::wstring str(long long v)
{
    return std::to_wstring(v);
}

// Logs one line per handled message with its decoded arguments, so a single comparison covers both
// order and values. A handler runs only if the map below lists it.
class CProbe : public CWnd
{
public:
    std::vector<std::wstring> log;

protected:
    afx_msg void OnPaint()
    {
        log.push_back(L"paint");
        // Validating marks the window as painted. Without it the window would stay invalid and be
        // due for WM_PAINT again at the next pump.
        ValidateRect(nullptr);
    }
    afx_msg void OnTimer(UINT_PTR id) { log.push_back(L"timer " + str(static_cast<long long>(id))); }
    afx_msg void OnSize(UINT, int cx, int cy) { log.push_back(L"size " + str(cx) + L"x" + str(cy)); }
    afx_msg void OnFormat(UINT id) { log.push_back(L"format " + str(id)); }
    // The answer goes back through result, so whoever sent WM_NOTIFY receives 5. The 0 for an
    // unmatched id shows that the handler was not reached.
    afx_msg void OnClickList(NMHDR* hdr, LRESULT* result)
    {
        log.push_back(L"notify " + str(static_cast<long long>(hdr->idFrom)));
        *result = 5;
    }
    // Returning the sum lets the sender check that both parameters arrived and that the return
    // value came back: 2 and 3 give 5.
    afx_msg LRESULT OnUser(WPARAM w, LPARAM l)
    {
        log.push_back(L"user " + str(static_cast<long long>(w)) + L" " + str(l));
        return static_cast<LRESULT>(w) + l;
    }
    afx_msg void OnLButtonDown(UINT flags, CPoint pt)
    {
        log.push_back(L"down " + str(flags) + L" " + str(pt.x) + L"," + str(pt.y));
    }
    afx_msg void OnDestroy() { log.push_back(L"destroy"); }
    DECLARE_MESSAGE_MAP()
};

// The command range includes both ends, so 32791 would reach OnFormat and 32792 does not.
// ON_NOTIFY needs both the code and the control id to match.
BEGIN_MESSAGE_MAP(CProbe, CWnd)
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_SIZE()
ON_COMMAND_RANGE(32771, 32791, &CProbe::OnFormat)
ON_NOTIFY(NM_CLICK, 77, &CProbe::OnClickList)
ON_MESSAGE(WM_USER + 5, &CProbe::OnUser)
ON_WM_LBUTTONDOWN()
ON_WM_DESTROY()
END_MESSAGE_MAP()

bool createProbe(CWnd& w, DWORD style = WS_POPUP | WS_VISIBLE)
{
    // The corners 10,10 and 110,60 make a 100 x 50 window. A plain popup has no frame or caption,
    // so the client size logged at creation is the same.
    return w.CreateEx(0, L"Probe", L"probe", style, CRect(10, 10, 110, 60), nullptr, 0) != FALSE;
}

class MessageMapTest : public MfcTest
{
};
} // namespace

TEST_F(MessageMapTest, MessagesReachTheirHandlersWithTheirArguments)
{
    CProbe p;
    ASSERT_TRUE(createProbe(p));
    EXPECT_THAT(p.log, ElementsAre(L"size 100x50")) << "creation sizes the window";
    p.log.clear();

    EXPECT_EQ(p.SendMessage(WM_USER + 5, 2, 3), 5);
    // The low word of WPARAM is the command id, and a zero high word with a zero LPARAM is how a
    // menu command looks.
    p.SendMessage(WM_COMMAND, MAKEWPARAM(32780, 0), 0);
    p.SendMessage(WM_COMMAND, MAKEWPARAM(32792, 0), 0); // outside the range: unhandled
    p.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4));
    // No real control is involved: the map matches on the code and the id 77, so the sender's
    // handle can be null.
    NMHDR hit{nullptr, 77, NM_CLICK};
    EXPECT_EQ(p.SendMessage(WM_NOTIFY, 77, reinterpret_cast<LPARAM>(&hit)), 5);
    NMHDR other{nullptr, 78, NM_CLICK};
    EXPECT_EQ(p.SendMessage(WM_NOTIFY, 78, reinterpret_cast<LPARAM>(&other)), 0);
    EXPECT_THAT(p.log, ElementsAre(L"user 2 3", L"format 32780", L"down 1 3,4", L"notify 77"));
}

TEST_F(MessageMapTest, PostedMessagesWaitForThePump)
{
    CProbe p;
    ASSERT_TRUE(createProbe(p));
    // The new visible window is due for a paint. Pumping it away first keeps it out of the posted
    // count and the log below.
    pumpMessages();
    p.log.clear();
    p.PostMessage(WM_USER + 5, 1, 2);
    EXPECT_TRUE(p.log.empty());
    EXPECT_EQ(postedCount(), 1u);
    EXPECT_EQ(pumpMessages(), 1);
    EXPECT_THAT(p.log, ElementsAre(L"user 1 2"));

    // DestroyWindow clears m_hWnd, so the old handle is saved to try a post to a window that no
    // longer exists.
    HWND gone = p.m_hWnd;
    // This message is still queued when the window goes, and must leave the queue without reaching
    // the handler.
    p.PostMessage(WM_USER + 5, 1, 2);
    p.DestroyWindow();
    EXPECT_FALSE(::PostMessage(gone, WM_USER + 5, 0, 0));
    EXPECT_EQ(postedCount(), 0u) << "messages to a destroyed window are dropped";
}

TEST_F(MessageMapTest, ThePumpPaintsInvalidVisibleWindowsOnce)
{
    CProbe p;
    ASSERT_TRUE(createProbe(p));
    // Cleared after creation but before the first pump, so the initial paint is the first thing
    // measured.
    p.log.clear();
    pumpMessages();
    EXPECT_THAT(p.log, ElementsAre(L"paint"));
    pumpMessages();
    EXPECT_EQ(p.log.size(), 1u);

    p.ShowWindow(SW_HIDE);
    p.Invalidate();
    pumpMessages();
    EXPECT_EQ(p.log.size(), 1u) << "a hidden window is not painted";
    p.ShowWindow(SW_SHOW);
    pumpMessages();
    EXPECT_EQ(p.log.size(), 2u);
}

TEST_F(MessageMapTest, TimersFireAsTheClockAdvances)
{
    CProbe p;
    ASSERT_TRUE(createProbe(p));
    pumpMessages();
    p.log.clear();
    EXPECT_EQ(p.SetTimer(1, 100), 1u);
    EXPECT_EQ(advanceTime(50), 0);
    // With a period of 100, time 50 is too early, and 50 + 60 = 110 passes the first due time.
    EXPECT_EQ(advanceTime(60), 1);
    EXPECT_EQ(advanceTime(1000), 1) << "missed periods come as one WM_TIMER";
    // Delivers the timer without moving the clock. It works for id 1 and fails for id 2, which was
    // not set. This makes the third log entry, after the ones at 110 and 1110.
    EXPECT_TRUE(fireTimer(p.m_hWnd, 1));
    EXPECT_FALSE(fireTimer(p.m_hWnd, 2));
    EXPECT_TRUE(p.KillTimer(1));
    EXPECT_EQ(advanceTime(1000), 0);
    EXPECT_THAT(p.log, ElementsAre(L"timer 1", L"timer 1", L"timer 1"));
}

namespace
{
// An edit box that takes typed digits only and sees its own EN_CHANGE before its parent does.
class CGuardEdit : public CEdit
{
public:
    BOOL swallow = FALSE;
    int changes = 0;

protected:
    // The EX form of reflection uses the return value: TRUE ends the notification here, FALSE lets
    // it continue to the parent's map.
    afx_msg BOOL OnChange()
    {
        ++changes;
        return swallow;
    }
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
    {
        // The base OnChar does the edit box's normal work for the message being handled. A
        // character that is not passed on changes no text and so causes no EN_CHANGE.
        if (nChar >= L'0' && nChar <= L'9')
            CEdit::OnChar(nChar, nRepCnt, nFlags);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CGuardEdit, CEdit)
ON_CONTROL_REFLECT_EX(EN_CHANGE, &CGuardEdit::OnChange)
ON_WM_CHAR()
END_MESSAGE_MAP()

class CParent : public CWnd
{
public:
    int changes = 0;

protected:
    afx_msg void OnEditChange() { ++changes; }
    DECLARE_MESSAGE_MAP()
};
// The id 100 must match the one the tests give the edit, or the parent's counter stays at 0.
BEGIN_MESSAGE_MAP(CParent, CWnd)
ON_EN_CHANGE(100, &CParent::OnEditChange)
END_MESSAGE_MAP()
} // namespace

TEST_F(MessageMapTest, AReflectedHandlerSeesTheNotificationFirstAndMayKeepIt)
{
    for (BOOL swallow : {FALSE, TRUE})
    {
        // New windows in each pass start both counters at 0. The edit is declared second, so it is
        // destroyed before its parent.
        CParent parent;
        ASSERT_TRUE(createProbe(parent));
        CGuardEdit edit;
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &parent, 100));
        edit.swallow = swallow;
        edit.SetWindowText(L"12");
        EXPECT_EQ(edit.changes, 1);
        EXPECT_EQ(parent.changes, swallow ? 0 : 1) << "swallow " << swallow;
    }
}

TEST_F(MessageMapTest, DefaultRunsTheWindowsOwnBehaviourForTheCurrentMessage)
{
    CParent parent;
    ASSERT_TRUE(createProbe(parent));
    CGuardEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &parent, 100));
    // Of a, 1, b and 2, the two digits pass the guard. That leaves the text 12 and causes two
    // EN_CHANGE notifications.
    for (wchar_t c : std::wstring(L"a1b2"))
        edit.SendMessage(WM_CHAR, c, 1);
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, L"12");
    // swallow is FALSE by default, so both notifications go on to the parent.
    EXPECT_EQ(parent.changes, 2);
}

namespace
{
// Kept outside the nodes because a node that deletes itself is gone before the order is compared.
std::vector<std::wstring> g_order;

// Notes its name at both destroy messages. With selfDelete set it must be made with new, and the
// creator must not use the pointer once the window is destroyed.
class CNode : public CWnd
{
public:
    explicit CNode(std::wstring name, bool selfDelete = false)
        : m_name(std::move(name)), m_selfDelete(selfDelete)
    {
    }
    // Static so that it outlives the object it counts. Only self-deleting nodes add to it, so the
    // child on the stack does not.
    static int deleted;
    ~CNode() override
    {
        if (m_selfDelete)
            ++deleted;
    }

protected:
    afx_msg void OnDestroy() { g_order.push_back(L"destroy " + m_name); }
    afx_msg void OnNcDestroy()
    {
        // Logged before the base call, because the base ends in PostNcDestroy, which may delete
        // this object. No member may be read after that call.
        g_order.push_back(L"ncdestroy " + m_name);
        CWnd::OnNcDestroy();
    }
    void PostNcDestroy() override
    {
        if (m_selfDelete)
            delete this;
    }
    DECLARE_MESSAGE_MAP()

private:
    std::wstring m_name;
    bool m_selfDelete;
};
int CNode::deleted = 0;
BEGIN_MESSAGE_MAP(CNode, CWnd)
ON_WM_DESTROY()
ON_WM_NCDESTROY()
END_MESSAGE_MAP()
} // namespace

TEST_F(MessageMapTest, DestroyingAWindowTakesItsChildrenAndMayDeleteTheObject)
{
    // The fixture's reset does not touch these two, so the test clears them itself.
    g_order.clear();
    CNode::deleted = 0;
    auto* parent = new CNode(L"parent", true);
    ASSERT_TRUE(createProbe(*parent));
    CNode child(L"child");
    ASSERT_TRUE(child.Create(nullptr, L"", WS_VISIBLE, CRect(0, 0, 10, 10), parent, 5));
    // Saved because the child's m_hWnd is null after the destruction, and the last check needs the
    // old value.
    HWND childHwnd = child.m_hWnd;
    EXPECT_EQ(parent->GetDlgItem(5), &child);

    // The parent object is deleted inside this call, so the pointer is not used below.
    parent->DestroyWindow();
    // WM_DESTROY goes from the parent down, while WM_NCDESTROY reaches the child first, so a
    // parent's final cleanup comes after its children's.
    EXPECT_THAT(g_order,
                ElementsAre(L"destroy parent", L"destroy child", L"ncdestroy child", L"ncdestroy parent"));
    EXPECT_EQ(CNode::deleted, 1);
    EXPECT_EQ(child.m_hWnd, nullptr);
    EXPECT_FALSE(::IsWindow(childHwnd));
}

TEST_F(MessageMapTest, UnboundControlsGetWrappersAndSubclassingKeepsTheirState)
{
    DlgTemplate t;
    t.id = 9500;
    t.caption = L"t";
    t.style |= WS_VISIBLE;
    t.cx = 100;
    t.cy = 100;
    t.items = {dlg::listBox(10, 0, 0, 50, 50)};
    RegisterDialogTemplate(t);
    CDialog dlg(9500);
    ASSERT_TRUE(dlg.Create(9500));

    // No C++ object was bound to the list box, so GetDlgItem supplies a wrapper of the matching
    // class. Such a wrapper is not permanent, which is why FromHandlePermanent gives null.
    CWnd* wrapper = dlg.GetDlgItem(10);
    ASSERT_NE(wrapper, nullptr);
    ASSERT_NE(dynamic_cast<CListBox*>(wrapper), nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(wrapper->m_hWnd), nullptr);
    // The item belongs to the window and not to the wrapper, so member counts 1 after it takes the
    // window over.
    static_cast<CListBox*>(wrapper)->AddString(L"kept");
    EXPECT_EQ(dlg.GetDlgItem(10), wrapper) << "the same wrapper each time";

    CListBox member;
    ASSERT_TRUE(member.SubclassDlgItem(10, &dlg));
    EXPECT_EQ(member.GetCount(), 1);
    EXPECT_EQ(dlg.GetDlgItem(10), &member);
    EXPECT_EQ(CWnd::FromHandlePermanent(member.m_hWnd), &member);
    CListBox second;
    // The refused attach leaves one entry in the assert record, and the test carries on.
    EXPECT_FALSE(second.SubclassDlgItem(10, &dlg)) << "one permanent object per window";
    EXPECT_EQ(recorded(L"assert").size(), 1u);
    dlg.DestroyWindow();
    EXPECT_EQ(member.m_hWnd, nullptr);
}

TEST_F(MessageMapTest, GeometryFollowsParentsAndFrames)
{
    CProbe top;
    ASSERT_TRUE(top.CreateEx(0, L"Probe", L"", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(100, 200, 300, 400),
                             nullptr, 0));
    CRect client;
    top.GetClientRect(&client);
    // The window is 200 x 200 outside: 200 - 3 - 3 = 194 across, and 200 - 3 - 19 - 3 = 175 down.
    EXPECT_EQ(client, CRect(0, 0, 194, 175)) << "3-pixel frame and a 19-pixel caption";
    CEdit edit;
    ASSERT_TRUE(
        edit.CreateEx(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE, CRect(10, 20, 60, 40), &top, 1));
    CRect wr;
    edit.GetWindowRect(&wr);
    // A child's position counts from the parent's client corner: 100 + 3 + 10 = 113 and 200 + 3 +
    // 19 + 20 = 242. Its 50 x 20 size is kept.
    EXPECT_EQ(wr, CRect(113, 242, 163, 262));
    edit.GetClientRect(&client);
    // The client edge takes 2 pixels on each side: 50 - 4 = 46 and 20 - 4 = 16.
    EXPECT_EQ(client, CRect(0, 0, 46, 16));
    CPoint pt(0, 0);
    edit.ClientToScreen(&pt);
    EXPECT_EQ(pt, CPoint(115, 244));
    top.ScreenToClient(&pt);
    // The edit's client corner is 113 + 2, 242 + 2 on the screen. The parent's is 103,222, and the
    // difference is 12,22.
    EXPECT_EQ(pt, CPoint(12, 22));

    top.log.clear();
    top.MoveWindow(0, 0, 250, 200);
    // MoveWindow takes a width and a height, while WM_SIZE carries the client size: 250 - 6 = 244
    // and 200 - 25 = 175.
    EXPECT_THAT(top.log, ElementsAre(L"size 244x175"));
    top.GetWindowRect(&wr);
    EXPECT_EQ(wr, CRect(0, 0, 250, 200));
}
