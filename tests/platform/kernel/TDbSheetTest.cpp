// The kernel's table: sizes in paper and drawing units, corner points, hit
// tests (also turned), merged cells, the border, the drawing file, the
// pieces it explodes to, and the block descriptor of a cell.
#include "TDbFixture.h"

#include "platform/host/curves.h"
#include "platform/host/entities.h"
#include "platform/kernel/kgeom.h"

#include <cmath>
#include <memory>

using namespace tdbtest;

namespace
{
// 3 rows of 10, 10, 20 and 2 columns of 30, 50 (paper), scale 2, upper-left
// corner at (100, 100).
std::unique_ptr<TDbSheet> MakeSheet(double rotation = 0.0)
{
    auto s = std::make_unique<TDbSheet>();
    s->SetPScale(2.0);
    // The rows and columns must exist before single ones are changed. EXPECT is used because
    // ASSERT can return from void functions only, and this one returns a sheet.
    EXPECT_EQ(s->InitSheet(3, 2, 10.0, 30.0), Acad::eOk);
    // The last argument 1 means paper units. The whole table is then 80 x 40 on paper and 160 x 80
    // in the drawing.
    s->SetRowHeightAt(2, 20.0, 1);
    TSheetColumn col;
    col.SetWidth(50.0);
    EXPECT_EQ(s->SetColumnAt(1, col), Acad::eOk);
    s->SetLocation(P(100, 100));
    s->SetRotation(rotation);
    return s;
}
} // namespace

// Adds nothing to the base fixture, but gives these tests their own suite name.
class TDbSheetTest : public TDbTest
{
};

TEST_F(TDbSheetTest, SizesInPaperAndDrawingUnits)
{
    auto s = MakeSheet();
    EXPECT_EQ(s->GetRowCount(), 3);
    EXPECT_EQ(s->GetColumnCount(), 2);
    // Flag 1 asks for paper units and 0 for drawing units, here 20 and 20 * 2 = 40.
    EXPECT_DOUBLE_EQ(s->GetRowHeight(2, 1), 20.0);
    EXPECT_DOUBLE_EQ(s->GetRowHeight(2, 0), 40.0);
    // Both ends of the span count: rows 0 and 1 give 10 + 10. The column span below likewise gives
    // 30 + 50.
    EXPECT_DOUBLE_EQ(s->GetRowsHeight(0, 1, 1), 20.0);
    EXPECT_DOUBLE_EQ(s->GetColumnWidth(1, 0), 100.0);
    EXPECT_DOUBLE_EQ(s->GetColumnsWidth(0, 1, 1), 80.0);
    EXPECT_DOUBLE_EQ(s->GetSheetWidth(0), 160.0);
    EXPECT_DOUBLE_EQ(s->GetSheetHeight(1), 40.0);
    EXPECT_TRUE(Near(s->GetExtents(0, 1), P(80, 40)));
    // A size comes back as width in x and height in y: 50 * 2 and 20 * 2.
    EXPECT_TRUE(Near(s->GetCellSize(2, 1, 0), P(100, 40)));
    // A row the table lacks has the table's own row height (8 unless set).
    EXPECT_DOUBLE_EQ(s->GetRowHeight(3, 1), 8.0) << "outside";
    // The fallback height follows the units as well: 8 * 2 = 16.
    EXPECT_DOUBLE_EQ(s->GetRowHeight(-1, 0), 16.0) << "outside";
    // Without the flag the value is in paper units. It replaces the fallback that rows outside the
    // table report.
    s->SetRowHeight(6.0);
    EXPECT_DOUBLE_EQ(s->GetRowHeight(3, 1), 6.0) << "outside";
    // Columns have no such fallback, so a column outside the table is simply 0 wide.
    EXPECT_DOUBLE_EQ(s->GetColumnWidth(-1, 1), 0.0);
    // The index equal to the column count is already outside; setting a column does not append
    // one.
    EXPECT_EQ(s->SetColumnAt(2, TSheetColumn()), Acad::eInvalidIndex);
    EXPECT_EQ(s->InitSheet(0, 2, 1, 1), Acad::eInvalidInput);

    s->SetRowHeight(6.0, 0); // drawing units: 3 paper for every row
    for (int r = 0; r < 3; ++r)
        EXPECT_DOUBLE_EQ(s->GetRowHeight(r, 1), 3.0);
}

