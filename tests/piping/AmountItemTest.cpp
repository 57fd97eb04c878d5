// Statistics rows: their sort order, copying, and drawing them as a table.

#include "tests/piping/StatTablesFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Legend, unit, quantity and remarks are the same in each row built here, so two rows can differ
// only in kind, name and model, the fields whose effect on the order is under test.
SAmountItem Row(int kind, const wchar_t* name, const wchar_t* spec)
{
    return SAmountItem(kind, L"", name, spec, L"米", 1.0, L"");
}

// Reduces a comparison result to -1, 0 or 1, so the cases pin the direction of the order and not
// the size of the returned number.
int Sign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}
} // namespace

// Kind 0 reads the number in the model as a value: DN25 comes before DN100, though as plain text
// "DN100" would come first. Kind 2 compares the model as text, so "10" comes before "9". Kinds 4
// and 5 pass over the name altogether.
TEST(AmountItem, SortOrderOfPairs)
{
    const struct
    {
        const char* what;
        SAmountItem a, b;
        // Expected sign for the call with a first and b second.
        int order;
    } cases[] = {
        {"DN25 before DN100 by value", Row(0, L"给水管线", L"钢管 DN25"), Row(0, L"给水管线", L"钢管 DN100"),
         -1},
        {"names decide first", Row(0, L"A", L"钢管 DN100"), Row(0, L"B", L"钢管 DN25"), -1},
        {"materials in text order", Row(0, L"给水管线", L"B DN25"), Row(0, L"给水管线", L"A DN100"), 1},
        {"no blank: only the numbers", Row(0, L"给水管线", L"BDN25"), Row(0, L"给水管线", L"A DN100"), -1},
        {"no digits sorts first", Row(0, L"给水管线", L"钢管"), Row(0, L"给水管线", L"钢管 DN15"), -1},
        {"two without digits equal", Row(0, L"给水管线", L"A"), Row(0, L"给水管线", L"B"), 0},
        {"empty and no digits equal", Row(0, L"给水管线", L""), Row(0, L"给水管线", L"X"), 0},
        {"kind 1 before kind 2", Row(1, L"Z", L"Z"), Row(2, L"A", L"A"), -1},
        {"kind 3 before kind 5", Row(5, L"A", L"A"), Row(3, L"Z", L"Z"), 1},
        {"kind 1 by name", Row(1, L"B", L"A"), Row(1, L"A", L"B"), 1},
        {"kind 2 by model after name", Row(2, L"A", L"10"), Row(2, L"A", L"9"), -1},
        {"kind 5 by model only", Row(5, L"B", L"1"), Row(5, L"A", L"2"), -1},
        {"kind 4 by model only", Row(4, L"B", L"x"), Row(4, L"A", L"x"), 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Sign(SAmountItem::SortByItem(&c.a, &c.b)), c.order);
        // With the arguments swapped the sign must flip, and a tie must stay 0. A comparison that
        // broke this would make the result of a sort depend on the order of the input.
        EXPECT_EQ(Sign(SAmountItem::SortByItem(&c.b, &c.a)), -c.order);
    }
}

TEST(AmountItem, CompareIntAndCopies)
{
    const int three = 3, two = 2, five = 5;
    // No Sign() here: for these values the results must be exactly 0, -1 and 1.
    EXPECT_EQ(CompareInt(&three, &three), 0);
    EXPECT_EQ(CompareInt(&two, &five), -1);
    EXPECT_EQ(CompareInt(&five, &two), 1);

    SAmountItem blank;
    EXPECT_EQ(blank.m_dQuantity, 0.0);
    EXPECT_EQ(blank.m_nKind, 0);
    EXPECT_TRUE(blank.m_csName.IsEmpty() && blank.m_csLegendText.IsEmpty());

    SAmountItem one(1, L"B1", L"阀门", L"DN50", L"个", 4.0, L"备");
    // The constructor call does not set the legend text, so it is assigned separately. Source and
    // target get different values, "1" and "2", to show which one survives the assignment.
    one.m_csLegendText = L"1";
    SAmountItem target(5, L"", L"", L"", L"", 0.0, L"");
    target.m_csLegendText = L"2";
    target = one;
    // Assignment takes over legend, remarks, quantity and kind but leaves the target its own
    // legend text. The copy constructor, checked below, does carry the legend text across.
    EXPECT_EQ(target.m_csLegendText, CString(L"2"));
    EXPECT_EQ(target.m_csLegend, CString(L"B1"));
    EXPECT_EQ(target.m_csRemarks, CString(L"备"));
    EXPECT_EQ(target.m_dQuantity, 4.0);
    EXPECT_EQ(target.m_nKind, 1);
    SAmountItem copy(one);
    EXPECT_EQ(copy.m_csLegendText, CString(L"1"));
}

