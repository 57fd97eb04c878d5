// Pipe geometry and picking: risers, end and middle points, the nearest
// point, the pipe and the well at a point, risers on one spot and the
// levels of the pipes crossing a stretch.

#include "frame/Globals.h"
#include "piping/PipeGeometry.h"
#include "platform/kernel/laynames.h"
#include "platform/kernel/zorexport.h"
#include "platform/pipe/pipesymbols.h"
#include "tests/platform/kernel/KSessionFixture.h"
#include "tests/toolkit/EntityBuilders.h"
#include "tests/toolkit/PointMatchers.h"

#include <gtest/gtest.h>

#include <cwctype>

namespace
{
class PipeGeometryTest : public KSessionTest
{
protected:
    // The defaults describe a straight feed pipe of DN 100 at level 0, so a test names only what
    // it is about.
    AcDbObjectId AddPipe(const AcGePoint3d& start, const AcGePoint3d& end,
                         const wchar_t* layer = LAY_PIPE_FEED, double bulge = 0.0, double dn = 100.0,
                         int level = 0)
    {
        auto* pipe = new TDbPipe;
        pipe->SetStartPoint(start);
        pipe->SetEndPoint(end);
        pipe->SetBulge(bulge);
        pipe->SetDN(dn);
        // The level is stored in eight bits, so a test must stay within -128 to 127.
        pipe->SetLevel(static_cast<int8_t>(level));
        // The layer is set up first so that setLayer finds it in the drawing.
        InitLayer(layer, 0);
        pipe->setLayer(layer);
        return AppendToModel(pipe);
    }
    AcDbObjectId AddWell(const AcGePoint3d& centre, const wchar_t* layer = LAY_WELL_RAIN)
    {
        auto* well = new TDbWell;
        well->SetPosition(centre);
        well->SetRadius(4.0);
        InitLayer(layer, 0);
        well->setLayer(layer);
        AcDbObjectId id = AppendToModel(well);
        if (centre.z != 0.0)
        {
            // The library's setter keeps wells in the plan; a drawing may
            // still hold one above it.
            TEntitySet ent(id);
            // The centre is written as group 10 of the entity's data, which gets past the setter.
            // Nothing reaches the drawing before Modify.
            EXPECT_TRUE(ent.SetData(10, TADSGePoint3d(centre)));
            EXPECT_EQ(ent.Modify(), RTNORM);
        }
        return id;
    }
    AcGePoint3d WellCentre(AcDbObjectId id)
    {
        TDbWell* well = nullptr;
        AcDbEntity* ent = nullptr;
        EXPECT_EQ(acdbOpenObject(ent, id, AcDb::kForRead), Acad::eOk);
        well = TDbWell::cast(ent);
        // An entity that isn't a well gives (-1, -1, -1), a point no test uses as a centre.
        AcGePoint3d p = well ? well->GetPosition() : AcGePoint3d(-1, -1, -1);
        // The entity is closed even when it is no well, as leaving it open would block a later
        // open for writing.
        if (ent)
            ent->close();
        return p;
    }
};

struct SPicked
{
    TEntitySet ent;
    // Elevation and kind start at -99, so a search that finds nothing can be seen to leave them
    // alone.
    double elevation = -99.0;
    int kind = -99;
};

SPicked PipeAt(double x, double y)
{
    SPicked p;
    p.ent = GetPipeByPt(TADSGePoint3d(x, y, 0), p.elevation, p.kind);
    return p;
}
} // namespace

TEST_F(PipeGeometryTest, ARiserRunsLessThanATenthInXAndInY)
{
    const struct
    {
        AcGePoint3d end;
        double bulge;
        // The limit of 0.1 itself is already too much, and it holds for each direction in either
        // sign. The height plays no part: a short flat pipe counts as a riser, while an arc with
        // the same small offset does not.
        int riser;
    } cases[] = {
        {{0.05, -0.09, 30}, 0.0, 1}, {{0.1, 0, 30}, 0.0, 0},  {{0, -0.1, 0}, 0.0, 0}, {{0, 0, 30}, 0.0, 1},
        {{0.05, 0, 0}, 0.0, 1},      {{0.05, 0, 30}, 1.0, 0}, {{500, 0, 0}, 0.0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.end.x);
        AcDbObjectId id = AddPipe(AcGePoint3d(0, 0, 0), c.end, LAY_VPIPE_FEED, c.bulge);
        EXPECT_EQ(IsPipeVertical(TEntitySet(id)), c.riser);
    }
    // A line without length would pass the test on distances, so it is refused for not being a
    // pipe.
    EXPECT_EQ(IsPipeVertical(TEntitySet(addLine(0, 0, 0, 0))), 0);
    EXPECT_EQ(IsVerticalPipePlan(nullptr), 0);
}

