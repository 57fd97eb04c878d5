// The kernel's table: sizes, cells, merged blocks and hit tests.
#include "platform/host/curves.h"
#include "platform/host/entities.h"
#include "platform/kernel/kentities.h"
#include "platform/kernel/kgeom.h"

#include <cmath>

// A table is laid out from a list of row heights, a list of column widths and a grid of cells, all
// created together by InitSheet. The sizes are stored in paper units and converted on reading, so
// transformBy changes the scale and not the lists. Positions are worked out in a local frame whose
// origin is m_ptLocation, with x along the rows and y running down; ToLocal and FromLocal link it
// to the drawing. Hit tests go into that frame, while borders, cell points and explode come out of
// it. A merged block is recorded in every cell it covers, and sizing, placing and line drawing all
// consult that record.
ACRX_DXF_DEFINE_MEMBERS(TDbSheet, TDbEntity, L"ZOR_SHEET")

TGridRange::TGridRange(int rowMin, int colMin, int rowMax, int colMax)
    : m_nRowMin(std::min(rowMin, rowMax)), m_nColMin(std::min(colMin, colMax)),
      m_nRowMax(std::max(rowMin, rowMax)), m_nColMax(std::max(colMin, colMax))
{
}

// Rebuilds the table from nothing: old texts and merges are lost, and cell pointers obtained
// earlier become invalid. Sizes of zero or less are replaced by the defaults, while a count below
// 1 is refused before anything changes.
Acad::ErrorStatus TDbSheet::InitSheet(int rows, int cols, double rowHeight, double colWidth)
{
    if (rows < 1 || cols < 1)
        return Acad::eInvalidInput;
    if (rowHeight <= 0.0)
        rowHeight = m_dDefRowHeight;
    if (colWidth <= 0.0)
        colWidth = TSheetColumn().GetWidth();
    m_rowHeights.assign(rows, rowHeight);
    m_colWidths.assign(cols, colWidth);
    // The cast comes before the multiplication, so the product is formed in size_t and not in int.
    m_cells.assign(static_cast<size_t>(rows) * cols, TGridCell());
    return Acad::eOk;
}

double TDbSheet::GetRotation(int) const
{
    return m_dRotation;
}

// Changes the default as well as every present row, so GetRowHeight for a row outside the table
// and a later InitSheet without a height both use the new value.
void TDbSheet::SetRowHeight(double h, int flag)
{
    double v = ToPaper(h, flag);
    if (v <= 0.0)
        return;
    m_dDefRowHeight = v;
    for (double& r : m_rowHeights)
        r = v;
}

void TDbSheet::SetRowHeightAt(int row, double h, int flag)
{
    double v = ToPaper(h, flag);
    if (row >= 0 && row < GetRowCount() && v > 0.0)
        m_rowHeights[row] = v;
}

double TDbSheet::GetRowHeight(int row, int flag) const
{
    // A row the table lacks has the height the table gives its rows.
    if (row < 0 || row >= GetRowCount())
        return ToWorld(m_dDefRowHeight, flag);
    return ToWorld(m_rowHeights[row], flag);
}

// Both ends are inclusive and are clipped to the table. A range that ends before it starts sums to
// 0, which GetRowPoint relies on: for row 0 it asks for rows 0 to -1. With heights 8, 10 and 12 in
// drawing units, row 2 starts 8 + 10 = 18 down.
double TDbSheet::GetRowsHeight(int rowFrom, int rowTo, int flag) const
{
    double sum = 0.0;
    for (int r = std::max(0, rowFrom); r <= rowTo && r < GetRowCount(); ++r)
        sum += m_rowHeights[r];
    return ToWorld(sum, flag);
}

double TDbSheet::GetColumnWidth(int col, int flag) const
{
    if (col < 0 || col >= GetColumnCount())
        return 0.0;
    return ToWorld(m_colWidths[col], flag);
}

double TDbSheet::GetColumnsWidth(int colFrom, int colTo, int flag) const
{
    double sum = 0.0;
    for (int c = std::max(0, colFrom); c <= colTo && c < GetColumnCount(); ++c)
        sum += m_colWidths[c];
    return ToWorld(sum, flag);
}

