// Merging statistics tables with "hbtj": rows of equal items added up,
// sorted and drawn as a new table; the tables that are no statistics tables.

#include "tests/piping/StatTablesFixture.h"

#include <gtest/gtest.h>

namespace
{
// The column order of a statistics table. The expected strings in these tests list the cells in
// this order with a bar between them.
const std::vector<std::wstring> kHeader = {L"序号", L"图例", L"名称", L"规格", L"单位", L"数量", L"备注"};

// A block definition of lines from the origin to each end point.
AcDbObjectId Block(const wchar_t* name, const std::vector<AcGePoint3d>& ends)
{
    // As each line starts at the origin, the end points alone fix the extents: one end at (10, 5)
    // gives a box of 10 by 5. The tests vary the number of ends and the box separately.
    AcDbObjectId id = AddBlockDef(name);
    for (const AcGePoint3d& e : ends)
        AppendToSpace(new AcDbLine(AcGePoint3d(0, 0, 0), e), id);
    return id;
}
} // namespace

TEST_F(StatTablesTest, EqualRowsOfTwoTablesAddUp)
{
    AcDbObjectId a = rawTable({kHeader,
                               {L"1", L"", L"给水管线", L"钢管 DN25", L"米", L"12.50", L"甲"},
                               {L"2", Legend(L"V1", L"1"), L"阀门", L"DN50", L"个", L"2", L""}},
                              {0, 0, 0});
    AcDbObjectId b = rawTable({kHeader,
                               {L"1", L"", L"给水管线", L"钢管 DN25", L"米", L"7.25", L"乙"},
                               {L"2", Legend(L"V1", L"2"), L"阀门", L"DN50", L"个", L"3", L""},
                               {L"3", L"", L"给水管线", L"钢管 DN100", L"米", L"1.5", L""}},
                              {0, -5000, 0});
    // The queued input answers the command in order: the picked tables, Enter to finish the
    // selection, then the corner of the new table.
    input().select({a, b}).enter().text(L"0,10000");
    run(L"hbtj");
    EXPECT_TRUE(transcriptHas(L"请选择要合并的璇枢统计表格:<退出>"));
    // The two picked tables and the merged one. The check also guards the use of the last sheet
    // below.
    ASSERT_EQ(sheets().size(), 3u);
    std::vector<std::wstring> cells = Cells(lastSheet());
    ASSERT_EQ(cells.size(), 5u);
    EXPECT_EQ(cells[0], L"序号|图例|名称|规格|单位|数量|备注");
    // The first metre row with a point had two decimals; remarks of the first row.
    EXPECT_EQ(cells[1], L"1||给水管线|钢管 DN25|米|19.75|甲");
    // DN25 stands before DN100, although a plain comparison of characters would put DN100 first.
    // The quantity 1.5 is written with two decimals like the other metre row.
    EXPECT_EQ(cells[2], L"2||给水管线|钢管 DN100|米|1.50|");
    // Rows of different legend text stay apart, each with its own text.
    EXPECT_EQ(cells[3], L"3|" + Legend(L"V1", L"1") + L"|阀门|DN50|个|2|");
    EXPECT_EQ(cells[4], L"4|" + Legend(L"V1", L"2") + L"|阀门|DN50|个|3|");
    // The picked tables stay as they were.
    EXPECT_EQ(Cells(a).size(), 3u);
    EXPECT_EQ(Cells(b).size(), 4u);
}

