// The block drag jigs: where they put the preview for a cursor, what they
// draw, the block and rotation globals they follow, and the status they
// hand back.
#include "tests/toolkit/ToolkitFixture.h"

#include "frame/Globals.h"
#include "platform/host/drag.h"
#include "platform/host/entities.h"
#include "platform/host/jig.h"
#include "platform/host/ucs.h"
#include "platform/kernel/zorexport.h"
#include "toolkit/BlockJig.h"
#include "toolkit/DbHelpers.h"
#include "tests/toolkit/EntityBuilders.h"

#include <cmath>
#include <numbers>
#include <type_traits>
#include <vector>

// The jigs own their preview entities: a copy would delete them twice.
static_assert(!std::is_copy_constructible_v<TBlockEdJig> && !std::is_copy_assignable_v<TBlockEdJig>);
static_assert(!std::is_copy_constructible_v<TBlockExJig> && !std::is_copy_assignable_v<TBlockExJig>);
static_assert(!std::is_copy_constructible_v<CBlockPreview>);

namespace
{
// Pi rounded to single precision, about 8.7e-8 above the double value. The quadrant test compares
// rotations to 1e-9, so std::numbers::pi in its place would miss the half turn the jig adds.
constexpr double kPiF = 3.1415927410125732;

using Pts = std::vector<AcGePoint3d>;

// Each test starts from the same two blocks and the same pair of insertion globals. Tests script a
// drag with zhost::queueDrag, run it through DoIt, then read the result twice: from the jig's own
// getters and from the primitives recorded in zhost::jigFrames.
class BlockJigTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        // The globals outlive a test, so they are saved before SetUp overwrites them and put back
        // in TearDown; otherwise the name and angle of one test would leak into the next.
        m_oldName = g_csInsBlkName;
        m_oldRotate = g_nInsBlkRotate;
        // "DOOR": a 10 x 4 frame from its insertion point; "WIN": one line of 6 up.
        defineBlock(L"DOOR", {{{0, 0, 0}, {10, 0, 0}}, {{0, 0, 0}, {0, 4, 0}}});
        defineBlock(L"WIN", {{{0, 0, 0}, {0, 6, 0}}});
        g_csInsBlkName = L"DOOR";
        g_nInsBlkRotate = 0.0;
    }
    void TearDown() override
    {
        g_csInsBlkName = m_oldName;
        g_nInsBlkRotate = m_oldRotate;
        ToolkitTest::TearDown();
    }

    // The order of the pairs matters: the tests expect the frame to draw the lines in the order
    // they were appended, so lines[0] is DOOR's 10-unit line and not its 4-unit one.
    void defineBlock(const wchar_t* name, const std::vector<std::pair<AcGePoint3d, AcGePoint3d>>& lines)
    {
        AcDbObjectId id = AddBlockDef(name);
        // A failed ASSERT leaves only this helper, so SetUp goes on to the next statement while
        // the test is already marked as failed.
        ASSERT_FALSE(id.isNull());
        for (const auto& l : lines)
            AppendToSpace(new AcDbLine(l.first, l.second), id);
    }

    // The lines the last frame of the drag drew, as point pairs.
    static std::vector<std::pair<AcGePoint3d, AcGePoint3d>> lastFrameLines()
    {
        std::vector<std::pair<AcGePoint3d, AcGePoint3d>> out;
        // back() on an empty vector is undefined, so a drag without frames gives an empty list,
        // which the callers' size checks then report.
        if (zhost::jigFrames().empty())
            return out;
        // Only the last frame counts, as it shows the final point. Polylines with more or fewer
        // than two points are skipped, so the result holds single straight strokes in drawing
        // order.
        for (const zhost::GiPrimitive& p : zhost::jigFrames().back().drawing)
            if (p.kind == zhost::GiPrimitive::kPolyline && p.points.size() == 2)
                out.emplace_back(p.points[0], p.points[1]);
        return out;
    }
    static size_t lastFrameCount(zhost::GiPrimitive::Kind kind)
    {
        size_t n = 0;
        if (!zhost::jigFrames().empty())
            for (const zhost::GiPrimitive& p : zhost::jigFrames().back().drawing)
                n += p.kind == kind;
        return n;
    }
    // Compares x and y and ignores z. The test is strict, and a NaN coordinate fails it because
    // every comparison with NaN is false.
    static bool near(const AcGePoint3d& a, double x, double y, double tol = 1e-6)
    {
        return std::fabs(a.x - x) < tol && std::fabs(a.y - y) < tol;
    }

