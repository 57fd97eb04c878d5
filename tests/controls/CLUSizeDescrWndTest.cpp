// The percentage chart: its bar and its disc, the sector's edge point, and
// the one message an impossible percentage gives.
#include "ControlFixture.h"

#include "platform/mfc/msgbox.h"
#include "toolkit/controls/CLUSizeDescrWnd.h"

namespace
{
// Paints a 200 by 100 chart window as a bar and as a disc and probes the pictures at chosen
// points. The show helper sets the mode, then the percentage, then paints. An impossible value
// puts up its box in SetPercent, while painting stays silent and leaves the bar's earlier picture
// standing. Two tests go round the painting: one calls GetEdgePoint for plain coordinates, the
// other hands DrawCylinder a null context.
constexpr int IDC_CHART = 1001;
constexpr COLORREF kPurple = RGB(128, 0, 128);
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Makes DrawCylinder public, so that a test can call it without a paint.
class CChart : public CLUSizeDescrWnd
{
public:
    using CLUSizeDescrWnd::DrawCylinder;
};

class ChartTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // W = 100, H = 50.
        ASSERT_TRUE(chart.Create(L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 110), &panel, IDC_CHART));
    }
    void show(int mode, double percent, Picture& picture, const char* name)
    {
        chart.SetShowMode(mode);
        chart.SetPercent(percent);
        paint(chart, picture, name);
    }
    // Pixels of a yellow label inside the rectangle.
    static int yellow(const Picture& p, const CRect& r)
    {
        // Counts near yellows, not one exact colour, so that blended glyph edges are included.
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
            {
                COLORREF c = p.at(x, y);
                n += GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) < 80;
            }
        return n;
    }
    CChart chart;
};

struct Edge
{
    double percent;
    POINT at;
};
} // namespace

TEST_F(ChartTest, TheSectorsEdgeRunsRoundTheEllipseCounterclockwiseFromTheRight)
{
    // The centre is (100, 50). Up to 50% the points lie on the sides of the surrounding box, such
    // as (200, 10) for 10% and (140, 0) for 20%. Beyond that they follow the ellipse: 60% is 216
    // degrees, so x = 100 + 100 * cos = 19.1 and y = 50 - 50 * sin = 79.4, given as (19, 80). 0%
    // and 100% stay one pixel apart.
    const Edge cases[] = {
        {0, {200, 49}}, {10, {200, 10}},  {12.5, {200, 2}}, {20, {140, 0}},  {25, {100, 0}},
        {30, {60, 0}},  {40, {0, 10}},    {50, {0, 50}},    {55, {4, 66}},   {60, {19, 80}},
        {70, {69, 98}}, {75, {100, 100}}, {80, {131, 98}},  {95, {196, 66}}, {100, {200, 50}},
    };
    for (const Edge& e : cases)
        EXPECT_EQ(chart.GetEdgePoint(e.percent, 100, 50), CPoint(e.at)) << e.percent << "%";
}

TEST_F(ChartTest, TheBarFillsTheUsedShareInBlueOverPurple)
{
    Picture bar;
    show(CLUSizeDescrWnd::kBar, 40, bar, "bar");
    EXPECT_EQ(bar.at(0, 0), RGB(0, 0, 0)) << "outlined with the pen";
    EXPECT_EQ(bar.at(10, 50), kBlue);
    // 40% of 200 is 80, so the colour changes at column 80; the probes at 78 and 81 leave the
    // boundary itself open.
    EXPECT_EQ(bar.at(78, 50), kBlue);
    EXPECT_EQ(bar.at(81, 50), kPurple);
    EXPECT_EQ(bar.at(190, 50), kPurple);
    EXPECT_TRUE(zmfc::messageBoxes().empty());
}