TEST_F(PipeGeometryTest, EndAndMiddlePointsOfLinesAndArcs)
{
    AcDbObjectId line = AddPipe(AcGePoint3d(0, 0, 2), AcGePoint3d(10, 20, 4));
    // A half circle counter-clockwise from (0, 0) to (10, 0) passes (5, -5).
    AcDbObjectId arc = AddPipe(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0), LAY_PIPE_FEED, 1.0);
    TADSGePoint3d s, e, m;
    GetPipePoint(TEntitySet(line), s, e, m);
    EXPECT_TRUE(NearPoint(s, TADSGePoint3d(0, 0, 2), 1e-9));
    EXPECT_TRUE(NearPoint(e, TADSGePoint3d(10, 20, 4), 1e-9));
    // The elevation is halved as well: from 2 to 4 gives 3.
    EXPECT_TRUE(NearPoint(m, TADSGePoint3d(5, 10, 3), 1e-9));
    GetPipePoint(TEntitySet(arc), s, e, m);
    EXPECT_TRUE(NearPoint(s, TADSGePoint3d(0, 0, 0), 1e-9));
    EXPECT_TRUE(NearPoint(e, TADSGePoint3d(10, 0, 0), 1e-9));
    EXPECT_TRUE(NearPoint(m, TADSGePoint3d(5, -5, 0), 1e-6));

    // For an entity that is no pipe, both forms of the call leave the points as they were, so a
    // caller can't tell failure from the points alone.
    TADSGePoint3d s2(7, 7, 7), e2(8, 8, 8), m2(9, 9, 9);
    GetPipePoint(TEntitySet(addLine(0, 0, 1, 1)), s2, e2, m2);
    GetPipePoint(TEntitySet(addLine(0, 0, 1, 1)), s2, e2);
    EXPECT_TRUE(NearPoint(s2, TADSGePoint3d(7, 7, 7), 1e-9));
    EXPECT_TRUE(NearPoint(e2, TADSGePoint3d(8, 8, 8), 1e-9));
    EXPECT_TRUE(NearPoint(m2, TADSGePoint3d(9, 9, 9), 1e-9));
    GetPipePoint(TEntitySet(line), s2, e2);
    EXPECT_TRUE(NearPoint(e2, TADSGePoint3d(10, 20, 4), 1e-9));
}

TEST_F(PipeGeometryTest, TheNearestPointTakesTheGivenPointsElevation)
{
    AcArray<AcGePoint3d> pts;
    AcGePoint3d out(9, 9, 9);
    // An empty list returns 0 and leaves the output point untouched.
    EXPECT_EQ(GetNearestPoint(pts, AcGePoint3d(0, 0, 1), out), 0);
    EXPECT_EQ(out, AcGePoint3d(9, 9, 9));

    pts.append(AcGePoint3d(0, 0, 5));
    pts.append(AcGePoint3d(3, 4, 0));
    EXPECT_EQ(GetNearestPoint(pts, AcGePoint3d(0, 0, 1), out), 1);
    EXPECT_EQ(out, AcGePoint3d(0, 0, 1));
    // Distance is measured in the plan: (3, 4) is 0.1 away there. In space it would be 7.0 away
    // and lose to the first point at about 5.3.
    EXPECT_EQ(GetNearestPoint(pts, AcGePoint3d(3, 3.9, 7), out), 1);
    EXPECT_EQ(out, AcGePoint3d(3, 4, 7));

    // A tie keeps the earlier point.
    AcArray<AcGePoint3d> tie;
    tie.append(AcGePoint3d(1, 0, 0));
    tie.append(AcGePoint3d(-1, 0, 0));
    EXPECT_EQ(GetNearestPoint(tie, AcGePoint3d(0, 0, 0), out), 1);
    EXPECT_EQ(out, AcGePoint3d(1, 0, 0));
}