TEST_F(TDbSheetTest, CornerPointsRunAlongTheTableAndDownwards)
{
    auto s = MakeSheet();
    EXPECT_TRUE(Near(s->GetRowPoint(0), P(100, 100)));
    // Two rows of 10 at scale 2 lie above row 2, and rows run towards smaller y: 100 - 40 = 60.
    EXPECT_TRUE(Near(s->GetRowPoint(2), P(100, 60)));
    // Column 0 is 30 * 2 = 60 wide, so column 1 starts at x = 160.
    EXPECT_TRUE(Near(s->GetColumnPoint(1), P(160, 100)));
    EXPECT_TRUE(Near(s->GetCellPoint(2, 1), P(160, 60)));

    auto turned = MakeSheet(M_PI / 2); // columns run up, rows to the right
    // The unturned offset is 60 along the columns and 40 down the rows. Turned, it becomes 60 up
    // and 40 to the right: (140, 160).
    EXPECT_TRUE(Near(turned->GetCellPoint(2, 1), P(140, 160), 1e-9));
}

TEST_F(TDbSheetTest, HitTestsFindRowColumnAndCell)
{
    // In drawing units the column lines are at x = 100, 160 and 260 and the row lines at y = 100,
    // 80, 60 and 20. Most points lie one unit to either side of such a line, so (159, 79) is still
    // in column 0 but already in row 1. A row of -1 marks an expected miss.
    const struct
    {
        double rotation;
        AcGePoint3d pt;
        int row;
        int col;
    } cases[] = {
        {0.0, P(101, 99), 0, 0},
        {0.0, P(159, 79), 1, 0},
        {0.0, P(161, 41), 2, 1},
        {0.0, P(259, 21), 2, 1},
        {0.0, P(99, 99), -1, -1},
        {0.0, P(120, 101), -1, -1},
        {0.0, P(120, 19), -1, -1},
        {0.0, P(261, 50), -1, -1},
        // turned a quarter: local x is world +y, local y (down) is world +x
        {M_PI / 2, P(101, 101), 0, 0},
        {M_PI / 2, P(150, 170), 2, 1},
        {M_PI / 2, P(99, 110), -1, -1},
    };
    for (const auto& c : cases)
    {
        auto s = MakeSheet(c.rotation);
        // 77 is no index of this table, so an unwanted write would be noticed.
        int row = 77, col = 77;
        TGridCell* cell = s->HitTestOnCell(c.pt, row, col);
        if (c.row < 0)
        {
            EXPECT_EQ(cell, nullptr) << c.pt.x << "," << c.pt.y;
            EXPECT_EQ(row, 77) << "outputs untouched on a miss";
            EXPECT_FALSE(s->IsPointInBorder(c.pt));
        }
        else
        {
            // The hit must return the sheet's own cell, so the addresses are compared and not the
            // contents.
            EXPECT_EQ(cell, s->GetCell(c.row, c.col)) << c.pt.x << "," << c.pt.y;
            EXPECT_EQ(row, c.row);
            EXPECT_EQ(col, c.col);
            EXPECT_EQ(s->HitTestOnRow(c.pt), c.row);
            EXPECT_EQ(s->HitTestOnColumn(c.pt), c.col);
            EXPECT_TRUE(s->IsPointInBorder(c.pt));
        }
    }
}

