// Querying a statistics row with "tjcx": the objects the row counts become
// the pick-first selection and their number is printed.

#include "platform/kernel/kglobals.h"
#include "platform/kernel/kopenings.h"
#include "platform/kernel/laynames.h"
#include "platform/pipe/pipesymbols.h"
#include "tests/piping/StatTablesFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace
{
// Returns the block of that name, or makes one holding a single line. Looking it up first lets
// several objects share one definition instead of defining the name again.
AcDbObjectId BlockDef(const wchar_t* name)
{
    AcDbObjectId id = ZorExport::GetBlockIdFromString(name);
    if (!id.isNull())
        return id;
    id = AddBlockDef(name);
    AppendToSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)), id);
    return id;
}

// The extra settings are applied before the node joins the model, so it is still a plain object at
// that point. An empty function must be skipped, since calling one throws.
template <class T> AcDbObjectId AddNode(const wchar_t* block, const std::function<void(T*)>& more = {})
{
    auto* node = new T;
    node->SetBlockId(BlockDef(block));
    if (more)
        more(node);
    return AppendToModel(node);
}

AcDbObjectId AddPipe(int material, const wchar_t* label, double dn, const wchar_t* layer)
{
    auto* pipe = new TDbPipe;
    pipe->SetStartPoint(AcGePoint3d(0, 0, 0));
    pipe->SetEndPoint(AcGePoint3d(1000, 0, 0));
    pipe->SetMaterialIndex(static_cast<int16_t>(material));
    pipe->SetLabelText(label);
    pipe->SetDN(dn);
    // The layer has to exist before the pipe can be put on it by name.
    InitLayer(layer, 0);
    pipe->setLayer(layer);
    return AppendToModel(pipe);
}

void Erase(AcDbObjectId id)
{
    AcDbObject* obj = nullptr;
    // A failed open leaves this helper but not the calling test, which then goes on with the
    // object still in the drawing.
    ASSERT_EQ(acdbOpenObject(obj, id, AcDb::kForWrite), Acad::eOk);
    obj->erase();
    obj->close();
}

// Brings two selections into one order, so that they can be compared without regard to the
// sequence in which objects were picked up.
std::vector<AcDbObjectId> Sorted(std::vector<AcDbObjectId> ids)
{
    std::ranges::sort(ids, [](AcDbObjectId a, AcDbObjectId b) { return a.asOldId() < b.asOldId(); });
    return ids;
}
} // namespace

class QueryRowTest : public StatTablesTest
{
protected:
    // A statistics table of one row under the header at the origin; its id.
    AcDbObjectId rowTable(const std::wstring& legend, const wchar_t* name, const wchar_t* spec,
                          const wchar_t* unit = L"个")
    {
        return rawTable({{L"序号", L"图例", L"名称", L"规格", L"单位", L"数量", L"备注"},
                         {L"1", legend, name, spec, unit, L"1", L""}},
                        {0, 0, 0});
    }
    // Picks row 1 of the table at the origin and runs the query.
    void query()
    {
        input().text(L"100,-1050");
        run(L"tjcx");
    }
    // An empty list is a real expectation: the command must still report a count of 0 and leave
    // nothing selected. Rows that are to stay silent are checked without this helper.
    void expectTaken(const std::vector<AcDbObjectId>& ids, const wchar_t* what)
    {
        EXPECT_TRUE(transcriptHas(L"总共选中了" + std::to_wstring(ids.size()) + what)) << transcript();
        EXPECT_EQ(Sorted(pickFirst()), Sorted(ids));
    }
};

// The water-supply product, as the module's start-up leaves it.
class WaterQueryRowTest : public QueryRowTest
{
protected:
    void customise(zhost::SessionOptions& o) override { o.productId = 14; }
    void SetUp() override
    {
        QueryRowTest::SetUp();
        // The product number is a global that outlives the test, so it is saved here and put back
        // in TearDown before the base class cleans up.
        oldProduct = g_nProductId;
        g_nProductId = 14;
    }
    void TearDown() override
    {
        g_nProductId = oldProduct;
        QueryRowTest::TearDown();
    }
    int oldProduct = 1;
};

