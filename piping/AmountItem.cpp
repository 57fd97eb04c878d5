/*
 * Orders the rows of a material table and draws them as a new sheet in the current space.
 * SortByItem compares kinds first and then picks the text or number comparison that suits the
 * kind. DrawAmountTable does no sorting of its own: it lists the rows from top to bottom in the
 * order it is given, so a caller that wants them ordered sorts beforehand. LegendCell and
 * QuantityCell turn a row's fields into the text of their cells.
 */
#include "piping/AmountItem.h"

#include "platform/kernel/kentities.h"
#include "platform/kernel/zorexport.h"
#include "text/TextNumber.h"
#include "toolkit/DbHelpers.h"

#include <algorithm>
#include <cwchar>

SAmountItem::SAmountItem(int kind, const wchar_t* legend, const wchar_t* name, const wchar_t* model,
                         const wchar_t* unit, double quantity, const wchar_t* remarks)
    : m_csLegend(legend), m_csName(name), m_csModel(model), m_csUnit(unit), m_csRemarks(remarks),
      m_dQuantity(quantity), m_nKind(kind)
{
}

SAmountItem& SAmountItem::operator=(const SAmountItem& other)
{
    // m_csLegendText is the one field left out here; copy construction does take it along, so the
    // two kinds of copy differ.
    m_csLegend = other.m_csLegend;
    m_csName = other.m_csName;
    m_csModel = other.m_csModel;
    m_csUnit = other.m_csUnit;
    m_csRemarks = other.m_csRemarks;
    m_dQuantity = other.m_dQuantity;
    m_nKind = other.m_nKind;
    return *this;
}

int CompareInt(const int* a, const int* b)
{
    // Compared rather than subtracted, because the difference of two large values of opposite sign
    // would overflow.
    return *a < *b ? -1 : (*a > *b ? 1 : 0);
}

