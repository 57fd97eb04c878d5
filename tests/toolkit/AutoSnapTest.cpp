// The automatic snap to the ends and crossings of walls and lines near the
// cursor, in a view of one drawing unit per pixel (aperture 10 units).
#include "tests/toolkit/ToolkitFixture.h"

#include "platform/host/view.h"
#include "platform/kernel/kwall.h"
#include "toolkit/AutoSnap.h"
#include "toolkit/DbHelpers.h"
#include "tests/toolkit/EntityBuilders.h"

namespace
{
class AutoSnapTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        // 800 pixels high: one unit a pixel.
        zhost::setView(doc(), AcGePoint3d(100, 0, 0), 800.0);
    }

    AcDbObjectId addWall(double x1, double y1, double x2, double y2, double halfWidth)
    {
        auto* wall = new TDbWall(AcGePoint3d(x1, y1, 0), AcGePoint3d(x2, y2, 0), halfWidth, halfWidth);
        return AppendToModel(wall);
    }

    // The snap of a cursor point: its kind, and the point it moved to.
    int snap(TADSGePoint3d& pt) { return AutoSnapPoint(pt, nullptr); }
};

void ExpectAt(const TADSGePoint3d& pt, double x, double y)
{
    EXPECT_NEAR(pt.x, x, 1e-9);
    EXPECT_NEAR(pt.y, y, 1e-9);
}
} // namespace

TEST_F(AutoSnapTest, TwoLinesCrossingWithNoEndNearSnapToTheCrossing)
{
    addLine(50, 0, 150, 0);
    addLine(100, -50, 100, 50);
    TADSGePoint3d pt(103, 2, 0);
    EXPECT_EQ(snap(pt), kAutoSnapIntersection);
    ExpectAt(pt, 100, 0);
    // The base point changes nothing.
    TADSGePoint3d again(103, 2, 0), base(0, 0, 0);
    EXPECT_EQ(AutoSnapPoint(again, &base), kAutoSnapIntersection);
    ExpectAt(again, 100, 0);
}

TEST_F(AutoSnapTest, EndPointsAreTriedBeforeCrossings)
{
    // The crossing is 1.4 pixels away, the end of the second line 3.2.
    addLine(0, 0, 200, 0);
    addLine(100, -100, 100, 4);
    TADSGePoint3d pt(101, 1, 0);
    EXPECT_EQ(snap(pt), kAutoSnapEnd);
    ExpectAt(pt, 100, 4);
}

TEST_F(AutoSnapTest, TheNearestEndWins)
{
    addLine(0, 0, 96, 0);   // end 4.1 pixels away
    addLine(99, 3, 99, 60); // end 1.4 pixels away
    TADSGePoint3d pt(100, 2, 0);
    EXPECT_EQ(snap(pt), kAutoSnapEnd);
    ExpectAt(pt, 99, 3);
}

TEST_F(AutoSnapTest, ACrossingOnTheExtensionsWithinTenPixelsIsTaken)
{
    // The second line stops short of the first, its end in a corner of the
    // aperture square but beyond ten pixels; their crossing lies on its
    // extension, 3 pixels from the cursor.
    addLine(0, 0, 200, 0);
    addLine(103, 100, 103, 9.9);
    TADSGePoint3d pt(100, 0, 0);
    EXPECT_EQ(snap(pt), kAutoSnapIntersection);
    ExpectAt(pt, 103, 0);
}

TEST_F(AutoSnapTest, NothingToSnapLeavesThePointAlone)
{
    struct Case
    {
        const char* what;
        std::vector<std::array<double, 4>> lines;
        TADSGePoint3d cursor;
    } cases[] = {
        {"parallel lines, no end near", {{0, 0, 200, 0}, {0, 5, 200, 5}}, {100, 2, 0}},
        {"a single line, no end near", {{0, 0, 200, 0}}, {100, 2, 0}},
        // The second line's end lies in the square but 11 pixels away; the
        // two meet far off on its extension.
        {"end and crossing beyond ten pixels", {{0, 0, 200, 0}, {95, -9, 200, -20}}, {100, 1, 0}},
        {"nothing in the aperture", {{0, 50, 200, 50}}, {100, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AcDbObjectIdArray ids;
        for (const auto& l : c.lines)
            ids.append(addLine(l[0], l[1], l[2], l[3]));
        TADSGePoint3d pt = c.cursor;
        EXPECT_EQ(snap(pt), kAutoSnapNone);
        ExpectAt(pt, c.cursor.x, c.cursor.y);
        for (int i = 0; i < ids.length(); ++i)
        {
            AcDbEntity* ent = nullptr;
            ASSERT_EQ(acdbOpenObject(ent, ids[i], AcDb::kForWrite), Acad::eOk);
            ent->erase();
            ent->close();
        }
    }
}

TEST_F(AutoSnapTest, AnEndOutsideTheApertureSquareIsNoCandidate)
{
    // A 5-pixel aperture: the line's end is 7 pixels away, within reach
    // but outside the square, though the line runs through it.
    LUSetVar(L"APERTURE", 5);
    addLine(80, -1, 107, 1);
    TADSGePoint3d pt(100, 0, 0);
    EXPECT_EQ(snap(pt), kAutoSnapNone);
    ExpectAt(pt, 100, 0);
    LUSetVar(L"APERTURE", 10);
    EXPECT_EQ(snap(pt), kAutoSnapEnd);
    ExpectAt(pt, 107, 1);
}

TEST_F(AutoSnapTest, AnApertureTooSmallToMeasureSnapsNothing)
{
    addLine(100, 0, 200, 0);
    zhost::setView(doc(), AcGePoint3d(100, 0, 0), 1e-7);
    TADSGePoint3d pt(100, 0, 0);
    EXPECT_EQ(snap(pt), kAutoSnapNone);
}

TEST_F(AutoSnapTest, AWallSnapsToTheNearestEndOfItsSides)
{
    // Sides at y = 5 and y = -5 ending at x = 100.
    addWall(0, 0, 100, 0, 5);
    TADSGePoint3d pt(98, -3, 0);
    EXPECT_EQ(snap(pt), kAutoSnapEnd);
    ExpectAt(pt, 100, -5);
    // Away from the ends the two sides and a crossing line meet.
    addLine(60, -50, 60, 50);
    TADSGePoint3d mid(62, 4, 0);
    EXPECT_EQ(snap(mid), kAutoSnapIntersection);
    ExpectAt(mid, 60, 5);
}