TEST_F(QueryRowTest, SprinklerLegendsTakeTheirPlanBlocks)
{
    // The legend 00000283 also stands for plan block 00000125, but not when that symbol is
    // upright. Equipment and plain block references both count, so three of the five objects
    // match.
    AcDbObjectId pendent = AddNode<TDbEquipment>(L"$KuvSys$00000125");
    AddNode<TDbEquipment>(L"$KuvSys$00000125", [](TDbEquipment* e) { e->SetUpright(1); });
    AcDbObjectId own = AddNode<TDbEquipment>(L"$KUVSYS$00000283");
    AcDbObjectId insert =
        AppendToModel(new AcDbBlockReference(AcGePoint3d(5, 5, 0), BlockDef(L"$kuvsys$00000283")));
    AddNode<TDbEquipment>(L"$KuvSys$00000128");
    rowTable(Legend(L"$KuvSys$00000283"), L"喷头", L"");
    query();
    EXPECT_TRUE(transcriptHas(L"请点取要查询材料的表行<退出>"));
    expectTaken({pendent, own, insert}, L"个图块");
}

TEST_F(QueryRowTest, EquivalentHydrantsNeedTheirSize)
{
    // Sets the two sizes that are compared with a specification such as "800*650". The second and
    // third hydrants each differ in one of them, so both must be checked. Their block 00000434 is
    // not the legend's 00000427 but is accepted as its equivalent.
    auto hydrant = [](double a, double b)
    {
        return [a, b](TDbEquipment* e)
        {
            e->SetHydrant(1);
            e->SetSize(0, a);
            e->SetSize(1, b);
        };
    };
    AcDbObjectId sized = AddNode<TDbEquipment>(L"$KuvSys$00000434", hydrant(800, 650));
    AddNode<TDbEquipment>(L"$KuvSys$00000434", hydrant(700, 650));
    AddNode<TDbEquipment>(L"$KuvSys$00000434", hydrant(800, 10));
    rowTable(Legend(L"$KuvSys$00000427"), L"消火栓", L"800*650");
    query();
    expectTaken({sized}, L"个图块");
}

TEST_F(QueryRowTest, PoolSizesInMetreAndMillimetreDrawings)
{
    // In metre drawings the sizes are multiplied by 1000 before the comparison. 2.01 * 1000 comes
    // out just below 2010 in floating point and must still match, and 2010.5 matches 2010. The
    // last row shows that sizes are not simply rounded to the nearest number: 2999.9 is not taken
    // as 3000.
    const struct
    {
        int meter;
        double length, width;
        const wchar_t* spec;
        bool taken;
    } cases[] = {
        {1, 3.0, 2.0, L"3000*2000", true},      {0, 3000, 2000, L"3000*2000", true},
        {1, 2.01, 1.0, L"2010*1000", true},     {1, 2.0105, 1.0, L"2010*1000", true},
        {0, 2999.9, 2000, L"3000*2000", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.spec);
        TDbConfig* config = GetDwgGlobal(AcDb::kForWrite);
        ASSERT_TRUE(config);
        config->SetMeterFlag(c.meter);
        // Closed before the query, so that the command can open the settings itself.
        config->close();
        AcDbObjectId pool = AddNode<TDbPool>(L"POOL",
                                             [&](TDbPool* p)
                                             {
                                                 p->SetLength(c.length);
                                                 p->SetWidth(c.width);
                                             });
        AcDbObjectId table = rowTable(Legend(L"pool"), L"水池", c.spec);
        query();
        expectTaken(c.taken ? std::vector<AcDbObjectId>{pool} : std::vector<AcDbObjectId>{}, L"个图块");
        // The next case puts its table at the same place and its pool in the same model, so both
        // have to go first.
        Erase(pool);
        Erase(table);
    }
}

TEST_F(QueryRowTest, CountedObjectsLimitTheSearchAndMayBeErased)
{
    auto opening = [](double w)
    {
        auto* o = new TDbOpening;
        o->SetBlockName(L"DOOR");
        TOpeningData d;
        d.SetWidth(w);
        d.SetHeight(2100);
        d.SetWallThickness(240);
        o->SetOpeningData(d);
        return AppendToModel(o);
    };
    // The first and third doors have the same size, but the third is not recorded with the table.
    // The second is recorded and has the wrong width. That leaves one door to select.
    AcDbObjectId door = opening(900), wider = opening(1200), outside = opening(900);
    AcDbObjectId gone = opening(900);
    AcDbObjectId table = rowTable(Legend(L"DOOR"), L"门", L"900×2100×240");
    SetCounted(table, {door, wider, gone});
    // Erased after it was recorded, so the table still lists an object that is gone. The query has
    // to pass over it.
    Erase(gone);
    query();
    expectTaken({door}, L"个图块");
    EXPECT_NE(outside, door);
}