private:
    CString m_oldName;
    double m_oldRotate = 0.0;
};

// With the direction along +X and a distance of 10, the block goes 10 to the side of the anchor
// the cursor is on, and how far away the cursor is does not count. Quadrants run counterclockwise
// from ahead-left: 1 and 3 flip the X scale, 2 and 3 take off half a turn.
TEST_F(BlockJigTest, BesideADirectionTheQuadrantMirrorsAndTurnsTheBlock)
{
    struct Case
    {
        const wchar_t* cursor;
        double x, y;
        int quadrant;
        double rotation;
        double xScale;
    } cases[] = {
        {L"100,1", 0, 10, 0, 0.5, 2},
        {L"-100,1", 0, 10, 1, 0.5, -2},
        {L"-100,-1", 0, -10, 2, 0.5 - kPiF, 2},
        {L"100,-1", 0, -10, 3, 0.5 - kPiF, -2},
    };
    g_nInsBlkRotate = 0.5;
    for (const Case& c : cases)
    {
        // The wide text is narrowed character by character, which is right only for ASCII such as
        // these coordinates.
        SCOPED_TRACE(testing::Message() << "cursor " << std::string(c.cursor, c.cursor + wcslen(c.cursor)));
        TBlockEdJig jig(L"DOOR", TADSGePoint3d(0, 0, 0), 2.0, AcGeVector3d(5, 0, 0), 10.0, false);
        // -1 stands for no quadrant yet: nothing has been sampled before DoIt.
        EXPECT_EQ(jig.GetQuadrant(), -1);
        // The move to (50, 50) falls in quadrant 0 first, so in the other three cases the final
        // point must replace that placement; a flip or turn that piled up from sample to sample
        // would show.
        zhost::queueDrag({{50, 50, 0}}, c.cursor);
        ASSERT_EQ(jig.DoIt(nullptr), RTNORM);
        EXPECT_EQ(jig.GetPlacedPoint(), TADSGePoint3d(c.x, c.y, 0));
        EXPECT_EQ(jig.GetQuadrant(), c.quadrant);
        const AcDbBlockReference* ref = jig.GetReference();
        EXPECT_TRUE(near(ref->position(), c.x, c.y));
        // The host keeps rotations in [0, 2pi).
        EXPECT_NEAR(std::remainder(ref->rotation() - c.rotation, 2 * std::numbers::pi), 0.0, 1e-9)
            << "no UCS conversion beside a direction";
        EXPECT_DOUBLE_EQ(ref->scaleFactors().sx, c.xScale);
        EXPECT_DOUBLE_EQ(ref->scaleFactors().sy, 2.0);
        // What the user saw: the block's 20-unit line leaves the placed point.
        auto lines = lastFrameLines();
        ASSERT_EQ(lines.size(), 2u);
        // The 10-unit line times the signed X scale, turned by the rotation. In quadrant 1 that is
        // -20 at 0.5 rad, or (-17.55, -9.59), so the line runs from (0, 10) to about (-17.55,
        // 0.41).
        AcGeVector3d along(std::cos(c.rotation) * c.xScale * 10, std::sin(c.rotation) * c.xScale * 10, 0);
        EXPECT_TRUE(near(lines[0].first, c.x, c.y));
        EXPECT_TRUE(near(lines[0].second, c.x + along.x, c.y + along.y));
    }
}

