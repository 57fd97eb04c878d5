// A session with the statistics commands registered, tables made from rows
// in code, and the pipe table and layer file of the water products.
#pragma once

#include "piping/AmountItem.h"
#include "piping/StatTables.h"
#include "platform/host/commands.h"
#include "platform/host/dictionary.h"
#include "platform/host/entname.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/kentities.h"
#include "platform/mfc/msgbox.h"
#include "platform/win/codepage.h"
#include "tests/platform/kernel/KSessionFixture.h"
#include "tests/support/DbfTables.h"
#include "tests/toolkit/EntityBuilders.h"

#include <fstream>
#include <string>
#include <vector>

// Rows written as literals become amount items, then a table in model space, and the table's cells
// come back as joined strings for comparison. drawTable goes through DrawAmountTable and answers
// its point prompt from queued input, while rawTable writes cell texts straight into a sheet. Both
// leave the new sheet last in model space, and lastSheet depends on that order. The other helpers
// prepare what the commands read besides the tables: the record of counted objects, the pipe table
// and the layer file.
struct SRowSpec
{
    int kind;
    const wchar_t* legend;
    const wchar_t* name;
    const wchar_t* spec;
    const wchar_t* unit;
    double quantity;
    // This field and the next have defaults, so a literal may stop at the quantity, as {0, L"",
    // L"电线", L"BV-2.5", L"米", 12.5} does.
    const wchar_t* remarks = L"";
    const wchar_t* legendText = L"";
};

