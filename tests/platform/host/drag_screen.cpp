// acedDragGen, acedGrRead, the temporary vectors, input-point monitors and
// window-message filters, fed from the script.
#include "session_fixture.h"

#include "platform/host/drag.h"
#include "platform/host/editor.h"
#include "platform/mfc/winmsg.h"
#include "platform/win/sysinfo.h"

#include <cwchar>
#include <vector>

namespace
{
// Plays scripted cursor moves, keys and window messages into drags, acedGrRead and prompts, and
// checks what callbacks, monitors and filters see and what each call returns. queueDrag takes the
// cursor samples and the final input for the calls that follow. The drag callback and the filters
// are plain functions, so they report through the globals g_seen, g_msgs and g_swallow, which
// SetUp resets before each test. Queued window messages reach the filters when a prompt waits or
// when they are delivered by hand, while sendWinMessage runs one through at once.
std::vector<AcGePoint3d> g_seen;

// Sets only the two translation cells and leaves the rest of the matrix as it was passed in. With
// the cursor at 3,4 the cell in row 0, column 3 becomes 3, which the first test reads back.
int trackCursor(ads_point pt, ads_matrix mt)
{
    g_seen.push_back(asPnt3d(pt));
    // The set follows the cursor from the origin.
    mt[0][3] = pt[X];
    mt[1][3] = pt[Y];
    return RTNORM;
}

// Keeps every point it is shown. The manager is given its address, so a test removes the monitor
// before it goes out of scope.
class Monitor : public AcEdInputPointMonitor
{
public:
    Acad::ErrorStatus monitorInputPoint(const AcEdInputPoint& in, AcEdInputPointMonitorResult& out) override
    {
        points.push_back(in.computedPoint());
        out.setAdditionalTooltipString(L"tip");
        return Acad::eOk;
    }
    std::vector<AcGePoint3d> points;
};

std::vector<MSG> g_msgs;
bool g_swallow = false;

// Copies the message and then either lets it through or, with g_swallow set, keeps it from the
// prompt.
bool recordingFilter(MSG* msg)
{
    g_msgs.push_back(*msg);
    return g_swallow;
}

// Like the screen capture: a button going up ends the wait with a blank.
bool captureFilter(MSG* msg)
{
    g_msgs.push_back(*msg);
    if (msg->message == WM_LBUTTONUP)
        acedPostCommand(L" ");
    // The message itself is let through; the wait is ended by the posted blank alone.
    return false;
}
} // namespace

class DragScreenTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // The globals outlive a test, so what the one before recorded is dropped here.
        g_seen.clear();
        g_msgs.clear();
        g_swallow = false;
    }
};

TEST_F(DragScreenTest, DragGenCallsBackForEverySampleAndAnswersByTheFinalInput)
{
    ads_name ss = {0, 0};
    ads_point p;
    zhost::queueDrag({{1, 1, 0}, {2, 2, 0}}, L"3,4");
    // The prompt returns the final input 3,4, not the last sample 2,2. The callback runs for that
    // point as well, hence three calls and three matrices for two samples.
    ASSERT_EQ(acedDragGen(ss, L"\n位置: ", 0, trackCursor, p), RTNORM);
    EXPECT_DOUBLE_EQ(p[X], 3);
    EXPECT_DOUBLE_EQ(p[Y], 4);
    ASSERT_EQ(g_seen.size(), 3u) << "the samples and the final point";
    EXPECT_TRUE(g_seen[1].isEqualTo(AcGePoint3d(2, 2, 0)));
    ASSERT_EQ(zhost::dragGenMatrices().size(), 3u);
    EXPECT_DOUBLE_EQ(zhost::dragGenMatrices()[2](0, 3), 3.0);

    struct Case
    {
        int flags;
        const wchar_t* keywords;
        const wchar_t* final;
        int want;
        // The text acedGetInput must hand over afterwards, or null when the answer leaves none.
        // With flag 128, S is a keyword and 25 is returned as a plain string; both can be fetched.
        const wchar_t* input;
    } cases[] = {
        {128, L"A S D", L"S", RTKWORD, L"S"},
        {128, L"A S D", L"25", RTSTR, L"25"},
        {0, L"A S D", L"ESC", RTCAN, nullptr},
        {0, nullptr, L"", RTNONE, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::string(c.final, c.final + wcslen(c.final)));
        // The settings hold for the next input call only, so each round sets them anew.
        acedInitGet(c.flags, c.keywords);
        zhost::queueDrag({{5, 5, 0}}, c.final);
        EXPECT_EQ(acedDragGen(ss, L"", 0, trackCursor, p), c.want);
        if (c.input)
        {
            wchar_t buf[133];
            ASSERT_EQ(acedGetInput(buf), RTNORM);
            EXPECT_STREQ(buf, c.input);
        }
    }
}

