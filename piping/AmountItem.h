// Material statistics rows: one line of a statistics table (legend block,
// name, model, unit, quantity, remarks) with the sort order the
// tables list them in, and the drawing of such rows as a new table.
#pragma once

#include "platform/host/objectid.h"
#include "platform/kernel/ktypes.h"
#include "platform/mfc/cstring.h"

// Row kinds the module assigns from the unit and the legend block; sibling
// modules may store others.
enum EAmountKind
{
    kAmountLength = 0,    // "米", and units matching nothing below
    kAmountPiece = 1,     // "个" with a legend block
    kAmountLamp = 2,      // "盏" with a legend block
    kAmountMachine = 3,   // "台" with a legend block
    kAmountPieceBare = 5, // "个" without a legend block
};

class SAmountItem
{
public:
    // Every text empty, quantity 0.0 and kind 0.
    SAmountItem() = default;
    // The legend text stays empty.
    SAmountItem(int kind, const wchar_t* legend, const wchar_t* name, const wchar_t* model,
                const wchar_t* unit, double quantity, const wchar_t* remarks);
    SAmountItem(const SAmountItem& other) = default;
    // The target keeps its own legend text: the text belongs to the legend
    // block as it was drawn in that table.
    SAmountItem& operator=(const SAmountItem& other);
    virtual ~SAmountItem() = default;

    // Negative when a sorts before b, 0 when they sort equal. Kind first;
    // rows in metres by name, material and then the diameter's value;
    // counted rows by name and model in text order.
    static int SortByItem(const SAmountItem* a, const SAmountItem* b);

    CString m_csLegend; // block name; "" or "*" for none
    CString m_csName;
    CString m_csModel;
    CString m_csUnit;
    CString m_csRemarks;
    CString m_csLegendText; // the value of the legend block's "$TEXT$"
    double m_dQuantity = 0.0;
    int m_nKind = kAmountLength;
};

// -1, 0 or 1 as *a is below, equal to or above *b.
int CompareInt(const int* a, const int* b);

// Draws the rows as a new seven-column table at a point the user picks: the
// upper-left corner with the header on top (headerAtBottom 0), else the
// lower-left corner with the header at the bottom and the rows numbered
// upwards from it. Lengths in "米" get `decimals` decimals (at most 15);
// negative decimals show whole numbers. A cancelled pick draws nothing.
void DrawAmountTable(const TDPtrList<SAmountItem>& rows, int headerAtBottom, double textHeight,
                     double rowHeight, AcDbObjectId textStyle, int decimals);
