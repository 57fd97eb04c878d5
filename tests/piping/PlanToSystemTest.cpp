// Plan objects turned into a system diagram: the variant chosen by a plan
// symbol's rotation, equipment and wells with their connecting pipes,
// valves, labels and pipe copies, in a plain and in a turned UCS.
#include "piping/PlanToSystem.h"

#include "frame/Globals.h"
#include "piping/BlockLookups.h"
#include "platform/host/ucs.h"
#include "tests/piping/WaterLibraryFixture.h"
#include "toolkit/DbHelpers.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr double kPi = std::numbers::pi;
// Pi rounded to single precision and widened back to double, about 8.7e-8 above kPi. Rotations
// below are compared within 1e-12, so kPi in its place would fail.
constexpr double kPiF = 3.1415927410125732;
constexpr double kHalfPiF = 1.5707963705062866;
constexpr double kA = kPi / 4; // the diagram's oblique axis

// Gives each test a small symbol table, a block archive with some of the same members and a
// template pipe. The two member lists differ on purpose: a reference can resolve in the table and
// still have no block to load, which is how the fallbacks are reached.
class PlanToSystemTest : public WaterLibTest
{
protected:
    void SetUp() override
    {
        WaterLibTest::SetUp();
        // Each row is a description followed by the member it describes. The part after "-" names
        // the next member of the chain, so 0000000A leads to B, B to C, C to D and D back to A.
        writeKuvSys({
            // A rotation chain of four variants.
            {L"甲-0000000B", L"0000000A"},
            {L"乙-0000000C", L"0000000B"},
            {L"丙-0000000D", L"0000000C"},
            {L"丁-0000000A", L"0000000D"},
            {L"蝶阀(打断)-0000000A", L"0000000E"},
            {L"水泵", L"00000010"},
            {L"a-b", L"00000011"},
            {L"x-00000011", L"00000012"},
            {L"喷头", L"00000283"},
            {L"水幕喷头", L"00000542"},
            {L"室内消火栓", L"00000386"},
            {L"检查井", L"00000800"},
        });
        // The numbers given with 00000021 and 00000022 are the widths that the valve tests expect
        // back when one of these variants replaces the plan block. 00000010 and 0000000E are left
        // out of the archive although the table describes them.
        makeArchive(L"KuvSys", std::vector<SMember>{{L"0000000A"},
                                                    {L"0000000B"},
                                                    {L"0000000C"},
                                                    {L"0000000D"},
                                                    {L"00000283"},
                                                    {L"00000021", 300.0},
                                                    {L"00000022", 150.0}});
        // The DN of 50 differs from the 25 and 65 expected for sprinkler pipes, so a pipe that
        // merely kept the template's value can be told from one that was given its own. The single
        // attachment is there to show that pipes made from the template come without it.
        templ.SetDN(50.0);
        templ.AddAttachment(db()->layerZero());
    }

    // D(P) for the identity placement and unit scales in the world UCS.
    static AcGePoint3d Diagram(const AcGePoint3d& p)
    {
        // Plan y runs along the oblique axis and height runs straight up, so both add to the
        // diagram's y. For (100, 200, 300) at 45 degrees, 200 adds 141.42 to each coordinate,
        // giving (241.42, 441.42, 0).
        return AcGePoint3d(p.x + std::cos(kA) * p.y, p.z + std::sin(kA) * p.y, 0.0);
    }
    // Converts with no placement and no scaling, which is the case Diagram() describes. A test
    // with its own placement, scale or UCS has to call PlanEquip2Sys itself and work out its own
    // expected points.
    void convert(AcDbObjectId id)
    {
        PlanEquip2Sys(id, &templ, kA, AcGeMatrix3d::kIdentity, AcGeScale3d(1.0));
    }
    // The equipment appended last (the converted copy).
    AcDbObjectId lastEquip() const { return modelOf(L"ZOR_EQUIPMENT").back(); }

    TDbPipe templ;
};

void ExpectPoint(const AcGePoint3d& p, const AcGePoint3d& q, double tol = 1e-9)
{
    EXPECT_NEAR(p.x, q.x, tol);
    EXPECT_NEAR(p.y, q.y, tol);
    EXPECT_NEAR(p.z, q.z, tol);
}
} // namespace