TEST_F(DragScreenTest, GrReadTurnsTheScriptIntoEvents)
{
    int type = 0;
    resbuf rb{};
    zhost::queueDrag({{1, 2, 0}}, L"3,4");
    // With tracking on, the move comes first as type 5 and the picked point after it as type 3.
    ASSERT_EQ(acedGrRead(1, &type, &rb), RTNORM);
    EXPECT_EQ(type, 5);
    EXPECT_DOUBLE_EQ(rb.resval.rpoint[Y], 2);
    ASSERT_EQ(acedGrRead(1, &type, &rb), RTNORM);
    EXPECT_EQ(type, 3);
    EXPECT_DOUBLE_EQ(rb.resval.rpoint[X], 3);

    // Without tracking the moves are not reported.
    zhost::queueDrag({{1, 2, 0}}, L"AUX");
    // The move to 1,2 is skipped and the first event is already the AUX input, type 11.
    ASSERT_EQ(acedGrRead(0, &type, &rb), RTNORM);
    EXPECT_EQ(type, 11);

    // Typed text arrives key by key, Enter last; Esc cancels.
    input().text(L"ab");
    std::vector<int> keys;
    // Three reads for two letters, because Enter comes as key 13 of its own.
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_EQ(acedGrRead(0, &type, &rb), RTNORM);
        EXPECT_EQ(type, 2);
        EXPECT_EQ(rb.restype, RTSHORT);
        keys.push_back(rb.resval.rint);
    }
    EXPECT_EQ(keys, (std::vector<int>{'a', 'b', 13}));
    zhost::queueDrag({{1, 1, 0}}, L"ESC");
    ASSERT_EQ(acedGrRead(1, &type, &rb), RTNORM);
    EXPECT_EQ(acedGrRead(1, &type, &rb), RTCAN);
    // An exhausted script answers as a cancel, so a loop around acedGrRead ends instead of
    // waiting.
    EXPECT_EQ(acedGrRead(1, &type, &rb), RTCAN) << "nothing left";
}

TEST_F(DragScreenTest, TemporaryVectorsAreRecorded)
{
    ads_point a = {0, 0, 0}, b = {10, 5, 0};
    ASSERT_EQ(acedGrDraw(a, b, -1, 0), RTNORM);
    ASSERT_EQ(zhost::grVectors().size(), 1u);
    EXPECT_EQ(zhost::grVectors()[0].color, -1);
    EXPECT_EQ(records(L"grdraw").back(), L"0,0 10,5 -1");

    // The leading short is the color of the pairs after it. Its minus sign asks for highlighting,
    // hence the highlight of 1 expected below.
    resbuf* list = acutBuildList(RTSHORT, -2, RT3DPOINT, a, RT3DPOINT, b, 0);
    ads_matrix m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = r == c ? 1.0 : 0.0;
    // Shifts x by 100, so the end at 10,5 is recorded as 110,5.
    m[0][3] = 100;
    ASSERT_EQ(acedGrVecs(list, m), RTNORM);
    ASSERT_EQ(zhost::grVectors().size(), 2u);
    EXPECT_TRUE(zhost::grVectors()[1].to.isEqualTo(AcGePoint3d(110, 5, 0)));
    EXPECT_EQ(zhost::grVectors()[1].highlight, 1);
    acutRelRb(list);
    // A point without its partner is not a vector.
    resbuf* odd = acutBuildList(RTSHORT, 1, RT3DPOINT, a, 0);
    EXPECT_EQ(acedGrVecs(odd, nullptr), RTERROR);
    acutRelRb(odd);
    // The refused list added nothing: still one vector from acedGrDraw and one from acedGrVecs.
    EXPECT_EQ(zhost::grVectors().size(), 2u);
}

