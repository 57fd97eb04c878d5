/*
 * Lets the user pick a row, column, cell or cell range of a sheet by dragging, with a solid
 * marking the part under the cursor. DoIt runs the drag: sampler stores the cursor in m_ptCur,
 * update reshapes the solid for the operation code, and entity hands that solid to the host for
 * display. The operation code must be set before DoIt, and for a range also the sheet and first
 * point. Afterwards GetHitRow and GetHitColumn work from the sheet id and cursor position the drag
 * left behind.
 */
#include "toolkit/TSheetEdJig.h"

#include "platform/host/entities.h"
#include "platform/host/status.h"
#include "platform/host/view.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/zorexport.h"
#include "platform/kernel/zorgelib.h"
#include "platform/mfc/afx.h"
#include "platform/win/sysinfo.h"
#include "text/LuSheet.h"
#include "toolkit/DbHelpers.h"
#include "toolkit/SeriesLabel.h"
#include "toolkit/controls/TipWnd.h"
#include "toolkit/GeomUtil.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// Held down: bit 0x100 of the sign-extended key state.
bool IsKeyHeld(int virtualKey)
{
    return (static_cast<int>(GetKeyState(virtualKey)) & 0x100) != 0;
}

// The sheet under a single row or column pick, and the index of the row or
// column the cursor is on; a null id when the jig picks something else or
// the cursor is on none. `index` is set only on a hit.
AcDbObjectId HitSheetPart(bool picksThis, AcDbObjectId sheet, const AcGePoint3d& cursor,
                          int (TDbSheet::*hitTest)(const AcGePoint3d&) const, int& index)
{
    // Both refusals give a null id: the wrong kind of pick, and a sheet id that is itself null.
    if (!picksThis || sheet.isNull())
        return picksThis ? sheet : AcDbObjectId();
    TAcDbObjectPtr<TDbSheet> pSheet(sheet, AcDb::kForRead);
    ASSERT(pSheet);
    if (!pSheet)
        return AcDbObjectId();
    const int hit = (pSheet.get()->*hitTest)(cursor);
    if (hit < 0)
        return AcDbObjectId();
    index = hit;
    return sheet;
}
} // namespace

// The jig owns this solid for its whole life and the destructor deletes it, so it must not be
// appended to a database, which would take it over.
TSheetEdJig::TSheetEdJig(void) : m_pRegion(new AcDbSolid()) {}

TSheetEdJig::~TSheetEdJig()
{
    DestroyTip();
    delete m_pRegion;
}

void TSheetEdJig::SetPrompt(const wchar_t* prompt)
{
    m_sPrompt = prompt ? prompt : L"";
}

void TSheetEdJig::SetKeyword(const wchar_t* keywords)
{
    m_sKeyword = keywords ? keywords : L"";
}

void TSheetEdJig::SetOperCode(TSheetOper code)
{
    m_nOperCode = code;
}

void TSheetEdJig::SetPoint1(TADSGePoint3d point)
{
    m_ptFirst = point;
}

void TSheetEdJig::SetSheetId(AcDbObjectId id)
{
    m_idSheet = id;
}

void TSheetEdJig::SetNeedPlus(int needPlus)
{
    m_bNeedPlus = needPlus;
}

int TSheetEdJig::DoIt(int* keywordIndex)
{
    // The prompt is text, not a format: a '%' in it must reach the command line.
    setDispPrompt(L"%s", m_sPrompt.c_str());
    // Keywords are set up only when the caller can receive the index. The same flag guards the
    // InitLocalMsg call after the drag, which is reached even after an exception because the catch
    // swallows it.
    const bool keywords = !m_sKeyword.IsEmpty() && keywordIndex;
    DragStatus status = kCancel;
    if (keywords)
        ZorExport::InitGetBegin(-1, m_sKeyword);
    try
    {
        status = drag();
    }
    catch (...)
    {
        // Whatever fails while dragging ends the pick as a cancel.
        status = kCancel;
    }
    if (keywords)
        ZorExport::InitLocalMsg(0);
    return GetRetCode(status, keywordIndex);
}

int TSheetEdJig::GetRetCode(int status, int* keywordIndex) const
{
    // kCancel and kNull are negative, so they must be tested before the "below 1" case, which
    // would turn them into RTNORM. Keyword statuses count from 1 and the index from 0: status 3
    // gives index 2.
    if (status == kCancel)
        return RTCAN;
    if (status == kNull)
        return RTNONE;
    if (status < 1)
        return RTNORM;
    if (keywordIndex)
        *keywordIndex = status - 1;
    return RTKWORD;
}