// Only the width is taken from the column, and it is stored as it stands, without conversion.
Acad::ErrorStatus TDbSheet::SetColumnAt(int col, const TSheetColumn& column)
{
    if (col < 0 || col >= GetColumnCount())
        return Acad::eInvalidIndex;
    if (column.GetWidth() <= 0.0)
        return Acad::eInvalidInput;
    m_colWidths[col] = column.GetWidth();
    return Acad::eOk;
}

AcGePoint3d TDbSheet::GetCellSize(int row, int col, int flag) const
{
    const TGridCell* cell = GetCell(row, col);
    if (!cell)
        return AcGePoint3d(0, 0, 0);
    // In a TGridRange coordinate 0 is the column and coordinate 1 the row. Any cell of a merged
    // block reports the size of the whole block.
    TGridRange r = cell->m_range ? *cell->m_range : TGridRange(row, col, row, col);
    return AcGePoint3d(GetColumnsWidth(r.GetCoordMin(0), r.GetCoordMax(0), flag),
                       GetRowsHeight(r.GetCoordMin(1), r.GetCoordMax(1), flag), 0.0);
}

AcGePoint3d TDbSheet::GetExtents(int, int flag) const
{
    return AcGePoint3d(GetSheetWidth(flag), GetSheetHeight(flag), 0.0);
}

// With no rotation and the location at (100, 200), the point (130, 180) becomes x = 30, y = 20.
// The z of the point plays no part.
void TDbSheet::ToLocal(const AcGePoint3d& pt, double& x, double& y) const
{
    double c = std::cos(m_dRotation), s = std::sin(m_dRotation);
    double dx = pt.x - m_ptLocation.x, dy = pt.y - m_ptLocation.y;
    x = dx * c + dy * s;
    y = dx * s - dy * c; // downwards
}

// Undoes ToLocal with the same sine and cosine pattern, because turning and flipping y in this way
// is its own inverse. The height is that of the table.
AcGePoint3d TDbSheet::FromLocal(double x, double y) const
{
    double c = std::cos(m_dRotation), s = std::sin(m_dRotation);
    return AcGePoint3d(m_ptLocation.x + x * c + y * s, m_ptLocation.y + x * s - y * c, m_ptLocation.z);
}

AcGePoint3d TDbSheet::GetRowPoint(int row) const
{
    return FromLocal(0.0, GetRowsHeight(0, row - 1, 0));
}

AcGePoint3d TDbSheet::GetColumnPoint(int col) const
{
    return FromLocal(GetColumnsWidth(0, col - 1, 0), 0.0);
}

AcGePoint3d TDbSheet::GetCellPoint(int row, int col) const
{
    // Every cell of a merged block answers with the block's first corner, which matches the block
    // size given by GetCellSize.
    if (const TGridCell* cell = GetCell(row, col); cell && cell->m_range)
    {
        row = cell->m_range->GetCoordMin(1);
        col = cell->m_range->GetCoordMin(0);
    }
    return FromLocal(GetColumnsWidth(0, col - 1, 0), GetRowsHeight(0, row - 1, 0));
}

namespace
{
// The index of the band that holds t (sizes in drawing units), -1 outside.
int BandAt(const std::vector<double>& sizes, double scale, double t)
{
    if (t < 0.0)
        return -1;
    double at = 0.0;
    for (size_t i = 0; i < sizes.size(); ++i)
    {
        at += sizes[i] * scale;
        // A point on a shared edge belongs to the earlier band. With sizes 10 and 20 at scale 1, t
        // = 10 gives 0, t = 10.5 gives 1, t = 30 still gives 1 and t = 31 gives -1.
        if (t <= at)
            return static_cast<int>(i);
    }
    return -1;
}
} // namespace

int TDbSheet::HitTestOnRow(const AcGePoint3d& pt) const
{
    double x = 0, y = 0;
    ToLocal(pt, x, y);
    // BandAt looks only at y, so a point to the left or right of the table has to be turned away
    // here.
    if (x < 0.0 || x > GetSheetWidth(0))
        return -1;
    return BandAt(m_rowHeights, GetPScale(), y);
}

int TDbSheet::HitTestOnColumn(const AcGePoint3d& pt) const
{
    double x = 0, y = 0;
    ToLocal(pt, x, y);
    if (y < 0.0 || y > GetSheetHeight(0))
        return -1;
    return BandAt(m_colWidths, GetPScale(), x);
}