// A cursor exactly on the anchor gives no side to choose, so the jig has to keep its last
// placement instead of working with a zero-length vector.
TEST_F(BlockJigTest, ACursorOnTheAnchorLeavesThePlacementAsItWas)
{
    TBlockEdJig jig(L"DOOR", TADSGePoint3d(0, 0, 0), 1.0, AcGeVector3d(1, 0, 0), 10.0, false);
    // The first move sets quadrant 2 and the point (0, -10); the second move and the final point
    // both lie on the anchor and must change neither.
    zhost::queueDrag({{-100, -1, 0}, {0, 0, 0}}, L"0,0");
    ASSERT_EQ(jig.DoIt(nullptr), RTNORM);
    EXPECT_EQ(jig.GetPlacedPoint(), TADSGePoint3d(0, -10, 0));
    EXPECT_EQ(jig.GetQuadrant(), 2);
    const AcDbBlockReference* ref = jig.GetReference();
    EXPECT_TRUE(std::isfinite(ref->position().x) && std::isfinite(ref->position().y));
    EXPECT_TRUE(near(ref->position(), 0, -10));
    // Checks every frame and not just the last, since a NaN drawn halfway through would be gone
    // from the final state.
    for (const zhost::JigFrame& f : zhost::jigFrames())
        for (const zhost::GiPrimitive& p : f.drawing)
            for (const AcGePoint3d& q : p.points)
                EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));

    // Before any other sample the block stays at the point it was made at.
    TBlockEdJig fresh(L"DOOR", TADSGePoint3d(3, 4, 0), 1.0, AcGeVector3d(0, 1, 0), 10.0, false);
    // Here each sample is on the anchor (3, 4), so there is no earlier placement to keep and the
    // quadrant stays at -1.
    zhost::queueDrag({{3, 4, 0}}, L"3,4");
    ASSERT_EQ(fresh.DoIt(nullptr), RTNORM);
    EXPECT_EQ(fresh.GetQuadrant(), -1);
    EXPECT_TRUE(near(fresh.GetReference()->position(), 3, 4));
}

TEST_F(BlockJigTest, FreePlacementPutsTheBlockAtTheCursor)
{
    g_nInsBlkRotate = 1.0;
    // This constructor takes no direction or distance: 2.0 and 3.0 are the X and Y scales, and the
    // anchor itself moves with the cursor.
    TBlockEdJig jig(L"DOOR", TADSGePoint3d(0, 0, 0), 2.0, 3.0, false);
    zhost::queueDrag({{5, 5, 0}, {7, 8, 0}}, L"20,30");
    ASSERT_EQ(jig.DoIt(nullptr), RTNORM);
    EXPECT_EQ(jig.GetAnchorPoint(), TADSGePoint3d(20, 30, 0));
    const AcDbBlockReference* ref = jig.GetReference();
    EXPECT_TRUE(near(ref->position(), 20, 30));
    EXPECT_DOUBLE_EQ(ref->rotation(), 1.0);
    EXPECT_DOUBLE_EQ(ref->scaleFactors().sx, 2.0);
    EXPECT_DOUBLE_EQ(ref->scaleFactors().sy, 3.0);
    EXPECT_EQ(zhost::jigFrames().size(), 3u) << "one frame for each move and the final point";

    // Mirrored: the X scale turns round.
    TBlockEdJig mirrored(L"DOOR", TADSGePoint3d(0, 0, 0), 2.0, false);
    mirrored.m_bMirror = 1;
    // With no moves queued, the final point is the only sample, and it alone must apply the
    // mirror.
    zhost::queueDrag({}, L"1,1");
    ASSERT_EQ(mirrored.DoIt(nullptr), RTNORM);
    EXPECT_DOUBLE_EQ(mirrored.GetReference()->scaleFactors().sx, -2.0);
}