TEST_F(TDbSheetTest, MergedCellsShareTheirBlock)
{
    auto s = MakeSheet();
    ASSERT_EQ(s->SetCellText(0, 0, L"名称"), Acad::eOk);
    ASSERT_EQ(s->SetCellText(1, 0, L"gone"), Acad::eOk);
    // The lower corner is given first; the stored range is sorted to first row, first column, last
    // row, last column.
    ASSERT_EQ(s->MergeCells(1, 0, 0, 0), Acad::eOk) << "corners in either order";
    // Each cell of a block carries the range, not just the first one, so any of them can lead to
    // the whole block.
    const TGridCell* lower = s->GetCell(1, 0);
    ASSERT_TRUE(lower->IsRange());
    EXPECT_EQ(*lower->GetRange(), TGridRange(0, 0, 1, 0));
    EXPECT_EQ(lower->GetRange()->GetCoordMax(1), 1) << "1 is the row";
    EXPECT_EQ(lower->GetRange()->GetCoordMax(0), 0) << "0 is the column";
    EXPECT_STREQ(s->GetCellText(0, 0), L"名称");
    EXPECT_STREQ(s->GetCellText(1, 0), L"") << "only the first cell keeps its text";
    // A cell inside a block reports the block's corner and size: (100, 100) and not its own (100,
    // 80), and 10 + 10 high.
    EXPECT_TRUE(Near(s->GetCellPoint(1, 0), P(100, 100)));
    EXPECT_TRUE(Near(s->GetCellSize(1, 0, 1), P(30, 20)));
    EXPECT_FALSE(s->GetCell(2, 0)->IsRange());
    // A plain cell has no range object, so IsRange or a null check has to come before the range is
    // used.
    EXPECT_EQ(s->GetCell(2, 0)->GetRange(), nullptr);

    // The area asked for holds cell (1, 0), which is already part of the first block.
    EXPECT_EQ(s->MergeCells(1, 0, 2, 1), Acad::eInvalidInput) << "overlaps the block";
    // The table ends at row 2, so the second corner does not exist.
    EXPECT_EQ(s->MergeCells(2, 0, 3, 0), Acad::eInvalidIndex);
    EXPECT_FALSE(s->GetCell(2, 1)->IsRange()) << "a refused merge changes nothing";
}

TEST_F(TDbSheetTest, BorderCornersAndExtents)
{
    auto s = MakeSheet();
    // The caller supplies room for four points. They run clockwise from the upper left corner: 160
    // to the right, then 80 down.
    AcGePoint3d c[4];
    s->GetBorderPoints(c);
    EXPECT_TRUE(Near(c[0], P(100, 100)));
    EXPECT_TRUE(Near(c[1], P(260, 100)));
    EXPECT_TRUE(Near(c[2], P(260, 20)));
    EXPECT_TRUE(Near(c[3], P(100, 20)));
    LUGePoly2D border;
    s->GetBorder(border);
    // The closed flag stands for the last side, so the first corner is not repeated as a fifth
    // vertex.
    ASSERT_EQ(border.GetVertexCount(), 4);
    EXPECT_TRUE(border.IsClosed());
    EXPECT_FALSE(border.HasArcSegment());
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Near(border.GetVertex(i), c[i]));
    AcDbExtents e;
    ASSERT_EQ(s->getGeomExtents(e), Acad::eOk);
    EXPECT_TRUE(Near(e.minPoint(), P(100, 20)));
    EXPECT_TRUE(Near(e.maxPoint(), P(260, 100)));
    // A sheet that was never given rows and columns has no box.
    TDbSheet empty;
    EXPECT_EQ(empty.getGeomExtents(e), Acad::eInvalidExtents);
}

TEST_F(TDbSheetTest, ExplodesIntoGridLinesAndCellTexts)
{
    auto s = MakeSheet();
    s->SetCellText(0, 0, L"A");
    s->SetCellText(2, 1, L"B");
    // The text of cell (0, 0) stays, as it is the first cell of the block, and must now be centred
    // over both columns.
    s->MergeCells(0, 0, 0, 1);
    AcDbVoidPtrArray pieces;
    ASSERT_EQ(s->explode(pieces), Acad::eOk);
    int lines = 0, texts = 0;
    for (void* p : pieces)
    {
        AcDbEntity* e = static_cast<AcDbEntity*>(p);
        if (AcDbLine::cast(e))
            ++lines;
        if (AcDbText* t = AcDbText::cast(e))
        {
            ++texts;
            if (t->textString() == L"A")
            {
                // Row 0 spans x from 100 to 260 and y from 100 to 80, so its middle is (180, 90).
                EXPECT_TRUE(Near(t->alignmentPoint(), P(180, 90))) << "middle of the merged row";
            }
        }
        // The caller owns the pieces. Each is deleted as soon as it has been counted, and nothing
        // uses it afterwards.
        delete e;
    }
    // 4 border lines; inner: row lines 2 x 2 and column lines 2 (row 0 merged)
    EXPECT_EQ(lines, 4 + 4 + 2);
    // Cells without text add no text entity.
    EXPECT_EQ(texts, 2);
}

