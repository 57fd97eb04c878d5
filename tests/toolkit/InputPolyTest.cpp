// Polyline input: straight and arc segments drawn with the jig, undo, the
// radius prompt, curves picked from the drawing and the reference point.
#include "tests/toolkit/ToolkitFixture.h"

#include "platform/host/drag.h"
#include "platform/host/entities.h"
#include "platform/host/jig.h"
#include "platform/host/ucs.h"
#include "platform/kernel/zorexport_curves.h"
#include "toolkit/InputPoly.h"
#include "tests/toolkit/EntityBuilders.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace
{
// Runs polyline input from scripted answers and checks what comes out. Each test queues typed
// text, picks, Esc or cursor moves in the order the prompts will take them, calls GetOpenPoly2D,
// and compares vertices, bulges, return status and the prompts in the transcript. Failure tests
// pass in a marker polyline to show that the output is left alone. One test runs the TPolyEdJig2
// jig directly on its own polylines and inspects the frames drawn.
const wchar_t* const kFirstPrompt = L"\n直段下一点 [弧段(A)/回退(U)} <结束>: ";
// Differs from kFirstPrompt in a single character. The tests count the two separately to tell
// whether a segment exists yet, so the strings must stay distinct.
const wchar_t* const kLinePrompt = L"\n直段下一点 [弧段(A)/回退(U)] <结束>: ";
const wchar_t* const kArcPrompt = L"\n弧段下一点 [直段(L)/回退(U)] <结束>: ";

class InputPolyTest : public ToolkitTest
{
protected:
    // Answers in order: typed text for prompts and jigs alike.
    void type(std::initializer_list<const wchar_t*> answers)
    {
        // This only fills the queue. The whole dialogue, including the closing Enter, has to be
        // there before GetOpenPoly2D is called.
        for (const wchar_t* a : answers)
            input().text(a);
    }

    // A polyline marking "not written": a caller's output must survive a failure.
    static LUGePoly2D marker()
    {
        LUGePoly2D p;
        p.Append(TADSGePoint3d(-7, -7, 0));
        return p;
    }
    // Both length and position are compared, so clearing the polyline, adding to it or replacing
    // its point all count as a change.
    static bool isMarker(const LUGePoly2D& p) { return p.Length() == 1 && p[0] == TADSGePoint3d(-7, -7, 0); }

    static void expectVertices(const LUGePoly2D& p, const std::vector<TADSGePoint3d>& pts)
    {
        // Stops the helper on a length mismatch, before the loop could index past the end of pts.
        ASSERT_EQ(p.Length(), static_cast<int>(pts.size()));
        for (int i = 0; i < p.Length(); ++i)
            EXPECT_EQ(p[i], pts[static_cast<size_t>(i)]) << "vertex " << i;
    }
};

TEST_F(InputPolyTest, StraightSegmentsEndWithEnter)
{
    // The empty text is Enter, which ends the input. The first segment prompt appears once, with
    // the start alone; the other appears after each of the two further points.
    type({L"0,0", L"10,0", L"10,5", L""});
    LUGePoly2D poly;
    ASSERT_EQ(GetOpenPoly2D(nullptr, poly), RTNORM);
    expectVertices(poly, {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}});
    EXPECT_FALSE(poly.HasArcSegment());
    EXPECT_FALSE(poly.IsClosed());
    EXPECT_TRUE(transcriptHas(L"曲线起点或 [点取图中曲线(P)/点取参考点(R)]<退出>:0,0"));
    // The first prompt keeps its brace; after a point the bracket is right.
    EXPECT_EQ(count(kFirstPrompt), 1u);
    EXPECT_EQ(count(kLinePrompt), 2u);
}

TEST_F(InputPolyTest, TheStartPromptIsTheCallersAndItsAnswersPassThrough)
{
    struct Case
    {
        const wchar_t* answer;
        int status;
    } cases[] = {{L"", RTNONE}, {L"ESC", RTCAN}};
    // The string "ESC" in the table is only a mark for this loop, which turns it into a real esc()
    // on the input queue.
    for (const Case& c : cases)
    {
        if (std::wstring(c.answer) == L"ESC")
            input().esc();
        else
            input().text(c.answer);
        LUGePoly2D poly = marker();
        // Enter and Esc at the start keep their own statuses here, while ending later with too
        // little input gives RTERROR.
        EXPECT_EQ(GetOpenPoly2D(L"\n管线起点", poly), c.status);
        EXPECT_TRUE(isMarker(poly));
    }
    EXPECT_TRUE(transcriptHas(L"管线起点或 [点取图中曲线(P)/点取参考点(R)]<退出>:"));
}

