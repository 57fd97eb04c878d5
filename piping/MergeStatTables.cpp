/*
 * Merges two or more picked statistics tables into one new table. Each sheet is read row by row
 * into a shared list, where a row either adds its quantity to a matching item or becomes a new
 * item; the list is then sorted and drawn. The first sheet read sets the text style, the heights
 * and the place of the header, while the decimals come from the first length row with a decimal
 * point in whichever sheet has one. A sheet that ReadTable rejects ends the command before
 * anything is drawn.
 */
#include "piping/AmountItem.h"
#include "piping/StatTables.h"

#include "platform/host/dbobject.h"
#include "platform/host/extents.h"
#include "platform/host/symtab.h"
#include "platform/kernel/entset.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/zorexport.h"
#include "platform/mfc/msgbox.h"

#include <cwchar>

namespace
{
const wchar_t* const kNotStatTable = L"不是璇枢统计表";
const wchar_t* const kHeader[7] = {L"序号", L"图例", L"名称", L"规格", L"单位", L"数量", L"备注"};

// Reduces a block definition to its number of entities and their common box, which IsSameBlk
// compares. A name without a definition gives the count 0 and leaves the box as it was passed.
void BlockShape(const CString& name, int& count, AcDbExtents& box)
{
    count = 0;
    AcDbObjectId id = ZorExport::GetBlockIdFromString(name);
    if (id.isNull())
        return;
    AcDbBlockTableRecord* rec = nullptr;
    if (acdbOpenObject(rec, id, AcDb::kForRead) != Acad::eOk || !rec)
        return;
    AcDbBlockTableRecordIterator* it = nullptr;
    if (rec->newIterator(it, true, true) == Acad::eOk && it)
    {
        for (; !it->done(); it->step(true, true))
        {
            AcDbEntity* ent = nullptr;
            if (it->getEntity(ent, AcDb::kForRead) != Acad::eOk)
                continue;
            // Counted before the extents are asked for: an entity without extents still counts but
            // does not widen the box. One that cannot be opened does neither.
            ++count;
            AcDbExtents ext;
            if (ent->getGeomExtents(ext) == Acad::eOk)
                box.addExt(ext);
            ent->close();
        }
        delete it;
    }
    rec->close();
}

int KindOf(const CString& unit, bool hasBlock)
{
    if (unit == L"米")
        return kAmountLength;
    // The unit alone does not settle the kind: the same unit gives kAmountPiece with a legend
    // block and kAmountPieceBare without one.
    if (unit == L"个")
        return hasBlock ? kAmountPiece : kAmountPieceBare;
    if (hasBlock && unit == L"盏")
        return kAmountLamp;
    if (hasBlock && unit == L"台")
        return kAmountMachine;
    // Any other unit lands here, and so do "盏" and "台" in a row without a block.
    return kAmountLength;
}

// A user-library block ("_U" and "(") and its name before the "(".
bool UserBase(const CString& block, CString& base)
{
    if (block.Find(L"_U") < 0 || block.Find(L'(') < 0)
        return false;
    // "X_U(1)" gives the base "X_U"; the cut is at the first bracket.
    base = block.Left(block.Find(L'('));
    return true;
}

bool SameItem(const SAmountItem& a, const SAmountItem& b)
{
    // Unit, quantity and remark are not compared. When rows merge, the unit and remark of the row
    // read first remain.
    return a.m_csName == b.m_csName && a.m_csLegend == b.m_csLegend && a.m_csLegendText == b.m_csLegendText &&
           a.m_csModel == b.m_csModel;
}

SAmountItem* FindMerged(TDPtrList<SAmountItem>& merged, const SAmountItem& row)
{
    CString base, other;
    const bool user = UserBase(row.m_csLegend, base);
    for (int i = 0; i < merged.Length(); ++i)
    {
        SAmountItem* m = merged[i];
        if (SameItem(*m, row))
            return m;
        // Lets numbered copies of a user block merge: "X_U(1)" and "X_U(2)" share the base "X_U"
        // and match if their shapes agree. IsSameBlk walks through both definitions, so the cheap
        // name comparison stands before it.
        if (user && UserBase(m->m_csLegend, other) && other.CompareNoCase(base) == 0 &&
            IsSameBlk(m->m_csLegend, row.m_csLegend))
            return m;
    }
    return nullptr;
}

enum class EHeader
{
    Unknown,
    Top,
    Bottom,
};

// Reads the rows of one table into the merged rows. False (after the
// message) when the table is no statistics table.
bool ReadTable(const TDbSheet& sheet, bool first, EHeader& header, int& decimals,
               TDPtrList<SAmountItem>& merged)
{
    // The row loop reads seven cells and compares them with the seven header texts, so the column
    // count has to be settled first.
    if (sheet.GetColumnCount() != 7)
    {
        AfxMessageBox(kNotStatTable);
        return false;
    }
    const int rows = sheet.GetRowCount();
    for (int r = 0; r < rows; ++r)
    {
        CString cell[7];
        for (int c = 0; c < 7; ++c)
            cell[c] = sheet.GetCellText(r, c);
        TCellBlockInsert desc;
        desc.ParserDesc(cell[1]);
        const CString block = desc.GetBlockName();
        const CString legendText = !block.IsEmpty() && desc.GetAttribCount() > 0
                                       ? CString(desc.m_attribs[0].value.c_str())
                                       : CString();
        const CString& unit = cell[4];
        // -1 means that no decimals were found yet, so the first hit holds for all later rows and
        // tables. "12.50" has length 5 and its point at 2, which gives 5 - 2 - 1 = 2.
        if (decimals < 0 && unit == L"米" && cell[5].Find(L'.') >= 0)
            decimals = cell[5].GetLength() - cell[5].Find(L'.') - 1;
        // All seven texts must match exactly; a row that differs in one cell is read as data.
        bool isHeader = true;
        for (int c = 0; c < 7 && isHeader; ++c)
            isHeader = cell[c] == kHeader[c];
        if (isHeader)
        {
            // In the first table the header must be the first or the last row, and its place is
            // carried over to the result. In later tables header rows are skipped wherever they
            // stand.
            if (first)
            {
                if (r != 0 && r != rows - 1)
                {
                    AfxMessageBox(kNotStatTable);
                    return false;
                }
                header = r == 0 ? EHeader::Top : EHeader::Bottom;
            }
            continue;
        }
        // wcstod reads the leading number of the cell, so a cell that does not start with one
        // counts as 0.
        auto* row = new SAmountItem(KindOf(unit, !block.IsEmpty()), block, cell[2], cell[3], unit,
                                    std::wcstod(cell[5].GetString(), nullptr), cell[6]);
        row->m_csLegendText = legendText;
        if (SAmountItem* m = FindMerged(merged, *row))
        {
            // Only the quantity is carried over, so the row is deleted here; a row without a match
            // goes into the list instead.
            m->m_dQuantity += row->m_dQuantity;
            delete row;
        }
        else
            merged.Append(row);
    }
    return true;
}
} // namespace

