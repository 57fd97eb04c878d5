// "tjcx" on rows of wells: the library tells a well's name, its radius
// (extended data) its size, and its layer a plain inspection well's system.

#include "piping/StatTables.h"
#include "platform/host/commands.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/laynames.h"
#include "toolkit/DbHelpers.h"
#include "tests/piping/WaterLibraryFixture.h"

#include <gtest/gtest.h>

namespace
{
// The test puts wells in the drawing once, then for each case builds a one-row statistics sheet,
// runs "tjcx" with a scripted point inside that row and compares the session's pick-first set with
// the wells expected. SetUp writes index rows that pair the member numbers with item names, and
// registers the command under a group of its own. The wells stay for all the cases, while query
// erases its sheet after each run.
class QueryWellsTest : public WaterLibTest
{
protected:
    void SetUp() override
    {
        WaterLibTest::SetUp();
        writeKuvSys({{L"检查井", L"00000800"}, {L"方检查井", L"00000803"}});
        // The redraw flag lets the command leave a pick-first set behind it, which is what taken()
        // reads.
        acedRegCmds->addCommand(L"ZWELLTEST", L"tjcx", L"tjcx", ACRX_CMD_REDRAW, CmdQueryStatRow);
    }
    void TearDown() override
    {
        acedRegCmds->removeGroup(L"ZWELLTEST");
        WaterLibTest::TearDown();
    }
    AcDbObjectId well(const wchar_t* member, const wchar_t* layer, const wchar_t* radius)
    {
        AcDbObjectId id = addNode<TDbWell>(
            member, {0, 0, 0}, [](TDbWell* w) { w->SetNumber(L"W1"); }, layer);
        EXPECT_EQ(WriteXdata(TEntitySet(id), L"LU-WELL-RADIUS", radius), 1);
        return id;
    }
    // A statistics table of one row at the origin, picked and queried.
    void query(const wchar_t* block, const wchar_t* name, const wchar_t* spec)
    {
        TCellBlockInsert d;
        d.SetBlockName(block);
        d.SetMode(27);
        wchar_t legend[256];
        ASSERT_TRUE(d.OutputDesc(legend, 256));
        auto* sheet = new TDbSheet;
        sheet->SetRowHeight(7.0);
        // Row 0 is left blank as the header; the data goes into row 1.
        sheet->InitSheet(2, 7, 7.0, 20.0);
        const wchar_t* cells[7] = {L"1", legend, name, spec, L"个", L"1", L""};
        for (int c = 0; c < 7; ++c)
            sheet->SetCellText(1, c, cells[c]);
        AcDbObjectId table = AppendToModel(sheet);
        // A row is 7.0 high, or 700 units at scale 100, so row 1 spans y -700 to -1400 and -1050
        // is its middle.
        input().text(L"100,-1050");
        run(L"tjcx");
        AcDbObject* obj = nullptr;
        ASSERT_EQ(acdbOpenObject(obj, table, AcDb::kForWrite), Acad::eOk);
        // The sheets all lie at the origin, so one left behind would lie under the next case's
        // pick point.
        obj->erase();
        obj->close();
    }
    std::vector<AcDbObjectId> taken() const { return doc()->state().pickFirst; }
};
} // namespace

TEST_F(QueryWellsTest, WellsByBlockSizeAndSystemName)
{
    // The first three wells share block and radius; only the layer tells them apart.
    const AcDbObjectId rain = well(L"$KuvSys$00000800", LAY_WELL_RAIN, L"700");
    const AcDbObjectId dirt = well(L"$KuvSys$00000800", LAY_WELL_DIRT, L"700");
    const AcDbObjectId plain = well(L"$KuvSys$00000800", L"0", L"700");
    const AcDbObjectId wide = well(L"$KuvSys$00000800", LAY_WELL_RAIN, L"1000");
    const AcDbObjectId square = well(L"$KuvSys$00000803", L"0", L"700");
    // The last case repeats the third but for the letter case of its block name, and finds
    // nothing. Its quantity cell still says 1, so the 0 expected can't come from the table.
    const struct
    {
        const wchar_t* name;
        const wchar_t* spec;
        const wchar_t* block;
        std::vector<AcDbObjectId> ids;
    } cases[] = {
        {L"雨水检查井", L"Φ 700", L"$KuvSys$00000800", {rain}},
        {L"污水检查井", L"Φ 700", L"$KuvSys$00000800", {dirt}},
        {L"检查井", L"Φ 700", L"$KuvSys$00000800", {plain}},
        {L"雨水检查井", L"Φ 1000", L"$KuvSys$00000800", {wide}},
        {L"方检查井", L"700X700", L"$KuvSys$00000803", {square}},
        {L"检查井", L"Φ 700", L"$KUVSYS$00000800", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::wstring(c.name) + L" " + c.spec);
        query(c.block, c.name, c.spec);
        EXPECT_EQ(taken(), c.ids);
        EXPECT_TRUE(transcriptHas(L"总共选中了" + std::to_wstring(c.ids.size()) + L"个图块"));
    }
}
