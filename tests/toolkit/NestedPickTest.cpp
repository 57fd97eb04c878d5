// The piece under a nested pick, the direction of a picked line, the
// fillet sent to the host and the colour of a layer.
#include "tests/toolkit/BlockTestFixture.h"

#include "platform/host/sysvars.h"
#include "platform/host/ucs.h"
#include "platform/kernel/kwall.h"
#include "toolkit/DbHelpers.h"
#include "toolkit/NestedPick.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace
{
// Checks what a pick yields: the piece of a line, polyline, wall or block under a point, and the
// direction of that piece as an angle. The same fixture covers the fillet command string and the
// lookup of a layer's colour. Each test builds its entities through the helpers, moves the UCS
// origin if the case needs it, and queues picks on input() before calling the function that
// consumes them. Results come back as a segment, a status, an output argument, a transcript line
// or a recorded command.
constexpr double kPi = std::numbers::pi;
// Pi rounded to single precision, about 8.7e-8 above true pi. Expected angles must use this value
// wherever the code under test turns a direction back, since EXPECT_DOUBLE_EQ would notice the
// difference.
constexpr double kPiF = 3.1415927410125732;

class NestedPickTest : public BlockTest
{
protected:
    // The ends are compared in order, so a segment running the other way fails even though it
    // covers the same piece.
    static void expectSeg(const LUGeCurveSegment& seg, double x1, double y1, double x2, double y2)
    {
        ASSERT_FALSE(seg.IsEmpty());
        EXPECT_NEAR(seg.StartPoint().x, x1, 1e-6);
        EXPECT_NEAR(seg.StartPoint().y, y1, 1e-6);
        EXPECT_NEAR(seg.EndPoint().x, x2, 1e-6);
        EXPECT_NEAR(seg.EndPoint().y, y2, 1e-6);
    }

    // A polyline of straight and bulged segments: (x, y, bulge) per vertex.
    AcDbObjectId addPolyline(const std::vector<std::array<double, 3>>& vertices)
    {
        auto* pl = new AcDbPolyline();
        // The index equals the number of vertices added so far, so each one goes on the end. A
        // vertex's bulge shapes the segment that leaves it.
        for (unsigned i = 0; i < vertices.size(); ++i)
            pl->addVertexAt(i, AcGePoint2d(vertices[i][0], vertices[i][1]), vertices[i][2], 0, 0);
        return AppendToModel(pl);
    }

    AcDbObjectId addWall(AcGePoint3d from, AcGePoint3d to, double bulge = 0.0)
    {
        return AppendToModel(new TDbWall(from, to, 120, 120, bulge));
    }

    // A block of one line from (0, 0) to (100, 0), inserted at (1000, 0)
    // turned by a quarter: the line runs from (1000, 0) up to (1000, 100).
    AcDbObjectId addTurnedBlock()
    {
        // A quarter turn sends the block point (x, 0) to (0, x), and the insertion adds (1000, 0);
        // block point (50, 0) thus lands on (1000, 50), where the tests pick.
        defineBlock(L"B", {line(0, 0, 100, 0)});
        return insertRef(L"B", AcGePoint3d(1000, 0, 0), 1.0, kPi / 2);
    }

    static double realVar(const wchar_t* name)
    {
        // Zeroed first, so a failed read returns 0.0 after reporting. EXPECT is used because
        // ASSERT cannot stand in a function that returns a value.
        resbuf rb{};
        EXPECT_EQ(acedGetVar(name, &rb), RTNORM);
        return rb.resval.rreal;
    }
    static void setRealVar(const wchar_t* name, double v)
    {
        resbuf rb{};
        // The type code tells the host which member of the union to read, so it has to agree with
        // rreal.
        rb.restype = RTREAL;
        rb.resval.rreal = v;
        ASSERT_EQ(acedSetVar(name, &rb), RTNORM);
    }
    static void setUcsOrigin(double x, double y)
    {
        // The axes stay parallel to the world's, so a UCS coordinate is the world coordinate minus
        // this origin.
        ASSERT_EQ(acedSetCurrentUCS(AcGeMatrix3d::translation(AcGeVector3d(x, y, 0))), Acad::eOk);
    }
};

// ---------------------------------------------------------------- GetBlkPickSegment

TEST_F(NestedPickTest, SegmentInsideATurnedBlockComesInDrawingCoordinates)
{
    addTurnedBlock();
    expectSeg(GetBlkPickSegment(TEntitySet(), TADSGePoint3d(1000, 50, 0)), 1000, 0, 1000, 100);
}

TEST_F(NestedPickTest, SegmentIsFoundAtTheWorldPointUnderAUcs)
{
    addTurnedBlock();
    setUcsOrigin(500, 0);
    // The point passed is already a world point; in this UCS the same place reads (500, 50). A
    // second conversion would look 500 units away and miss the line.
    expectSeg(GetBlkPickSegment(TEntitySet(), TADSGePoint3d(1000, 50, 0)), 1000, 0, 1000, 100);
}

TEST_F(NestedPickTest, SegmentOfAPolylineIsThePieceUnderThePoint)
{
    addPolyline({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}});
    expectSeg(GetBlkPickSegment(TEntitySet(), TADSGePoint3d(100, 40, 0)), 100, 0, 100, 100);
}