TEST_F(PlanToSystemTest, TheRotationChoosesAVariantAlongTheChain)
{
    // From 0000000A the four quarters give D, A, B and C. The changes come slightly before the
    // exact quarter turn: 3.135 is 0.0066 short of pi and already gives B, and 4.705 is 0.0074
    // short of three quarters and gives C. A slightly negative angle counts as zero, while -0.5
    // gives an empty name.
    const struct
    {
        double angle;
        const wchar_t* variant;
    } cases[] = {
        {0.0, L"KuvSys(0000000D)"},
        {0.005, L"KuvSys(0000000D)"},
        {6.28, L"KuvSys(0000000D)"},
        {1.0, L"KuvSys(0000000D)"},
        {-0.005, L"KuvSys(0000000D)"},
        {7.0, L"KuvSys(0000000D)"},
        {1.6, L"KuvSys(0000000A)"},
        {3.0, L"KuvSys(0000000A)"},
        {3.135, L"KuvSys(0000000B)"},
        {3.3, L"KuvSys(0000000B)"},
        {4.705, L"KuvSys(0000000C)"},
        {5.0, L"KuvSys(0000000C)"},
        {-0.5, L""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.angle);
        // Starts at a value the function is not expected to return, so the 0 checked below must
        // have been written by the call.
        int breakFlag = -1;
        EXPECT_EQ(GetSysBlockByAng(L"KuvSys(0000000A)", c.angle, breakFlag), CString(c.variant));
        EXPECT_EQ(breakFlag, 0);
    }
    EXPECT_FALSE(transcriptHas(L"无法打开"));
}

TEST_F(PlanToSystemTest, ReferencesThatChainNowhereOrBreakOff)
{
    // At 3.2 one step is taken along the chain and at 4.8 two. So 00000011 fails at once on "b",
    // while 00000012 first reaches 00000011 and fails there. A member that the table does not
    // list, such as 00000099, comes back unchanged instead of empty. The row for 0000000E is the
    // one whose description holds 打断, and the one expected to raise the flag.
    const struct
    {
        const wchar_t* reference;
        double angle;
        const wchar_t* result;
        int breakFlag;
    } cases[] = {
        {L"KuvSys(0000000E)", 3.2, L"KuvSys(0000000A)", 1},
        // No "-": the symbol is its own counterpart at every angle.
        {L"KuvSys(00000010)", 0.0, L"KuvSys(00000010)", 0},
        {L"KuvSys(00000010)", 4.0, L"KuvSys(00000010)", 0},
        {L"KuvSys(00000010)", -1.0, L"KuvSys(00000010)", 0},
        // Descriptions too short to name a member end the chain.
        {L"KuvSys(00000011)", 3.2, L"", 0},
        {L"KuvSys(00000012)", 4.8, L"", 0},
        {L"KuvSys(00000099)", 0.0, L"KuvSys(00000099)", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::wstring(c.reference) + L" " + std::to_wstring(c.angle));
        int breakFlag = -1;
        EXPECT_EQ(GetSysBlockByAng(c.reference, c.angle, breakFlag), CString(c.result));
        EXPECT_EQ(breakFlag, c.breakFlag);
    }
    // An empty reference returns without writing the flag, so a caller has to give the flag a
    // value beforehand.
    int untouched = 7;
    EXPECT_EQ(GetSysBlockByAng(L"", 0.0, untouched), CString(L""));
    EXPECT_EQ(untouched, 7);
}

TEST_F(PlanToSystemTest, AMissingTableIsSaidOnceAndALibraryPathIsNotRead)
{
    int breakFlag = -1;
    EXPECT_EQ(GetSysBlockByAng(L"Nope(0000000A)", 0.0, breakFlag), CString(L"Nope(0000000A)"));
    EXPECT_EQ(count(L"C:\\Lib\\Nope.tk无法打开！"), 1u);

    // "C:\Lib\" ".." ".tk" would be a table of the parent folder.
    std::filesystem::copy_file(host("Lib/KuvSys.tk"), host("Lib/...tk"));
    // Dots as the library, dots as the member, and a path hidden behind a valid member number.
    // Each comes back unchanged with the flag at 0, the same answer as for a table that cannot be
    // opened.
    const wchar_t* const refused[] = {L"..(0000000A)", L"KuvSys(..)", L"KuvSys(0000000A\\..)"};
    for (const wchar_t* ref : refused)
    {
        SCOPED_TRACE(ref);
        EXPECT_EQ(GetSysBlockByAng(ref, 0.0, breakFlag), CString(ref));
        EXPECT_EQ(breakFlag, 0);
    }
    // Still the single message from the Nope table; the three references above add none.
    EXPECT_EQ(count(L"无法打开"), 1u);
}

