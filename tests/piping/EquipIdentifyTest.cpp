// What an object of a water-supply drawing is: names and kinds of
// equipment and fittings with the library blocks they load, block names,
// the equipment at a point, the list of distinct equipment, wells, and the
// tests by class and by library member.
#include "piping/EquipIdentify.h"

#include "piping/BlockLookups.h"
#include "platform/host/ucs.h"
#include "tests/piping/WaterLibraryFixture.h"

namespace
{
// The drawing objects are tested against a small library: a table that describes members, and an
// archive from which four blocks can be loaded. A member may be in one and not in the other, and
// the tests depend on that gap.
class EquipIdentifyTest : public WaterLibTest
{
protected:
    void SetUp() override
    {
        WaterLibTest::SetUp();
        // Pairs of description and member number. Names are cut at a "-" or "(" that is not at
        // their start, and the words 室内, 系统 and 室外 tell the hydrants apart.
        writeKuvSys({
            {L"喷头", L"00000125"},
            {L"系统喷头-1", L"00000126"},
            {L"室内消火栓-DN65", L"00000427"},
            {L"消火栓(单栓)", L"00000421"},
            {L"室内消火栓", L"00000386"},
            {L"系统消火栓", L"00000600"},
            {L"室外消火栓-地上式", L"00000601"},
            {L"闸阀-DN50", L"00000700"},
            {L"-起点", L"00000701"},
            {L"(x)水泵", L"00000702"},
            {L"水泵(甲)-1", L"00000703"},
            {L"检查井", L"00000800"},
            {L"阀门井-1", L"00000801"},
            {L"水表", L"00000802"},
        });
        // Members that can be loaded as blocks. 00000443 and 00000444 have no description in the
        // table, 00000700 has one but no block here, and 00000999 is in neither, so a failed load
        // can be told from a missing description.
        makeArchive(L"KuvSys", std::vector<std::wstring>{L"00000126", L"00000443", L"00000444", L"00000427"});
    }

    struct SNamed
    {
        int result;
        CString blockName;
        CString name;
        int kind;
    };
    // The outputs start with marker values, so a test can see whether the call wrote them: "old"
    // or -1 in a result means untouched.
    static SNamed Named(AcDbObjectId id)
    {
        SNamed n{0, L"stale", L"old", -1};
        n.result = GetEquipNameById(id, n.blockName, n.name, n.kind);
        return n;
    }
};
} // namespace