TEST_F(QueryRowTest, ValvesByTheirPipeAndExtinguishersByTheirText)
{
    // A valve has no DN of its own here; it is matched through its pipe, whose 50.2 counts as
    // DN50. The second valve has no pipe and so cannot match.
    AcDbObjectId pipe = AddPipe(0, L"DN", 50.2, L"0");
    auto valve = [&](AcDbObjectId on)
    {
        auto* v = new TDbPipeValve;
        v->SetBlockId(BlockDef(L"VALVE"));
        v->SetPipeId(on);
        return AppendToModel(v);
    };
    AcDbObjectId onPipe = valve(pipe);
    valve(AcDbObjectId());
    rowTable(Legend(L"VALVE"), L"阀门", L"DN50");
    query();
    expectTaken({onPipe}, L"个图块");

    // The count in brackets after the type does not prevent a match. The other two fail on one
    // point each, the type or the block.
    AcDbObjectId ext =
        AddNode<TDbFireExtinguisher>(L"EXT", [](TDbFireExtinguisher* e) { e->SetText(L"MF/ABC4(2具)"); });
    AddNode<TDbFireExtinguisher>(L"EXT", [](TDbFireExtinguisher* e) { e->SetText(L"MF/ABC5"); });
    AddNode<TDbFireExtinguisher>(L"EXT8", [](TDbFireExtinguisher* e) { e->SetText(L"MF/ABC4"); });
    // This table has no header row and lies at y = 5000, away from the first one, so the pick is
    // typed here instead of going through query().
    rawTable({{L"1", Legend(L"EXT"), L"灭火器", L"MF/ABC4", L"个", L"1", L""}}, {0, 5000, 0});
    input().text(L"100,4650");
    run(L"tjcx");
    expectTaken({ext}, L"个图块");
}

TEST_F(QueryRowTest, TablesThatAreNoStatisticsTablesAndCancelledPicks)
{
    // The data row ends at the quantity, one cell short of the rows that rowTable() builds.
    // Equipment with the legend's block is present, so the refusal comes from the table and not
    // from a lack of matches.
    rawTable({{L"序号"}, {L"1", Legend(L"X"), L"A", L"", L"个", L"1"}}, {0, 0, 0}, 6);
    AddNode<TDbEquipment>(L"X");
    query();
    ASSERT_EQ(zmfc::messageBoxes().size(), 1u);
    EXPECT_EQ(zmfc::messageBoxes()[0].text, L"不是璇枢统计表");
    EXPECT_FALSE(transcriptHas(L"总共选中了"));
    // Nothing under the pick, and Esc: silent.
    input().text(L"-5000,-5000");
    run(L"tjcx");
    input().esc();
    run(L"tjcx");
    EXPECT_FALSE(transcriptHas(L"总共选中了"));
    EXPECT_EQ(zmfc::messageBoxes().size(), 1u);
}

TEST_F(QueryRowTest, PipeRowsOutsideTheWaterProductSelectNothing)
{
    // The pipe fits the row in material, label and diameter, so the product is what stops the
    // query. It ends without even a count of 0.
    writeMaterials({L"钢管"});
    AddPipe(0, L"DN", 100, LAY_PIPE_FEED);
    rowTable(L"", L"钢管", L"DN100", L"米");
    query();
    EXPECT_FALSE(transcriptHas(L"总共选中了"));
    EXPECT_TRUE(pickFirst().empty());
}

TEST_F(WaterQueryRowTest, PipeRowsByMaterialDiameterAndSystem)
{
    // The pipes refer to these names by position: 0 is 钢管, 1 is 铸铁管, and 7 has no entry.
    writeMaterials({L"钢管", L"铸铁管"});
    AcDbObjectId plan = AddPipe(0, L"DN", 100, LAY_PIPE_FEED);
    // A riser on its own layer belongs to the same system as the plan pipes, and 100.7 counts as
    // DN100. The pipes further down each miss on one point: material, diameter, label or an
    // unknown material.
    AcDbObjectId riser = AddPipe(0, L"DN", 100.7, L"vpipe_feed");
    AcDbObjectId rain = AddPipe(0, L"DN", 100, LAY_PIPE_RAIN);
    AddPipe(1, L"DN", 100, LAY_PIPE_FEED);
    AddPipe(0, L"DN", 25, LAY_PIPE_FEED);
    AddPipe(0, L"De", 100, LAY_PIPE_FEED);
    AcDbObjectId unknown = AddPipe(7, L"DN", 100, LAY_PIPE_FEED);
    AcDbObjectId table = rowTable(Legend(L"KUV_PIPE"), L"给水管线", L"钢管 DN100", L"米");
    query();
    expectTaken({plan, riser}, L"根管线");
    // A material index beyond the table says so, once per such pipe.
    EXPECT_EQ(count(L"没有发现用户自定义管材"), 1u);

    // Without a system name every layer counts.
    Erase(table);
    rowTable(L"", L"钢管", L"DN100", L"米");
    query();
    expectTaken({plan, riser, rain}, L"根管线");
    EXPECT_NE(unknown, plan);
}