TEST_F(PlanToSystemTest, HorizontalAnglesUseSinglePrecisionLimits)
{
    // The limits are multiples of the single-precision pi with a tolerance of 1e-5. 3.1416 is
    // 7.3e-6 away and counts, 3.141608 is 1.5e-5 away and does not. 6.2831954820251465 lies 1e-5
    // above the single-precision full turn but slightly more above the exact one, so it would fail
    // if the limits were taken from kPi. Three half turns count as well, so the check is not
    // confined to one turn.
    const struct
    {
        double angle;
        int horizontal;
    } cases[] = {
        {0.0, 1},
        {3.1415927410125732, 1},
        {6.2831854820251465, 1},
        {1.5707963705062866, 0},
        {kPi, 1},
        {2 * kPi, 1},
        {3.1416, 1},
        {3.141608, 0},
        {0.00002, 0},
        {-0.000009, 1},
        {6.2831954820251465, 1},
        {9.42477796, 1},
        {4.71238898, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(IsHorizontalAngle(c.angle), c.horizontal);
    }
}

TEST_F(PlanToSystemTest, ACopiedPipeLeavesItsAttachmentsBehind)
{
    templ.SetStartPoint(AcGePoint3d(1, 2, 3));
    templ.SetLevel(-2);
    // The caller owns the copy. It has not been added to a database, as its null id shows, and is
    // therefore deleted here rather than closed.
    TDbPipe* copy = ClonePipe(&templ);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetAttachments().length(), 0);
    // The template must keep its attachment: the copy's list is emptied without touching the
    // source.
    EXPECT_EQ(templ.GetAttachments().length(), 1);
    EXPECT_EQ(copy->GetDN(), 50.0);
    EXPECT_EQ(copy->GetLevel(), -2);
    EXPECT_EQ(copy->GetStartPoint(), AcGePoint3d(1, 2, 3));
    EXPECT_TRUE(copy->objectId().isNull());
    delete copy;
    EXPECT_EQ(ClonePipe(nullptr), nullptr);
}

TEST_F(PlanToSystemTest, EquipmentOnTheFloorTakesItsVariantAndDrawsNoPipe)
{
    // No height is set, so there is nothing for a pipe to span. The symbol is not rotated either,
    // and from 0000000A that leads to member D.
    AcDbObjectId plan = addEquip(L"$KuvSys$00000300", {100, 200, 0},
                                 [](TDbEquipment* e) { e->SetSysBlockRef(L"KuvSys(0000000A)"); });
    convert(plan);
    ASSERT_EQ(modelOf(L"ZOR_EQUIPMENT").size(), 2u);
    EXPECT_TRUE(modelOf(L"ZOR_PIPE").empty());
    TRead<TDbEquipment> copy(lastEquip());
    ASSERT_TRUE(copy);
    EXPECT_EQ(GetBlkNameById(copy->GetBlockId()), CString(L"$KuvSys$0000000D"));
    ExpectPoint(copy->GetPosition(), Diagram({100, 200, 0}));
    ExpectPoint(copy->GetSecondPoint(), Diagram({100, 200, 0}));
    // The copy no longer carries a counterpart reference, while the plan symbol checked below
    // keeps its own.
    EXPECT_STREQ(copy->GetSysBlockRef(), L"");
    EXPECT_EQ(copy->GetBreakFlag(), 0);
    // Adding the direction to the origin turns it into a point, so that ExpectPoint can compare it
    // with the x axis.
    ExpectPoint(AcGePoint3d::kOrigin + copy->GetRotation(), AcGePoint3d(1, 0, 0));
    // The plan symbol is left as it was.
    TRead<TDbEquipment> original(plan);
    EXPECT_STREQ(original->GetSysBlockRef(), L"KuvSys(0000000A)");
    EXPECT_EQ(original->GetPosition(), AcGePoint3d(100, 200, 0));
}