TEST_F(StatTablesTest, TheFirstTableDecidesTheHeaderAndTheCellStyle)
{
    // The header is the last row of this table, which makes the merged table run upwards from its
    // header too, whatever the second table does.
    AcDbObjectId a = rawTable({{L"1", L"", L"A", L"1", L"米", L"1", L""}, kHeader}, {0, 0, 0});
    {
        AcDbObject* obj = nullptr;
        ASSERT_EQ(acdbOpenObject(obj, a, AcDb::kForWrite), Acad::eOk);
        auto* sheet = TDbSheet::cast(obj);
        TGridStyle style = sheet->GetGridStyle();
        style.SetTextHeight(4.5);
        sheet->SetGridStyle(style);
        // Row 1 is the one whose height the new table takes over; 9.0 differs from the 7.0 that a
        // table without such a change yields in the next test.
        sheet->SetRowHeightAt(1, 9.0);
        obj->close();
    }
    AcDbObjectId b = rawTable({kHeader, {L"1", L"", L"B", L"2", L"米", L"2", L""}}, {0, -5000, 0});
    input().select({a, b}).enter().text(L"0,10000");
    run(L"hbtj");
    // With the header at the bottom the command asks for the lower left corner, otherwise for the
    // upper left one.
    EXPECT_TRUE(transcriptHas(L"点取新表格左下角位置"));
    std::vector<std::wstring> cells = Cells(lastSheet());
    ASSERT_EQ(cells.size(), 3u);
    // Numbering starts at the row next to the header, so B at the bottom gets 1 and A above it
    // gets 2.
    EXPECT_EQ(cells[0], L"2||A|1|米|1|");
    EXPECT_EQ(cells[1], L"1||B|2|米|2|");
    EXPECT_EQ(cells[2], L"序号|图例|名称|规格|单位|数量|备注");
    TAcDbObjectPtr<AcDbObject> obj(lastSheet(), AcDb::kForRead);
    const TDbSheet* sheet = TDbSheet::cast(obj.get());
    EXPECT_DOUBLE_EQ(sheet->GetGridStyle().GetTextHeight(), 4.5);
    EXPECT_DOUBLE_EQ(sheet->GetRowHeight(0), 9.0);
}

TEST_F(StatTablesTest, TablesWithoutHeaderOrWithOneRowMerge)
{
    // One row only: the row height of its row 1 is the table's own height.
    AcDbObjectId a = rawTable({{L"", L"", L"", L"", L"", L"", L""}}, {0, 0, 0});
    AcDbObjectId b = rawTable({{L"", L"", L"", L"", L"", L"", L""}, {L"9", L"", L"X", L"", L"个", L"2", L""}},
                              {0, -5000, 0});
    input().select({a, b}).enter().text(L"0,10000");
    run(L"hbtj");
    EXPECT_TRUE(transcriptHas(L"点取新表格左上角位置"));
    std::vector<std::wstring> cells = Cells(lastSheet());
    ASSERT_EQ(cells.size(), 3u);
    // Neither picked table has a header row, yet the merged one gets the standard header on top.
    EXPECT_EQ(cells[0], L"序号|图例|名称|规格|单位|数量|备注");
    // The empty rows are one row of kind 0, before the bare piece row.
    EXPECT_EQ(cells[1], L"1|||||0|");
    EXPECT_EQ(cells[2], L"2||X||个|2|");
    TAcDbObjectPtr<AcDbObject> obj(lastSheet(), AcDb::kForRead);
    EXPECT_DOUBLE_EQ(TDbSheet::cast(obj.get())->GetRowHeight(1), 7.0);
}