TEST_F(EquipIdentifyTest, EquipmentIsNamedByItsBlockOrItsLibraryDescription)
{
    const struct
    {
        const wchar_t* block;
        // The counterpart is written as library(member); "KuvSys(00000126)" stands for the block
        // "$KuvSys$00000126".
        const wchar_t* sysRef;
        int upright;
        // Result and kind do not go together: 00000435 gives 0 with kind -1, equipment without a
        // block gives 0 with kind 2, and a counterpart that cannot be loaded gives 1 with kind -1.
        int result;
        const wchar_t* blockName;
        const wchar_t* name;
        int kind;
    } cases[] = {
        {L"$KuvSys$00000125", L"KuvSys(00000126)", 1, 1, L"$KuvSys$00000443", L"直立型喷头", 2},
        {L"$KuvSys$00000125", L"KuvSys(00000126)", 0, 1, L"$KuvSys$00000126", L"下垂型喷头", 2},
        // The system counterpart does not load: the reference is the answer.
        {L"$KUVSYS$00000125", L"KuvSys(00000999)", 1, 1, L"KuvSys(00000999)", L"old", -1},
        {L"$KuvSys$00000125", L"", 0, 1, L"", L"old", -1},
        // Other symbols with a system counterpart are named after it.
        {L"$KuvSys$00000172", L"KuvSys(00000126)", 0, 1, L"$KuvSys$00000126", L"系统喷头", 2},
        {L"$KuvSys$00000225", L"KuvSys(00000999)", 0, 1, L"KuvSys(00000999)", L"old", -1},
        {L"$KuvSys$00000128", L"", 0, 1, L"$KuvSys$00000444", L"上下喷头", 2},
        {L"$KuvSys$00000529", L"", 0, 1, L"$KuvSys$00000529", L"水喷雾喷头", 2},
        {L"$KuvSys$00000540", L"", 0, 1, L"$KuvSys$00000540", L"直立型水幕喷头", 2},
        {L"$KuvSys$00000541", L"", 0, 1, L"$KuvSys$00000541", L"下垂型水幕喷头", 2},
        {L"$KuvSys$00000129", L"", 0, 1, L"$KuvSys$00000129", L"侧墙喷头", 2},
        {L"$kuvsys$00000131", L"", 0, 1, L"$kuvsys$00000131", L"侧喷喷头", 2},
        // Two plan hydrants take the name of another member, loaded here.
        {L"$KuvSys$00000434", L"", 0, 1, L"$Kuvsys$00000427", L"室内消火栓", 2},
        {L"$KuvSys$00000435", L"", 0, 0, L"$KuvSys$00000435", L"old", -1},
        // Descriptions cut before "-" and "(" except at their start.
        {L"$KuvSys$00000700", L"", 0, 1, L"$KuvSys$00000700", L"闸阀", 2},
        {L"$KuvSys$00000701", L"", 0, 1, L"$KuvSys$00000701", L"-起点", 2},
        {L"$KuvSys$00000702", L"", 0, 1, L"$KuvSys$00000702", L"(x)水泵", 2},
        {L"$KuvSys$00000703", L"", 0, 1, L"$KuvSys$00000703", L"水泵", 2},
        {L"$KuvSys$00000999", L"", 0, 1, L"$KuvSys$00000999", L"", 2},
        // A block that is no library block keeps the name it was given.
        {L"PUMP", L"", 0, 1, L"PUMP", L"old", 2},
        {nullptr, L"", 0, 0, L"", L"old", 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::wstring(c.block ? c.block : L"(none)") + L" " + c.sysRef);
        AcDbObjectId id = addEquip(c.block, {0, 0, 0},
                                   [&](TDbEquipment* e)
                                   {
                                       e->SetSysBlockRef(c.sysRef);
                                       e->SetUpright(c.upright);
                                   });
        SNamed n = Named(id);
        EXPECT_EQ(n.result, c.result);
        // Compared without regard to case, because the spelling is not uniform: the row for
        // 00000434 expects "$Kuvsys$" for a library written "KuvSys" elsewhere.
        EXPECT_EQ(n.blockName.CompareNoCase(c.blockName), 0) << n.blockName.GetString();
        // "水泵(甲)-1" loses both suffixes and ends up as "水泵", while "-起点" and "(x)水泵" begin with
        // the mark and stay whole. 00000999, which has no row in the table, gives an empty name
        // and not "old".
        EXPECT_EQ(n.name, CString(c.name));
        EXPECT_EQ(n.kind, c.kind);
    }
}

// Naming has a side effect: it brings the block it answers with into the drawing. The pendent
// sprinkler loads its counterpart 00000126, and 00000443 arrives with the upright one.
TEST_F(EquipIdentifyTest, SprinklerLookupsLoadTheBlocksTheyName)
{
    AcDbObjectId pendent = addEquip(L"$KuvSys$00000125", {0, 0, 0},
                                    [](TDbEquipment* e) { e->SetSysBlockRef(L"KuvSys(00000126)"); });
    EXPECT_FALSE(hasBlock(L"$KuvSys$00000126"));
    EXPECT_EQ(Named(pendent).result, 1);
    EXPECT_TRUE(hasBlock(L"$KuvSys$00000126"));
    EXPECT_FALSE(hasBlock(L"$KuvSys$00000443"));

    AcDbObjectId upright = addEquip(L"$KuvSys$00000125", {0, 0, 0},
                                    [](TDbEquipment* e)
                                    {
                                        e->SetSysBlockRef(L"KuvSys(00000126)");
                                        e->SetUpright(1);
                                    });
    SNamed n = Named(upright);
    EXPECT_EQ(n.name, CString(L"直立型喷头"));
    EXPECT_TRUE(hasBlock(L"$KuvSys$00000443"));
    EXPECT_EQ(GetBlkNameById(GetBlkIdByName(n.blockName)), CString(L"$KuvSys$00000443"));
}

