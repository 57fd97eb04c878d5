// The loop polyline through a picked LINE or ARC: a closed room outline,
// open chains on either side, a curve alone, a branch near a joint, and
// the view brought to each joint so that the crossing window finds what
// it looks for.
#include "platform/host/curves.h"
#include "platform/host/pick.h"
#include "platform/host/view.h"
#include "tests/toolkit/ToolkitFixture.h"
#include "toolkit/LoopPoly.h"
#include "tests/toolkit/EntityBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double kPi = 3.14159265358979323846;

struct V
{
    double x, y, bulge;
};

class LoopPolyTest : public ToolkitTest
{
protected:
    void TearDown() override
    {
        zhost::selectionOptions().viewOnly = false;
        ToolkitTest::TearDown();
    }

    AcDbObjectId addArc(double cx, double cy, double r, double startDeg, double endDeg)
    {
        auto* arc = new AcDbArc(AcGePoint3d(cx, cy, 0), r, startDeg * kPi / 180.0, endDeg * kPi / 180.0);
        return AppendToModel(arc);
    }

    // A square of four lines from (x, y) with side `side`, drawn round
    // counter-clockwise; the id of its bottom side.
    AcDbObjectId addSquare(double x, double y, double side)
    {
        AcDbObjectId bottom = addLine(x, y, x + side, y);
        addLine(x + side, y, x + side, y + side);
        addLine(x + side, y + side, x, y + side);
        addLine(x, y + side, x, y);
        return bottom;
    }

    std::vector<V> loop(AcDbObjectId segment)
    {
        AcDbPolyline pl;
        GetLoopPLineBySeg(TEntitySet(segment), &pl);
        std::vector<V> out;
        for (unsigned int i = 0; i < pl.numVerts(); ++i)
        {
            AcGePoint2d p;
            double b = 0.0, sw = 0.0, ew = 0.0;
            pl.getPointAt(i, p);
            pl.getBulgeAt(i, b);
            pl.getWidthsAt(i, sw, ew);
            EXPECT_EQ(sw, 0.0) << "default width";
            EXPECT_EQ(ew, 0.0) << "default width";
            out.push_back({p.x, p.y, b});
        }
        return out;
    }

    static void expectVertices(const std::vector<V>& got, const std::vector<V>& want)
    {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i)
        {
            EXPECT_NEAR(got[i].x, want[i].x, 1e-6) << "vertex " << i;
            EXPECT_NEAR(got[i].y, want[i].y, 1e-6) << "vertex " << i;
            EXPECT_NEAR(got[i].bulge, want[i].bulge, 1e-6) << "bulge " << i;
        }
    }

    bool inView(double x, double y) const
    {
        AcGePoint3d ll, ur;
        zhost::viewBounds(doc()->state().view, ll, ur);
        return x >= ll.x - 1e-9 && x <= ur.x + 1e-9 && y >= ll.y - 1e-9 && y <= ur.y + 1e-9;
    }
};

double BulgeOfDeg(double deg)
{
    return std::tan(deg * kPi / 180.0 / 4.0);
}

TEST_F(LoopPolyTest, AClosedOutlineGivesItsCornersAndClosesOnTheFirst)
{
    AcDbObjectId bottom = addSquare(100, 100, 50);
    // Read backwards from the bottom side's far end.
    expectVertices(loop(bottom), {{150, 100, 0}, {150, 150, 0}, {100, 150, 0}, {100, 100, 0}, {150, 100, 0}});
}

TEST_F(LoopPolyTest, AnOutlineWithAnArcKeepsTheArcsBulge)
{
    // Bottom line, a half circle up the right side, top line, left line.
    AcDbObjectId bottom = addLine(100, 100, 150, 100);
    addArc(150, 125, 25, 270, 90);
    addLine(150, 150, 100, 150);
    addLine(100, 150, 100, 100);
    expectVertices(loop(bottom), {{150, 100, BulgeOfDeg(180)},
                                  {150, 150, 0},
                                  {100, 150, 0},
                                  {100, 100, 0},
                                  {150, 100, BulgeOfDeg(180)}});
}

