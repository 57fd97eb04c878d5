// Picking in the kernel's tables: one row, one column, one cell, or a range
// of cells in one column, while a filled quadrilateral follows the cursor
// over what would be picked. The cell-range pick can show, in a tip beside
// the cursor, the label an incremented series would put in its last cell.
#pragma once

#include "platform/host/jig.h"
#include "platform/host/objectid.h"
#include "platform/kernel/ktypes.h"
#include "platform/kernel/tpoint.h"

class AcDbSolid;
class CTipWnd;
class TDbSheet;

class TSheetEdJig : public AcEdJig
{
public:
    enum TSheetOper
    {
        kSingleRow = 1,  // the row under the cursor, in whichever table lies there
        kCellRange = 2,  // cells from the first point to the cursor in a preset table, one column
        kSingleCell = 3, // the cell under the cursor, in whichever table lies there
        kSingleCol = 4,  // the column under the cursor, in whichever table lies there
    };

    TSheetEdJig(void);
    // The jig owns its highlight and its tip window: a copy would destroy
    // them twice.
    TSheetEdJig(const TSheetEdJig&) = delete;
    TSheetEdJig& operator=(const TSheetEdJig&) = delete;
    // Destroys the tip window, if any.
    ~TSheetEdJig() override;

    // The prompt is shown as written (callers start it with a line break).
    void SetPrompt(const wchar_t* prompt);
    // Keywords of the point input; empty for none.
    void SetKeyword(const wchar_t* keywords);
    void SetOperCode(TSheetOper code);
    // The fixed corner (world) and the table of a cell range.
    void SetPoint1(TADSGePoint3d point);
    void SetSheetId(AcDbObjectId id);
    // Nonzero: the cell-range pick shows the series tip.
    void SetNeedPlus(int needPlus);

    // Runs the drag: 5100 a point, 5000 Enter, -5002 Esc (or a failure while
    // dragging), -5005 a keyword, whose index from 0 goes to keywordIndex
    // when given.
    int DoIt(int* keywordIndex);
    int GetRetCode(int status, int* keywordIndex) const;

    // The table and the row (column) under the last point; row picks
    // (column picks) only. A null id when no table or no row was hit; the
    // output is written only with a hit.
    AcDbObjectId GetHitRow(int& row);
    AcDbObjectId GetHitColumn(int& column);
    // The cells from the first point to the last point, merged cells taken
    // whole: 1 when they lie in one column. 0 also when either point hits no
    // cell, and then the outputs are left alone.
    int GetHitCells(const TDbSheet* sheet, int& rowMin, int& colMin, int& rowMax, int& colMax) const;
    // The highlight: width along angle from the corner, height downwards.
    void UpdateRegion(TADSGePoint3d corner, double width, double height, double angle);

    DragStatus sampler() override;
    bool update() override;
    AcDbEntity* entity() const override;

private:
    void UpdateRow();
    void UpdateCell();
    void UpdateColumn();
    void UpdateRange();
    // The series tip for the range from rowMin to rowMax.
    void UpdateTip(const TDbSheet* sheet, int rowMin, int rowMax);
    void DestroyTip();

    TWCString m_sPrompt{256};
    TWCString m_sKeyword{256};
    TSheetOper m_nOperCode = static_cast<TSheetOper>(0);
    TADSGePoint3d m_ptFirst;
    int m_nLastRow = 0;
    int m_nLastCol = 0;
    AcDbSolid* m_pRegion = nullptr;
    AcDbObjectId m_idSheet;
    CTipWnd* m_pTip = nullptr;
    int m_bNeedPlus = 0;
    TADSGePoint3d m_ptCur;
};