TEST_F(PlanToSystemTest, ARaisedSymbolStandsOnItsUpwardPipe)
{
    // Two things decide the result separately. The counterpart decides whether the symbol counts
    // as a listed sprinkler, regardless of the case of the library name, and so sets the pipe's DN
    // and the half turn. The plan block decides the values: 00000147 and 00000540 share the
    // counterpart 00000010, yet 1.0 is expected for 00000147 alone.
    const struct
    {
        const wchar_t* block;
        const wchar_t* sysRef;
        double height;
        // DN text stored on the plan symbol, or null for none. A listed sprinkler uses it, or 25
        // without it; the first row shows that another counterpart ignores the 65 and stays at the
        // template's 50.
        const wchar_t* dnXdata;
        double pipeDN;
        double rotation;
        double value1;
    } cases[] = {
        // A counterpart not listed keeps the template's DN.
        {L"$KuvSys$00000300", L"KuvSys(0000000A)", 300, L"65", 50.0, 0.0, 0.0},
        // Sprinklers of the list take the connecting DN and hang upside down.
        {L"$KuvSys$00000300", L"KuvSys(00000283)", 300, L"65", 65.0, kPiF, 0.0},
        {L"$KuvSys$00000300", L"kuvsys(00000283)", 300, nullptr, 25.0, kPiF, 0.0},
        // Below the plan the pipe runs down and the symbol stays upright.
        {L"$KuvSys$00000300", L"KuvSys(00000283)", -300, nullptr, 25.0, 0.0, 0.0},
        {L"$KuvSys$00000540", L"KuvSys(00000542)", 300, nullptr, 25.0, kPiF, 0.0},
        {L"$KuvSys$00000540", L"KuvSys(00000010)", 300, nullptr, 50.0, 0.0, 0.0},
        {L"$KuvSys$00000147", L"KuvSys(00000010)", 300, nullptr, 50.0, 0.0, 1.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::wstring(c.block) + L" " + c.sysRef + L" " + std::to_wstring(c.height));
        AcDbObjectId plan = addEquip(c.block, {100, 200, 0},
                                     [&](TDbEquipment* e)
                                     {
                                         e->SetSysBlockRef(c.sysRef);
                                         e->SetHeight(c.height);
                                     });
        if (c.dnXdata)
        {
            // The DN has to be on the symbol before convert() runs, because the pipe is made
            // during that call.
            ASSERT_EQ(WriteXdata(TEntitySet(plan), L"LINKINGPIPE_DN", c.dnXdata), 1);
        }
        // The model keeps the pipes of earlier cases, so the check is for one more than before,
        // and the last one belongs to this case.
        const size_t pipes = modelOf(L"ZOR_PIPE").size();
        convert(plan);
        ASSERT_EQ(modelOf(L"ZOR_PIPE").size(), pipes + 1);
        TRead<TDbPipe> pipe(modelOf(L"ZOR_PIPE").back());
        ExpectPoint(pipe->GetStartPoint(), Diagram({100, 200, 0}));
        // Start and end differ in height alone, so the pipe is vertical in the diagram: for 300 it
        // runs from (241.42, 141.42) to (241.42, 441.42).
        ExpectPoint(pipe->GetEndPoint(), Diagram({100, 200, c.height}));
        EXPECT_EQ(pipe->GetDN(), c.pipeDN);
        EXPECT_EQ(pipe->GetLevel(), 1);
        EXPECT_EQ(pipe->GetFlag(), 1);
        EXPECT_EQ(pipe->IsDrawLabelEnabled(), 0);
        EXPECT_EQ(pipe->GetAttachments().length(), 0);
        TRead<TDbEquipment> copy(lastEquip());
        ExpectPoint(copy->GetPosition(), Diagram({100, 200, c.height}));
        // The angle is measured from 0 up to a full turn, so a half turn slightly beyond pi reads
        // as kPiF and not as a negative angle.
        EXPECT_NEAR(AcGeVector2d(copy->GetRotation().x, copy->GetRotation().y).angle(), c.rotation, 1e-12);
        EXPECT_EQ(copy->GetValue(0), c.value1);
        EXPECT_EQ(copy->GetValue(1), c.value1);
        EXPECT_EQ(copy->GetValue(2), 0.0);
    }
}