TEST_F(NestedPickTest, SegmentOfAWallIsItsFirstSide)
{
    addWall(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
    // The first side lies to the left of the centre line.
    expectSeg(GetBlkPickSegment(TEntitySet(), TADSGePoint3d(500, -120, 0)), 0, 120, 1000, 120);
}

TEST_F(NestedPickTest, SegmentReportsMissesAndUnknownKinds)
{
    EXPECT_TRUE(GetBlkPickSegment(TEntitySet(), TADSGePoint3d(5000, 5000, 0)).IsEmpty());
    EXPECT_TRUE(transcriptHas(L"\nFailure in ads_nentselp"));

    addCircle(0, 0, 50);
    // The point lies on the circle, so this pick does hit something. The empty segment comes from
    // the entity's kind, and the message names its class.
    EXPECT_TRUE(GetBlkPickSegment(TEntitySet(), TADSGePoint3d(50, 0, 0)).IsEmpty());
    EXPECT_TRUE(transcriptHas(L"\n无法识别： AcDbCircle"));
}

// ---------------------------------------------------------------- get_line_angle

TEST_F(NestedPickTest, LineAngleIsADirectionUpToPi)
{
    // The second line points straight down, 3pi/2, which is beyond the float pi. Subtracting that
    // leaves about 8.7e-8 less than pi/2, so the expected value is not written as kPi / 2.
    struct Case
    {
        double x1, y1, x2, y2, angle;
    } cases[] = {
        {10, 0, 0, 0, kPi},                // true pi is not beyond the float pi
        {0, 10, 0, 0, 3 * kPi / 2 - kPiF}, // turned back by the float pi
        {0, 0, 10, 10, kPi / 4},
    };
    for (const Case& c : cases)
    {
        AcDbObjectId id = addLine(c.x1, c.y1, c.x2, c.y2);
        input().pick(id, AcGePoint3d((c.x1 + c.x2) / 2, (c.y1 + c.y2) / 2, 0));
        double angle = -1.0;
        EXPECT_EQ(get_line_angle(angle), RTNORM);
        EXPECT_DOUBLE_EQ(angle, c.angle) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
        // Each case removes its line, because all three lines meet at the origin and the next pick
        // should find only its own. The entity must be closed again after the erase.
        AcDbEntity* ent = nullptr;
        ASSERT_EQ(acdbOpenObject(ent, id, AcDb::kForWrite), Acad::eOk);
        ent->erase();
        ent->close();
    }
    EXPECT_TRUE(transcriptHas(L"\n从当前图中选取行向线<不选取>:"));
}

TEST_F(NestedPickTest, LineAngleHandsOnWhatEndsThePick)
{
    double angle = 0.25;
    input().enter();
    EXPECT_NE(get_line_angle(angle), RTNORM) << "Enter picks nothing";
    input().esc();
    EXPECT_EQ(get_line_angle(angle), RTCAN);
    // Neither Enter nor Esc may write to the output, so the starting value survives both calls.
    EXPECT_EQ(angle, 0.25);
}

TEST_F(NestedPickTest, LineAngleOfAPolylineOrBlockUnderAUcs)
{
    AcDbObjectId pl = addPolyline({{0, 0, 0}, {100, 100, 0}, {200, 100, 1}});
    AcDbObjectId ref = addTurnedBlock();
    // The picks come in the UCS; the pieces are found at their world points.
    setUcsOrigin(-500, 0);
    double angle = 0.0;
    // With the origin at -500, UCS (550, 50) is world (50, 50), the middle of the 45 degree piece.
    // The block's pick below works the same way: 1500 - 500 gives world x 1000.
    input().pick(pl, AcGePoint3d(550, 50, 0));
    EXPECT_EQ(get_line_angle(angle), RTNORM);
    EXPECT_DOUBLE_EQ(angle, kPi / 4);

    input().pick(ref, AcGePoint3d(1500, 50, 0));
    EXPECT_EQ(get_line_angle(angle), RTNORM);
    EXPECT_DOUBLE_EQ(angle, kPi / 2);
}

TEST_F(NestedPickTest, LineAngleRefusesArcsAndMissingPieces)
{
    // Arc segment of (100, 0) to (200, 0) bulged by 1: a half circle below.
    AcDbObjectId pl = addPolyline({{0, 0, 0}, {100, 0, 1}, {200, 0, 0}});
    double angle = 0.5;
    // The half circle has its centre at (150, 0) and radius 50, so this point is its lowest one
    // and the pick lands on the arc piece.
    input().pick(pl, AcGePoint3d(150, -50, 0));
    EXPECT_EQ(get_line_angle(angle), RTCAN);

    AcDbObjectId wall = addWall(AcGePoint3d(0, 1000, 0), AcGePoint3d(1000, 1000, 0), 0.5);
    input().pick(wall, AcGePoint3d(500, 1000, 0));
    EXPECT_EQ(get_line_angle(angle), RTCAN) << "a curved wall has arc sides";

    // A pick off the polyline's pieces gives no piece.
    input().pick(pl, AcGePoint3d(50, 1, 0));
    EXPECT_EQ(get_line_angle(angle), 0);
    // The two refusals and the miss all leave the angle at its starting value; only the status
    // tells them apart.
    EXPECT_EQ(angle, 0.5);
}

TEST_F(NestedPickTest, LineAngleOfAWall)
{
    AcDbObjectId wall = addWall(AcGePoint3d(0, 1000, 0), AcGePoint3d(0, 0, 0));
    double angle = 0.0;
    // 100 units off the centre line but still within the wall's 120 to that side. The wall runs
    // downwards, so its 3pi/2 is turned back by the float pi as for a line.
    input().pick(wall, AcGePoint3d(100, 500, 0));
    EXPECT_EQ(get_line_angle(angle), RTNORM);
    EXPECT_DOUBLE_EQ(angle, 3 * kPi / 2 - kPiF);
}

// ---------------------------------------------------------------- FilletEntity

TEST_F(NestedPickTest, FilletPicksBothAtTheirMidpointsAndRestoresTheRadius)
{
    AcDbObjectId a = addLine(0, 0, 100, 0);
    AcDbObjectId b = addLine(120, 20, 120, 100);
    setRealVar(L"FILLETRAD", 5.0);
    setUcsOrigin(10, 0);
    // The world midpoints are (50, 0) and (120, 60). The UCS origin at x = 10 makes them (40, 0)
    // and (110, 60) in the command string.
    FilletEntity(TEntitySet(a), TEntitySet(b), 20.0);
    std::vector<std::wstring> sent = records(L"command");
    ASSERT_EQ(sent.size(), 1u);
    std::wstring want = L"\"._FILLET\" ( <ent " + a.handle().text() + L"> (40,0,0) ) ( <ent " +
                        b.handle().text() + L"> (110,60,0) )";
    EXPECT_EQ(sent[0], want);
    // The fillet was asked for with 20, so reading 5 here shows that the variable was put back
    // after the command.
    EXPECT_DOUBLE_EQ(realVar(L"FILLETRAD"), 5.0);
}

// ---------------------------------------------------------------- GetLayerColorByDwg

TEST_F(NestedPickTest, LayerColourOfTheDrawing)
{
    AddLayer(L"PIPE", 3);
    EXPECT_EQ(GetLayerColorByDwg(L"0"), 7);
    // The layer was added as PIPE, so the lookup ignores case. An absent name answers -1.
    EXPECT_EQ(GetLayerColorByDwg(L"pipe"), 3);
    EXPECT_EQ(GetLayerColorByDwg(L"NONE"), -1);
}
} // namespace
