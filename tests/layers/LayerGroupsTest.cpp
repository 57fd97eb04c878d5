// The group buttons of the layer bar: the architecture and product groups,
// the office's rows and their one-star patterns, and the case rules of
// switching and of locking.
#include "layers/LayerGroups.h"
#include "platform/kernel/laynames.h"
#include "tests/layers/LayerBarFixture.h"

#include <gtest/gtest.h>

namespace
{
// An entry without a star is compared as a whole and without regard to case even when ignoreCase
// is 0, so WALL fits wall but KUV-1 does not fit KUV. With one star either side is enough: A-1
// fits A*B by its head and C-B by its tail. A lone star and an entry with two stars fit nothing.
struct SMatchCase
{
    const wchar_t* name;
    const wchar_t* entry;
    // Matters for entries with a star only: wall-2 fits WALL* with 1 and not with 0.
    int ignoreCase;
    int expected;
};

// The stored group tables were written for this rule: a head and a tail
// are alternatives, and only locking compares them without regard to case.
const SMatchCase kMatchCases[] = {
    {L"WALL", L"wall", 0, 1},       {L"KUV-1", L"KUV", 0, 0},     {L"A-DIM", L"*-DIM", 0, 1},
    {L"A-DIM-DIM", L"*-DIM", 0, 1}, {L"A-DIM-1", L"*-DIM", 0, 0}, {L"A-1", L"A*B", 0, 1},
    {L"C-B", L"A*B", 0, 1},         {L"C-D", L"A*B", 0, 0},       {L"ANY", L"*", 0, 0},
    {L"AXB", L"A*B*", 0, 0},        {L"A", L"A*B*", 1, 0},        {L"WALL-2", L"WALL*", 0, 1},
    {L"wall-2", L"WALL*", 0, 0},    {L"wall-2", L"WALL*", 1, 1},  {L"x-dim", L"*-DIM", 1, 1},
    {L"x-dim", L"*-DIM", 0, 0},     {L"墙-新", L"墙*", 0, 1},
};

TEST(LayerEntryMatch, OneStarTakesHeadsOrTailsAndCaseOnlyWhenAsked)
{
    for (const SMatchCase& c : kMatchCases)
        EXPECT_EQ(MatchLayerEntry(c.name, c.entry, c.ignoreCase), c.expected)
            << std::wstring(c.name) << L" / " << c.entry << L" / " << c.ignoreCase;
}

TEST(LayerGroupLists, FixedListsHaveTheirSizes)
{
    struct SCase
    {
        // A locking list can be shorter than the switching list of the same group, 34 against 44
        // for architecture and 99 against 202 for product 14, because some layers are switched but
        // never locked. Products 15 and 1 have no list of their own.
        int arch, lock, product, size;
    } const cases[] = {{1, 0, 16, 44},  {1, 1, 16, 34}, {0, 0, 16, 35}, {0, 1, 16, 35},
                       {0, 0, 14, 202}, {0, 1, 14, 99}, {0, 0, 15, 0},  {0, 1, 1, 0}};
    for (const SCase& c : cases)
    {
        // The function appends, so each case needs a fresh list; with a shared one the second case
        // would count 44 + 34 = 78.
        TWCStringList list;
        AppendFixedGroupLayers(list, c.arch, c.lock, c.product);
        EXPECT_EQ(list.Length(), c.size) << c.arch << c.lock << c.product;
    }
}

class LayerGroupsTest : public LayerBarTest
{
protected:
    void makeLayers(std::initializer_list<const wchar_t*> names)
    {
        for (const wchar_t* n : names)
            makeLayer(n);
    }
};

TEST_F(LayerGroupsTest, TheArchitectureShowButtonSwitchesItsGroupOffAndOnAgain)
{
    g_nProductId = 16;
    // The number in a row is the product it belongs to. The second argument marks rows as deleted
    // by their index from 0, so index 2 is the row GONE.
    writeUserLayers({{1, L"WALL*"}, {16, L"OTHER*"}, {1, L"GONE"}}, {2});
    // The names cover the fixed list, layers taken by the row WALL*, and layers that each miss the
    // group for a different reason.
    makeLayers({LAY_WALL, LAY_WALL_BRICK, LAY_DIMAX, L"PUB_DIM", L"PUB_TEXT", L"PUB_WALL", L"ZOR_保留",
                L"PUB_TITLE", L"WALLX", L"wall-2", L"OTHER-1", L"GONE", LAY_WIRE_ILLUME});
    openBar();
    EXPECT_EQ(bitmapColour(IDC_BTN_SHOWARCH), colourOf(L"ID_LIGHT_ON"));

    ASSERT_TRUE(press(IDC_BTN_SHOWARCH));
    for (const wchar_t* off :
         {LAY_WALL, LAY_WALL_BRICK, LAY_DIMAX, L"PUB_DIM", L"PUB_TEXT", L"PUB_WALL", L"ZOR_保留", L"WALLX"})
        EXPECT_FALSE(isOn(off)) << off;
    // Not in the show group; a lower-case name does not begin with "WALL";
    // other products' rows and deleted rows do not count.
    for (const wchar_t* on : {L"PUB_TITLE", L"wall-2", L"OTHER-1", L"GONE", LAY_WIRE_ILLUME})
        EXPECT_TRUE(isOn(on)) << on;
    // Flag and bitmap change together with the layers; the flag decides which way the next press
    // goes.
    EXPECT_EQ(g_pLayerManBar->m_bArchShown, 0);
    EXPECT_EQ(bitmapColour(IDC_BTN_SHOWARCH), colourOf(L"ID_LIGHT_OFF"));
    EXPECT_FALSE(records(L"graphics").empty());

    // The same button now finds the flag at 0 and switches the group on again.
    ASSERT_TRUE(press(IDC_BTN_SHOWARCH));
    EXPECT_TRUE(isOn(LAY_WALL));
    EXPECT_TRUE(isOn(L"WALLX"));
    EXPECT_EQ(bitmapColour(IDC_BTN_SHOWARCH), colourOf(L"ID_LIGHT_ON"));
    // Every switch to the module's own resources during the presses has been undone. One left over
    // would make the host look up its resources in the wrong module.
    EXPECT_EQ(CAcModuleResourceOverride::depth(), 0);
}

TEST_F(LayerGroupsTest, TheArchitectureLockButtonLeavesMaterialLayersAndIgnoresCase)
{
    g_nProductId = 16;
    // The rows are written in another case than the layers. Locking still takes wall-2 by the head
    // "Wall-" and A-DIM by the tail "-dim"; A-DIM-1 stays free because it ends in "-1".
    writeUserLayers({{1, L"Wall-*"}, {1, L"*-dim"}});
    makeLayers({LAY_WALL, LAY_WALL_BRICK, LAY_COLU_STEEL, L"PUB_TITLE", L"wall-2", L"A-DIM", L"A-DIM-1"});
    openBar();
    ASSERT_TRUE(press(IDC_BTN_LOCKARCH));
    for (const wchar_t* locked : {LAY_WALL, L"PUB_TITLE", L"wall-2", L"A-DIM"})
        EXPECT_TRUE(isLocked(locked)) << locked;
    // The first two are missing from the locking list. The brick layer is switched by the show
    // button all the same, as the test above checks.
    for (const wchar_t* free : {LAY_WALL_BRICK, LAY_COLU_STEEL, L"A-DIM-1"})
        EXPECT_FALSE(isLocked(free)) << free;
    EXPECT_EQ(bitmapColour(IDC_BTN_LOCKARCH), colourOf(L"KUV_16_SXZC"));

    ASSERT_TRUE(press(IDC_BTN_LOCKARCH));
    EXPECT_FALSE(isLocked(LAY_WALL));
    EXPECT_FALSE(isLocked(L"wall-2"));
    EXPECT_EQ(bitmapColour(IDC_BTN_LOCKARCH), colourOf(L"KUV_16_JXZC"));
}

TEST_F(LayerGroupsTest, TheWaterLockButtonLeavesValvesDimensionsTextsAndEquipmentUnlocked)
{
    g_nProductId = 14;
    // The table has no rows but must exist, since a press without the file ends with a message.
    // What is locked below therefore comes from the fixed list alone.
    writeUserLayers({});
    makeLayers({LAY_PIPE_FEED, LAY_PIPE_USED2, LAY_VPIPE_USER3, LAY_VALVE_FEED, LAY_DIM_HYDRANT,
                LAY_TEXT_FEED, LAY_EQ_FEED, LAY_EQUIP_GULLY, LAY_KUV_PUMP, L"KUV", L"KUV-1"});
    openBar();
    ASSERT_TRUE(press(IDC_BTN_LOCKDISCIPLINE));
    for (const wchar_t* locked : {LAY_PIPE_FEED, LAY_VPIPE_USER3, LAY_KUV_PUMP, L"KUV"})
        EXPECT_TRUE(isLocked(locked)) << locked;
    for (const wchar_t* free : {LAY_PIPE_USED2, LAY_VALVE_FEED, LAY_DIM_HYDRANT, LAY_TEXT_FEED, LAY_EQ_FEED,
                                LAY_EQUIP_GULLY, L"KUV-1"})
        EXPECT_FALSE(isLocked(free)) << free;

    // The switching list is the wider one: it takes the six layers that locking left free and
    // leaves out just KUV-1, which the starless entry KUV does not fit. Being locked does not keep
    // a layer from being switched off.
    ASSERT_TRUE(press(IDC_BTN_SHOWDISCIPLINE));
    for (const wchar_t* off : {LAY_PIPE_FEED, LAY_PIPE_USED2, LAY_VALVE_FEED, LAY_DIM_HYDRANT, LAY_TEXT_FEED,
                               LAY_EQ_FEED, LAY_EQUIP_GULLY, L"KUV"})
        EXPECT_FALSE(isOn(off)) << off;
    EXPECT_TRUE(isOn(L"KUV-1"));
    EXPECT_EQ(bitmapColour(IDC_BTN_SHOWDISCIPLINE), colourOf(L"ID_LIGHT_OFF"));
}

TEST_F(LayerGroupsTest, ProductsWithoutAFixedListUseTheirRowsAlone)
{
    g_nProductId = 15;
    // The row belongs to product 1 while product 15 is running, so the press finds no layer at
    // all. The flag and the bitmap change even so.
    writeUserLayers({{1, L"AC-1"}});
    makeLayers({L"AC-1", LAY_WIRE_ILLUME, LAY_PIPE_FEED});
    openBar();
    ASSERT_TRUE(press(IDC_BTN_SHOWDISCIPLINE));
    EXPECT_EQ(g_pLayerManBar->m_bDisciplineShown, 0);
    EXPECT_EQ(bitmapColour(IDC_BTN_SHOWDISCIPLINE), colourOf(L"ID_LIGHT_OFF"));
    for (const wchar_t* on : {L"AC-1", LAY_WIRE_ILLUME, LAY_PIPE_FEED})
        EXPECT_TRUE(isOn(on)) << on;

    // The table is replaced while the bar stays open; the next press already uses the new row, so
    // the rows are read at each press.
    writeUserLayers({{15, L"AC*"}});
    ASSERT_TRUE(press(IDC_BTN_LOCKDISCIPLINE));
    EXPECT_TRUE(isLocked(L"AC-1"));
    EXPECT_FALSE(isLocked(LAY_PIPE_FEED));
}

// In product 1 the product buttons read the architecture rows.
TEST_F(LayerGroupsTest, InProductOneTheProductButtonsActOnTheArchitectureRows)
{
    g_nProductId = 1;
    writeUserLayers({{1, L"OFFICE"}});
    makeLayers({L"OFFICE", LAY_WALL});
    openBar();
    ASSERT_TRUE(press(IDC_BTN_SHOWDISCIPLINE));
    EXPECT_FALSE(isOn(L"OFFICE"));
    // This layer belongs to the fixed architecture list, which the product buttons do not use even
    // in product 1. Only the office's rows are shared.
    EXPECT_TRUE(isOn(LAY_WALL));
}

// A press whose table cannot be read changes nothing: the button keeps
// showing the state its layers are in.
TEST_F(LayerGroupsTest, AMissingOrDamagedTableLeavesFlagBitmapAndLayersAlone)
{
    // No table is written here, so the first two presses run without the file.
    g_nProductId = 16;
    makeLayers({LAY_WALL});
    openBar();
    ASSERT_TRUE(press(IDC_BTN_SHOWARCH));
    ASSERT_TRUE(press(IDC_BTN_LOCKARCH));
    EXPECT_EQ(messageBoxTexts(), (std::vector<std::wstring>{L"对不起，没有发现userlayer.dbf文件！",
                                                            L"对不起，没有发现userlayer.dbf文件！"}));
    // Flags and bitmaps stay in step with the layers: changing them before the table is read would
    // leave the button showing a state that was never reached.
    EXPECT_EQ(g_pLayerManBar->m_bArchShown, 1);
    EXPECT_EQ(g_pLayerManBar->m_bArchLocked, 0);
    EXPECT_EQ(bitmapColour(IDC_BTN_SHOWARCH), colourOf(L"ID_LIGHT_ON"));
    EXPECT_EQ(bitmapColour(IDC_BTN_LOCKARCH), colourOf(L"KUV_16_JXZC"));
    EXPECT_TRUE(isOn(LAY_WALL));

    writeDamagedTable();
    ASSERT_TRUE(press(IDC_BTN_SHOWDISCIPLINE));
    // Must stop the test on a mismatch, as the next line takes the third text by its index.
    ASSERT_EQ(messageBoxTexts().size(), 3u);
    EXPECT_NE(messageBoxTexts()[2].find(L"userlayer.dbf文件只读或损坏！"), std::wstring::npos);
    EXPECT_EQ(g_pLayerManBar->m_bDisciplineShown, 1);
    EXPECT_EQ(bitmapColour(IDC_BTN_SHOWDISCIPLINE), colourOf(L"ID_LIGHT_ON"));

    // Once the table is back the same press works.
    writeUserLayers({});
    // The flag is still 1 after the failed presses, so this one switches off. Had a failed press
    // turned the flag, the group would be switched on here and LAY_WALL would stay visible.
    ASSERT_TRUE(press(IDC_BTN_SHOWARCH));
    EXPECT_FALSE(isOn(LAY_WALL));
    EXPECT_EQ(g_pLayerManBar->m_bArchShown, 0);
}

TEST_F(LayerGroupsTest, TheCurrentLayerIsSwitchedOffLikeAnyOther)
{
    g_nProductId = 16;
    writeUserLayers({});
    makeLayers({LAY_WALL});
    AcDbObjectId wall = ZorExport::GetLayerIdFromString(LAY_WALL);
    // AutoCAD lets the current layer be off, though not frozen, so the group makes no exception
    // for it.
    ASSERT_EQ(db()->setClayer(wall), Acad::eOk);
    openBar();
    ASSERT_TRUE(press(IDC_BTN_SHOWARCH));
    EXPECT_FALSE(isOn(LAY_WALL));
}
} // namespace
