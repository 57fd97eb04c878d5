// The wire jig as the electrical module drives it: scripted cursor samples,
// the preview after each, the point used, the pinned direction and the
// rubber band, and the arc through the cursor.
#include "wiring/WireEdJig.h"

#include "WiringFixture.h"

#include "platform/host/drag.h"
#include "platform/host/jig.h"
#include "tests/toolkit/PointMatchers.h"

#include <cmath>
#include <vector>

namespace
{
using Pts = std::vector<AcGePoint3d>;

// Records what the preview and the used point were after each update.
class WatchedJig : public TWireEdJig
{
public:
    using TWireEdJig::TWireEdJig;
    bool update() override
    {
        const bool ok = TWireEdJig::update();
        used.push_back(m_ptUsed);
        if (m_pLine)
            ends.push_back(m_pLine->endPoint());
        if (m_pArc)
            arcs.push_back({m_pArc->center().x, m_pArc->center().y, m_pArc->radius()});
        return ok;
    }
    std::vector<TADSGePoint3d> used;
    std::vector<TADSGePoint3d> ends;
    std::vector<TADSGePoint3d> arcs; // centre x, y and radius
};

AcGePoint3d At(double angle, double dist, double z = 0)
{
    return {dist * std::cos(angle), dist * std::sin(angle), z};
}

class WireEdJigTest : public WiringTest
{
protected:
    void SetUp() override
    {
        WiringTest::SetUp();
        zhost::clearJigFrames();
    }
};
} // namespace

TEST_F(WireEdJigTest, APinnedLineFollowsItsDirectionOrTheOppositeRay)
{
    struct Case
    {
        double direction;
        AcGePoint3d cursor;
        AcGePoint3d used;
    } cases[] = {
        {0.5, At(0.8, 10), At(0.5, 10)},
        {0.5, At(3.5, 10), At(0.5, -10)},
        // Behind the start whatever the direction: 1.0 - 5.0 is a turn of
        // 2.28 the other way.
        {5.0, At(1.0, 10), At(5.0, -10)},
        {5.0, At(5.2, 10), At(5.0, 10)},
        {0.001, At(0.3, 10), At(0.001, 10)},
        // A cursor off the plane counts its height in the distance.
        {0.5, At(0.5, 6, 8), At(0.5, 10)},
        // Free: the cursor itself.
        {0.0, At(2.0, 10), At(2.0, 10)},
        {-1.0, At(2.0, 10), At(2.0, 10)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.direction << " " << c.cursor.x << "," << c.cursor.y);
        WatchedJig jig(TADSGePoint3d(0, 0, 0));
        jig.m_dAngle = c.direction;
        zhost::queueDrag({c.cursor}, L"ESC");
        EXPECT_EQ(jig.DoIt(nullptr), RTCAN);
        ASSERT_EQ(jig.used.size(), 1u);
        EXPECT_TRUE(NearPoint(jig.used[0], c.used, 1e-9));
        EXPECT_TRUE(NearPoint(jig.ends[0], c.used, 1e-9));
        EXPECT_TRUE(NearPoint(jig.GetPickPoint(), c.cursor, 1e-9));
    }
}

TEST_F(WireEdJigTest, ThePinnedLineDropsItsRubberBandAfterTheFirstUpdate)
{
    WatchedJig jig(TADSGePoint3d(5, 5, 0));
    jig.m_ptBase = TADSGePoint3d(5, 5, 0);
    jig.m_dAngle = 1.0;
    jig.SetPrompt(L"\n终点: ");
    zhost::queueDrag({{8, 9, 0}, {9, 12, 0}}, L"20,20");
    EXPECT_EQ(jig.DoIt(nullptr), RTNORM);
    const auto& frames = zhost::jigFrames();
    ASSERT_GE(frames.size(), 2u);
    EXPECT_TRUE(frames[0].rubberBand);
    EXPECT_FALSE(frames[1].rubberBand);
    EXPECT_TRUE(NearPoint(jig.m_ptBase, TADSGePoint3d(0, 0, 0), 0));
    EXPECT_TRUE(NearPoint(jig.GetPickPoint(), TADSGePoint3d(20, 20, 0), 1e-9));

    // A free line keeps its rubber band from the base it was given.
    zhost::clearJigFrames();
    WatchedJig free(TADSGePoint3d(0, 0, 0));
    free.m_ptBase = TADSGePoint3d(1, 1, 0);
    zhost::queueDrag({{3, 4, 0}, {6, 8, 0}}, L"ESC");
    free.DoIt(nullptr);
    ASSERT_FALSE(zhost::jigFrames().empty());
    for (const auto& f : zhost::jigFrames())
    {
        EXPECT_TRUE(f.rubberBand);
        EXPECT_TRUE(NearPoint(f.bandBase, TADSGePoint3d(1, 1, 0), 1e-9));
    }
    EXPECT_TRUE(NearPoint(free.ends.back(), TADSGePoint3d(6, 8, 0), 1e-9));
}