TEST_F(PlanToSystemTest, UpAndDownSprinklersAndSideSprinklers)
{
    // An up-and-down sprinkler: a pipe down to a second symbol, the pipe up.
    AcDbObjectId both =
        addEquip(L"$KuvSys$00000128", {0, 0, 0}, [](TDbEquipment* e) { e->SetHeight(200.0); });
    convert(both);
    // Both lists are read by position, so the order of creation matters here: the plan symbol is
    // equips[0], then come the lower and the upper copy, and the pipe running down is made first.
    std::vector<AcDbObjectId> pipes = modelOf(L"ZOR_PIPE");
    std::vector<AcDbObjectId> equips = modelOf(L"ZOR_EQUIPMENT");
    ASSERT_EQ(pipes.size(), 2u);
    ASSERT_EQ(equips.size(), 3u);
    {
        TRead<TDbPipe> down(pipes[0]);
        ExpectPoint(down->GetEndPoint(), Diagram({0, 0, -200}));
        EXPECT_EQ(down->GetDN(), 25.0);
        TRead<TDbEquipment> lower(equips[1]);
        ExpectPoint(lower->GetPosition(), Diagram({0, 0, -200}));
        EXPECT_EQ(lower->GetBreakFlag(), 1);
        TRead<TDbEquipment> upper(equips[2]);
        ExpectPoint(upper->GetPosition(), Diagram({0, 0, 200}));
    }

    // A side sprinkler: a horizontal arm of half the height, turned a
    // quarter, the symbol at the arm's end.
    AcDbObjectId side =
        addEquip(L"$KuvSys$00000131", {0, 0, 0}, [](TDbEquipment* e) { e->SetHeight(200.0); });
    convert(side);
    pipes = modelOf(L"ZOR_PIPE");
    // Two pipes remain from the first symbol, so this one added two and its arm is at index 2. The
    // height of 200 gives an arm of 100 towards negative x, starting at the raised level.
    ASSERT_EQ(pipes.size(), 4u);
    TRead<TDbPipe> arm(pipes[2]);
    ExpectPoint(arm->GetStartPoint(), Diagram({0, 0, 200}));
    ExpectPoint(arm->GetEndPoint(), Diagram({-100, 0, 200}));
    TRead<TDbEquipment> copy(lastEquip());
    ExpectPoint(copy->GetPosition(), Diagram({-100, 0, 200}));
    ExpectPoint(copy->GetSecondPoint(), Diagram({-100, 0, 200}));
    EXPECT_NEAR(AcGeVector2d(copy->GetRotation().x, copy->GetRotation().y).angle(), kHalfPiF, 1e-12);
}