TEST_F(InputPolyTest, TooFewVerticesOrACancelGiveAnError)
{
    // The cases are one vertex and Enter, Esc after a complete segment, and Esc twice in arc mode.
    // The last needs two because the first Esc only ends the choice of the arc point, and the
    // second ends the input.
    struct Case
    {
        std::vector<const wchar_t*> answers; // "ESC" is Esc
    } cases[] = {
        {{L"0,0", L""}},
        {{L"0,0", L"5,0", L"ESC"}},
        {{L"0,0", L"A", L"5,0", L"ESC", L"ESC"}},
    };
    for (const Case& c : cases)
    {
        // Drops answers a previous case may have left unread, which would otherwise shift the
        // whole dialogue.
        input().clear();
        // The casts to void give both branches of the conditional the same type, whatever the two
        // calls return.
        for (const wchar_t* a : c.answers)
            std::wstring(a) == L"ESC" ? (void)input().esc() : (void)input().text(a);
        LUGePoly2D poly = marker();
        EXPECT_EQ(GetOpenPoly2D(nullptr, poly), RTERROR);
        EXPECT_TRUE(isMarker(poly));
    }
}

TEST_F(InputPolyTest, UndoRemovesTheLastSegmentAndNothingAtTheStart)
{
    // "U" with the start vertex alone changes nothing and asks the same again.
    type({L"0,0", L"U", L"5,0", L"8,0", L"U", L""});
    LUGePoly2D poly;
    ASSERT_EQ(GetOpenPoly2D(nullptr, poly), RTNORM);
    expectVertices(poly, {{0, 0, 0}, {5, 0, 0}});
    // Shown once after the start and once more after the "U" that had nothing to remove. The later
    // undo leaves two vertices, so it does not bring this prompt back.
    EXPECT_EQ(count(kFirstPrompt), 2u);
}

TEST_F(InputPolyTest, APointOnTheArcBendsTheLastSegmentThroughIt)
{
    // The chord is 10 long, so the bulge is the point's height over 5, negative on the left: a
    // height of 2 gives -0.4.
    struct Case
    {
        double x, y;
        double bulge;
    } cases[] = {
        {5, 5, -1.0}, // left of the chord: clockwise
        {5, -5, 1.0},
        {5, 2, -0.4}, // sagitta over half the chord
    };
    // The transcript grows over all three cases. Each shows the arc prompt twice, after "A" and
    // again once the arc is finished, which makes the six counted below.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "point " << c.x << "," << c.y);
        type({L"0,0", L"A", L"10,0"});
        // The cursor passes one place, then the point is given.
        zhost::queueDrag({{5, -3, 0}}, std::to_wstring(c.x) + L"," + std::to_wstring(c.y));
        input().text(L"");
        LUGePoly2D poly;
        ASSERT_EQ(GetOpenPoly2D(nullptr, poly), RTNORM);
        expectVertices(poly, {{0, 0, 0}, {10, 0, 0}});
        EXPECT_NEAR(poly.GetBulge(0), c.bulge, 1e-9);
        LUGeCurveSegment seg;
        ASSERT_EQ(poly.GetSegment(0, seg), RTNORM);
        EXPECT_LT(seg.DistanceTo(TADSGePoint3d(c.x, c.y, 0)), 1e-6) << "the arc runs through the point";
    }
    // Arc mode stays until "L".
    EXPECT_EQ(count(kArcPrompt), 6u);
    EXPECT_TRUE(transcriptHas(L"\n点取弧上一点 [输入半径(R)]:"));
}