TEST_F(EquipIdentifyTest, ASprinklerWhoseOwnBlockDoesNotLoadIsStillNamed)
{
    // An archive without the upright and the up-and-down symbols.
    std::filesystem::remove(host("Lib/KuvSys.dwb"));
    makeArchive(L"KuvSys", std::vector<std::wstring>{L"00000126"});
    AcDbObjectId upright = addEquip(L"$KuvSys$00000125", {0, 0, 0},
                                    [](TDbEquipment* e)
                                    {
                                        e->SetSysBlockRef(L"KuvSys(00000126)");
                                        e->SetUpright(1);
                                    });
    // The description is set although 00000443 cannot be loaded. The block name falls back to the
    // counterpart 00000126, which does load, and the kind keeps its -1.
    SNamed n = Named(upright);
    EXPECT_EQ(n.result, 1);
    EXPECT_EQ(n.name, CString(L"直立型喷头"));
    EXPECT_EQ(n.blockName, CString(L"$KuvSys$00000126"));
    EXPECT_EQ(n.kind, -1);
    n = Named(addEquip(L"$KuvSys$00000128"));
    EXPECT_EQ(n.result, 1);
    EXPECT_EQ(n.blockName, CString(L"$KuvSys$00000128"));
    EXPECT_EQ(n.kind, -1);
    EXPECT_FALSE(hasBlock(L"$KuvSys$00000443"));
}