TEST_F(PipeGeometryTest, ThePipeAtAPointIsTheOneLeftInTheSmallerBox)
{
    // Drawing scale 100: boxes of half size 50, then 25.
    AddPipe(AcGePoint3d(-500, 40, 0), AcGePoint3d(500, 40, 0), LAY_PIPE_FEED);
    // Both pipes lie in the first box, at 40 and 10 from the point, and only this one is also in
    // the second. Its ends differ in height to show that the elevation is that of the start.
    AcDbObjectId near = AddPipe(AcGePoint3d(-500, 10, 3.5), AcGePoint3d(500, 10, 9), LAY_PIPE_FIRE2);
    SPicked p = PipeAt(0, 0);
    ASSERT_FALSE(!p.ent);
    EXPECT_EQ(p.ent.GetId(), near);
    EXPECT_DOUBLE_EQ(p.elevation, 3.5);
    EXPECT_EQ(p.kind, 23);

    // A single pipe in the first box is taken at once.
    p = PipeAt(0, 120);
    EXPECT_TRUE(!p.ent);
    // At 40 from the point it lies in the first box but not in the second, so a search that went
    // on to the smaller box would lose it.
    AcDbObjectId far = AddPipe(AcGePoint3d(-500, 160, 0), AcGePoint3d(500, 160, 0), L"其他");
    p = PipeAt(0, 120);
    EXPECT_EQ(p.ent.GetId(), far);
    // A pipe on a layer that belongs to no system is still found, with kind -1.
    EXPECT_EQ(p.kind, -1);

    // Two in both boxes: none.
    AddPipe(AcGePoint3d(-500, 15, 0), AcGePoint3d(500, 15, 0));
    p = PipeAt(0, 0);
    EXPECT_TRUE(!p.ent);
    // With two candidates left the outputs keep their start values, just as when nothing is found.
    EXPECT_EQ(p.elevation, -99.0);
    EXPECT_EQ(p.kind, -99);
}

TEST_F(PipeGeometryTest, ARiserIsNeverThePipeAtAPoint)
{
    AddPipe(AcGePoint3d(1000, 1000, 0), AcGePoint3d(1000, 1000, 3000), LAY_VPIPE_FEED);
    SPicked p = PipeAt(1000, 1000);
    EXPECT_TRUE(!p.ent);
    EXPECT_EQ(p.kind, -99);
    // Lines and wells are no pipes.
    addLine(-10, 0, 10, 0, LAY_PIPE_FEED);
    EXPECT_TRUE(!PipeAt(0, 0).ent);
}

TEST_F(PipeGeometryTest, SmallScalesStillPickWithinOneUnit)
{
    // 1.5 / 2 truncates to nothing; the box is one unit.
    ASSERT_TRUE(DocSetPScale(1.5));
    // The pipe is 0.5 from the first point and so within the box of one unit; from the second
    // point it is 1.5 away.
    AcDbObjectId pipe = AddPipe(AcGePoint3d(-10, 0.5, 0), AcGePoint3d(10, 0.5, 0));
    EXPECT_EQ(PipeAt(0, 0).ent.GetId(), pipe);
    EXPECT_TRUE(!PipeAt(0, 2).ent);

    // Scale 3: boxes of 1 and (3 / 4 truncated) 1 again, so two pipes
    // inside one unit stay two.
    ASSERT_TRUE(DocSetPScale(3.0));
    AddPipe(AcGePoint3d(-10, 0.9, 0), AcGePoint3d(10, 0.9, 0));
    EXPECT_TRUE(!PipeAt(0, 0).ent);
    // From y -0.4 the pipes are 0.9 and 1.3 away, so only the first is left in the box.
    EXPECT_EQ(PipeAt(0, -0.4).ent.GetId(), pipe);
}

TEST_F(PipeGeometryTest, TheWellAtAPointIsCentredOnIt)
{
    AcDbObjectId rain = AddWell(AcGePoint3d(1000, 1000, 0), LAY_WELL_RAIN);
    // The given elevation of 7 doesn't matter for the search; on success the point is replaced by
    // the well's centre.
    TADSGePoint3d pt(1000, 1000, 7);
    int kind = -9;
    TEntitySet well = GetWellByPt(pt, kind);
    EXPECT_EQ(well.GetId(), rain);
    EXPECT_EQ(kind, 5);
    EXPECT_TRUE(NearPoint(pt, TADSGePoint3d(1000, 1000, 0), 1e-9));

    // Inside the circle but not at its centre.
    pt = TADSGePoint3d(1000.01, 1000, 0);
    kind = -9;
    EXPECT_TRUE(!GetWellByPt(pt, kind));
    EXPECT_EQ(kind, -9);
    EXPECT_TRUE(NearPoint(pt, TADSGePoint3d(1000.01, 1000, 0), 1e-9));
    pt = TADSGePoint3d(3000, 3000, 0);
    EXPECT_TRUE(!GetWellByPt(pt, kind));
}

