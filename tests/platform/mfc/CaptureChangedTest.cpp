// WM_CAPTURECHANGED: the window losing the mouse capture hears of it, with
// the window that took it.
#include "MfcFixture.h"

#include "platform/win/sysinfo.h"

#include <gmock/gmock.h>

namespace
{
// Each of these windows logs the taker named in each WM_CAPTURECHANGED it gets, null standing for
// a release with no taker. The test passes the capture between two of them and reads both logs.
class CCaptureSink : public CWnd
{
public:
    std::vector<HWND> takers;

protected:
    afx_msg void OnCaptureChanged(CWnd* pWnd) { takers.push_back(pWnd ? pWnd->m_hWnd : nullptr); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CCaptureSink, CWnd)
ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

class CaptureChangedTest : public MfcTest
{
protected:
    // The capture belongs to the thread, so it is let go here even when a test stopped early at a
    // failed assertion.
    void TearDown() override
    {
        ::ReleaseCapture();
        MfcTest::TearDown();
    }
};
} // namespace

TEST_F(CaptureChangedTest, TheLoserIsToldWhoTookTheCaptureOrThatItWasReleased)
{
    CCaptureSink a, b;
    ASSERT_TRUE(a.CreateEx(0, L"Sink", L"a", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    ASSERT_TRUE(b.CreateEx(0, L"Sink", L"b", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    ::SetCapture(a.m_hWnd);
    EXPECT_TRUE(a.takers.empty()) << "taking the capture tells nobody";
    ::SetCapture(a.m_hWnd);
    EXPECT_TRUE(a.takers.empty()) << "nor does taking it again";
    ::SetCapture(b.m_hWnd);
    EXPECT_THAT(a.takers, ::testing::ElementsAre(b.m_hWnd));
    ::ReleaseCapture();
    EXPECT_THAT(b.takers, ::testing::ElementsAre(nullptr));
    // Still one entry: the release was reported to b, the holder at that moment.
    EXPECT_EQ(a.takers.size(), 1u);
}