TEST_F(PlanToSystemTest, HydrantsPointAwayFromTheirPipeOrUp)
{
    // The pipe ends at the hydrant and comes from larger x, so "away" is the negative x direction.
    // The second point lies 131 further on, from (241.42, 141.42) to (110.42, 141.42).
    AcDbObjectId pipe = addPipe({1000, 200, 0}, {100, 200, 0});
    AcDbObjectId flat =
        addEquip(L"$KuvSys$00000386", {100, 200, 0}, [&](TDbEquipment* e) { e->AddInterface(pipe); });
    convert(flat);
    {
        TRead<TDbEquipment> copy(lastEquip());
        const AcGePoint3d b = Diagram({100, 200, 0});
        const AcGeVector3d away = (b - Diagram({1000, 200, 0})).normal();
        ExpectPoint(copy->GetPosition(), b);
        ExpectPoint(copy->GetSecondPoint(), b + away * 131.0);
        EXPECT_EQ(copy->IsHydrant(), 1);
        EXPECT_EQ(copy->GetBreakFlag(), 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(copy->GetValue(i), 1.0);
    }
    // This hydrant has a height and no connected pipe to point away from. Its scale of 50 halves
    // the distance to the second point, 131 * 50 / 100 = 65.5, where the hydrant above, with no
    // scale set, gets the full 131.
    AcDbObjectId raised = addEquip(L"$KuvSys$00000386", {100, 200, 0},
                                   [](TDbEquipment* e)
                                   {
                                       e->SetHeight(1000.0);
                                       e->SetPScale(50.0);
                                   });
    convert(raised);
    TRead<TDbEquipment> copy(lastEquip());
    const AcGePoint3d b = Diagram({100, 200, 1000});
    ExpectPoint(copy->GetPosition(), b);
    // Straight up at the single-precision quarter turn.
    ExpectPoint(copy->GetSecondPoint(),
                b + AcGeVector3d(std::cos(kHalfPiF), std::sin(kHalfPiF), 0) * (131.0 * 50 / 100));
}

TEST_F(PlanToSystemTest, WellsAreCopiedUnlabelledAndBreaking)
{
    AcDbObjectId well = addNode<TDbWell>(L"$KuvSys$00000800", {300, 400, 0},
                                         [](TDbWell* w)
                                         {
                                             w->SetNumber(L"W1");
                                             // The height must have no effect on a well: the copy
                                             // is expected at ground level and without a pipe,
                                             // unlike raised equipment.
                                             w->SetHeight(500.0);
                                         });
    convert(well);
    std::vector<AcDbObjectId> wells = modelOf(L"ZOR_WELL");
    ASSERT_EQ(wells.size(), 2u);
    EXPECT_TRUE(modelOf(L"ZOR_PIPE").empty());
    TRead<TDbWell> copy(wells[1]);
    ExpectPoint(copy->GetPosition(), Diagram({300, 400, 0}));
    ExpectPoint(copy->GetSecondPoint(), Diagram({300, 400, 0}));
    EXPECT_EQ(copy->GetLabelShown(), 0);
    EXPECT_EQ(copy->GetBreakFlag(), 1);
    EXPECT_STREQ(copy->GetNumber(), L"W1");
}

TEST_F(PlanToSystemTest, NothingIsMadeForOtherObjectsOrMissingArguments)
{
    // Has neither a counterpart nor a height, so there is nothing to convert it to. The next
    // symbol has a height and is used for the call with a null template.
    AcDbObjectId lone = addEquip(L"$KuvSys$00000320");
    AcDbObjectId equip =
        addEquip(L"$KuvSys$00000300", {0, 0, 0}, [](TDbEquipment* e) { e->SetHeight(100.0); });
    AcDbObjectId line = addLine(0, 0, 10, 0);
    auto* label = new TDbPipeLabel;
    AcDbObjectId labelId = AppendToModel(label);
    // Taken after the objects above have been added, so any growth comes from the conversions.
    const size_t entities = EntitiesOf(db()->modelSpaceId()).size();
    convert(lone);
    convert(line);
    convert(labelId);
    convert(AcDbObjectId());
    PlanEquip2Sys(equip, nullptr, kA, AcGeMatrix3d::kIdentity, AcGeScale3d(1.0));
    EXPECT_EQ(EntitiesOf(db()->modelSpaceId()).size(), entities);
    // The same symbol with a counterpart is converted.
    AcDbObjectId referenced = addEquip(L"$KuvSys$00000320", {0, 0, 0},
                                       [](TDbEquipment* e) { e->SetSysBlockRef(L"KuvSys(00000010)"); });
    convert(referenced);
    // One of the two is the plan symbol just added and the other is its copy.
    EXPECT_EQ(EntitiesOf(db()->modelSpaceId()).size(), entities + 2);
    // A counterpart that does not load leaves the plan block.
    EXPECT_EQ(GetBlkNameById(TRead<TDbEquipment>(lastEquip())->GetBlockId()), CString(L"$KuvSys$00000320"));
}

TEST_F(PlanToSystemTest, TheProjectionWorksInTheCurrentUcs)
{
    // The UCS turned a quarter about (1000, 0): UCS (x, y) is world
    // (1000 - y, x).
    ASSERT_EQ(acedSetCurrentUCS(AcGeMatrix3d::translation(AcGeVector3d(1000, 0, 0)) *
                                AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis)),
              Acad::eOk);
    // The placement is applied first, in world coordinates, and moves the symbol from (1100, 150)
    // to (1100, 200). The scales then work on UCS coordinates before the oblique projection;
    // another order gives another point.
    const AcGeMatrix3d place = AcGeMatrix3d::translation(AcGeVector3d(0, 50, 0));
    const AcGeScale3d scale(2.0, 3.0, 1.0);
    AcDbObjectId plan = addEquip(L"$KuvSys$00000300", {1100, 150, 0},
                                 [](TDbEquipment* e) { e->SetSysBlockRef(L"KuvSys(00000010)"); });
    PlanEquip2Sys(plan, &templ, kA, place, scale);
    // Placed at (1100, 200): UCS (200, -100); the diagram point in the UCS
    // (2 * 200 + cos(a) * 3 * -100, sin(a) * 3 * -100), then the world.
    const double ux = 400 - std::cos(kA) * 300, uy = -std::sin(kA) * 300;
    TRead<TDbEquipment> copy(lastEquip());
    ExpectPoint(copy->GetPosition(), AcGePoint3d(1000 - uy, ux, 0), 1e-6);
    // Turned with the UCS x axis.
    EXPECT_NEAR(AcGeVector2d(copy->GetRotation().x, copy->GetRotation().y).angle(), kPi / 2, 1e-9);
}