TEST_F(BlockJigTest, TheRotationIsTakenFromTheUcs)
{
    AcGeMatrix3d ucs = AcGeMatrix3d::rotation(kPiF / 2, AcGeVector3d(0, 0, 1), AcGePoint3d(0, 0, 0));
    // The UCS is a quarter turn from the world, so its X axis points along world Y: the typed 1,0
    // lands at world (0, 1).
    ASSERT_EQ(acedSetCurrentUCS(ucs), Acad::eOk);
    g_nInsBlkRotate = 0.25;
    TBlockEdJig jig(L"DOOR", TADSGePoint3d(0, 0, 0), 1.0, false);
    zhost::queueDrag({}, L"1,0");
    ASSERT_EQ(jig.DoIt(nullptr), RTNORM);
    EXPECT_NEAR(jig.GetReference()->rotation(), AngleUcsToWcs(0.25), 1e-9);
    // The line above ties the jig to AngleUcsToWcs; this one pins the number itself, about 1.8208,
    // so an error shared by the jig and that helper would still be caught.
    EXPECT_NEAR(jig.GetReference()->rotation(), 0.25 + kPiF / 2, 1e-6);
    EXPECT_TRUE(near(jig.GetReference()->position(), 0, 1)) << "the typed point is in the UCS";
}

// A drawing scale of 100 leaves the block scale alone and other values multiply it by scale / 100:
// 2.0 * 250 / 100 = 5.0.
TEST_F(BlockJigTest, TheDrawingScaleMultipliesTheScalesWhenAsked)
{
    struct Case
    {
        double pscale;
        bool flag;
        double want;
    } cases[] = {
        {100, true, 2.0},
        {250, true, 5.0},
        {250, false, 2.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "scale " << c.pscale << " flag " << c.flag);
        ASSERT_TRUE(DocSetPScale(c.pscale));
        // The constructor gets the opposite of the flag under test, so the two rows with a scale
        // of 250 pass only if the later SetUpdatePScale wins.
        TBlockEdJig jig(L"DOOR", TADSGePoint3d(0, 0, 0), 2.0, !c.flag);
        jig.SetUpdatePScale(c.flag);
        zhost::queueDrag({}, L"1,1");
        ASSERT_EQ(jig.DoIt(nullptr), RTNORM);
        EXPECT_DOUBLE_EQ(jig.GetReference()->scaleFactors().sx, c.want);
        EXPECT_DOUBLE_EQ(jig.GetReference()->scaleFactors().sy, c.want);
    }
}

TEST_F(BlockJigTest, CentringFollowsTheRotationOneMoveLate)
{
    TBlockEdJig jig(L"DOOR", TADSGePoint3d(0, 0, 0), 1.0, false);
    // From here the cursor marks the middle of the block's extents. For the unturned DOOR that
    // middle is (5, 2) from the insertion point, so 100,100 puts the anchor at (95, 98).
    jig.SetInsCenPt(1);
    zhost::queueDrag({}, L"100,100");
    ASSERT_EQ(jig.DoIt(nullptr), RTNORM);
    // The extents (10 x 4 from the insertion point) centred on the cursor.
    EXPECT_EQ(jig.GetAnchorPoint(), TADSGePoint3d(95, 98, 0));

    // A quarter turn: the first move still centres the unturned block, the
    // next one the turned block.
    g_nInsBlkRotate = kPiF / 2;
    // The move is needed: it still uses the old offset, and only the final point sees the turned
    // block. Without it the anchor would end at (295, 298).
    zhost::queueDrag({{200, 200, 0}}, L"300,300");
    ASSERT_EQ(jig.DoIt(nullptr), RTNORM);
    // Two frames, one for the move and one for the final point, so the list holds this drag only
    // and the frame of the drag before is gone.
    ASSERT_EQ(zhost::jigFrames().size(), 2u);
    // Turned a quarter about its insertion point, DOOR spans x -4 to 0 and y 0 to 10, with its
    // middle at (-2, 5). Taking that from (300, 300) gives (302, 295).
    EXPECT_EQ(jig.GetAnchorPoint(), TADSGePoint3d(302, 295, 0));
    EXPECT_TRUE(near(jig.GetReference()->position(), 302, 295, 1e-4));

    // Without the flag the last translation stays.
    jig.SetInsCenPt(0);
    zhost::queueDrag({}, L"0,0");
    ASSERT_EQ(jig.DoIt(nullptr), RTNORM);
    // The offset (2, -5) left by the turned block is still added to the cursor at 0,0: clearing
    // the flag stops the offset from being worked out anew but does not reset it.
    EXPECT_EQ(jig.GetAnchorPoint(), TADSGePoint3d(2, -5, 0));
}