TEST_F(StatTablesTest, WhatIsNoStatisticsTableDrawsNothing)
{
    const struct
    {
        const char* what;
        // The rows of the first table; left empty, only the header table is picked.
        std::vector<std::vector<std::wstring>> first;
        int cols;
        // Whether the refusal comes with a message box. Picking a single table ends the command
        // silently.
        bool box;
    } cases[] = {
        {"six columns", {{L"1"}}, 6, true},
        {"header in the middle", {{L"1", L"", L"A", L"", L"米", L"1", L""}, kHeader, {L"2"}}, 7, true},
        {"one table picked", {}, 7, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Boxes of the case before would otherwise be counted again.
        zmfc::clearMessageBoxes();
        const size_t before = sheets().size();
        std::vector<AcDbObjectId> picked;
        if (!c.first.empty())
            picked.push_back(rawTable(c.first, {0, 0, 0}, c.cols));
        // This table is valid in itself, so a refusal can only come from the first table or from
        // the number picked.
        picked.push_back(rawTable({kHeader}, {0, -5000, 0}));
        input().select(picked).enter().text(L"0,10000");
        run(L"hbtj");
        // Only the tables drawn by the test itself are added, two or one depending on the case.
        EXPECT_EQ(sheets().size(), before + picked.size());
        // This has to stop the test on a wrong count, because the text check reads box 0.
        ASSERT_EQ(zmfc::messageBoxes().size(), c.box ? 1u : 0u);
        if (c.box)
        {
            EXPECT_EQ(zmfc::messageBoxes()[0].text, L"不是璇枢统计表");
        }
        // A refused command may leave the point unread, and the next case must not receive it.
        input().clear();
    }
    // A cancelled selection or placement ends without a table.
    AcDbObjectId a = rawTable({kHeader}, {0, 0, 0}), b = rawTable({kHeader}, {0, -5000, 0});
    // Counted after both tables are drawn, so one number covers the two runs: the first is
    // cancelled at the selection, the second at the placement.
    const size_t before = sheets().size();
    input().esc();
    run(L"hbtj");
    input().select({a, b}).enter().esc();
    run(L"hbtj");
    EXPECT_EQ(sheets().size(), before);
}

TEST_F(StatTablesTest, UserBlocksMergeByTheirGeometry)
{
    // Blocks 1 and 2 hold the same single line and are equal. Block 3 differs in its extents,
    // block 4 only in having a second line that stays inside the same box.
    Block(L"LIB_U(1)", {{10, 5, 0}});
    Block(L"Lib_U(2)", {{10, 5, 0}});
    Block(L"LIB_U(3)", {{20, 5, 0}});
    Block(L"LIB_U(4)", {{10, 5, 0}, {1, 1, 0}});
    // This row and the first row of the other table differ in name, model and unit. Only the
    // geometry of their blocks joins them, giving 1 + 2 = 3.
    AcDbObjectId a =
        rawTable({kHeader, {L"1", Legend(L"LIB_U(1)"), L"甲", L"S1", L"个", L"1", L"首"}}, {0, 0, 0});
    AcDbObjectId b = rawTable({kHeader,
                               {L"1", Legend(L"Lib_U(2)"), L"乙", L"S2", L"台", L"2", L""},
                               {L"2", Legend(L"LIB_U(3)"), L"丙", L"S3", L"个", L"4", L""},
                               {L"3", Legend(L"LIB_U(4)"), L"丁", L"S4", L"个", L"8", L""}},
                              {0, -5000, 0});
    input().select({a, b}).enter().text(L"0,10000");
    run(L"hbtj");
    std::vector<std::wstring> cells = Cells(lastSheet());
    ASSERT_EQ(cells.size(), 4u);
    // Name, model and unit of the first row stay; the quantities add.
    // (Names in code order: 丁 丙 甲.)
    EXPECT_EQ(cells[1], L"1|" + Legend(L"LIB_U(4)") + L"|丁|S4|个|8|");
    EXPECT_EQ(cells[2], L"2|" + Legend(L"LIB_U(3)") + L"|丙|S3|个|4|");
    EXPECT_EQ(cells[3], L"3|" + Legend(L"LIB_U(1)") + L"|甲|S1|个|3|首");
}

TEST_F(StatTablesTest, SameBlocksByCountAndExtents)
{
    Block(L"A", {{10, 5, 0}});
    Block(L"B", {{10, 5, 0}});
    Block(L"C", {{10, 6, 0}});
    // The second line ends at (2, 2), inside the box of the first, so D differs from A by its
    // count alone.
    Block(L"D", {{10, 5, 0}, {2, 2, 0}});
    AcDbObjectId e = Block(L"E", {{10, 5, 0}, {2, 2, 0}});
    // An erased entity is not counted.
    AcDbObjectId extra = AppendToSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(50, 50, 0)), e);
    {
        AcDbObject* obj = nullptr;
        ASSERT_EQ(acdbOpenObject(obj, extra, AcDb::kForWrite), Acad::eOk);
        // Were it still counted, E would have three lines and a box of 50 by 50 and would no
        // longer equal D.
        obj->erase();
        obj->close();
    }
    const struct
    {
        const wchar_t *a, *b;
        // X and Y are not defined in the drawing: two missing blocks count as the same, a missing
        // and an existing one do not.
        int same;
    } cases[] = {
        {L"A", L"B", 1}, {L"A", L"C", 0}, {L"A", L"D", 0}, {L"D", L"E", 1},
        {L"X", L"Y", 1}, {L"A", L"X", 0}, {L"A", L"A", 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::wstring(c.a) + L" " + c.b);
        EXPECT_EQ(IsSameBlk(c.a, c.b), c.same);
    }
}