// On a miss row and col keep their old values. Inside a merged block the result is the cell under
// the point, not the block's first cell.
TGridCell* TDbSheet::HitTestOnCell(const AcGePoint3d& pt, int& row, int& col) const
{
    int r = HitTestOnRow(pt), c = HitTestOnColumn(pt);
    if (r < 0 || c < 0)
        return nullptr;
    row = r;
    col = c;
    // cells are the table's own; a hit may be edited through a read-only look
    return const_cast<TGridCell*>(GetCell(r, c));
}

TGridCell* TDbSheet::GetCell(int row, int col)
{
    // The index is also checked against the stored cells, so a grid shorter than the row and
    // column counts gives null and not a bad access. Callers test for null instead of checking
    // indexes themselves.
    if (!Valid(row, col) || static_cast<size_t>(CellIndex(row, col)) >= m_cells.size())
        return nullptr;
    return &m_cells[CellIndex(row, col)];
}

const TGridCell* TDbSheet::GetCell(int row, int col) const
{
    return const_cast<TDbSheet*>(this)->GetCell(row, col);
}

const wchar_t* TDbSheet::GetCellText(int row, int col) const
{
    const TGridCell* cell = GetCell(row, col);
    return cell ? cell->GetText() : L"";
}

Acad::ErrorStatus TDbSheet::SetCellText(int row, int col, const wchar_t* text)
{
    TGridCell* cell = GetCell(row, col);
    if (!cell)
        return Acad::eInvalidIndex;
    cell->SetText(text);
    return Acad::eOk;
}

// The corners may be given in any order: (2, 3) and (1, 1) cover rows 1 to 2 and columns 1 to 3,
// and the text of cell (1, 1) is the one kept.
Acad::ErrorStatus TDbSheet::MergeCells(int rowMin, int colMin, int rowMax, int colMax)
{
    TGridRange range(rowMin, colMin, rowMax, colMax);
    if (!Valid(range.GetCoordMin(1), range.GetCoordMin(0)) ||
        !Valid(range.GetCoordMax(1), range.GetCoordMax(0)))
        return Acad::eInvalidIndex;
    // The whole range is checked before any cell is changed, so a refused merge leaves no trace.
    // Refusing cells that already have a range keeps blocks from overlapping.
    for (int r = range.GetCoordMin(1); r <= range.GetCoordMax(1); ++r)
        for (int c = range.GetCoordMin(0); c <= range.GetCoordMax(0); ++c)
            if (!GetCell(r, c) || GetCell(r, c)->m_range)
                return Acad::eInvalidInput;
    for (int r = range.GetCoordMin(1); r <= range.GetCoordMax(1); ++r)
        for (int c = range.GetCoordMin(0); c <= range.GetCoordMax(0); ++c)
        {
            TGridCell* cell = GetCell(r, c);
            cell->m_range = range;
            if (r != range.GetCoordMin(1) || c != range.GetCoordMin(0))
                cell->m_sText.clear();
        }
    return Acad::eOk;
}

void TDbSheet::GetBorderPoints(AcGePoint3d corners[4]) const
{
    double w = GetSheetWidth(0), h = GetSheetHeight(0);
    corners[0] = FromLocal(0.0, 0.0);
    corners[1] = FromLocal(w, 0.0);
    corners[2] = FromLocal(w, h);
    corners[3] = FromLocal(0.0, h);
}

void TDbSheet::GetBorder(LUGePoly2D& border) const
{
    AcGePoint3d c[4];
    GetBorderPoints(c);
    TADSGePointList pts;
    for (const AcGePoint3d& p : c)
        pts.Append(TADSGePoint3d(p));
    border = LUGePoly2D(pts, true);
}

bool TDbSheet::IsPointInBorder(const AcGePoint3d& pt) const
{
    double x = 0, y = 0;
    ToLocal(pt, x, y);
    return x >= 0.0 && y >= 0.0 && x <= GetSheetWidth(0) && y <= GetSheetHeight(0);
}

