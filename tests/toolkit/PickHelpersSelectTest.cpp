// Selections around a point and along a strip, on a real drawing.
#include "tests/toolkit/ToolkitFixture.h"
#include "toolkit/PickHelpers.h"

#include <gtest/gtest.h>

namespace
{
class PickHelpersSelectTest : public ToolkitTest
{
};

TEST_F(PickHelpersSelectTest, PointLinkIsNullAtAFreeEndAndNotWhereTwoMeet)
{
    addLine(0, 0, 10, 0);
    addLine(10, 0, 10, 10);
    addLine(50, 0, 60, 0);
    EXPECT_EQ(IsPointLinkNull(TADSGePoint3d(10, 0, 0)), 0) << "two lines meet there";
    EXPECT_EQ(IsPointLinkNull(TADSGePoint3d(50, 0, 0)), 1) << "a free end";
    EXPECT_EQ(IsPointLinkNull(TADSGePoint3d(0, 0, 0)), 1);
    EXPECT_EQ(IsPointLinkNull(TADSGePoint3d(30, 30, 0)), 1) << "nothing there";
    // Within the unit square around the point counts too.
    EXPECT_EQ(IsPointLinkNull(TADSGePoint3d(10.8, 0.8, 0)), 0);
    EXPECT_EQ(IsPointLinkNull(TADSGePoint3d(11.2, 0, 0)), 1);
}

TEST_F(PickHelpersSelectTest, PointPickSetCrossesTheSquareWithTheFilter)
{
    AcDbObjectId onPoint = addLine(0, 0, 10, 0, L"WALL");
    AcDbObjectId near = addLine(0, 2, 10, 2, L"PIPE");
    AcDbObjectId far = addLine(0, 9, 10, 9, L"PIPE");
    TPickEntSet set;
    TRBList none;

    // Half side 0 reaches nothing beside the point.
    GetPointPickSet(TADSGePoint3d(5, 0, 0), set, none, 0);
    EXPECT_FALSE(set.In(near));

    GetPointPickSet(TADSGePoint3d(5, 0, 0), set, none, 3);
    EXPECT_EQ(set.Length(), 2);
    EXPECT_TRUE(set.In(onPoint));
    EXPECT_TRUE(set.In(near));
    EXPECT_FALSE(set.In(far));

    TRBList pipes(8, L"PIPE");
    GetPointPickSet(TADSGePoint3d(5, 0, 0), set, pipes, 3);
    ASSERT_EQ(set.Length(), 1);
    EXPECT_TRUE(set.In(near));

    GetPointPickSet(TADSGePoint3d(5, 5, 0), set, none, 1);
    EXPECT_TRUE(set.IsEmpty()) << "an empty selection leaves the set empty";
}

TEST_F(PickHelpersSelectTest, StripFenceTakesWhatCrossesItsOutlineOnly)
{
    // The strip: from (0,0) to (100,0), half width 5.
    AcDbObjectId inside = addLine(10, 0, 20, 1);
    AcDbObjectId across = addLine(50, -10, 50, 10);
    AcDbObjectId throughEnd = addLine(-10, 0, 3, 0);
    AcDbObjectId touchesSide = addLine(70, 4, 70, 8, L"PIPE");
    AcDbObjectId outside = addLine(0, 20, 100, 20);
    AcDbObjectId circle = addCircle(100, 0, 2);
    TPickEntSet set;
    TRBList none;
    Get2PtFLinePick(set, TADSGePoint3d(0, 0, 0), TADSGePoint3d(100, 0, 0), none, 5);
    EXPECT_FALSE(set.In(inside)) << "wholly inside, crossing nothing";
    EXPECT_TRUE(set.In(across));
    EXPECT_TRUE(set.In(throughEnd)) << "the end of the strip is part of its outline";
    EXPECT_TRUE(set.In(touchesSide));
    EXPECT_FALSE(set.In(outside));
    EXPECT_TRUE(set.In(circle));
    EXPECT_EQ(set.Length(), 4);

    TRBList pipes(8, L"PIPE");
    Get2PtFLinePick(set, TADSGePoint3d(0, 0, 0), TADSGePoint3d(100, 0, 0), pipes, 5);
    ASSERT_EQ(set.Length(), 1);
    EXPECT_TRUE(set.In(touchesSide));
}

TEST_F(PickHelpersSelectTest, StripFenceFollowsASlantedSegment)
{
    // Along the diagonal, half width 1: the short cross piece at the middle
    // reaches past both sides, the one beside the strip does not reach it.
    AcDbObjectId cross = addLine(48, 52, 52, 48);
    AcDbObjectId beside = addLine(60, 50, 62, 48);
    TPickEntSet set;
    TRBList none;
    Get2PtFLinePick(set, TADSGePoint3d(0, 0, 0), TADSGePoint3d(100, 100, 0), none, 1);
    EXPECT_TRUE(set.In(cross));
    EXPECT_FALSE(set.In(beside));
}
} // namespace