AcEdJig::DragStatus TSheetEdJig::sampler()
{
    // Accepting a null response lets Enter end the drag as kNull, which GetRetCode turns into
    // RTNONE.
    setUserInputControls(static_cast<UserInputControls>(kNullResponseAccepted | kAccept3dCoordinates));
    setKeywordList(m_sKeyword.IsEmpty() ? L"" : m_sKeyword.c_str());
    AcGePoint3d point;
    DragStatus status = acquirePoint(point);
    if (status != kNormal)
        return status;
    // Small moves are measured from the last accepted point, which stays put on kNoChange, so a
    // slow drift still adds up until it passes the snap distance.
    if (TADSGePoint3d(point).DistanceTo2d(m_ptCur) <= ZorGeLib::_distSnap)
        return kNoChange;
    m_ptCur = point;
    return kNormal;
}

// Returns true for every known operation code, even when the cursor hits nothing; the solid then
// keeps its previous corners.
bool TSheetEdJig::update()
{
    switch (m_nOperCode)
    {
    case kSingleRow:
        UpdateRow();
        return true;
    case kCellRange:
        UpdateRange();
        return true;
    case kSingleCell:
        UpdateCell();
        return true;
    case kSingleCol:
        UpdateColumn();
        return true;
    }
    return false;
}

AcDbEntity* TSheetEdJig::entity() const
{
    return m_pRegion;
}

void TSheetEdJig::UpdateRow()
{
    // The sheet id follows the cursor and becomes null off the sheets, so GetHitRow then reports
    // no sheet even though the solid still has the shape of the last row hit.
    m_idSheet = GetHitSheet(m_ptCur);
    // A cursor over no table is an ordinary place to be.
    if (m_idSheet.isNull())
        return;
    TAcDbObjectPtr<TDbSheet> pSheet(m_idSheet, AcDb::kForRead);
    ASSERT(pSheet);
    if (!pSheet)
        return;
    const int row = pSheet->HitTestOnRow(m_ptCur);
    if (row >= 0)
        UpdateRegion(pSheet->GetRowPoint(row), pSheet->GetSheetWidth(0), pSheet->GetRowHeight(row, 0),
                     pSheet->GetRotation(0));
}

void TSheetEdJig::UpdateCell()
{
    m_idSheet = GetHitSheet(m_ptCur);
    if (m_idSheet.isNull())
        return;
    TAcDbObjectPtr<TDbSheet> sheet(m_idSheet, AcDb::kForRead);
    if (!sheet)
        return;
    int row = 0, col = 0;
    if (!sheet->HitTestOnCell(m_ptCur, row, col))
        return;
    AcGePoint3d size = sheet->GetCellSize(row, col, 0);
    UpdateRegion(sheet->GetCellPoint(row, col), size.x, size.y, sheet->GetRotation(0));
}

void TSheetEdJig::UpdateColumn()
{
    m_idSheet = GetHitSheet(m_ptCur);
    if (m_idSheet.isNull())
        return;
    TAcDbObjectPtr<TDbSheet> sheet(m_idSheet, AcDb::kForRead);
    if (!sheet)
        return;
    const int col = sheet->HitTestOnColumn(m_ptCur);
    if (col >= 0)
        UpdateRegion(sheet->GetColumnPoint(col), sheet->GetColumnWidth(col, 0), sheet->GetSheetHeight(0),
                     sheet->GetRotation(0));
}

void TSheetEdJig::UpdateRange()
{
    // Unlike the other picks, a range stays on the sheet given through SetSheetId and does not
    // look for one under the cursor.
    ASSERT(!m_idSheet.isNull());
    if (m_idSheet.isNull())
        return;
    TAcDbObjectPtr<TDbSheet> pSheet(m_idSheet, AcDb::kForRead);
    ASSERT(pSheet);
    if (!pSheet)
        return;
    int rowMin = 0, colMin = 0, rowMax = 0, colMax = 0;
    if (!GetHitCells(pSheet, rowMin, colMin, rowMax, colMax))
        return;
    UpdateRegion(pSheet->GetCellPoint(rowMin, colMin), pSheet->GetColumnsWidth(colMin, colMax, 0),
                 pSheet->GetRowsHeight(rowMin, rowMax, 0), pSheet->GetRotation(0));
    UpdateTip(pSheet, rowMin, rowMax);
}