class StatTablesTest : public KSessionTest
{
protected:
    void SetUp() override
    {
        KSessionTest::SetUp();
        zmfc::clearMessageBoxes();
        // The flags differ on purpose: this command may take up objects selected beforehand, while
        // "tjcx" may also leave a selection behind.
        acedRegCmds->addCommand(L"ZSTATTEST", L"hbtj", L"hbtj", ACRX_CMD_USEPICKSET, CmdMergeStatTables);
        acedRegCmds->addCommand(L"ZSTATTEST", L"tjcx", L"tjcx", ACRX_CMD_REDRAW, CmdQueryStatRow);
    }
    void TearDown() override
    {
        // The commands go before the base class ends the session, the reverse of SetUp.
        acedRegCmds->removeGroup(L"ZSTATTEST");
        KSessionTest::TearDown();
    }

public:
    static void Fill(TDPtrList<SAmountItem>& list, const std::vector<SRowSpec>& rows)
    {
        for (const SRowSpec& r : rows)
        {
            auto* item = new SAmountItem(r.kind, r.legend, r.name, r.spec, r.unit, r.quantity, r.remarks);
            // The constructor takes no legend text, so it is set before the item goes into the
            // list.
            item->m_csLegendText = r.legendText;
            list.Append(item);
        }
    }

protected:
    // A table drawn from the rows with its corner at the point: the newest
    // table of model space.
    AcDbObjectId drawTable(const std::vector<SRowSpec>& rows, int headerAtBottom, const std::wstring& at,
                           int decimals = -1, double textHeight = 3.5, double rowHeight = 7.0)
    {
        TDPtrList<SAmountItem> list;
        Fill(list, rows);
        // The point must be queued first, because DrawAmountTable asks for it during the call.
        input().text(at);
        DrawAmountTable(list, headerAtBottom, textHeight, rowHeight, AcDbObjectId(), decimals);
        // The new table is found by its place in model space. If nothing was drawn, this gives an
        // earlier table, or a null id when there is none.
        return lastSheet();
    }
    // A table of the cells as given (rows of seven texts, or as many as
    // given), upper-left corner at the point.
    AcDbObjectId rawTable(const std::vector<std::vector<std::wstring>>& cells, AcGePoint3d at, int cols = 7)
    {
        auto* sheet = new TDbSheet;
        sheet->SetRowHeight(7.0);
        sheet->InitSheet(static_cast<int>(cells.size()), cols, 7.0, 20.0);
        // A row shorter than cols leaves its remaining cells untouched, and texts beyond cols are
        // dropped.
        for (int r = 0; r < static_cast<int>(cells.size()); ++r)
            for (int c = 0; c < static_cast<int>(cells[r].size()) && c < cols; ++c)
                sheet->SetCellText(r, c, cells[r][c].c_str());
        sheet->SetLocation(at);
        return AppendToModel(sheet);
    }
    std::vector<AcDbObjectId> sheets() const
    {
        std::vector<AcDbObjectId> out;
        for (AcDbObjectId id : EntitiesOf(db()->modelSpaceId()))
            if (TEntitySet(id).Is(L"ZOR_SHEET"))
                out.push_back(id);
        return out;
    }
    AcDbObjectId lastSheet() const
    {
        std::vector<AcDbObjectId> s = sheets();
        return s.empty() ? AcDbObjectId() : s.back();
    }
    // The texts of a table, row by row, cells joined with "|".
    static std::vector<std::wstring> Cells(AcDbObjectId id)
    {
        std::vector<std::wstring> out;
        TAcDbObjectPtr<AcDbObject> obj(id, AcDb::kForRead);
        // An id that isn't a sheet gives an empty list, so a test fails on the row count instead
        // of reading through null.
        const TDbSheet* sheet = TDbSheet::cast(obj.get());
        if (!sheet)
            return out;
        for (int r = 0; r < sheet->GetRowCount(); ++r)
        {
            std::wstring line;
            // The bar goes before each cell but the first: seven cells give six bars, and an empty
            // cell shows as two bars together or a bar at the end.
            for (int c = 0; c < sheet->GetColumnCount(); ++c)
                line += (c ? L"|" : L"") + std::wstring(sheet->GetCellText(r, c));
            out.push_back(line);
        }
        return out;
    }
    static std::wstring Legend(const wchar_t* block, const wchar_t* text = L"")
    {
        TCellBlockInsert d;
        d.SetBlockName(block);
        d.SetMode(27);
        // The attribute is written only for a non-empty text, so a plain block's legend carries no
        // $TEXT$ entry.
        if (*text)
            d.AddAttrib(L"$TEXT$", text);
        wchar_t buf[256];
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function must
        // return a string.
        EXPECT_TRUE(d.OutputDesc(buf, 256));
        return buf;
    }
    // The counted-objects record of a table.
    static void SetCounted(AcDbObjectId table, const std::vector<AcDbObjectId>& ids)
    {
        AcDbObject* obj = nullptr;
        ASSERT_EQ(acdbOpenObject(obj, table, AcDb::kForWrite), Acad::eOk);
        obj->createExtensionDictionary();
        AcDbObjectId dictId = obj->extensionDictionary();
        // The table is closed once the dictionary's id is known; the dictionary is then opened as
        // an object of its own.
        obj->close();
        AcDbDictionary* dict = nullptr;
        ASSERT_EQ(acdbOpenObject(dict, dictId, AcDb::kForWrite), Acad::eOk);
        auto* rec = new AcDbXrecord;
        AcDbObjectId recId;
        // setAt puts the record into the database and leaves it open, so it can still be filled
        // after the dictionary is closed and needs its own close at the end.
        ASSERT_EQ(dict->setAt(L"XdPickset", rec, recId), Acad::eOk);
        dict->close();
        resbuf* head = nullptr;
        // tail points at the link to fill next, so the first id needs no special case and the
        // order of ids is kept. With no ids, head stays null. Group code 330 marks a soft pointer
        // to an object.
        resbuf** tail = &head;
        for (AcDbObjectId id : ids)
        {
            *tail = acutNewRb(330);
            (*tail)->resval.rlname[0] = id.asOldId();
            (*tail)->resval.rlname[1] = 0;
            tail = &(*tail)->rbnext;
        }
        EXPECT_EQ(rec->setFromRbChain(head), Acad::eOk);
        // The chain still belongs to this function after the record is filled, so it is released
        // here.
        acutRelRb(head);
        rec->close();
    }
    std::vector<AcDbObjectId> pickFirst() const { return doc()->state().pickFirst; }

    void writeMaterials(const std::vector<std::wstring>& materials)
    {
        std::vector<DbfFixtureRow> rows;
        // The texts follow the column order GC, DN, DJ, D. Only the material varies, so each has
        // the single DN 100.
        for (const std::wstring& m : materials)
            rows.push_back({m, L"100", L"100.00", L"0.00"});
        ASSERT_TRUE(WriteDbfTable(
            L"C:\\Support\\pipe.dbf",
            DbfTableRows({{L"GC", 'C', 20}, {L"DN", 'N', 5}, {L"DJ", 'N', 8, 2}, {L"D", 'N', 8, 2}},
                         std::move(rows))));
    }
    void writeLayerDef(const std::vector<std::wstring>& lines)
    {
        // Binary mode keeps the line ends as written, and the texts are stored in GBK, not UTF-8.
        // Each call replaces the whole file.
        std::ofstream out(root + "/C/Support/layerdef.dat", std::ios::binary);
        for (const std::wstring& l : lines)
            out << WideToGbk(l) << "\n";
    }
};

// The same, for the water-supply product.
class WaterStatTablesTest : public StatTablesTest
{
protected:
    // Only the product number changes; the commands and helpers of the base class serve as they
    // are.
    void customise(zhost::SessionOptions& o) override { o.productId = 14; }
};