TEST_F(PlanToSystemTest, ValvesTakeTheVariantOfTheirPipesDirection)
{
    AcDbObjectId horizontalPipe = addPipe({0, 0, 0}, {100, 0, 0});
    AcDbObjectId westPipe = addPipe({100, 0, 0}, {0, 0, 0});
    AcDbObjectId risingPipe = addPipe({0, 0, 0}, {0, 100, 0});
    // A horizontal pipe takes the number between the two dashes and an upright one the number
    // after the last dash. That is why "X-00000022" has an upright variant but no horizontal one.
    // Flag 1 keeps the plan block on an upright pipe and makes no difference on a horizontal one.
    // Numbers that are too short count as absent.
    const struct
    {
        const char* what;
        const wchar_t* variants;
        AcDbObjectId pipe;
        int flag;
        const wchar_t* block;
        double width;
    } cases[] = {
        {"horizontal", L"X-00000021-00000022", horizontalPipe, 0, L"$KuvSys$00000021", 300},
        {"westwards", L"X-00000021-00000022", westPipe, 1, L"$KuvSys$00000021", 300},
        {"upright", L"X-00000021-00000022", risingPipe, 0, L"$KuvSys$00000022", 150},
        {"upright kept by the flag", L"X-00000021-00000022", risingPipe, 1, L"$KuvSys$00000020", 40},
        {"no horizontal variant", L"X-00000022", horizontalPipe, 0, L"$KuvSys$00000020", 40},
        {"one dash, upright", L"X-00000022", risingPipe, 0, L"$KuvSys$00000022", 150},
        {"no dash", L"00000022", risingPipe, 0, L"$KuvSys$00000020", 40},
        {"too short", L"a-b", risingPipe, 0, L"$KuvSys$00000020", 40},
        {"too short after the dash", L"X-0021-b", horizontalPipe, 0, L"$KuvSys$00000020", 40},
        {"none", L"", horizontalPipe, 0, L"$KuvSys$00000020", 40},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto* valve = new TDbPipeValve;
        valve->SetBlockId(blockOf(L"$KuvSys$00000020"));
        valve->SetWidth(40.0);
        valve->SetVariants(c.variants);
        valve->SetPosition(AcGePoint3d(50, 0, 0));
        AcDbObjectId id = AppendToModel(valve);
        TAcDbObjectPtr<TDbPipe> pipe(c.pipe, AcDb::kForRead);
        AcDbObjectId made =
            PlanValve2Sys(id, pipe.get(), kA, AcGeMatrix3d::kIdentity, AcGeScale3d(1.0), c.flag);
        ASSERT_FALSE(made.isNull());
        TRead<TDbPipeValve> copy(made);
        EXPECT_EQ(GetBlkNameById(copy->GetBlockId()), CString(c.block));
        // A replaced block brings the width of its archive member, 300 or 150. When the plan block
        // is kept, the valve's own 40 stays.
        EXPECT_EQ(copy->GetWidth(), c.width);
        EXPECT_STREQ(copy->GetVariants(), L"");
        // The place comes from the valve itself. The rising pipe does not pass through (50, 0, 0),
        // and the result is the same.
        ExpectPoint(copy->GetPosition(), Diagram({50, 0, 0}));
    }
}

TEST_F(PlanToSystemTest, AValveWhoseVariantDoesNotLoadIsNotMade)
{
    AcDbObjectId horizontalPipe = addPipe({0, 0, 0}, {100, 0, 0});
    // With this copy in place the library named ".." would have a file holding 00000021, so a null
    // result shows that the name was turned down and not that the file was absent.
    std::filesystem::copy_file(host("Lib/KuvSys.dwb"), host("Lib/...dwb"));
    // Here a variant is named but cannot be loaded, and no valve is made. That differs from a
    // valve with no usable variant, and from equipment, which both keep their plan block.
    const struct
    {
        const wchar_t* block;
        const wchar_t* variants;
    } cases[] = {{L"$KuvSys$00000020", L"X-00000099-00000098"}, {L"$..$00000020", L"X-00000021-00000022"}};
    TAcDbObjectPtr<TDbPipe> pipe(horizontalPipe, AcDb::kForRead);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.block);
        auto* valve = new TDbPipeValve;
        valve->SetBlockId(blockOf(c.block));
        valve->SetVariants(c.variants);
        AcDbObjectId id = AppendToModel(valve);
        // Counted after the plan valve was added, so an unchanged number means that no copy was
        // left behind.
        const size_t valves = modelOf(L"ZOR_PIPEVALVE").size();
        EXPECT_TRUE(PlanValve2Sys(id, pipe.get(), kA, AcGeMatrix3d::kIdentity, AcGeScale3d(1.0), 0).isNull());
        EXPECT_EQ(modelOf(L"ZOR_PIPEVALVE").size(), valves);
    }
    EXPECT_FALSE(hasBlock(L"$..$00000021"));
    // Other objects and a missing pipe make nothing either.
    EXPECT_TRUE(
        PlanValve2Sys(horizontalPipe, pipe.get(), kA, AcGeMatrix3d::kIdentity, AcGeScale3d(1.0), 0).isNull());
    EXPECT_TRUE(
        PlanValve2Sys(modelOf(L"ZOR_PIPEVALVE")[0], nullptr, kA, AcGeMatrix3d::kIdentity, AcGeScale3d(1.0), 0)
            .isNull());
}

