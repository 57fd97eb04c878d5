#include "drawings/CompareDwg.h"

#include "platform/host/database.h"

#include <cmath>

int CCompareDwg::CellOf(const AcDbExtents& box, int n)
{
    if (!(m_dCellW != 0.0 && std::isfinite(m_dCellW)) || !(m_dCellH != 0.0 && std::isfinite(m_dCellH)))
        return -1;
    const AcGePoint3d p = box.minPoint();
    const AcGePoint3d lo = m_ext.minPoint();
    double dx = p.x - lo.x;
    double dy = p.y - lo.y;
    // A corner up to one region left of or below the grid counts as on its
    // edge: extents round, and the grid's own edge is the drawing's.
    if (-m_dCellW < dx && dx < 1e-15)
        dx = 0.0;
    if (-m_dCellH < dy && dy < 1e-15)
        dy = 0.0;
    // Everything stays in doubles until the index is known to be a region:
    // the host's empty box lies far beyond the int range.
    const double cols = m_nCols;
    const double i = std::floor(dy / m_dCellH) * cols + std::floor(dx / m_dCellW);
    if (!std::isfinite(i))
        return -1;
    if (-cols < i && i < 0.0)
        return 0;
    if (i >= n && i <= n + cols)
        return n - 1;
    if (i > n + cols || i <= -cols)
        return -1;
    return static_cast<int>(i);
}

void CCompareDwg::LayGrid()
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db)
        return;
    // Taken as given: the two references just inserted make the extents
    // real, and the region test copes with whatever box it gets.
    m_ext = AcDbExtents(db->extmin(), db->extmax());
    const AcGePoint3d lo = m_ext.minPoint(), hi = m_ext.maxPoint();
    m_dCellW = (hi.x - lo.x) / m_nCols;
    m_dCellH = (hi.y - lo.y) / m_nRows;
}

CCompareDwg::CCompareDwg() = default;

int TCompareRegions::Signatures() const
{
    int total = 0;
    for (const auto& [r, list] : m_lists)
        total += list.Length();
    return total;
}

int CCompareDwg::Compare(CDwgCompareDbMgr*, CDwgCompareDbMgr*)
{
    return 0;
}

int CCompareDwg::CollectEntities(AcDbBlockTableRecord*, CDwgCompareDbMgr*, TCompareRegions&, int)
{
    return 0;
}

int CCompareDwg::FlattenEntity(AcDbEntity*, AcDbVoidPtrArray&)
{
    return 0;
}

void CCompareDwg::AttributesToTexts(AcDbBlockReference*, AcDbVoidPtrArray&) {}

void CCompareDwg::AddSignature(AcDbEntity*, int, TCompareRegions&) {}

int CCompareDwg::CompareRegion(const TCompareRegions::List&, const TCompareRegions::List&)
{
    return 1;
}

void CCompareDwg::ReportSkipped() {}