Acad::ErrorStatus TDbSheet::getGeomExtents(AcDbExtents& extents) const
{
    if (GetRowCount() == 0 || GetColumnCount() == 0)
        return Acad::eInvalidExtents;
    AcGePoint3d c[4];
    GetBorderPoints(c);
    // The table may be rotated, so all four corners are needed; two opposite ones would not bound
    // it.
    AcDbExtents e;
    for (const AcGePoint3d& p : c)
        e.addPoint(p);
    extents = e;
    return Acad::eOk;
}

Acad::ErrorStatus TDbSheet::transformBy(const AcGeMatrix3d& xform)
{
    if (Acad::ErrorStatus es = assertWriteEnabled(); es != Acad::eOk)
        return es;
    AcGeVector3d d = xform * AcGeVector3d(std::cos(m_dRotation), std::sin(m_dRotation), 0.0);
    // The mapped row direction gives both the new angle and the scale factor. Scaling by 2 turns a
    // scale of 100 into 200, and a stored height of 8 stays 8.
    double f = std::hypot(d.x, d.y);
    m_ptLocation = xform * m_ptLocation;
    if (f > 0.0)
    {
        m_dRotation = std::atan2(d.y, d.x);
        SetPScale(GetPScale() * f); // sizes are paper units: the scale carries the change
    }
    return Acad::eOk;
}

Acad::ErrorStatus TDbSheet::explode(AcDbVoidPtrArray& entitySet) const
{
    int rows = GetRowCount(), cols = GetColumnCount();
    if (rows == 0 || cols == 0)
        return Acad::eNotApplicable;
    auto line = [&](double x0, double y0, double x1, double y1)
    {
        auto* l = new AcDbLine(FromLocal(x0, y0), FromLocal(x1, y1));
        l->setPropertiesFrom(this);
        entitySet.append(l);
    };
    double w = GetSheetWidth(0), h = GetSheetHeight(0);
    line(0, 0, w, 0);
    line(0, h, w, h);
    line(0, 0, 0, h);
    line(w, 0, w, h);
    // inner lines: the lower edge of each cell and its right edge, unless a
    // merged block continues past it
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
        {
            const TGridCell* cell = GetCell(r, c);
            double x0 = GetColumnsWidth(0, c - 1, 0), x1 = x0 + GetColumnWidth(c, 0);
            double y0 = GetRowsHeight(0, r - 1, 0), y1 = y0 + GetRowHeight(r, 0);
            // For a block over rows 0 to 1 and columns 0 to 1 of a 3 by 3 table, cell (0, 0) draws
            // nothing, (0, 1) only its right edge, (1, 0) only its lower edge and (1, 1) both.
            bool joinDown = cell && cell->m_range && cell->m_range->Contains(r + 1, c);
            bool joinRight = cell && cell->m_range && cell->m_range->Contains(r, c + 1);
            // The last row and column are left out because the outer border has already drawn
            // those edges.
            if (r + 1 < rows && !joinDown)
                line(x0, y1, x1, y1);
            if (c + 1 < cols && !joinRight)
                line(x1, y0, x1, y1);
        }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
        {
            const TGridCell* cell = GetCell(r, c);
            // MergeCells empties all but the first cell of a block, and those emptied cells are
            // passed over here.
            if (!cell || cell->m_sText.empty())
                continue;
            AcGePoint3d size = GetCellSize(r, c, 0);
            AcGePoint3d corner = GetCellPoint(r, c);
            double cx = 0, cy = 0;
            ToLocal(corner, cx, cy);
            // The half sizes are added in the local frame, where y runs down and rotation does not
            // matter. A cell 40 wide and 8 high gets its middle 20 along and 4 down from its
            // corner; for a merged block it is the middle of the whole block.
            AcGePoint3d mid = FromLocal(cx + size.x / 2.0, cy + size.y / 2.0);
            auto* t = new AcDbText(mid, cell->GetText(), m_style.GetTextStyleId(),
                                   m_style.GetTextHeight() * GetPScale(), m_dRotation);
            t->setHorizontalMode(AcDb::kTextCenter);
            t->setVerticalMode(AcDb::kTextVertMid);
            // Centred text is placed by its alignment point, so the middle has to be set here as
            // well as in the constructor.
            t->setAlignmentPoint(mid);
            t->setPropertiesFrom(this);
            entitySet.append(t);
        }
    return Acad::eOk;
}
