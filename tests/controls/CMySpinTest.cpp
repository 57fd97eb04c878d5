// The real-valued spin: what a click of its arrows writes into its buddy.
#include "ControlFixture.h"

#include "platform/mfc/driver.h"
#include "toolkit/controls/CMySpin.h"

namespace
{
constexpr int IDC_VALUE = 1001;
constexpr int IDC_SPIN = 1002;

struct Click
{
    double step;
    int lower, upper;
    const wchar_t* before;
    int steps; // > 0 up
    const wchar_t* after;
};

class MySpinTest : public ControlTest
{
protected:
    // A buddy edit and a spin of this step beside it.
    CString run(const Click& c)
    {
        CPanel host;
        EXPECT_TRUE(
            host.CreateEx(0, L"Panel", L"panel", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 50), nullptr, 0));
        CEdit buddy;
        EXPECT_TRUE(buddy.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 90, 30), &host, IDC_VALUE));
        CMySpin spin(c.step);
        EXPECT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE, CRect(90, 10, 100, 30), &host, IDC_SPIN));
        spin.SetBuddy(&buddy);
        spin.SetRange32(c.lower, c.upper);
        buddy.SetWindowText(c.before);
        zmfc::DialogDriver d(host.m_hWnd);
        EXPECT_TRUE(d.spin(IDC_SPIN, c.steps));
        CString text;
        buddy.GetWindowText(text);
        return text;
    }
};
} // namespace

TEST_F(MySpinTest, AClickStepsTheNumberAndWritesItWithTheStepsDecimals)
{
    const Click cases[] = {
        {0.5, 0, 100, L"1.5", 1, L"2.0"},   {0.5, 0, 100, L"0.2", -1, L"0.0"}, // stops at 0
        {0.5, 0, 100, L"99.8", 1, L"99.8"}, // would pass the top: unchanged
        {0.5, 0, 100, L"100", 1, L"100"},   // at the top: unchanged
        {0.5, 0, 100, L"3", 3, L"4.5"},     {1, 0, 10, L"3", 1, L"4"},         {1, 0, 10, L"0", -1, L"0"},
        {0.05, 0, 10, L"1", 1, L"1.05"},    {0.1, 0, 10, L"abc", 1, L"0.1"}, // not a number reads as 0
        {2, 5, 10, L"6", -1, L"6"},                                          // 4 is below the range
    };
    for (const Click& c : cases)
        EXPECT_EQ(run(c), c.after) << "step " << c.step << " from " << CStringA(c.before).GetString();
}

// Fine steps: written with as many decimals as the step has, where only
// steps from 0.01 up used to show (a finer step never changed the text).
TEST_F(MySpinTest, AStepFinerThanAHundredthShowsItsOwnDecimals)
{
    EXPECT_EQ(run({0.005, 0, 10, L"1", 1, nullptr}), L"1.005");
    EXPECT_EQ(run({0.001, 0, 10, L"1", -2, nullptr}), L"0.998");
    EXPECT_EQ(run({0.0001, 0, 10, L"2", 1, nullptr}), L"2.0001");
    EXPECT_EQ(run({0, 0, 10, L"2.5", 1, nullptr}), L"2.5") << "a zero step has nothing to step";
}

// A range below 0 is the caller's choice: the spin goes down into it rather
// than being stopped at 0 (where its down arrow would do nothing at all).
TEST_F(MySpinTest, ANegativeRangeStepsBelowZeroWithinItsBounds)
{
    EXPECT_EQ(run({1, -10, -1, L"-5", -1, nullptr}), L"-6");
    EXPECT_EQ(run({1, -10, -1, L"-5", 1, nullptr}), L"-4");
    EXPECT_EQ(run({1, -10, -1, L"-10", -1, nullptr}), L"-10");
    EXPECT_EQ(run({1, -10, -1, L"-1", 1, nullptr}), L"-1");
    EXPECT_EQ(run({0.5, -10, 10, L"0", -1, nullptr}), L"-0.5");
    EXPECT_EQ(run({0.5, 0, 10, L"0", -1, nullptr}), L"0.0") << "a range from 0 still stops at 0";
}

// A range given top first used to leave no number inside it, so the spin
// never moved; it spans its two ends, with the arrows turned round as the
// control turns them.
TEST_F(MySpinTest, ARangeGivenTopFirstSpansItsEnds)
{
    EXPECT_EQ(run({1, 10, 0, L"5", 1, nullptr}), L"4");
    EXPECT_EQ(run({1, 10, 0, L"5", -1, nullptr}), L"6");
    EXPECT_EQ(run({1, 10, 0, L"10", -1, nullptr}), L"10");
    EXPECT_EQ(run({1, 10, 0, L"0", 1, nullptr}), L"0");
}

TEST_F(MySpinTest, InLabelModeItStepsTheSeriesLabel)
{
    CEdit buddy;
    ASSERT_TRUE(buddy.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 90, 30), &panel, IDC_VALUE));
    CMySpin spin(0.5);
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE, CRect(90, 10, 100, 30), &panel, IDC_SPIN));
    spin.SetBuddy(&buddy);
    spin.SetRange32(0, 100);
    spin.m_bLabel = 1;
    zmfc::DialogDriver d(panel.m_hWnd);
    CString text;
    buddy.SetWindowText(L"A09");
    ASSERT_TRUE(d.spin(IDC_SPIN, 1));
    buddy.GetWindowText(text);
    EXPECT_EQ(text, L"A10");
    ASSERT_TRUE(d.spin(IDC_SPIN, -1));
    buddy.GetWindowText(text);
    EXPECT_EQ(text, L"A9");
    buddy.SetWindowText(L"B");
    ASSERT_TRUE(d.spin(IDC_SPIN, -1));
    buddy.GetWindowText(text);
    EXPECT_EQ(text, L"A");
}

TEST_F(MySpinTest, WithoutABuddyAClickChangesNothing)
{
    CMySpin spin(1);
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE, CRect(90, 10, 100, 30), &panel, IDC_SPIN));
    spin.SetRange32(0, 100);
    zmfc::DialogDriver d(panel.m_hWnd);
    EXPECT_TRUE(d.spin(IDC_SPIN, 1));
    EXPECT_TRUE(recorded(L"failure").empty());
}
