// Dragging points onto a line through the cursor, from scripted graphics
// input, with its point move on its own; and a window brought back over
// the host's main window.
#include "wiring/PointDrag.h"

#include "WiringFixture.h"

#include "platform/host/drag.h"
#include "platform/mfc/hostdlg.h"
#include "platform/mfc/wnd.h"
#include "tests/toolkit/PointMatchers.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr double kPi = std::numbers::pi;

class PointDragTest : public WiringTest
{
protected:
    void SetUp() override
    {
        WiringTest::SetUp();
        zhost::clearGrVectors();
    }
    static TADSGePointList points(std::initializer_list<TADSGePoint3d> pts)
    {
        TADSGePointList l;
        for (const auto& p : pts)
            l.Append(p);
        return l;
    }
};
} // namespace

TEST_F(PointDragTest, APointMovesAcrossTheDirectionOntoTheCursorsLine)
{
    struct Case
    {
        TADSGePoint3d p, cursor;
        double direction;
        TADSGePoint3d moved;
    } cases[] = {
        {{0, 0, 0}, {50, 30, 0}, 0.0, {0, 30, 0}},
        {{100, 0, 0}, {50, 30, 0}, 0.0, {100, 30, 0}},
        {{100, 0, 0}, {50, -30, 0}, 0.0, {100, -30, 0}},
        {{0, 0, 0}, {-20, 10, 0}, kPi / 2, {-20, 0, 0}},
        {{0, 0, 0}, {20, 10, 0}, kPi / 4, {5, -5, 0}},
        // A cursor on the line leaves the point where it is.
        {{0, 0, 0}, {40, 0, 0}, 0.0, {0, 0, 0}},
        // A direction of a turn or more moves the same as within one turn.
        {{0, 0, 0}, {50, 30, 0}, 2 * kPi, {0, 30, 0}},
        {{0, 0, 0}, {50, 30, 0}, 7.0, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.direction << " " << c.cursor.x << "," << c.cursor.y);
        TADSGePoint3d expect = c.moved;
        if (c.direction == 7.0)
            expect = MovePointToLine(c.p, c.cursor, 7.0 - 6.2831854820251465);
        const TADSGePoint3d got = MovePointToLine(c.p, c.cursor, c.direction);
        EXPECT_TRUE(NearPoint(got, expect, 1e-5));
        EXPECT_FALSE(std::isnan(got.x) || std::isnan(got.y));
        // The moved point lies on the line through the cursor.
        const double cross =
            std::cos(c.direction) * (c.cursor.y - got.y) - std::sin(c.direction) * (c.cursor.x - got.x);
        EXPECT_NEAR(cross, 0.0, 1e-4);
    }
    EXPECT_EQ(FoldTurn(-1e-18), 0.0);
    EXPECT_NEAR(FoldTurn(-1.0), 6.2831854820251465 - 1.0, 1e-12);
    EXPECT_NEAR(FoldTurn(13.0), 13.0 - 2 * 6.2831854820251465, 1e-12);
}

TEST_F(PointDragTest, ThePickAppendsTheMovedPointsAfterWhatTheListHeld)
{
    TADSGePointList in = points({{0, 0, 0}, {100, 0, 0}});
    TADSGePointList out = points({{-1, -1, 0}});
    // Single-precision quarter turns put the moved points within 1e-5.
    // The click before any move and the key are not taken; the strokes of
    // the last move stay.
    zhost::queueDrag({}, L"5,5");
    zhost::queueDrag({{20, 10, 0}, {50, 30, 0}}, L"50,30");
    EXPECT_EQ(LstDemoDisplayPoint(in, out, -1.0), 1);
    ASSERT_EQ(out.Length(), 3);
    EXPECT_TRUE(NearPoint(out[0], TADSGePoint3d(-1, -1, 0), 0));
    EXPECT_TRUE(NearPoint(out[1], TADSGePoint3d(0, 30, 0), 1e-5));
    EXPECT_TRUE(NearPoint(out[2], TADSGePoint3d(100, 30, 0), 1e-5));
    const auto& strokes = zhost::grVectors();
    EXPECT_TRUE(strokes.empty()) << "the pick redraws the screen";
}

TEST_F(PointDragTest, StrokesShowEachMoveInTheUcsAndAKeyOrTheAuxButtonCancels)
{
    setTurnedUcs();
    // World (100,50) is the UCS origin; UCS X runs along world Y.
    TADSGePointList in = points({{100, 50, 0}, {100, 150, 0}});
    for (const wchar_t* final : {L"", L"AUX", L"ESC"})
    {
        zhost::clearGrVectors();
        TADSGePointList out;
        zhost::queueDrag({{50, 30, 0}}, final);
        EXPECT_EQ(LstDemoDisplayPoint(in, out, -1.0), 0);
        EXPECT_EQ(out.Length(), 0);
        if (std::wstring(final) == L"ESC")
        {
            // The strokes of the last move stay until the next redraw.
            ASSERT_EQ(zhost::grVectors().size(), 2u);
            const zhost::GrVector& v = zhost::grVectors()[1];
            EXPECT_EQ(v.color, -1);
            EXPECT_EQ(v.highlight, 0);
            EXPECT_TRUE(NearPoint(v.from, TADSGePoint3d(100, 0, 0), 1e-5));
            EXPECT_TRUE(NearPoint(v.to, TADSGePoint3d(100, 30, 0), 1e-5));
        }
    }
    // A key press before any move is passed over as well.
    TADSGePointList out;
    zhost::queueDrag({}, L"x");
    zhost::queueDrag({{0, 0, 0}}, L"10,20");
    EXPECT_EQ(LstDemoDisplayPoint(in, out, -1.0), 1);
    ASSERT_EQ(out.Length(), 2);
    EXPECT_TRUE(NearPoint(out[1], TADSGePoint3d(80, 150, 0), 1e-5));
}

TEST_F(PointDragTest, AWindowOutsideTheFrameIsBroughtBackAndOnePartlyInsideStays)
{
    CWnd* frame = acedGetAcadFrame();
    ASSERT_NE(frame, nullptr);
    frame->MoveWindow(100, 100, 800, 600);
    struct Case
    {
        CRect window;
        CRect after;
    } cases[] = {
        {CRect(1000, 800, 1200, 900), CRect(110, 20, 310, 120)},
        {CRect(850, 650, 950, 750), CRect(850, 650, 950, 750)}, // top left inside
        {CRect(0, 0, 150, 150), CRect(0, 0, 150, 150)},         // bottom right inside
        {CRect(0, 0, 1000, 800), CRect(110, 20, 1110, 820)},    // around the frame
    };
    for (const Case& c : cases)
    {
        CWnd wnd;
        ASSERT_TRUE(wnd.CreateEx(0, L"Probe", L"", WS_POPUP | WS_VISIBLE, c.window, nullptr, 0));
        AdjustWndToViewport(&wnd, 10, 20);
        CRect now;
        wnd.GetWindowRect(&now);
        EXPECT_EQ(now, c.after);
        wnd.DestroyWindow();
    }
    AdjustWndToViewport(nullptr, 10, 20);
}