TEST_F(InputPolyTest, EscOnTheArcPointKeepsTheLastShape)
{
    type({L"0,0", L"A", L"10,0"});
    // The move to (5, 5) shapes a half circle before Esc arrives. Input then goes on, and the
    // Enter queued next ends it normally.
    zhost::queueDrag({{5, 5, 0}}, L"ESC");
    input().text(L"");
    LUGePoly2D poly;
    ASSERT_EQ(GetOpenPoly2D(nullptr, poly), RTNORM);
    // Esc on the arc point keeps what the last move shaped.
    EXPECT_NEAR(poly.GetBulge(0), -1.0, 1e-9);
}

TEST_F(InputPolyTest, ArcsAndLinesMixAndUndoTakesAnArcAway)
{
    // In arc mode each segment takes two answers, its end and then a point on it: (20, 0) and (15,
    // 5) make a half circle on the chord from (10, 0).
    type({L"0,0", L"10,0", L"A", L"20,0", L"15,5", L"L", L"20,10", L""});
    LUGePoly2D poly;
    ASSERT_EQ(GetOpenPoly2D(nullptr, poly), RTNORM);
    expectVertices(poly, {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {20, 10, 0}});
    EXPECT_DOUBLE_EQ(poly.GetBulge(0), 0.0);
    EXPECT_NEAR(poly.GetBulge(1), -1.0, 1e-9);
    EXPECT_DOUBLE_EQ(poly.GetBulge(2), 0.0);

    // "U" after the arc removes it whole: no bulge is left behind.
    type({L"0,0", L"10,0", L"A", L"20,0", L"15,5", L"U", L""});
    ASSERT_EQ(GetOpenPoly2D(nullptr, poly), RTNORM);
    expectVertices(poly, {{0, 0, 0}, {10, 0, 0}});
    EXPECT_DOUBLE_EQ(poly.GetBulge(0), 0.0);
    // A segment's bulge is kept at its start vertex. Removing (20, 0) alone would leave -1 on
    // vertex 1, and the next segment drawn from there would start out bent.
    EXPECT_DOUBLE_EQ(poly.GetBulge(1), 0.0);
    EXPECT_FALSE(poly.HasArcSegment());
}

TEST_F(InputPolyTest, AGivenRadiusMakesTheArcOnTheCursorsSide)
{
    struct Case
    {
        const wchar_t* radius;
        const wchar_t* side;
        double r;
        double midY; // where the arc crosses x = 5
    } cases[] = {
        {L"5", L"5,3", 5, 5},   // half circle to the left
        {L"5", L"5,-3", 5, -5}, // and to the right
        {L"8", L"5,-1", 8, -(8 - std::sqrt(64.0 - 25.0))},
        {L"", L"5,4", 5, 5}, // Enter takes the radius shown: half the chord
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "radius '" << std::string(c.radius, c.radius + wcslen(c.radius)) << "'");
        // "R" at the arc point switches to asking for a radius, and the next point only chooses
        // the side. It need not lie on the arc: with radius 8 the cursor is at y = -1, but the arc
        // crosses x = 5 at about -1.755.
        type({L"0,0", L"A", L"10,0", L"R", c.radius, c.side, L""});
        LUGePoly2D poly;
        ASSERT_EQ(GetOpenPoly2D(nullptr, poly), RTNORM);
        expectVertices(poly, {{0, 0, 0}, {10, 0, 0}});
        LUGeCurveSegment seg;
        ASSERT_EQ(poly.GetSegment(0, seg), RTNORM);
        ASSERT_EQ(seg.Is(), LUGeCurveSegment::kArc);
        // The kernel's bulge is tan(theta / 4): the arc has the radius asked for.
        EXPECT_NEAR(seg.Radius(), c.r, 1e-9);
        // Half the chord is 5, so the arc spans 2 * asin(5 / r). Radius 8 gives about 1.35 radians
        // and a bulge of about 0.351, and radius 5 gives a half circle with bulge 1.
        double theta = 2 * std::asin(5.0 / c.r);
        EXPECT_NEAR(std::fabs(poly.GetBulge(0)), std::tan(theta / 4), 1e-9);
        // The bulge was compared without its sign, so this distance is what proves the arc lies on
        // the cursor's side.
        EXPECT_LT(seg.DistanceTo(TADSGePoint3d(5, c.midY, 0)), 1e-6);
    }
    EXPECT_TRUE(transcriptHas(L"\n输入半径<5.00>:"));
}