TEST_F(PipeGeometryTest, AWellsKindFollowsItsLayerWithoutRegardToCase)
{
    // A well on a layer of no known kind is still returned, but the kind is not written and keeps
    // the caller's -9.
    const struct
    {
        const wchar_t* layer;
        int kind;
    } cases[] = {
        {LAY_WELL_RAIN, 5}, {LAY_WELL_DIRT, 3},   {LAY_WELL_FEED, 0},    {LAY_WELL_FIRE, 7},
        {LAY_WELL_USED, 6}, {LAY_WELL_OTHER, 14}, {LAY_WELL_USELESS, 4}, {L"WELL_PLAIN", -9},
    };
    // The drawing's layer is spelt in lower case.
    std::wstring lower = LAY_WELL_DIRT;
    for (wchar_t& ch : lower)
        ch = static_cast<wchar_t>(std::towlower(ch));
    // Made before the loop, so that AddWell meets the layer in this spelling when it asks for it.
    ASSERT_FALSE(InitLayer(lower.c_str(), 0).isNull());
    double x = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.layer);
        // Wells 5000 apart can't come into each other's search.
        x += 5000;
        AcDbObjectId id = AddWell(AcGePoint3d(x, 0, 0), c.layer);
        TADSGePoint3d pt(x, 0, 0);
        int kind = -9;
        EXPECT_EQ(GetWellByPt(pt, kind).GetId(), id);
        EXPECT_EQ(kind, c.kind);
    }
}

TEST_F(PipeGeometryTest, AWellAboveThePlanIsMovedDownToIt)
{
    AcDbObjectId id = AddWell(AcGePoint3d(1000, 1000, 0.5));
    ASSERT_DOUBLE_EQ(WellCentre(id).z, 0.5);
    // Neither the pick at 3 nor the well at 0.5 has to match in height for the well to be found.
    TADSGePoint3d pt(1000, 1000, 3);
    int kind = -9;
    EXPECT_EQ(GetWellByPt(pt, kind).GetId(), id);
    EXPECT_TRUE(NearPoint(pt, TADSGePoint3d(1000, 1000, 0), 1e-9));
    // The lookup changes the drawing itself and not only the returned point, so it needs the well
    // free for writing.
    EXPECT_EQ(WellCentre(id), AcGePoint3d(1000, 1000, 0));
    // The well is closed again.
    AcDbEntity* ent = nullptr;
    // Opening for writing fails while anyone still holds the entity open, which makes this the
    // test for a forgotten close.
    ASSERT_EQ(acdbOpenObject(ent, id, AcDb::kForWrite), Acad::eOk);
    ent->close();
}

TEST_F(PipeGeometryTest, TwoWellsOnOneSpotAreNoAnswer)
{
    AddWell(AcGePoint3d(0, 0, 0));
    AddWell(AcGePoint3d(0, 0, 0));
    // This well is out of reach and has no part in the answer; the two on the spot alone make it
    // ambiguous.
    AddWell(AcGePoint3d(300, 0, 0));
    TADSGePoint3d pt(0, 0, 0);
    int kind = -9;
    EXPECT_TRUE(!GetWellByPt(pt, kind));
    EXPECT_EQ(kind, -9);
}

TEST_F(PipeGeometryTest, RisersOnOneSpotShareTheirDnAndLayer)
{
    AcDbObjectId riser = AddPipe(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 0, 3000), LAY_VPIPE_FEED, 0.0, 100);
    // The twin starts where the riser ends and differs by 0.00005 in DN. It still belongs to the
    // set, so heights don't count and the DN is compared with a tolerance.
    AcDbObjectId twin =
        AddPipe(AcGePoint3d(0, 0, 3000), AcGePoint3d(0, 0, 6000), LAY_VPIPE_FEED, 0.0, 100.00005);
    AddPipe(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 0, 3000), LAY_VPIPE_FEED, 0.0, 80);      // another DN
    AddPipe(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 0, 3000), LAY_VPIPE_HEADFEED, 0.0, 100); // another layer
    AddPipe(AcGePoint3d(0, 20, 0), AcGePoint3d(0, 20, 3000), LAY_VPIPE_FEED, 0.0, 100);   // another spot
    AddPipe(AcGePoint3d(0, 0, 0), AcGePoint3d(900, 0, 0), LAY_VPIPE_FEED, 0.0, 100);      // no riser

    TPickEntSet set;
    GetAllVertPipeByPt(set, riser);
    ASSERT_EQ(set.Length(), 2);
    EXPECT_TRUE(set.In(riser));
    EXPECT_TRUE(set.In(twin));

    // The set is added to, never cleared.
    TPickEntSet kept;
    AcDbObjectId line = addLine(5000, 0, 5001, 0);
    kept.Add(line);
    // Starting from the twin finds the same pair, which with the line already in the set makes
    // three.
    GetAllVertPipeByPt(kept, twin);
    EXPECT_EQ(kept.Length(), 3);
    EXPECT_TRUE(kept.In(line));
}