TEST_F(ChartTest, AnImpossiblePercentageIsToldOnceWhenSetAndNeverByARepaint)
{
    Picture before;
    show(CLUSizeDescrWnd::kBar, 40, before, "before");
    chart.SetPercent(120);
    ASSERT_EQ(zmfc::messageBoxes().size(), 1u);
    EXPECT_EQ(zmfc::messageBoxes()[0].text, L"使用的空间范围有误!");
    EXPECT_EQ(zmfc::messageBoxes()[0].caption, L"错误");
    Picture after;
    paint(chart, after, "after");
    paint(chart, after, "again");
    EXPECT_EQ(zmfc::messageBoxes().size(), 1u) << "repaints put up no box";
    EXPECT_EQ(after.at(10, 50), kBlue) << "nothing painted, the old picture stays";
    // The impossible value is kept as it was given, neither clamped nor replaced by the last good
    // one.
    EXPECT_EQ(chart.GetPercent(), 120);

    chart.SetShowMode(CLUSizeDescrWnd::kDisc);
    chart.SetPercent(-0.5);
    ASSERT_EQ(zmfc::messageBoxes().size(), 2u);
    // The box list keeps growing, so this is the second entry. Its caption differs from the bar's,
    // which shows that the mode set beforehand chooses it.
    EXPECT_EQ(zmfc::messageBoxes()[1].caption, L"QPX");
    paint(chart, after, "disc");
    EXPECT_EQ(zmfc::messageBoxes().size(), 2u);

    chart.SetPercent(100 + 1e-12);
    chart.SetPercent(-1e-12);
    EXPECT_EQ(zmfc::messageBoxes().size(), 2u) << "within the tolerance";
}

TEST_F(ChartTest, AnEmptyDiscIsMagentaOverPurpleWithoutALabel)
{
    Picture disc;
    show(CLUSizeDescrWnd::kDisc, 0, disc, "empty");
    EXPECT_EQ(disc.at(100, 50), kMagenta);
    EXPECT_EQ(disc.at(5, 75), kPurple) << "the bottom face below the top one";
    EXPECT_EQ(disc.count(CRect(0, 0, 200, 100), kBlue), 0);
    EXPECT_EQ(yellow(disc, CRect(0, 0, 200, 100)), 0);
}

TEST_F(ChartTest, AFullDiscIsBlueWithTheLabelOneHundredPercent)
{
    Picture disc;
    show(CLUSizeDescrWnd::kDisc, 100, disc, "full");
    EXPECT_EQ(disc.at(100, 50), kBlue);
    EXPECT_EQ(disc.at(5, 75), kBlue);
    EXPECT_EQ(disc.count(CRect(0, 0, 200, 100), kMagenta), 0);
    // "100%" at (87, 30).
    EXPECT_GT(yellow(disc, CRect(87, 30, 140, 46)), 10);
    EXPECT_EQ(yellow(disc, CRect(0, 0, 86, 100)), 0);
}

TEST_F(ChartTest, AtSixtyPercentThePurpleSidePieceShowsBetweenTheLeftAndTheSector)
{
    Picture disc;
    show(CLUSizeDescrWnd::kDisc, 60, disc, "sixty");
    // The sector runs counterclockwise from the right. This point is straight above the centre, at
    // 25%, and so inside the 60%; (150, 80), at the lower right, is near 86% and outside it.
    EXPECT_EQ(disc.at(100, 20), kBlue) << "the used sector of the top face";
    EXPECT_EQ(disc.at(150, 80), kMagenta) << "the rest of it";
    // This point and (8, 75) both lie below the top ellipse, on the side. The sector's edge meets
    // the rim at (19, 80): column 30 is right of it and unused, column 8 is left of it and used.
    EXPECT_EQ(disc.at(30, 92), kPurple) << "the side piece over the bottom face's blue";
    EXPECT_EQ(disc.at(8, 75), kBlue) << "the used part of the side";
    // "60%" at (79, 22).
    EXPECT_GT(yellow(disc, CRect(79, 22, 120, 38)), 10);
}

TEST_F(ChartTest, AnotherModePaintsNothingAndLeavesTheBackground)
{
    Picture bar;
    show(CLUSizeDescrWnd::kBar, 40, bar, "bar");
    Picture none;
    show(3, 70, none, "none");
    EXPECT_EQ(none.at(10, 50), kBlue);
    EXPECT_EQ(none.at(150, 50), kPurple);
    // TRUE tells Windows that the background is taken care of, so nothing wipes the earlier bar
    // before a paint that draws nothing.
    EXPECT_EQ(chart.SendMessage(WM_ERASEBKGND, 0, 0), TRUE);
}

TEST_F(ChartTest, TheDiscNeedsADeviceContext)
{
    chart.DrawCylinder(nullptr);
    auto asserts = recorded(L"assert");
    ASSERT_EQ(asserts.size(), 1u);
    EXPECT_TRUE(asserts[0].ends_with(L"pDC != 0"));
}