TEST_F(InputPolyTest, ARadiusTooSmallForTheChordIsAskedAgain)
{
    // With a chord of 10 the radius must be at least 5. Both 4 and 4.99 are refused and 6 is
    // taken, which makes two messages and three prompts. The default shown remains 5.00 after a
    // refusal.
    type({L"0,0", L"A", L"10,0", L"R", L"4", L"4.99", L"6", L"5,2", L""});
    LUGePoly2D poly;
    ASSERT_EQ(GetOpenPoly2D(nullptr, poly), RTNORM);
    LUGeCurveSegment seg;
    ASSERT_EQ(poly.GetSegment(0, seg), RTNORM);
    EXPECT_NEAR(seg.Radius(), 6.0, 1e-9);
    EXPECT_EQ(count(L"\n输入的半径小于弧形两点距离的一半无法构成导线!\n"), 2u);
    EXPECT_EQ(count(L"\n输入半径<5.00>:"), 3u);
}

TEST_F(InputPolyTest, ACancelledRadiusEndsTheWholeInput)
{
    type({L"0,0", L"A", L"10,0", L"R"});
    input().esc();
    LUGePoly2D poly = marker();
    // Esc at the radius prompt abandons the polyline with -1, unlike Esc on the arc point, which
    // keeps the segment and lets the input go on.
    EXPECT_EQ(GetOpenPoly2D(nullptr, poly), -1);
    EXPECT_TRUE(isMarker(poly));
}

TEST_F(InputPolyTest, AZeroChordNeverGivesANaNBulge)
{
    // The arc's end on its start: the radius shown is 0, which Enter takes.
    type({L"0,0", L"A", L"0,0", L"R", L""});
    zhost::queueDrag({{3, 3, 0}, {-2, 1, 0}}, L"4,4");
    input().text(L"");
    LUGePoly2D poly;
    ASSERT_EQ(GetOpenPoly2D(nullptr, poly), RTNORM);
    // Both vertices are kept although they coincide. Half the chord is 0 here, so a bulge worked
    // out as height over half chord would divide by zero.
    ASSERT_EQ(poly.Length(), 2);
    EXPECT_TRUE(std::isfinite(poly.GetBulge(0)));
    EXPECT_TRUE(transcriptHas(L"\n输入半径<0.00>:"));
    // The drawn frames are checked as well as the result, since a value that is not finite could
    // reach the display without ending up in the stored bulge.
    for (const zhost::JigFrame& f : zhost::jigFrames())
        for (const zhost::GiPrimitive& p : f.drawing)
        {
            EXPECT_TRUE(std::isfinite(p.radius));
            for (const AcGePoint3d& q : p.points)
                EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
        }
}