TEST_F(PipeGeometryTest, ARiserWithNoneBesideItStandsAlone)
{
    // Off the pipe layers the search finds nothing, not even the riser.
    AcDbObjectId riser = AddPipe(AcGePoint3d(70, 70, 0), AcGePoint3d(70, 70, 3000), L"0");
    // The riser asked for is put into the set even if the search returns nothing, so the result is
    // never empty for a caller.
    TPickEntSet set;
    GetAllVertPipeByPt(set, riser);
    ASSERT_EQ(set.Length(), 1);
    EXPECT_EQ(set.GetId(0), riser);
}

TEST_F(PipeGeometryTest, LevelsOfThePipesCrossingAStretch)
{
    // The three pipes that count have levels 3, -2 and 5. Each pipe that must be ignored has a
    // level beyond that range, so counting a single one would change the highest or the lowest.
    AddPipe(AcGePoint3d(100, -50, 0), AcGePoint3d(100, 50, 0), LAY_PIPE_FEED, 0.0, 100, 3);
    AddPipe(AcGePoint3d(200, -50, 0), AcGePoint3d(200, 50, 0), LAY_PIPE_DIRT, 0.0, 100, -2);
    AddPipe(AcGePoint3d(300, -50, 0), AcGePoint3d(300, 50, 0), LAY_PIPE_FIRE, 0.0, 100, 5);
    AddPipe(AcGePoint3d(250, 0, 0), AcGePoint3d(250, 0, 900), LAY_VPIPE_FIRE, 0.0, 100, 9); // a riser
    AddPipe(AcGePoint3d(150, -50, 0), AcGePoint3d(150, 50, 0), L"0", 0.0, 100, 12);         // off the layers
    // Within 20 of the ends: outside the stretch.
    AddPipe(AcGePoint3d(10, -50, 0), AcGePoint3d(10, 50, 0), LAY_PIPE_FEED, 0.0, 100, -7);
    AddPipe(AcGePoint3d(390, -50, 0), AcGePoint3d(390, 50, 0), LAY_PIPE_FEED, 0.0, 100, 8);

    int hi = 0, lo = 0;
    // The stretch is shortened by 20 at both ends, to x 20 up to 380, which leaves out the pipes
    // at 10 and 390.
    EXPECT_EQ(GetInterPipeLevel(TADSGePoint3d(0, 0, 0), TADSGePoint3d(400, 0, 0), 0.0, hi, lo), 1);
    EXPECT_EQ(hi, 5);
    EXPECT_EQ(lo, -2);

    EXPECT_EQ(GetInterPipeLevel(TADSGePoint3d(0, 500, 0), TADSGePoint3d(400, 500, 0), 0.0, hi, lo), 0);
    // With no pipe across, both levels are 256, which an eight-bit level can't hold.
    EXPECT_EQ(hi, 256);
    EXPECT_EQ(lo, 256);
}

TEST_F(PipeGeometryTest, EndsCloserThanFortyCrossOver)
{
    // 30 apart: the start moves to x 1020, the end then to x 1010.
    AddPipe(AcGePoint3d(1015, -50, 0), AcGePoint3d(1015, 50, 0), LAY_PIPE_FEED, 0.0, 100, 4);
    AddPipe(AcGePoint3d(1005, -50, 0), AcGePoint3d(1005, 50, 0), LAY_PIPE_FEED, 0.0, 100, 1);
    AddPipe(AcGePoint3d(1025, -50, 0), AcGePoint3d(1025, 50, 0), LAY_PIPE_FEED, 0.0, 100, 2);
    int hi = 0, lo = 0;
    EXPECT_EQ(GetInterPipeLevel(TADSGePoint3d(1000, 0, 0), TADSGePoint3d(1030, 0, 0), 0.0, hi, lo), 1);
    EXPECT_EQ(hi, 4);
    EXPECT_EQ(lo, 4);
}