TEST(AmountItem, ListSortGroupsPipesAndCountedObjects)
{
    TDPtrList<SAmountItem> list;
    // The rows start out of order both by kind (5, 0, 3, 0, 1, 2) and within kind 0, where DN100
    // stands before DN25.
    StatTablesTest::Fill(list, {{5, L"", L"螺栓", L"M8", L"个", 1},
                                {0, L"", L"给水管线", L"钢管 DN100", L"米", 1},
                                {3, L"P", L"水泵", L"A", L"台", 1},
                                {0, L"", L"给水管线", L"钢管 DN25", L"米", 1},
                                {1, L"V", L"阀门", L"DN50", L"个", 1},
                                {2, L"L", L"灯", L"X", L"盏", 1}});
    list.QuickSort(&SAmountItem::SortByItem);
    std::vector<std::wstring> specs;
    for (int i = 0; i < list.Length(); ++i)
        specs.push_back(list[i]->m_csModel.GetString());
    // Kinds come out as 0, 0, 1, 2, 3, 5, and the two pipes of kind 0 by diameter.
    EXPECT_EQ(specs, (std::vector<std::wstring>{L"钢管 DN25", L"钢管 DN100", L"DN50", L"X", L"A", L"M8"}));
}

// Under one name "Y DN25" < "DN30" < "X DN35" < "Y DN25": the materials are
// compared only when both have one, so the order is a cycle.
TEST(AmountItem, ACyclicOrderStillSortsEveryRowOnce)
{
    TDPtrList<SAmountItem> list;
    // Keeps the address of each appended row, for comparison with what the list holds after the
    // sort.
    std::vector<SAmountItem*> all;
    for (int i = 0; i < 300; ++i)
    {
        // Since 7 % 3 is 1, the index runs 0, 1, 2, 0 and so on, which gives 100 rows of each
        // model, evenly mixed.
        const wchar_t* specs[] = {L"Y DN25", L"DN30", L"X DN35"};
        auto* row = new SAmountItem(Row(0, L"给水管线", specs[(i * 7) % 3]));
        list.Append(row);
        all.push_back(row);
    }
    list.QuickSort(&SAmountItem::SortByItem);
    ASSERT_EQ(list.Length(), 300);
    std::vector<SAmountItem*> sorted;
    for (int i = 0; i < list.Length(); ++i)
        sorted.push_back(list[i]);
    // Both vectors are put in address order before they are compared. Equality then shows that no
    // row was lost or doubled, without expecting a particular order, which a cycle cannot define.
    std::ranges::sort(sorted);
    std::ranges::sort(all.begin(), all.end());
    EXPECT_EQ(sorted, all);
}

// ---------------------------------------------------------------- drawing

TEST_F(StatTablesTest, HeaderAtTheTopNumbersDownwards)
{
    AcDbObjectId id = drawTable({{0, L"", L"给水管线", L"钢管 DN25", L"米", 12.345, L"备注1"},
                                 {1, L"*", L"阀门", L"DN50", L"个", 3.0}},
                                0, L"100,200", 2);
    EXPECT_TRUE(transcriptHas(L"点取新表格左上角位置"));
    // The quantity 12.345 in 米 is shown with the two decimals asked for, while 3.0 in 个 appears as
    // a plain 3. The legend "*" leaves its cell empty.
    EXPECT_EQ(Cells(id),
              (std::vector<std::wstring>{L"序号|图例|名称|规格|单位|数量|备注",
                                         L"1||给水管线|钢管 DN25|米|12.35|备注1", L"2||阀门|DN50|个|3|"}));
    TAcDbObjectPtr<AcDbObject> obj(id, AcDb::kForRead);
    const TDbSheet* sheet = TDbSheet::cast(obj.get());
    ASSERT_TRUE(sheet);
    // With the header on top the picked point is the upper-left corner and becomes the sheet
    // location unchanged.
    EXPECT_EQ(sheet->GetLocation(), AcGePoint3d(100, 200, 0));
    // Column widths and the row height below are stored without the drawing scale; the seven
    // widths add up to 180.
    const double widths[7] = {12, 14, 43, 43, 12, 15, 41};
    for (int c = 0; c < 7; ++c)
        EXPECT_DOUBLE_EQ(sheet->GetColumnWidth(c), widths[c]);
    EXPECT_DOUBLE_EQ(sheet->GetRowHeight(2), 7.0);
    EXPECT_EQ(sheet->GetGridStyle().GetOverrideAll(), 1);
    EXPECT_DOUBLE_EQ(sheet->GetGridStyle().GetTextHeight(), 3.5);
    EXPECT_EQ(sheet->GetGridStyle().GetHorzMode(), 1);
    EXPECT_EQ(sheet->GetGridStyle().GetVertMode(), 2);
}