TEST_F(BlockJigTest, TheBlockFollowsTheNameGlobalWhileTheDrawingHasIt)
{
    TBlockEdJig jig(L"DOOR", TADSGePoint3d(0, 0, 0), 1.0, false);
    // Changed after the jig was built with DOOR, so the jig has to read the global during the drag
    // to end up with WIN.
    g_csInsBlkName = L"WIN";
    zhost::queueDrag({}, L"10,10");
    ASSERT_EQ(jig.DoIt(nullptr), RTNORM);
    EXPECT_EQ(jig.GetBlockName(), CString(L"WIN"));
    EXPECT_EQ(jig.GetReference()->blockTableRecord(), ZorExport::GetBlockIdFromString(L"WIN"));
    auto lines = lastFrameLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(near(lines[0].second, 10, 16));

    // A name the drawing lacks keeps the block on screen.
    g_csInsBlkName = L"NOSUCH";
    zhost::queueDrag({}, L"20,20");
    ASSERT_EQ(jig.DoIt(nullptr), RTNORM);
    // The stored name and the drawn block part ways here: the jig reports NOSUCH while WIN's
    // 6-unit line is still drawn, from (20, 20) to (20, 26).
    EXPECT_EQ(jig.GetBlockName(), CString(L"NOSUCH"));
    lines = lastFrameLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(near(lines[0].second, 20, 26));
}

TEST_F(BlockJigTest, AMissingBlockDrawsNothingAndTheDragStillWorks)
{
    // The global must name the missing block too. The jig follows it while dragging, so with DOOR
    // left there the real block would be swapped in.
    g_csInsBlkName = L"NOSUCH";
    TBlockEdJig jig(L"NOSUCH", TADSGePoint3d(0, 0, 0), 1.0, false);
    EXPECT_TRUE(jig.GetReference()->blockTableRecord().isNull());
    zhost::queueDrag({{1, 1, 0}}, L"2,2");
    ASSERT_EQ(jig.DoIt(nullptr), RTNORM);
    EXPECT_EQ(jig.GetAnchorPoint(), TADSGePoint3d(2, 2, 0));
    // Asserted before back() is used, and it tells a frame that drew nothing from a drag that made
    // no frame.
    ASSERT_FALSE(zhost::jigFrames().empty());
    EXPECT_TRUE(zhost::jigFrames().back().drawing.empty());
}

// Both jigs must hand back the host's status and the index of the keyword in "A B". A lower-case
// "a" still matches entry 0, an empty answer gives RTNONE and ESC gives RTCAN.
TEST_F(BlockJigTest, DragStatusesPassThrough)
{
    struct Case
    {
        const wchar_t* final;
        int status;
        int keyword;
    } cases[] = {
        {L"B", RTKWORD, 1},
        {L"a", RTKWORD, 0},
        {L"", RTNONE, -1},
        {L"ESC", RTCAN, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "final " << std::string(c.final, c.final + wcslen(c.final)));
        TBlockEdJig ed(L"DOOR", TADSGePoint3d(0, 0, 0), 1.0, false);
        ed.SetPrompt(L"\n插入点 [角度(A)/基点(B)]: ");
        ed.SetKeyword(L"A B");
        zhost::queueDrag({{1, 1, 0}}, c.final);
        // Starts at -1, so in the rows without a keyword the check holds whether DoIt leaves the
        // value alone or writes -1, and a stray index would show.
        int kw = -1;
        EXPECT_EQ(ed.DoIt(&kw), c.status);
        EXPECT_EQ(kw, c.keyword);

        TBlockExJig ex(L"DOOR", TADSGePoint3d(0, 0, 0), 1.0, 1.0, 0.0);
        ex.SetKeyword(L"A B");
        zhost::queueDrag({{1, 1, 0}}, c.final);
        kw = -1;
        EXPECT_EQ(ex.DoIt(&kw), c.status);
        EXPECT_EQ(kw, c.keyword);
    }
    // The prompt was set on the TBlockEdJig only. It must be in the transcript with the typed B
    // straight after it.
    EXPECT_TRUE(transcriptHas(L"插入点 [角度(A)/基点(B)]: B"));
}