namespace
{
int Ordinal(const CString& a, const CString& b)
{
    int c = std::wcscmp(a.GetString(), b.GetString());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The diameter a model ends in; false when it ends in no digit.
bool TrailingNumber(const CString& model, int& number)
{
    TWCString prefix;
    int width = 0;
    number = 0;
    if (!StringAnalysis(model, prefix, &number, &width))
        return false;
    return width != 0;
}

int CompareLengthRows(const SAmountItem& a, const SAmountItem& b)
{
    if (int c = Ordinal(a.m_csName, b.m_csName))
        return c;
    TWCString matA, matB, dnA, dnB;
    ZorExport::GetStringAtIndex(a.m_csModel, 1, matA, matA.Capacity());
    ZorExport::GetStringAtIndex(b.m_csModel, 1, matB, matB.Capacity());
    ZorExport::GetStringAtIndex(a.m_csModel, 2, dnA, dnA.Capacity());
    ZorExport::GetStringAtIndex(b.m_csModel, 2, dnB, dnB.Capacity());
    // The material decides only when both models have a part at index 2; otherwise the rows go
    // straight on to the trailing number.
    if (!dnA.IsEmpty() && !dnB.IsEmpty())
        if (int c = std::wcscmp(matA, matB))
            return c < 0 ? -1 : 1;
    int na = 0, nb = 0;
    const bool hasA = TrailingNumber(a.m_csModel, na);
    const bool hasB = TrailingNumber(b.m_csModel, nb);
    // A model without a trailing number sorts before one that has it.
    if (hasA != hasB)
        return hasA ? 1 : -1;
    // Compared by value, so 80 comes before 100, which text order would reverse. Two models
    // without a number count as equal.
    return hasA ? CompareInt(&na, &nb) : 0;
}
} // namespace

int SAmountItem::SortByItem(const SAmountItem* a, const SAmountItem* b)
{
    if (int c = CompareInt(&a->m_nKind, &b->m_nKind))
        return c;
    // The kinds are equal from here on, so looking at a's kind is enough.
    switch (a->m_nKind)
    {
    case kAmountLength:
        return CompareLengthRows(*a, *b);
    case kAmountPiece:
    case kAmountLamp:
    case kAmountMachine:
        if (int c = Ordinal(a->m_csName, b->m_csName))
            return c;
        return Ordinal(a->m_csModel, b->m_csModel);
    // Bare pieces and kinds not listed above go by model alone; their names play no part.
    default:
        return Ordinal(a->m_csModel, b->m_csModel);
    }
}

// ---------------------------------------------------------------- drawing

namespace
{
const wchar_t* const kHeader[7] = {L"序号", L"图例", L"名称", L"规格", L"单位", L"数量", L"备注"};
const double kColumnWidths[7] = {12.0, 14.0, 43.0, 43.0, 12.0, 15.0, 41.0};
constexpr int kMaxDecimals = 15;

CString LegendCell(const SAmountItem& row)
{
    if (row.m_csLegend.IsEmpty() || row.m_csLegend == L"*")
        return CString();
    TCellBlockInsert desc;
    desc.SetBlockName(row.m_csLegend);
    desc.SetMode(27);
    if (!row.m_csLegendText.IsEmpty())
        desc.AddAttrib(L"$TEXT$", row.m_csLegendText);
    wchar_t buf[256];
    // A descriptor too long for the cell's buffer leaves the cell empty.
    if (!desc.OutputDesc(buf, 256))
        return CString();
    return CString(buf);
}

CString QuantityCell(const SAmountItem& row, int decimals)
{
    // The precision travels as an argument: the decimals come from cell
    // text of other tables and never become part of a format.
    const int precision = decimals >= 0 && row.m_csUnit == L"米" ? std::min(decimals, kMaxDecimals) : 0;
    // The largest double takes 309 digits, and a sign, the point and 15 decimals bring that to 326
    // characters, so the buffer holds any quantity.
    wchar_t buf[400];
    std::swprintf(buf, sizeof buf / sizeof buf[0], L"%.*f", precision, row.m_dQuantity);
    return CString(buf);
}
} // namespace

void DrawAmountTable(const TDPtrList<SAmountItem>& rows, int headerAtBottom, double textHeight,
                     double rowHeight, AcDbObjectId textStyle, int decimals)
{
    TADSGePoint3d picked;
    if (ZorExport::GetPickPoint(
            nullptr, headerAtBottom ? L"点取新表格左下角位置\n" : L"点取新表格左上角位置\n", picked) != 5100)
        return;
    const int n = rows.Length();
    auto* sheet = new TDbSheet;
    TGridStyle style;
    style.SetOverrideAll(1);
    style.SetTextHeight(textHeight);
    style.SetTextStyleId(textStyle);
    style.SetHorzMode(1);
    style.SetVertMode(2);
    style.SetLineSpace(0.2);
    style.SetTextWrap(0);
    sheet->SetGridStyle(style);
    sheet->SetRowHeight(rowHeight, 1);
    sheet->InitSheet(n + 1, 7, rowHeight, 50.0);
    for (int c = 0; c < 7; ++c)
    {
        TSheetColumn column;
        column.SetWidth(kColumnWidths[c]);
        sheet->SetColumnAt(c, column);
    }
    // With three rows and the header at the bottom, the header is table row 3, and the items in
    // rows 0, 1 and 2 are numbered 3, 2 and 1.
    const int headerRow = headerAtBottom ? n : 0;
    for (int c = 0; c < 7; ++c)
        sheet->SetCellText(headerRow, c, kHeader[c]);
    sheet->SetLocation(UcsToWcs(picked, 0));
    const AcGePoint3d extents = sheet->GetExtents(0, 1);
    for (int i = 0; i < n; ++i)
    {
        const SAmountItem& row = *rows[i];
        const int tableRow = headerAtBottom ? i : i + 1;
        CString number;
        number.Format(L"%d", headerAtBottom ? n - i : i + 1);
        const CString cells[7] = {number,         LegendCell(row), row.m_csName,
                                  row.m_csModel,  row.m_csUnit,    QuantityCell(row, decimals),
                                  row.m_csRemarks};
        for (int c = 0; c < 7; ++c)
            sheet->SetCellText(tableRow, c, cells[c]);
    }
    if (headerAtBottom)
    {
        // The sheet is placed by its upper corner but the user picked the lower one, so it moves
        // up by its height: an extent of 77 at scale 100 is 7700. The shift is made before the
        // conversion to world coordinates and so follows the user's own y axis.
        TADSGePoint3d top = picked;
        top.y += extents.y * DocGetPScale();
        sheet->SetLocation(UcsToWcs(top, 0));
    }
    // A null id means the drawing did not take the sheet, so it still belongs to this function and
    // is deleted here.
    if (sheet->AddToCSpace(1).isNull())
        delete sheet;
}