TEST_F(EquipIdentifyTest, LibraryNamesThatWouldLeaveTheLibraryFolderAreRefused)
{
    // An archive and a table outside the library folder that a drawing's
    // names would otherwise reach.
    std::filesystem::create_directories(root + "/C/Other");
    LUGiDrawingStorage(L"C:\\Other\\Evil.dwb", 35).Close();
    // Evil gets the same members as KuvSys, so 00000126 would load if the path were followed. The
    // refusal is thus due to the name and not to a missing member.
    std::filesystem::copy_file(host("Lib/KuvSys.dwb"), host("Other/Evil.dwb"),
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(host("Lib/KuvSys.tk"), host("Other/Evil.tk"));
    // Three references leave the folder through the library part, by "..", by a drive and with
    // forward slashes; the fourth tries it through the member part.
    const wchar_t* const refs[] = {L"..\\Other\\Evil(00000126)", L"C:\\Other\\Evil(00000126)",
                                   L"../Other/Evil(00000126)", L"KuvSys(..\\00000126)"};
    for (const wchar_t* ref : refs)
    {
        SCOPED_TRACE(ref);
        AcDbObjectId id =
            addEquip(L"$KuvSys$00000125", {0, 0, 0}, [&](TDbEquipment* e) { e->SetSysBlockRef(ref); });
        SNamed n = Named(id);
        EXPECT_EQ(n.result, 1);
        // The same answer as for a member that does not load: the reference itself comes back and
        // the kind stays at -1.
        EXPECT_EQ(n.blockName, CString(ref));
        EXPECT_EQ(n.kind, -1);
    }
    EXPECT_FALSE(hasBlock(L"$Evil$00000126"));

    // Block names hold no folder separators or drives; ".." is all that a
    // library part of one could climb with ("C:\Lib\" ".." ".tk").
    std::filesystem::copy_file(host("Lib/KuvSys.tk"), host("Lib/...tk"));
    const wchar_t* const names[] = {L"$..$00000700", L"$KuvSys$.."};
    for (const wchar_t* name : names)
    {
        SCOPED_TRACE(name);
        SNamed n = Named(addEquip(name));
        // With the copied table in reach, following ".." would give 00000700 the name 闸阀; the
        // empty name shows that it was not read.
        EXPECT_EQ(n.name, CString(L""));
        EXPECT_FALSE(transcriptHas(L"无法打开"));
    }
}

TEST_F(EquipIdentifyTest, FittingsAreNamedByTheirInterfacesAndPipeDirections)
{
    AcDbObjectId east = addPipe({0, 0, 0}, {100, 0, 0});
    // This pipe lies 5 higher than the fitting, and the next one runs the opposite way; neither
    // keeps a pair from counting as straight.
    AcDbObjectId further = addPipe({100, 0, 5}, {300, 0, 5});
    AcDbObjectId back = addPipe({300, 0, 0}, {100, 0, 0});
    AcDbObjectId north = addPipe({100, 0, 0}, {100, 200, 0});
    AcDbObjectId line = addLine(100, 0, 100, -50);
    const struct
    {
        // One, three or four links decide the name by their number. With two, the directions
        // decide: parallel pipes give 变径, and the other pairs give 弯头. No link or five links give
        // no name.
        std::vector<AcDbObjectId> links;
        int result;
        const wchar_t* name;
    } cases[] = {
        {{east}, 1, L"堵头"},
        {{east, further}, 1, L"变径"},
        {{east, back}, 1, L"变径"},
        {{east, north}, 1, L"弯头"},
        // A connection that is no pipe has no direction.
        {{east, line}, 1, L"弯头"},
        {{east, further, north}, 1, L"三通"},
        {{east, further, north, back}, 1, L"四通"},
        {{east, further, north, back, line}, 0, L"old"},
        {{}, 0, L"old"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.links.size());
        AcDbObjectId fitting = addNode<TDbPipeFitting>(nullptr, {100, 0, 0},
                                                       [&](TDbPipeFitting* f)
                                                       {
                                                           for (AcDbObjectId id : c.links)
                                                               f->AddInterface(id);
                                                       });
        SNamed n = Named(fitting);
        EXPECT_EQ(n.result, c.result);
        EXPECT_EQ(n.name, CString(c.name));
        // A fitting gets its kind even when no name fits and the result is 0. The block name is
        // emptied, which replaces the marker.
        EXPECT_EQ(n.kind, 3);
        EXPECT_EQ(n.blockName, CString(L""));
    }
    SNamed other = Named(line);
    EXPECT_EQ(other.result, 0);
    EXPECT_EQ(other.kind, -1);
    EXPECT_EQ(Named(AcDbObjectId()).result, 0);
}

TEST_F(EquipIdentifyTest, BlockNamesOfEquipmentValvesAndReferences)
{
    AcDbObjectId equip = addEquip(L"$KuvSys$00000125");
    auto* valve = new TDbPipeValve;
    valve->SetBlockId(blockOf(L"$KuvSys$00000300"));
    AcDbObjectId valveId = AppendToModel(valve);
    auto* ref = new AcDbBlockReference(AcGePoint3d(0, 0, 0), blockOf(L"DOOR"));
    AcDbObjectId refId = AppendToModel(ref);
    // Equipment, valves and plain block references are answered alike; an entity without a block
    // and an empty set give an empty string.
    EXPECT_EQ(GetEquipBlkName(TEntitySet(equip)), CString(L"$KuvSys$00000125"));
    EXPECT_EQ(GetEquipBlkName(TEntitySet(valveId)), CString(L"$KuvSys$00000300"));
    EXPECT_EQ(GetEquipBlkName(TEntitySet(refId)), CString(L"DOOR"));
    EXPECT_EQ(GetEquipBlkName(TEntitySet(addLine(0, 0, 1, 1))), CString(L""));
    EXPECT_EQ(GetEquipBlkName(TEntitySet()), CString(L""));
}

TEST_F(EquipIdentifyTest, TheEquipmentAtAPointMustBeAloneOnItsLayer)
{
    AcDbObjectId one = addEquip(L"$KuvSys$00000125", {1000, 0, 0}, {}, L"EQ");
    addEquip(L"$KuvSys$00000125", {3000, 0, 0}, {}, L"EQ");
    addEquip(L"$KuvSys$00000125", {3004, 0, 0}, {}, L"EQ");
    addEquip(L"$KuvSys$00000125", {5000, 0, 0}, {}, L"OTHER");

    // Picked in the world while the user works in a moved UCS.
    ASSERT_EQ(acedSetCurrentUCS(AcGeMatrix3d::translation(AcGeVector3d(500, 300, 0))), Acad::eOk);
    // The point is 3 and 1 away from the equipment at x 1000, inside the reach of 5, and is given
    // in world coordinates. Shifting it by the UCS origin, 500 and 300, would miss the equipment.
    TADSGePoint3d pt(1003, 1, 0);
    TEntitySet found = GetEquipmentByPt(pt, 5, L"EQ");
    EXPECT_EQ(found.GetId(), one);
    // On success the point is moved onto the equipment's own position.
    EXPECT_EQ(pt.asPnt3d(), AcGePoint3d(1000, 0, 0));

    // 3002 is 2 away from the equipment at 3000 and at 3004, and two candidates count as none.
    // 5000 has equipment on another layer, and 8000 has nothing near.
    const TADSGePoint3d misses[] = {{3002, 0, 0}, {5000, 0, 0}, {8000, 0, 0}};
    for (const TADSGePoint3d& at : misses)
    {
        // The lookup can change the point passed to it, so a copy goes in and is compared with the
        // original after the miss.
        TADSGePoint3d p = at;
        EXPECT_TRUE(!GetEquipmentByPt(p, 5, L"EQ"));
        EXPECT_EQ(p.asPnt3d(), at.asPnt3d());
    }
}

TEST_F(EquipIdentifyTest, DistinctEquipmentIsAppendedOnce)
{
    AcDbObjectId a = addEquip(L"$KuvSys$00000125");
    AcDbObjectId b = addEquip(L"$KuvSys$00000126");
    AcDbObjectId pipe = addPipe({0, 0, 0}, {1, 0, 0});
    TDPtrList<AcDbObjectId> list;
    // Returns 1 when the id was added; a repeat, a pipe and a null id return 0 and leave the list
    // as it was.
    EXPECT_EQ(IsAppandEquip(list, a), 1);
    EXPECT_EQ(IsAppandEquip(list, a), 0);
    EXPECT_EQ(IsAppandEquip(list, pipe), 0);
    EXPECT_EQ(IsAppandEquip(list, b), 1);
    EXPECT_EQ(IsAppandEquip(list, AcDbObjectId()), 0);
    ASSERT_EQ(list.Length(), 2);
    EXPECT_EQ(*list[0], a);
    EXPECT_EQ(*list[1], b);
}

TEST_F(EquipIdentifyTest, ObjectsAreToldByTheirClass)
{
    auto* valve = new TDbPipeValve;
    auto* label = new TDbPipeLabel;
    auto* pool = new TDbPool;
    const AcDbObjectId equip = addEquip(L"PUMP");
    // A well answers as equipment too, so IsEquipment alone does not tell the two apart.
    const AcDbObjectId well = addNode<TDbWell>(L"$KuvSys$00000800", {0, 0, 0});
    const AcDbObjectId valveId = AppendToModel(valve), labelId = AppendToModel(label),
                       poolId = AppendToModel(pool);
    const AcDbObjectId pipe = addPipe({0, 0, 0}, {1, 0, 0}), line = addLine(0, 0, 1, 1);
    const struct
    {
        AcDbObjectId id;
        int equipment, valve, label, pool;
    } cases[] = {
        {equip, 1, 0, 0, 0},  {well, 1, 0, 0, 0}, {valveId, 0, 1, 0, 0}, {labelId, 0, 0, 1, 0},
        {poolId, 0, 0, 0, 1}, {pipe, 0, 0, 0, 0}, {line, 0, 0, 0, 0},    {AcDbObjectId(), 0, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(&c - cases);
        EXPECT_EQ(IsEquipment(c.id), c.equipment);
        EXPECT_EQ(IsValve(c.id), c.valve);
        EXPECT_EQ(IsPipeLabel(c.id), c.label);
        EXPECT_EQ(IsPool(c.id), c.pool);
    }
}

TEST_F(EquipIdentifyTest, AWellHasANumberAndAWellsDescription)
{
    auto numbered = [](const wchar_t* number) { return [=](TDbWell* w) { w->SetNumber(number); }; };
    const AcDbObjectId well = addNode<TDbWell>(L"$KuvSys$00000800", {0, 0, 0}, numbered(L"W1"));
    const AcDbObjectId valveWell = addNode<TDbWell>(L"$KuvSys$00000801", {0, 0, 0}, numbered(L"F2"));
    const AcDbObjectId unnumbered = addNode<TDbWell>(L"$KuvSys$00000800", {0, 0, 0}, numbered(L""));
    // A well by class and with a number, but 水表 is not a well's description. The next object is
    // the reverse: a well's block on equipment that is no TDbWell.
    const AcDbObjectId meter = addNode<TDbWell>(L"$KuvSys$00000802", {0, 0, 0}, numbered(L"M1"));
    const AcDbObjectId equip = addEquip(L"$KuvSys$00000800");
    EXPECT_EQ(IsWell(well), 1);
    EXPECT_EQ(IsWell(valveWell), 1);
    EXPECT_EQ(IsWell(unnumbered), 0);
    EXPECT_EQ(IsWell(meter), 0);
    EXPECT_EQ(IsWell(equip), 0);
    EXPECT_EQ(IsWell(AcDbObjectId()), 0);
    EXPECT_EQ(GetWellName(well), CString(L"W1"));
    EXPECT_EQ(GetWellName(TEntitySet(valveWell)), CString(L"F2"));
    EXPECT_EQ(GetWellName(equip), CString(L""));
    EXPECT_EQ(GetWellName(TEntitySet()), CString(L""));
}

TEST_F(EquipIdentifyTest, SprinklersAndPlanHydrantsByLibraryMember)
{
    const struct
    {
        const wchar_t* block;
        // The entity-set form accepts plan and system sprinklers, while the id form leaves the
        // system ones to IsSysSprinkler: 00000126 gives 1, 0, 1. With the prefix in
        // "X$KuvSys$00000540" the id form still answers 1 and the set form does not. The case of
        // the library name makes no difference.
        int sprinklerEnt, sprinklerId, sysSprinkler, planHydrant;
    } cases[] = {
        {L"$KuvSys$00000125", 1, 1, 0, 0},  {L"$kuvsys$00000283", 1, 0, 1, 0},
        {L"$KuvSys$00000126", 1, 0, 1, 0},  {L"$KuvSys$00000130", 1, 0, 1, 0},
        {L"$KuvSys$00000542", 1, 0, 1, 0},  {L"$KUVSYS$00000131", 1, 1, 0, 0},
        {L"$KuvSys$00000529", 1, 1, 0, 0},  {L"$KuvSys$00000541", 1, 1, 0, 0},
        {L"X$KuvSys$00000540", 0, 1, 0, 0}, {L"$KuvSys$00000386", 0, 0, 0, 1},
        {L"$KuvSys$00000383", 0, 0, 0, 1},  {L"$KuvSys$00000999", 0, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.block);
        AcDbObjectId id = addEquip(c.block);
        EXPECT_EQ(IsSprinkler(TEntitySet(id)), c.sprinklerEnt);
        EXPECT_EQ(IsSprinkler(id), c.sprinklerId);
        EXPECT_EQ(IsSysSprinkler(id), c.sysSprinkler);
        EXPECT_EQ(IsPlanHydrant(id), c.planHydrant);
    }
    // A valve drawn with a sprinkler's block is no sprinkler.
    auto* valve = new TDbPipeValve;
    // The block by itself does not decide; the object has to be equipment.
    valve->SetBlockId(blockOf(L"$KuvSys$00000125"));
    AcDbObjectId valveId = AppendToModel(valve);
    EXPECT_EQ(IsSprinkler(TEntitySet(valveId)), 0);
    EXPECT_EQ(IsSprinkler(valveId), 0);
    EXPECT_EQ(IsSprinkler(TEntitySet()), 0);
}

TEST_F(EquipIdentifyTest, HydrantsByDescriptionIndoorPlanOnesForTheIdForm)
{
    const struct
    {
        const wchar_t* block;
        // The set form goes by 消火栓 in the description, so the 系统 and 室外 ones count; the id form
        // wants 室内 as well, which 00000600 and 00000601 lack.
        int byEnt, byId;
    } cases[] = {
        {L"$KuvSys$00000386", 1, 1},
        {L"$KuvSys$00000427", 1, 1},
        {L"$KuvSys$00000600", 1, 0},
        {L"$KuvSys$00000601", 1, 0},
        {L"$KuvSys$00000700", 0, 0},
        {L"$KuvSys$00000999", 0, 0},
        {L"PUMP", 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.block);
        AcDbObjectId id = addEquip(c.block);
        EXPECT_EQ(IsHydrant(TEntitySet(id)), c.byEnt);
        EXPECT_EQ(IsHydrant(id), c.byId);
    }
    // Has to come before the Missing case below, whose message would stay in the transcript. PUMP,
    // which names no library, must not cause such a message either.
    EXPECT_FALSE(transcriptHas(L"无法打开"));

    // Without the library table no equipment is a hydrant.
    AcDbObjectId other = addEquip(L"$Missing$00000386");
    // The table is looked for by the library part of the block name, so "$Missing$" leads to
    // Missing.tk. The member number 00000386 alone does not make a hydrant.
    EXPECT_EQ(IsHydrant(TEntitySet(other)), 0);
    EXPECT_EQ(IsHydrant(other), 0);
    EXPECT_TRUE(transcriptHas(L"C:\\Lib\\Missing.tk无法打开！"));
}