TEST_F(TDbSheetTest, RoundTripThroughTheDrawingFile)
{
    auto s = MakeSheet(0.5);
    TGridStyle style;
    style.SetOverrideAll(1);
    style.SetTextHeight(3.0);
    style.SetTextStyleId(db->textstyle());
    style.SetHorzMode(1);
    style.SetVertMode(2);
    style.SetLineSpace(0.2);
    style.SetTextWrap(0);
    s->SetGridStyle(style);
    s->SetCellText(0, 1, L"规格");
    s->SetCellText(2, 0, L"");
    s->SetCellText(2, 1, L"DN100");
    s->MergeCells(1, 0, 2, 0);
    // The drawing takes ownership, so the smart pointer has to let go or the sheet would be
    // deleted twice.
    Add(s.release());

    AcDbDatabase* back = SaveAndReload("sheet.dwg");
    TDbSheet* r = OpenFirst<TDbSheet>(back);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetRowCount(), 3);
    EXPECT_EQ(r->GetColumnCount(), 2);
    EXPECT_DOUBLE_EQ(r->GetRowHeight(2, 1), 20.0);
    EXPECT_DOUBLE_EQ(r->GetColumnWidth(1, 1), 50.0);
    EXPECT_DOUBLE_EQ(r->GetPScale(), 2.0);
    EXPECT_NEAR(r->GetRotation(0), 0.5, 1e-12);
    EXPECT_TRUE(Near(r->GetLocation(), P(100, 100)));
    EXPECT_STREQ(r->GetCellText(0, 1), L"规格");
    EXPECT_STREQ(r->GetCellText(2, 1), L"DN100");
    ASSERT_TRUE(r->GetCell(2, 0)->IsRange());
    // Asked through the last cell of the block, which shows that the range was restored for more
    // than its first cell.
    EXPECT_EQ(*r->GetCell(2, 0)->GetRange(), TGridRange(1, 0, 2, 0));
    EXPECT_FALSE(r->GetCell(0, 0)->IsRange());
    EXPECT_EQ(r->GetGridStyle().GetOverrideAll(), 1);
    EXPECT_DOUBLE_EQ(r->GetGridStyle().GetTextHeight(), 3.0);
    EXPECT_EQ(r->GetGridStyle().GetTextStyleId(), back->textstyle());
    EXPECT_EQ(r->GetGridStyle().GetVertMode(), 2);
    EXPECT_DOUBLE_EQ(r->GetGridStyle().GetLineSpace(), 0.2);
    r->close();
}

// The descriptor is a plain string, so this test needs no drawing and no fixture.
TEST(TCellBlockInsertTest, DescriptorRoundTripsWithEscapes)
{
    TCellBlockInsert d;
    d.SetBlockName(L"$KuvSys$00000125");
    d.SetMode(27);
    // The value holds every separator of the format and ends in a backslash, so a missing escape
    // would split it on the way back.
    d.AddAttrib(L"$TEXT$", L"闸阀|DN50;a=b,c\\");
    wchar_t buf[256];
    ASSERT_TRUE(d.OutputDesc(buf, 256));
    // The fields are name, mode, three scales and then tag=value, parted by bars. In the value
    // each bar, semicolon, equals sign, comma and backslash gets a backslash in front; the source
    // doubles each of these once more. The scales were not set and come out as 1.
    EXPECT_STREQ(buf, L"$KuvSys$00000125|27|1,1,1|$TEXT$=闸阀\\|DN50\\;a\\=b\\,c\\\\");

    TCellBlockInsert r;
    ASSERT_TRUE(r.ParserDesc(buf));
    EXPECT_STREQ(r.GetBlockName(), L"$KuvSys$00000125");
    EXPECT_EQ(r.GetMode(), 27);
    EXPECT_EQ(r.m_dScale[2], 1.0);
    ASSERT_EQ(r.GetAttribCount(), 1);
    EXPECT_EQ(r.m_attribs[0].tag, L"$TEXT$");
    EXPECT_EQ(r.m_attribs[0].value, L"闸阀|DN50;a=b,c\\");

    TCellBlockInsert none;
    none.SetBlockName(L"B");
    ASSERT_TRUE(none.OutputDesc(buf, 256));
    // The same object is parsed into again on purpose: its earlier attribute must be gone and not
    // kept beside the new data.
    ASSERT_TRUE(r.ParserDesc(buf));
    EXPECT_EQ(r.GetAttribCount(), 0);
}