TEST_F(WaterQueryRowTest, PipeRowsOfUnknownSystemsAndCountedPipes)
{
    writeMaterials({L"钢管"});
    AcDbObjectId a = AddPipe(0, L"DN", 100, LAY_PIPE_FEED);
    AcDbObjectId b = AddPipe(0, L"DN", 100, LAY_PIPE_FEED);
    // A system name that matches no layer selects nothing, instead of being ignored as an empty
    // legend is. The count of 0 is still printed.
    AcDbObjectId table = rowTable(Legend(L"KUV_PIPE"), L"蒸汽管线", L"钢管 DN100", L"米");
    query();
    expectTaken({}, L"根管线");
    Erase(table);
    table = rowTable(Legend(L"KUV_PIPE"), L"给水管线", L"钢管 DN100", L"米");
    // Both pipes fit the row, so the recorded list alone makes the difference.
    SetCounted(table, {b});
    query();
    expectTaken({b}, L"根管线");
    EXPECT_NE(a, b);
}

TEST_F(StatTablesTest, SystemNamesToLayers)
{
    auto layers = [](const wchar_t* name)
    {
        // Both start with text, so a result of "/" shows that an unknown name clears them rather
        // than leaving them as they were.
        CString plan = L"x", riser = L"x";
        GetPipeLayersByName(name, plan, riser);
        return std::wstring(plan.GetString()) + L"/" + riser.GetString();
    };
    EXPECT_EQ(layers(L"给水管线"), std::wstring(LAY_PIPE_FEED) + L"/" + LAY_VPIPE_FEED);
    EXPECT_EQ(layers(L"其它管线"), std::wstring(LAY_PIPE_OTHER) + L"/" + LAY_VPIPE_OTHER);
    EXPECT_EQ(layers(L"消防高区管线"), std::wstring(LAY_PIPE_FIRE3) + L"/" + LAY_VPIPE_FIRE3);
    // Without the layer file the customisable kinds keep their defaults.
    EXPECT_EQ(layers(L"凝结"), std::wstring(LAY_PIPE_COAGULATE) + L"/" + LAY_VPIPE_COAGULATE);
    EXPECT_EQ(layers(L"用户3管线"), std::wstring(LAY_PIPE_USER3) + L"/" + LAY_VPIPE_USER3);
    // Without the file this kind is known by its bare name 凝结 and not with the ending 管线. For 给水
    // it is the other way round: the bare name finds nothing.
    EXPECT_EQ(layers(L"凝结管线"), L"/");
    EXPECT_EQ(layers(L"给水"), L"/");
    // The last field of a line gives the system name. The first and third lines both give 凝结, and
    // the first one wins, so the result is the coagulate layer and not the user layer. Once the
    // file names the kind, it answers to 凝结管线 and no longer to 凝结.
    writeLayerDef({std::wstring(L"凝结水 ") + LAY_PIPE_COAGULATE + L" 1 CONTINUOUS 凝结",
                   std::wstring(L"直饮水 ") + LAY_PIPE_DRINK + L" 1 CONTINUOUS",
                   std::wstring(L"用户 ") + LAY_PIPE_USER1 + L" 1 CONTINUOUS 凝结"});
    EXPECT_EQ(layers(L"凝结管线"), std::wstring(LAY_PIPE_COAGULATE) + L"/" + LAY_VPIPE_COAGULATE);
    EXPECT_EQ(layers(L"凝结"), L"/");
    // A line without a system name keeps the default.
    EXPECT_EQ(layers(L"直饮"), std::wstring(LAY_PIPE_DRINK) + L"/" + LAY_VPIPE_DRINK);
}