TEST_F(InputPolyTest, TheJigDrawsTheSegmentBeingShaped)
{
    // The host draws a polyline's arcs as runs of points: every point of the
    // frame lies on the circle, on the half towards `peak`, and the run gets
    // near the peak.
    auto expectArcDrawn =
        [](const zhost::JigFrame& f, const AcGePoint3d& centre, double r, const AcGePoint3d& peak)
    {
        // The dot product with this unit vector is a point's height above the chord's side of the
        // centre. It must not go below zero, and its maximum has to come close to the radius.
        AcGeVector3d towards = (peak - centre).normal();
        size_t points = 0;
        double farthest = 0.0;
        for (const zhost::GiPrimitive& p : f.drawing)
            for (const AcGePoint3d& q : p.points)
            {
                ++points;
                EXPECT_NEAR(q.distanceTo(centre), r, 1e-6);
                EXPECT_GT((q - centre).dotProduct(towards), -1e-6);
                farthest = std::max(farthest, (q - centre).dotProduct(towards));
            }
        EXPECT_GT(points, 2u) << "an arc, not the chord";
        EXPECT_GT(farthest, 0.9 * r);
    };
    // This polyline lives on the stack and is not in any drawing. The jigs work on it through the
    // pointer, so their effect is read from it directly.
    AcDbPolyline pl;
    pl.addVertexAt(0, AcGePoint2d(0, 0));
    pl.addVertexAt(1, AcGePoint2d(10, 0));

    // Straight modes leave the polyline to the rubber band; the cursor
    // starts on the last vertex.
    TPolyEdJig2 line(&pl);
    line.SetMode(1);
    // Two samples are queued but one frame is expected: the first sits at the jig's starting
    // position and draws nothing new.
    zhost::queueDrag({{10, 0, 0}, {4, 4, 0}}, L"ESC");
    EXPECT_EQ(line.DoIt(nullptr), RTCAN);
    ASSERT_EQ(zhost::jigFrames().size(), 1u);
    ASSERT_EQ(zhost::jigFrames()[0].drawing.size(), 1u);
    EXPECT_EQ(zhost::jigFrames()[0].drawing[0].points.size(), 2u) << "the straight segment alone";
    EXPECT_FALSE(pl.hasBulges());

    // Through a point: the cursor starts in the middle of the segment.
    TPolyEdJig2 onArc(&pl);
    onArc.SetMode(3);
    zhost::queueDrag({{5, 0, 0}, {5, 5, 0}}, L"ESC");
    EXPECT_EQ(onArc.DoIt(nullptr), RTCAN);
    ASSERT_EQ(zhost::jigFrames().size(), 1u);
    expectArcDrawn(zhost::jigFrames()[0], AcGePoint3d(5, 0, 0), 5.0, AcGePoint3d(5, 5, 0));
    // The bulge remains in the polyline after DoIt has returned RTCAN, which is what lets
    // GetOpenPoly2D keep the last shape on Esc.
    double bulge = 0;
    pl.getBulgeAt(0, bulge);
    EXPECT_NEAR(bulge, -1.0, 1e-9);

    // By the radius last entered (5 here), on the cursor's side.
    type({L"0,0", L"A", L"10,0", L"R", L"5", L"5,3", L""});
    LUGePoly2D poly;
    ASSERT_EQ(GetOpenPoly2D(nullptr, poly), RTNORM);
    AcDbPolyline up;
    up.addVertexAt(0, AcGePoint2d(0, 0));
    up.addVertexAt(1, AcGePoint2d(0, 10));
    TPolyEdJig2 side(&up);
    side.SetMode(4);
    // The chord runs up from (0, 0) to (0, 10), so x = 3 is on its right. The cursor gives only
    // the side, and the arc peaks at (5, 5), a full radius from the chord.
    zhost::queueDrag({{3, 5, 0}}, L"ESC");
    side.DoIt(nullptr);
    ASSERT_EQ(zhost::jigFrames().size(), 1u);
    expectArcDrawn(zhost::jigFrames()[0], AcGePoint3d(0, 5, 0), 5.0, AcGePoint3d(5, 5, 0));
    up.getBulgeAt(0, bulge);
    EXPECT_NEAR(bulge, 1.0, 1e-9) << "to the right of the way up: counter-clockwise";
    LUGePoly2D shaped;
    // Converting to the kernel's polyline checks that the sign means the same there, with the arc
    // passing through (5, 5) and not (-5, 5).
    ZorExport2::PolyConvert(&up, shaped);
    LUGeCurveSegment seg;
    ASSERT_EQ(shaped.GetSegment(0, seg), RTNORM);
    EXPECT_LT(seg.DistanceTo(TADSGePoint3d(5, 5, 0)), 1e-6);
}