TEST(TCellBlockInsertTest, PlainTextsAndOverflowsAreRefused)
{
    TCellBlockInsert d;
    d.SetBlockName(L"KEEP");
    // The bad strings are, in turn: empty, without separators, with a mode and scale that are no
    // numbers, with a bad mode, with two scales in place of three, with a scale that is no number,
    // and with an attribute lacking its equals sign.
    for (const wchar_t* bad :
         {L"", L"普通文字", L"a|b|c", L"a|x|1,1,1|", L"a|1|1,1|", L"a|1|1,1,q|", L"a|1|1,1,1|t"})
    {
        EXPECT_FALSE(d.ParserDesc(bad)) << bad;
        EXPECT_STREQ(d.GetBlockName(), L"") << "cleared";
    }
    EXPECT_FALSE(d.ParserDesc(nullptr));

    // 300 characters cannot fit into the 256 of the buffer.
    d.SetBlockName(std::wstring(300, L'x').c_str());
    // The old content makes sure that the empty result below was written by the call. A cut-off
    // descriptor must not be left behind.
    wchar_t buf[256] = L"old";
    EXPECT_FALSE(d.OutputDesc(buf, 256));
    EXPECT_STREQ(buf, L"");
}

TEST_F(TDbSheetTest, DataWithMissingCellsReadsWithoutHarm)
{
    auto s = MakeSheet();
    s->SetCellText(0, 0, L"first");
    s->MergeCells(2, 0, 2, 1);
    DxfGroupList groups;
    dxfOutFields(s.get(), groups, DxfForm::List);
    // drop the texts of the last three cells, keep the merged block
    int texts = 0;
    DxfGroupList damaged;
    // The counter moves on for groups of code 1 alone, because the && skips its right side for the
    // others. The first three texts pass, later ones are dropped, and every other group is kept.
    for (const DxfGroup& g : groups)
        if (!(g.code == 1 && ++texts > 3))
            damaged.push_back(g);

    TDbSheet r;
    // Too few cells are no reading error; the row count still comes from the data.
    ASSERT_EQ(dxfInFields(&r, damaged, DxfForm::List, true), Acad::eOk);
    EXPECT_EQ(r.GetRowCount(), 3);
    EXPECT_STREQ(r.GetCellText(0, 0), L"first");
    EXPECT_STREQ(r.GetCellText(1, 1), L"") << "a missing cell reads as empty";
    ASSERT_NE(r.GetCell(2, 1), nullptr) << "the merged block filled the table up";
    EXPECT_TRUE(r.GetCell(2, 1)->IsRange());
    // Writing and exploding the repaired sheet again has to run through all of its cells, those
    // that were filled in included.
    DxfGroupList again;
    dxfOutFields(&r, again, DxfForm::List);
    AcDbVoidPtrArray pieces;
    EXPECT_EQ(r.explode(pieces), Acad::eOk);
    for (void* p : pieces)
        delete static_cast<AcDbEntity*>(p);

    // without the block the table stays short: cells past the data are absent
    DxfGroupList shortList;
    // Leaves out the codes 94 to 97, both ends included, and with them the merged block.
    for (const DxfGroup& g : damaged)
        if (g.code < 94 || g.code > 97)
            shortList.push_back(g);
    TDbSheet q;
    ASSERT_EQ(dxfInFields(&q, shortList, DxfForm::List, true), Acad::eOk);
    // The cell is null while its text reads as empty, so users of GetCell have to check the
    // pointer.
    EXPECT_EQ(q.GetCell(2, 1), nullptr);
    EXPECT_STREQ(q.GetCellText(2, 1), L"");
    int row = 0, col = 0;
    // The point lies within row 2 and column 1 by the sizes (x 160 to 260, y 60 to 20), but that
    // cell is absent, so there is nothing to return.
    EXPECT_EQ(q.HitTestOnCell(P(250, 25), row, col), nullptr);
    DxfGroupList out;
    // Writing and exploding visit the same grid and must pass over the absent cells.
    dxfOutFields(&q, out, DxfForm::List);
    AcDbVoidPtrArray qPieces;
    EXPECT_EQ(q.explode(qPieces), Acad::eOk);
    for (void* p : qPieces)
        delete static_cast<AcDbEntity*>(p);
}