TEST_F(PlanToSystemTest, AValveOnAPipeAlongTheUcsXAxisIsHorizontalWhicheverWayTheUcsTurns)
{
    // The UCS turned three quarters: its x axis runs down the world's y.
    ASSERT_EQ(acedSetCurrentUCS(AcGeMatrix3d::rotation(1.5 * kPi, AcGeVector3d::kZAxis)), Acad::eOk);
    // Seen from the UCS, this pipe runs along negative x, the next one along positive x and the
    // last one along y. The choice must follow those directions: in world terms the first two
    // would be upright and the third horizontal.
    AcDbObjectId up = addPipe({0, 0, 0}, {0, 100, 0});
    AcDbObjectId down = addPipe({0, 100, 0}, {0, 0, 0});
    AcDbObjectId across = addPipe({0, 0, 0}, {100, 0, 0});
    const struct
    {
        AcDbObjectId pipe;
        const wchar_t* block;
    } cases[] = {{up, L"$KuvSys$00000021"}, {down, L"$KuvSys$00000021"}, {across, L"$KuvSys$00000022"}};
    for (const auto& c : cases)
    {
        auto* valve = new TDbPipeValve;
        valve->SetBlockId(blockOf(L"$KuvSys$00000020"));
        valve->SetVariants(L"X-00000021-00000022");
        AcDbObjectId id = AppendToModel(valve);
        TAcDbObjectPtr<TDbPipe> pipe(c.pipe, AcDb::kForRead);
        AcDbObjectId made = PlanValve2Sys(id, pipe.get(), kA, AcGeMatrix3d::kIdentity, AcGeScale3d(1.0), 0);
        ASSERT_FALSE(made.isNull());
        EXPECT_EQ(GetBlkNameById(TRead<TDbPipeValve>(made)->GetBlockId()), CString(c.block));
    }
}

TEST_F(PlanToSystemTest, LabelsMoveToTheMiddleOfTheDiagramPipe)
{
    auto* label = new TDbPipeLabel;
    label->SetPosition(AcGePoint3d(5, 5, 0));
    AcDbObjectId id = AppendToModel(label);
    // The diagram pipe is a local object outside the database; its two end points are what the
    // label's place is worked out from, (0 + 100) / 2, (0 + 40) / 2 and (0 + 10) / 2.
    TDbPipe diagram;
    diagram.SetStartPoint(AcGePoint3d(0, 0, 0));
    diagram.SetEndPoint(AcGePoint3d(100, 40, 10));
    AcDbObjectId made = PlanLabel2Sys(id, &diagram);
    ASSERT_FALSE(made.isNull());
    EXPECT_EQ(TRead<TDbPipeLabel>(made)->GetPosition(), AcGePoint3d(50, 20, 5));
    EXPECT_EQ(TRead<TDbPipeLabel>(id)->GetPosition(), AcGePoint3d(5, 5, 0));

    const size_t labels = modelOf(L"ZOR_PIPELABEL").size();
    // A line in place of the label, or a null pipe, gives a null id and adds no label.
    EXPECT_TRUE(PlanLabel2Sys(addLine(0, 0, 1, 0), &diagram).isNull());
    EXPECT_TRUE(PlanLabel2Sys(id, nullptr).isNull());
    EXPECT_EQ(modelOf(L"ZOR_PIPELABEL").size(), labels);
}