TEST_F(LoopPolyTest, ACurveAloneGivesItsTwoEnds)
{
    expectVertices(loop(addLine(100, 100, 160, 130)), {{100, 100, 0}, {160, 130, 0}});
    // Counter-clockwise from its start; more than half a circle keeps its turn.
    expectVertices(loop(addArc(300, 300, 10, 0, 90)), {{310, 300, BulgeOfDeg(90)}, {300, 310, 0}});
    expectVertices(loop(addArc(500, 500, 10, 0, 270)), {{510, 500, BulgeOfDeg(270)}, {500, 490, 0}});
}

TEST_F(LoopPolyTest, AnOpenChainRunsFromEndToEndThroughTheSegment)
{
    addLine(90, 100, 100, 100);
    AcDbObjectId seg = addLine(100, 100, 110, 100);
    addLine(110, 100, 120, 100);
    // The segment's start stands twice where the two walks meet.
    expectVertices(loop(seg), {{90, 100, 0}, {100, 100, 0}, {100, 100, 0}, {110, 100, 0}, {120, 100, 0}});

    // Nothing beyond the segment's end: the segment itself follows the
    // reverse walk's part.
    addLine(290, 100, 300, 100);
    AcDbObjectId seg2 = addLine(300, 100, 310, 100);
    expectVertices(loop(seg2), {{290, 100, 0}, {300, 100, 0}, {300, 100, 0}, {310, 100, 0}});

    // Nothing before its start: the forward walk's part alone.
    AcDbObjectId seg3 = addLine(500, 100, 510, 100);
    addLine(510, 100, 520, 110);
    expectVertices(loop(seg3), {{500, 100, 0}, {510, 100, 0}, {520, 110, 0}});
}

TEST_F(LoopPolyTest, ACurvePassingNearAJointBreaksTheLoop)
{
    AcDbObjectId bottom = addSquare(100, 100, 50);
    // Within 2 units of the corner (100, 150), touching nothing.
    addLine(90, 151, 99, 151);
    expectVertices(
        loop(bottom),
        {{100, 150, 0}, {100, 100, 0}, {100, 100, 0}, {150, 100, 0}, {150, 150, 0}, {100, 150, 0}});
}

TEST_F(LoopPolyTest, EveryJointIsBroughtIntoViewBeforeItIsSearched)
{
    // The selection sees only what the view shows, and the view starts far
    // from the outline.
    zhost::selectionOptions().viewOnly = true;
    AcDbObjectId bottom = addSquare(1000, 1000, 500);
    zhost::setView(doc(), AcGePoint3d(-5000, -5000, 0), 10.0);
    expectVertices(loop(bottom),
                   {{1500, 1000, 0}, {1500, 1500, 0}, {1000, 1500, 0}, {1000, 1000, 0}, {1500, 1000, 0}});
    // The view is left where the walk took it.
    for (const V& corner : std::vector<V>{{1000, 1000, 0}, {1000, 1500, 0}, {1500, 1500, 0}})
        EXPECT_TRUE(inView(corner.x, corner.y)) << corner.x << "," << corner.y;
}

TEST_F(LoopPolyTest, NoPolylineMeansNoWalk)
{
    AcDbObjectId bottom = addSquare(1000, 1000, 500);
    zhost::setView(doc(), AcGePoint3d(-5000, -5000, 0), 10.0);
    GetLoopPLineBySeg(TEntitySet(bottom), nullptr);
    TBulgeVertexList list;
    int found = 7;
    EXPECT_EQ(WalkLoopFromPoint(TEntitySet(bottom), TADSGePoint3d(1000, 1000), nullptr, list, 0, &found), 0);
    EXPECT_EQ(found, 7);
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(inView(1000, 1000)) << "no zoom, so no selection was made";
}
} // namespace