int IsSameBlk(CString first, CString second)
{
    int countA = 0, countB = 0;
    AcDbExtents boxA, boxB;
    BlockShape(first, countA, boxA);
    BlockShape(second, countB, boxB);
    // The entities themselves are not compared: equal counts and equal box corners, within the
    // point tolerance, are enough.
    return countA == countB && boxA.minPoint() == boxB.minPoint() && boxA.maxPoint() == boxB.maxPoint() ? 1
                                                                                                        : 0;
}

void CmdMergeStatTables()
{
    TPickEntSet set;
    TRBList filter(0, L"ZOR_SHEET");
    if (SelectEntities(L"\n请选择要合并的璇枢统计表格:<退出>", set, filter) != 5100 || set.Length() < 2)
        return;
    double textHeight = 5.0, rowHeight = 7.0;
    AcDbObjectId textStyle;
    int decimals = -1;
    EHeader header = EHeader::Unknown;
    TDPtrList<SAmountItem> merged(true);
    bool first = true;
    for (int i = 0; i < set.Length(); ++i)
    {
        TAcDbObjectPtr<AcDbObject> obj(set.GetId(i), AcDb::kForRead);
        const TDbSheet* sheet = TDbSheet::cast(obj.get());
        if (!sheet)
            continue;
        if (first)
        {
            textHeight = sheet->GetGridStyle().GetTextHeight();
            textStyle = sheet->GetGridStyle().GetTextStyleId();
            rowHeight = sheet->GetRowHeight(1);
        }
        if (!ReadTable(*sheet, first, header, decimals, merged))
            return;
        // Cleared only after a sheet was read, so a picked object that is no sheet does not use up
        // the role of the first table.
        first = false;
    }
    merged.QuickSort(&SAmountItem::SortByItem);
    // A first table without a header row leaves the header on top, where a
    // table is read from.
    DrawAmountTable(merged, header == EHeader::Bottom ? 1 : 0, textHeight, rowHeight, textStyle, decimals);
}