TEST_F(DragScreenTest, MonitorsSeeTheCursorAndTheManagerCountsCursorHiding)
{
    AcEdInputPointManager* mgr = doc()->inputPointManager();
    ASSERT_NE(mgr, nullptr);
    Monitor mon;
    EXPECT_EQ(mgr->addPointMonitor(&mon), Acad::eOk);
    EXPECT_EQ(mgr->addPointMonitor(&mon), Acad::eDuplicateKey);
    EXPECT_EQ(mgr->addPointMonitor(nullptr), Acad::eInvalidInput);
    ads_name ss = {0, 0};
    ads_point p;
    zhost::queueDrag({{1, 1, 0}, {2, 2, 0}}, L"ESC");
    // Monitors are served without a drag callback. They see the two samples; Esc has no point and
    // adds none.
    EXPECT_EQ(acedDragGen(ss, L"", 0, nullptr, p), RTCAN);
    ASSERT_EQ(mon.points.size(), 2u);
    EXPECT_TRUE(mon.points[1].isEqualTo(AcGePoint3d(2, 2, 0)));
    EXPECT_EQ(mgr->removePointMonitor(&mon), Acad::eOk);
    EXPECT_EQ(mgr->removePointMonitor(&mon), Acad::eKeyNotFound);

    // Hiding is counted: after two disables and one enable the cursor is still hidden.
    mgr->disableSystemCursorGraphics();
    mgr->disableSystemCursorGraphics();
    mgr->enableSystemCursorGraphics();
    EXPECT_FALSE(mgr->systemCursorShown());
    mgr->enableSystemCursorGraphics();
    mgr->enableSystemCursorGraphics();
    EXPECT_TRUE(mgr->systemCursorShown());
    // Only real changes are recorded. Five calls give two entries, and the surplus enable gives
    // none.
    EXPECT_EQ(records(L"cursor"), (std::vector<std::wstring>{L"hidden", L"shown"}));
}

TEST_F(DragScreenTest, FiltersTakeScriptedMessagesAtTheirPlace)
{
    EXPECT_TRUE(acedRegisterFilterWinMsg(captureFilter));
    EXPECT_FALSE(acedRegisterFilterWinMsg(captureFilter)) << "a second registration is refused";
    // The command's wait: acedGetInt until an empty input; the filter's
    // posted blank ends it; a number typed meanwhile does not.
    std::wstring error;
    ASSERT_TRUE(session().runScript(L"message WM_LBUTTONDOWN 10,20\n"
                                    L"message WM_MOUSEMOVE 30,40\n"
                                    L"message WM_LBUTTONUP 30,40\n",
                                    L"t", &error));
    ASSERT_EQ(g_msgs.size(), 3u);
    EXPECT_EQ(g_msgs[0].message, WM_LBUTTONDOWN);
    // The button's own press already carries it in wParam.
    EXPECT_EQ(g_msgs[0].wParam, static_cast<WPARAM>(MK_LBUTTON));
    EXPECT_EQ(g_msgs[1].pt.x, 30);
    // lParam packs x into the low word and y into the high word.
    EXPECT_EQ(LOWORD(g_msgs[1].lParam), 30);
    EXPECT_EQ(HIWORD(g_msgs[1].lParam), 40);
    EXPECT_NE(g_msgs[1].hwnd, nullptr);

    g_msgs.clear();
    zhost::WinMessage m;
    ASSERT_TRUE(zhost::parseWinMessage(L"WM_LBUTTONDOWN 5,5", m, error));
    zhost::queueWinMessage(m);
    // The name is accepted with or without the WM_ in front.
    ASSERT_TRUE(zhost::parseWinMessage(L"LBUTTONUP 6,6", m, error));
    zhost::queueWinMessage(m);
    input().text(L"12");
    int v = 0;
    // The queued messages reach the filter when the prompt waits.
    EXPECT_EQ(acedGetInt(L"", &v), RTNONE);
    EXPECT_EQ(g_msgs.size(), 2u);
    EXPECT_EQ(input().size(), 1u) << "the typed number is still waiting";
    // The 12 was not read by the prompt, so it is dropped before it can answer a later one.
    input().clear();
    EXPECT_TRUE(acedRemoveFilterWinMsg(captureFilter));
    EXPECT_FALSE(acedRemoveFilterWinMsg(captureFilter));
    // m still holds the button release parsed above, a message the filter would have recorded.
    zhost::queueWinMessage(m);
    zhost::deliverWinMessages();
    EXPECT_EQ(g_msgs.size(), 2u) << "a removed filter sees nothing";
}

TEST_F(DragScreenTest, KeysNoFilterTakesReachTheCommandLine)
{
    ASSERT_TRUE(acedRegisterFilterWinMsg(recordingFilter));
    zhost::WinMessage esc;
    std::wstring error;
    ASSERT_TRUE(zhost::parseWinMessage(L"WM_KEYDOWN 27", esc, error));
    zhost::queueWinMessage(esc);
    ads_point p;
    // The filter lets the Esc through, so it cancels the prompt though nothing was typed.
    EXPECT_EQ(acedGetPoint(nullptr, L"\n点: ", p), RTCAN);
    ASSERT_EQ(g_msgs.size(), 1u);
    EXPECT_EQ(g_msgs[0].wParam, 27u);

    // A filter that keeps the key: the prompt does not see it.
    g_swallow = true;
    zhost::queueWinMessage(esc);
    input().text(L"1,2");
    // With the Esc kept back, the prompt goes on to the typed point.
    EXPECT_EQ(acedGetPoint(nullptr, L"\n点: ", p), RTNORM);
}