TEST_F(StatTablesTest, HeaderAtTheBottomNumbersUpwardsFromIt)
{
    AcDbObjectId id = drawTable(
        {{0, L"", L"A", L"1", L"米", 12.345}, {0, L"", L"B", L"2", L"米", 1}, {0, L"", L"C", L"3", L"米", 1}},
        1, L"0,0", -1);
    EXPECT_TRUE(transcriptHas(L"点取新表格左下角位置"));
    std::vector<std::wstring> cells = Cells(id);
    ASSERT_EQ(cells.size(), 4u);
    // Rows keep the order of the list from top to bottom and only the numbering runs upwards: A,
    // first in the list, gets 3, and C, next to the header, gets 1.
    EXPECT_EQ(cells[0], L"3||A|1|米|12|");
    EXPECT_EQ(cells[1].substr(0, 1), L"2");
    EXPECT_EQ(cells[2].substr(0, 1), L"1");
    EXPECT_EQ(cells[3], L"序号|图例|名称|规格|单位|数量|备注");
    // The picked point is the lower-left corner: four rows of 7 at scale 100.
    TAcDbObjectPtr<AcDbObject> obj(id, AcDb::kForRead);
    EXPECT_EQ(TDbSheet::cast(obj.get())->GetLocation(), AcGePoint3d(0, 2800, 0));
}

TEST_F(StatTablesTest, AnEmptyListGivesTheHeaderAloneAndACancelDrawsNothing)
{
    AcDbObjectId id = drawTable({}, 0, L"5,5");
    EXPECT_EQ(Cells(id), (std::vector<std::wstring>{L"序号|图例|名称|规格|单位|数量|备注"}));
    // The Esc answers the point prompt of the direct call below. The single sheet counted
    // afterwards is the one drawn from the empty list, and the row in the cancelled list is still
    // there.
    input().esc();
    TDPtrList<SAmountItem> list;
    Fill(list, {{0, L"", L"A", L"1", L"米", 1}});
    DrawAmountTable(list, 0, 3.5, 7.0, AcDbObjectId(), 2);
    EXPECT_EQ(sheets().size(), 1u);
    EXPECT_EQ(list.Length(), 1);
}

TEST_F(StatTablesTest, LegendCellsDescribeTheBlockAndItsText)
{
    const std::wstring longName(300, L'B');
    // Four legends in turn: a block with the text "7", the same block without text, no block at
    // all, and a name of 300 characters.
    AcDbObjectId id = drawTable({{1, L"$KuvSys$00000125", L"喷头", L"DN15", L"个", 2, L"", L"7"},
                                 {1, L"$KuvSys$00000125", L"喷头", L"DN20", L"个", 2},
                                 {1, L"", L"喷头", L"DN25", L"个", 2},
                                 {1, longName.c_str(), L"喷头", L"DN32", L"个", 2}},
                                0, L"0,0", 3);
    std::vector<std::wstring> cells = Cells(id);
    ASSERT_EQ(cells.size(), 5u);
    TAcDbObjectPtr<AcDbObject> obj(id, AcDb::kForRead);
    const TDbSheet* sheet = TDbSheet::cast(obj.get());
    TCellBlockInsert d;
    // Row 0 is the header, so the first data row is row 1; column 1 holds the legend as a
    // descriptor that can be parsed back.
    ASSERT_TRUE(d.ParserDesc(sheet->GetCellText(1, 1)));
    EXPECT_EQ(d.m_sBlockName, L"$KuvSys$00000125");
    EXPECT_EQ(d.GetMode(), 27);
    ASSERT_EQ(d.GetAttribCount(), 1);
    EXPECT_EQ(d.m_attribs[0].tag, L"$TEXT$");
    EXPECT_EQ(d.m_attribs[0].value, L"7");
    // The same object parses a second descriptor, so the attribute from the first must be gone for
    // the count to be 0.
    ASSERT_TRUE(d.ParserDesc(sheet->GetCellText(2, 1)));
    EXPECT_EQ(d.GetAttribCount(), 0);
    EXPECT_STREQ(sheet->GetCellText(3, 1), L"");
    // Too long a descriptor for the cell: the legend stays empty, the row is there.
    EXPECT_STREQ(sheet->GetCellText(4, 1), L"");
    EXPECT_STREQ(sheet->GetCellText(4, 3), L"DN32");
    EXPECT_STREQ(sheet->GetCellText(4, 5), L"2");
}

// Decimals apply only when the unit is exactly 米: 个, or 米 with a trailing blank, shows none. A
// precision of -1 acts like 0, 40 is cut to 15, and the tie 12.5 goes to the even 12.
TEST_F(StatTablesTest, DecimalsAreAPrecisionOfAtMostFifteen)
{
    const struct
    {
        int decimals;
        const wchar_t* unit;
        double quantity;
        const wchar_t* shown;
    } cases[] = {
        {2, L"米", 12.345, L"12.35"},
        {2, L"个", 3.0, L"3"},
        {-1, L"米", 12.345, L"12"},
        {0, L"米", 12.5, L"12"},
        {1, L"米 ", 12.25, L"12"},
        {40, L"米", 0.5, L"0.500000000000000"},
        {15, L"米", 1, L"1.000000000000000"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.decimals);
        AcDbObjectId id = drawTable({{0, L"", L"A", L"1", c.unit, c.quantity}}, 0, L"0,0", c.decimals);
        TAcDbObjectPtr<AcDbObject> obj(id, AcDb::kForRead);
        EXPECT_STREQ(TDbSheet::cast(obj.get())->GetCellText(1, 5), c.shown);
    }
}