TEST_F(InputPolyTest, APickedCurveIsTheOutput)
{
    AcDbObjectId line = addLine(1, 2, 11, 2);
    AcDbObjectId arc = AppendToModel(new AcDbArc(AcGePoint3d(0, 0, 0), 5.0, 0.0, std::numbers::pi / 2));
    auto* pl = new AcDbPolyline();
    pl->addVertexAt(0, AcGePoint2d(0, 0), 0.5);
    pl->addVertexAt(1, AcGePoint2d(10, 0));
    pl->addVertexAt(2, AcGePoint2d(10, 10));
    AcDbObjectId lw = AppendToModel(pl);

    LUGePoly2D poly;
    // A picked curve completes the input by itself, so no Enter is queued after it.
    type({L"P"});
    input().pick(line);
    ASSERT_EQ(GetOpenPoly2D(nullptr, poly), RTNORM);
    expectVertices(poly, {{1, 2, 0}, {11, 2, 0}});
    EXPECT_TRUE(transcriptHas(L"\n选择一曲线(LINE/ARC/PLINE):"));

    type({L"P"});
    input().pick(arc);
    ASSERT_EQ(GetOpenPoly2D(nullptr, poly), RTNORM);
    expectVertices(poly, {{5, 0, 0}, {0, 5, 0}});
    // A quarter circle spans pi / 2, so its bulge is tan(pi / 8), about 0.414, and positive
    // because the arc runs counter-clockwise.
    EXPECT_NEAR(poly.GetBulge(0), std::tan(std::numbers::pi / 8), 1e-9);

    type({L"P"});
    input().pick(lw);
    ASSERT_EQ(GetOpenPoly2D(nullptr, poly), RTNORM);
    expectVertices(poly, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    EXPECT_DOUBLE_EQ(poly.GetBulge(0), 0.5);
    EXPECT_DOUBLE_EQ(poly.GetBulge(1), 0.0);
}

TEST_F(InputPolyTest, AnInvalidPolylineIsRefusedAndAFailedPickIsAnError)
{
    AcGePoint3dArray pts;
    pts.append(AcGePoint3d(0, 0, 0));
    // The second vertex is raised to z = 3, so the curve does not lie flat in the drawing plane.
    pts.append(AcGePoint3d(5, 0, 3));
    AcDbObjectId poly3d = AppendToModel(new AcDb3dPolyline(pts));
    AcDbObjectId line = addLine(0, 0, 4, 0);

    LUGePoly2D poly;
    type({L"p"});
    // The refused pick leads back to the same prompt, so the line is queued as a second pick. That
    // gives one message and two prompts.
    input().pick(poly3d);
    input().pick(line);
    ASSERT_EQ(GetOpenPoly2D(nullptr, poly), RTNORM);
    expectVertices(poly, {{0, 0, 0}, {4, 0, 0}});
    EXPECT_EQ(count(L"\n无效的选择!"), 1u);
    EXPECT_EQ(count(L"\n选择一曲线(LINE/ARC/PLINE):"), 2u);

    type({L"P"});
    input().esc();
    // The polyline still holds the line picked above, so it is reset before checking that a
    // cancelled pick leaves it alone.
    poly = marker();
    EXPECT_EQ(GetOpenPoly2D(nullptr, poly), RTERROR);
    EXPECT_TRUE(isMarker(poly));
}

TEST_F(InputPolyTest, TheStartCanBeGivenFromAReferencePoint)
{
    // "@10,0" counts from the reference point (100, 100), so the start is (110, 100). The
    // reference itself does not become a vertex.
    type({L"R", L"100,100", L"@10,0", L"110,20", L""});
    LUGePoly2D poly;
    ASSERT_EQ(GetOpenPoly2D(nullptr, poly), RTNORM);
    expectVertices(poly, {{110, 100, 0}, {110, 20, 0}});
    EXPECT_TRUE(transcriptHas(L"\n输入参考点<退出>:"));
    EXPECT_TRUE(transcriptHas(L"\n曲线起点<退出>:"));

    // Either point refused: an error.
    for (int refused = 0; refused < 2; ++refused)
    {
        input().clear();
        type({L"R"});
        // The first round presses Esc at the reference point. The second answers that with 1,1 and
        // presses Esc at the start point instead.
        if (refused == 1)
            type({L"1,1"});
        input().esc();
        poly = marker();
        EXPECT_EQ(GetOpenPoly2D(nullptr, poly), RTERROR);
        EXPECT_TRUE(isMarker(poly));
    }
}

TEST_F(InputPolyTest, PointsGoFromTheUcsToTheWorld)
{
    AcGeMatrix3d ucs = AcGeMatrix3d::translation(AcGeVector3d(100, 0, 0));
    ASSERT_EQ(acedSetCurrentUCS(ucs), Acad::eOk);
    // Typed coordinates are in the UCS, whose origin is at world (100, 0), so 0,0 is stored as
    // (100, 0) and 10,0 as (110, 0).
    type({L"0,0", L"10,0", L""});
    LUGePoly2D poly;
    ASSERT_EQ(GetOpenPoly2D(nullptr, poly), RTNORM);
    expectVertices(poly, {{100, 0, 0}, {110, 0, 0}});
}
} // namespace