TEST_F(DragScreenTest, TheLeftButtonIsHeldFromItsPressToItsRelease)
{
    ASSERT_TRUE(acedRegisterFilterWinMsg(recordingFilter));
    std::vector<bool> held;
    for (const wchar_t* text : {L"WM_MOUSEMOVE 1,1", L"WM_LBUTTONDOWN 2,2", L"WM_MOUSEMOVE 3,3",
                                L"WM_LBUTTONUP 4,4", L"WM_MOUSEMOVE 5,5"})
    {
        std::wstring error;
        ASSERT_TRUE(zhost::sendWinMessage(text, error));
        // GetKeyState sets the high bit of its short while the key is down, so a held button reads
        // as negative.
        held.push_back(GetKeyState(VK_LBUTTON) < 0);
    }
    ASSERT_EQ(g_msgs.size(), 5u);
    EXPECT_EQ(g_msgs[0].wParam, 0u);
    EXPECT_EQ(g_msgs[2].wParam, static_cast<WPARAM>(MK_LBUTTON))
        << "a move while the button is down carries it";
    EXPECT_EQ(g_msgs[4].wParam, 0u);
    EXPECT_EQ(held, (std::vector<bool>{false, true, true, false, false}));

    // A press the session ends on is let go with it.
    std::wstring error;
    ASSERT_TRUE(zhost::sendWinMessage(L"WM_LBUTTONDOWN 2,2", error));
    EXPECT_LT(GetKeyState(VK_LBUTTON), 0);
    zhost::resetDragState();
    EXPECT_GE(GetKeyState(VK_LBUTTON), 0);
}

// The key is handled with its message; what a filter posts for it comes
// after, as the host reads posted strings later.
TEST_F(DragScreenTest, AKeyReachesTheCommandLineBeforeWhatAFilterPostedForIt)
{
    // It captures nothing, so it converts to a plain function pointer like the other filters, and
    // the same pointer later removes it.
    auto postingFilter = [](MSG* msg)
    {
        if (msg->message == WM_KEYDOWN)
            acedPostCommand(L" ");
        return false;
    };
    ASSERT_TRUE(acedRegisterFilterWinMsg(postingFilter));
    std::wstring error;
    ASSERT_TRUE(zhost::sendWinMessage(L"WM_KEYDOWN 27", error));
    // Esc stands before the blank, although the filter ran before the key was handled.
    EXPECT_EQ(doc()->state().posted, L"\x1b ");
    int v = 0;
    // The posted characters answer one prompt each: Esc cancels the first, the blank ends the
    // second empty.
    EXPECT_EQ(acedGetInt(L"", &v), RTCAN);
    EXPECT_EQ(acedGetInt(L"", &v), RTNONE);
    EXPECT_TRUE(acedRemoveFilterWinMsg(postingFilter));
}

TEST_F(DragScreenTest, MessageLines)
{
    struct Case
    {
        const wchar_t* text;
        bool ok;
        UINT message;
        WPARAM wParam;
    } cases[] = {
        {L"WM_KEYDOWN 13", true, WM_KEYDOWN, 13},
        {L"keydown 46", true, WM_KEYDOWN, 46},
        {L"WM_RBUTTONDOWN 1,2", true, WM_RBUTTONDOWN, MK_RBUTTON},
        {L"WM_MOUSEWHEEL -120 10,10", true, WM_MOUSEWHEEL, static_cast<WPARAM>(0xFF880000u)},
        {L"WM_KEYDOWN", false, 0, 0},
        {L"WM_MOUSEMOVE 10", false, 0, 0},
        {L"WM_PAINT", false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::string(c.text, c.text + wcslen(c.text)));
        zhost::WinMessage m;
        std::wstring error;
        ASSERT_EQ(zhost::parseWinMessage(c.text, m, error), c.ok);
        // For a refused line only the result counts; the zeros in those rows are not compared.
        if (c.ok)
        {
            EXPECT_EQ(m.message, c.message);
            EXPECT_EQ(m.wParam, c.wParam);
        }
    }
    // 0xFF88 is 65416, which as a signed 16-bit number is 65416 - 65536 = -120: the wheel step
    // sits in the high word of wParam.
    EXPECT_EQ(static_cast<short>(HIWORD(static_cast<DWORD>(0xFF880000u))), -120);
}