TEST_F(WireEdJigTest, TheArcRunsThroughTheCursorAndKeepsItsLastArcOnTheChord)
{
    WatchedJig jig(TADSGePoint3d(0, 0, 0), TADSGePoint3d(10, 0, 0));
    ASSERT_NE(jig.entity(), nullptr);
    EXPECT_EQ(jig.entity()->colorIndex(), 1);
    EXPECT_EQ(jig.m_pLine, nullptr);
    zhost::queueDrag({{5, 5, 0}, {4, 0, 0}}, L"ESC");
    jig.DoIt(nullptr);
    ASSERT_EQ(jig.arcs.size(), 2u);
    EXPECT_TRUE(NearPoint(jig.arcs[0], TADSGePoint3d(5, 0, 5), 1e-9));
    // On the chord there is no arc: the last one stays, no NaN.
    EXPECT_TRUE(NearPoint(jig.arcs[1], TADSGePoint3d(5, 0, 5), 1e-9));
    EXPECT_TRUE(NearPoint(jig.used[1], TADSGePoint3d(4, 0, 0), 1e-9));
    const auto& frames = zhost::jigFrames();
    ASSERT_FALSE(frames.empty());
    EXPECT_TRUE(frames[0].rubberBand);
    EXPECT_TRUE(NearPoint(frames[0].bandBase, TADSGePoint3d(5, 0, 0), 1e-9));

    jig.SetStartPoint(TADSGePoint3d(3, 3, 0));
    EXPECT_TRUE(NearPoint(jig.m_ptStart, TADSGePoint3d(0, 0, 0), 0));
}

TEST_F(WireEdJigTest, TheLineFormsPreviewIsRedMovesItsStartAndCopiesStandAlone)
{
    TWireEdJig jig(TADSGePoint3d(1, 2, 0));
    EXPECT_EQ(jig.m_nArc, 0);
    EXPECT_EQ(jig.m_pArc, nullptr);
    ASSERT_NE(jig.m_pLine, nullptr);
    EXPECT_EQ(jig.m_pLine->colorIndex(), 1);
    EXPECT_TRUE(NearPoint(jig.m_ptEnd, TADSGePoint3d(0, 0, 0), 0));
    jig.SetStartPoint(TADSGePoint3d(4, 4, 0));
    EXPECT_TRUE(NearPoint(jig.m_pLine->startPoint(), TADSGePoint3d(4, 4, 0), 0));
    jig.SetKeyword(L"Undo");
    zhost::queueDrag({{7, 7, 0}}, L"Undo");
    int kw = -1;
    EXPECT_EQ(jig.DoIt(&kw), RTKWORD);
    EXPECT_EQ(kw, 0);

    TWireEdJig copy(jig);
    ASSERT_NE(copy.m_pLine, nullptr);
    EXPECT_NE(copy.m_pLine, jig.m_pLine);
    EXPECT_TRUE(NearPoint(copy.m_pLine->endPoint(), TADSGePoint3d(7, 7, 0), 1e-9));
    TWireEdJig arc(TADSGePoint3d(0, 0, 0), TADSGePoint3d(10, 0, 0));
    copy = arc;
    EXPECT_EQ(copy.m_pLine, nullptr);
    ASSERT_NE(copy.m_pArc, nullptr);
    EXPECT_NE(copy.m_pArc, arc.m_pArc);
}