void TSheetEdJig::UpdateTip(const TDbSheet* sheet, int rowMin, int rowMax)
{
    int row = 0, col = 0;
    // The second hit test overwrites row and col, so from here on they name the cursor's cell,
    // while start remains the cell of the first point.
    const TGridCell* start = sheet->HitTestOnCell(m_ptFirst, row, col);
    if (!start || !sheet->HitTestOnCell(m_ptCur, row, col))
        return;
    if (row == m_nLastRow && col == m_nLastCol)
        return;
    // Leaving before the cell is recorded means that, once Shift is released, a further move
    // within the same cell can still build the tip.
    if (IsKeyHeld(VK_SHIFT) || !m_bNeedPlus)
        return;
    m_nLastRow = row;
    m_nLastCol = col;

    const int up = IsKeyHeld(VK_CONTROL) ? 0 : 1;
    // The label is stepped once per row below rowMin, down the series while Ctrl is held: "a" over
    // rows 2 to 5 takes three steps to "d". A merged cell at the end counts with all its rows,
    // since rowMax is the last row of its block.
    CString text = start->GetText();
    for (int i = std::abs(rowMax - rowMin); i > 0; --i)
        text = PlusString(text, 1, up);
    TDPtrList<CBlockStruct> records;
    records.Append(new CBlockStruct(CString(), CString(start->GetText()), text));

    // The old tip must go before m_pTip is assigned again, or its window and object would be lost.
    DestroyTip();

    // The tip is placed at the cell's point moved along x by its scaled width, then converted to
    // pixels in the current viewport.
    AcGePoint3d anchor = sheet->GetCellPoint(row, col);
    anchor.x += sheet->GetCellSize(row, col, 1).x * DocGetPScale();
    int viewport = 0;
    const int got = LUGetVar(L"CVPORT", &viewport);
    ASSERT(got == RTNORM);
    ads_point at = {anchor.x, anchor.y, anchor.z};
    POINT pixel{0, 0};
    acedCoordFromWorldToPixel(viewport, at, pixel);
    AcDrawingView* view = acedGetAcadDwgView();
    m_pTip = new CTipWnd();
    m_pTip->Create(records, pixel.x, pixel.y, view ? CWnd::FromHandle(view->GetSafeHwnd()) : nullptr);
}

void TSheetEdJig::DestroyTip()
{
    if (!m_pTip)
        return;
    if (m_pTip->GetSafeHwnd())
        m_pTip->DestroyWindow();
    delete m_pTip;
    // Clearing the pointer lets the destructor or a later UpdateTip call this again without a
    // second delete.
    m_pTip = nullptr;
}

int TSheetEdJig::GetHitCells(const TDbSheet* sheet, int& rowMin, int& colMin, int& rowMax, int& colMax) const
{
    if (!sheet)
        return 0;
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    const TGridCell* first = sheet->HitTestOnCell(m_ptFirst, r1, c1);
    const TGridCell* last = sheet->HitTestOnCell(m_ptCur, r2, c2);
    if (!first || !last)
        return 0;
    // A merged cell reaches to the end of its block.
    auto rowEnd = [](const TGridCell* cell, int row)
    { return cell->IsRange() ? cell->GetRange()->GetCoordMax(1) : row; };
    auto colEnd = [](const TGridCell* cell, int col)
    { return cell->IsRange() ? cell->GetRange()->GetCoordMax(0) : col; };
    // The two points may be picked in either order. A first cell in row 5 and a cursor cell in row
    // 2 whose block ends at row 3 give rows 2 to 5.
    rowMin = std::min(r1, r2);
    colMin = std::min(c1, c2);
    rowMax = std::max(rowEnd(first, r1), rowEnd(last, r2));
    colMax = std::max(colEnd(first, c1), colEnd(last, c2));
    // Only a range one column wide is accepted. A merged cell hit in column 2 and reaching column
    // 3 gives 0, though the outputs are already written.
    return colMin == colMax ? 1 : 0;
}

void TSheetEdJig::UpdateRegion(TADSGePoint3d corner, double width, double height, double angle)
{
    // The height runs downwards from the corner. With corner (0,0), angle 0, width 4 and height 2,
    // p1 is (0,-2), p2 (4,-2) and p3 (4,0). A solid takes its last two points crosswise, so p3 is
    // set before p2; in outline order the shape would be a bow tie.
    TADSGePoint3d p1 = PolarPoint(corner, angle - kHalfPiF, height);
    TADSGePoint3d p2 = PolarPoint(p1, angle, width);
    TADSGePoint3d p3 = PolarPoint(corner, angle, width);
    m_pRegion->setPointAt(0, corner);
    m_pRegion->setPointAt(1, p1);
    m_pRegion->setPointAt(2, p3);
    m_pRegion->setPointAt(3, p2);
}

// Repeats the hit test at the last accepted cursor position, as no row is stored while dragging.
// On a miss the id is null and row keeps the caller's value.
AcDbObjectId TSheetEdJig::GetHitRow(int& row)
{
    // clang-format off
    ASSERT(m_nOperCode==TSheetEdJig::kSingleRow);
    // clang-format on
    return HitSheetPart(m_nOperCode == kSingleRow, m_idSheet, m_ptCur, &TDbSheet::HitTestOnRow, row);
}

AcDbObjectId TSheetEdJig::GetHitColumn(int& column)
{
    // clang-format off
    ASSERT(m_nOperCode==TSheetEdJig::kSingleCol);
    // clang-format on
    return HitSheetPart(m_nOperCode == kSingleCol, m_idSheet, m_ptCur, &TDbSheet::HitTestOnColumn, column);
}
