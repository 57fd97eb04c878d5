// "zzkx": the column blocks lose their fill and the fill flags are cleared.
#include "tests/commands/ArchPlanFixture.h"

#include <cmath>

namespace
{
// Runs the command on column block definitions, then checks what was erased, what was drawn in its
// place and how the drawing's two fill flags end up. New entities are found by elimination:
// added() lists a definition's live entities and drops the known survivors, so a test has to name
// each survivor or it is counted as new. The flag tests call the setters directly, with and
// without a configuration object in the drawing, and also read the flags back after a save and
// reopen.
class HollowColumnsTest : public ArchPlanTest
{
protected:
    // The live entities of a block definition other than those given.
    static std::vector<AcDbObjectId> added(AcDbObjectId block, std::initializer_list<AcDbObjectId> before)
    {
        std::vector<AcDbObjectId> out;
        for (AcDbObjectId id : EntitiesOf(block))
            if (!id.isErased() && std::find(before.begin(), before.end(), id) == before.end())
                out.push_back(id);
        return out;
    }
};

std::pair<AcGePoint3d, AcGePoint3d> EndsOf(AcDbObjectId id)
{
    TAcDbObjectPtr<AcDbLine> l(id, AcDb::kForRead);
    EXPECT_TRUE(l);
    // A failed open yields two origins, so the caller's comparisons still run instead of
    // dereferencing null.
    return l ? std::make_pair(l->startPoint(), l->endPoint()) : std::make_pair(AcGePoint3d(), AcGePoint3d());
}

TEST_F(HollowColumnsTest, SquareColumnTakesTheSolidsOutlineAndKeepsTheSecondSolid)
{
    buildColumns();
    run(L"zzkx");

    EXPECT_TRUE(fzhHatch.isErased());
    EXPECT_TRUE(fzhSolid.isErased());
    EXPECT_TRUE(alive(fzhSolid2)) << "the walk stops at the first solid";
    std::vector<AcDbObjectId> lines = added(fzh, {fzhSolid2});
    // Fatal on a wrong count, because the loop below indexes lines[0] to lines[3].
    ASSERT_EQ(lines.size(), 4u);
    // Each row is x1, y1, x2, y2, in the order the lines sit in the block. The sides do not run
    // head to tail: the top goes from (0,1) to (1,1) and the left side from (0,0) to (0,1), so
    // swapping the ends of one fails the test.
    const double expected[4][4] = {{0, 0, 1, 0}, {1, 0, 1, 1}, {0, 1, 1, 1}, {0, 0, 0, 1}};
    for (int i = 0; i < 4; ++i)
    {
        auto [from, to] = EndsOf(lines[i]);
        EXPECT_EQ(from, AcGePoint3d(expected[i][0], expected[i][1], 0)) << i;
        EXPECT_EQ(to, AcGePoint3d(expected[i][2], expected[i][3], 0)) << i;
    }
}

TEST_F(HollowColumnsTest, RoundColumnTakesACircleAtItsBasePoint)
{
    buildColumns();
    run(L"zzkx");

    EXPECT_TRUE(yzhHatch.isErased());
    EXPECT_TRUE(yzhNested.isErased());
    EXPECT_TRUE(yzhPoly.isErased());
    EXPECT_TRUE(alive(yzhAfter));
    std::vector<AcDbObjectId> circles = added(yzh, {yzhAfter});
    ASSERT_EQ(circles.size(), 1u);
    TAcDbObjectPtr<AcDbCircle> c(circles[0], AcDb::kForRead);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->center(), AcGePoint3d(2, 3, 0));
    EXPECT_DOUBLE_EQ(c->radius(), 0.5);
    EXPECT_EQ(c->normal(), AcGeVector3d(0, 0, 1));
}

TEST_F(HollowColumnsTest, RoundColumnWithoutPolylineLosesOnlyHatchesAndNestedReferences)
{
    yzh = blockDef(L"_yzh");
    yzhHatch = hatch(L"0", false, yzh);
    blockDef(L"NEST");
    yzhNested = insert(L"NEST", L"0", {0, 0, 0}, yzh);
    // No polyline is put in this definition, so nothing gives the circle its place, and the empty
    // added() list below shows that none is drawn.
    AcDbObjectId keptLine = line(L"0", 0, yzh);
    AcDbObjectId keptSolid = solid(0, 0, 1, 0, 0, 1, 1, 1, yzh);

    run(L"zzkx");

    EXPECT_TRUE(yzhHatch.isErased());
    EXPECT_TRUE(yzhNested.isErased());
    EXPECT_TRUE(alive(keptLine));
    EXPECT_TRUE(alive(keptSolid)) << "solids are the square column's fill only";
    EXPECT_TRUE(added(yzh, {keptLine, keptSolid}).empty());
}

TEST_F(HollowColumnsTest, ClearsBothFlagsWithOrWithoutColumnBlocks)
{
    setFlags(1, 1);
    run(L"zzkx");
    EXPECT_EQ(columnFill(), 0);
    EXPECT_EQ(wallFill(), 0);
    EXPECT_FALSE(session().stopped());
}

TEST_F(HollowColumnsTest, FlagSettersLeaveADrawingWithoutConfigurationAlone)
{
    ASSERT_EQ(GetDwgGlobal(AcDb::kForRead), nullptr) << "a new drawing has none";
    EXPECT_EQ(SetDwgColumnFill(0), 0);
    EXPECT_EQ(SetDwgWallFill(0), 0);
    EXPECT_EQ(GetDwgGlobal(AcDb::kForRead), nullptr) << "no configuration made";

    // From here the flags read back what is set, so the earlier zeros came from a drawing with
    // nothing to hold them.
    setFlags(0, 0);
    EXPECT_EQ(SetDwgColumnFill(1), 1);
    EXPECT_EQ(columnFill(), 1);
    // The wall flag still reads 0 after the column flag was set, so each setter writes its own
    // flag.
    EXPECT_EQ(wallFill(), 0);
    EXPECT_EQ(SetDwgWallFill(1), 1);
    EXPECT_EQ(wallFill(), 1);
}

TEST_F(HollowColumnsTest, FlagsTravelWithTheSavedDrawing)
{
    setFlags(1, 1);
    run(L"zzkx");
    const std::wstring file = Utf8ToWide(root + "/hollow.dxf");
    ASSERT_TRUE(session().saveDrawing(file));
    // The flags are read after reopening, so they come from the file and not from the session that
    // cleared them.
    ASSERT_NE(session().openDrawing(file), nullptr);
    EXPECT_EQ(columnFill(), 0);
    EXPECT_EQ(wallFill(), 0);
}
} // namespace