// The limit is strict: a radius of exactly 1.0 draws no circle, while 1.5 draws one.
TEST_F(BlockJigTest, ThePreviewCircleIsDrawnForARadiusAboveOne)
{
    struct Case
    {
        double radius;
        size_t circles;
    } cases[] = {{0.0, 0}, {1.0, 0}, {1.5, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius);
        TBlockExJig jig(L"DOOR", TADSGePoint3d(0, 0, 0), 1.0, 1.0, c.radius);
        zhost::queueDrag({{4, 5, 0}}, L"6,7");
        ASSERT_EQ(jig.DoIt(nullptr), RTNORM);
        EXPECT_EQ(jig.GetPickPoint(), TADSGePoint3d(6, 7, 0));
        // The circle comes on top of the block: DOOR's two lines are expected below whether or not
        // a circle is drawn.
        EXPECT_EQ(lastFrameCount(zhost::GiPrimitive::kCircle), c.circles);
        for (const zhost::GiPrimitive& p : zhost::jigFrames().back().drawing)
            if (p.kind == zhost::GiPrimitive::kCircle)
            {
                EXPECT_TRUE(near(p.center, 6, 7));
                EXPECT_DOUBLE_EQ(p.radius, c.radius);
            }
        EXPECT_EQ(lastFrameLines().size(), 2u);
    }
    // Without the block only the circle shows.
    TBlockExJig missing(L"NOSUCH", TADSGePoint3d(0, 0, 0), 1.0, 1.0, 3.0);
    zhost::queueDrag({}, L"1,1");
    ASSERT_EQ(missing.DoIt(nullptr), RTNORM);
    EXPECT_EQ(lastFrameCount(zhost::GiPrimitive::kCircle), 1u);
    // The name global is still DOOR here, yet no lines appear: unlike TBlockEdJig, this jig keeps
    // to the name it was built with.
    EXPECT_TRUE(lastFrameLines().empty());
}

TEST_F(BlockJigTest, ThePreviewFollowsTheCursorRotationAndMirror)
{
    TBlockExJig jig(L"DOOR", TADSGePoint3d(0, 0, 0), 2.0, 1.0, 0.0);
    jig.SetReversal(1);
    // Set after construction, so the preview has to pick the angle up during the drag.
    g_nInsBlkRotate = kPiF / 2;
    zhost::queueDrag({{3, 3, 0}}, L"20,20");
    ASSERT_EQ(jig.DoIt(nullptr), RTNORM);
    EXPECT_EQ(jig.GetPreview()->GetPosition(), TADSGePoint3d(20, 20, 0));
    auto lines = lastFrameLines();
    ASSERT_EQ(lines.size(), 2u);
    // The 10-unit line, doubled and mirrored, then turned a quarter: downwards.
    EXPECT_TRUE(near(lines[0].first, 20, 20, 1e-4));
    // 10 units times an X scale of -2 is (-20, 0); a quarter turn makes it (0, -20), so from (20,
    // 20) the line ends at (20, 0).
    EXPECT_TRUE(near(lines[0].second, 20, 0, 1e-4));
    const AcDbBlockReference* ref = jig.GetPreview()->GetReference();
    EXPECT_DOUBLE_EQ(ref->scaleFactors().sx, -2.0);
    EXPECT_NEAR(ref->rotation(), kPiF / 2, 1e-9);
}
} // namespace
