/*
 * Files boxes in square cells held in a hash map and finds those meeting a query box without
 * testing them all. The constructor derives the cell size from the boxes and files each one either
 * in the cells it covers or in a separate list of large items. Query gathers candidates from the
 * cells and that list, tests the boxes exactly, drops repeats and sorts the indices. Although
 * const, it writes the shared marks, so one grid must not be queried from two threads at once.
 */
#include "piping/PlanGrid.h"

#include <algorithm>
#include <cmath>

SPlanBox SPlanBox::Around(double x1, double y1, double x2, double y2)
{
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

namespace
{
// A box spanning more cells than this in one direction is not filed in
// cells; there are few such boxes in a drawing.
constexpr double kMaxSpan = 64.0;
} // namespace

// m_seenMark takes its size from m_boxes, which works because m_boxes is declared, and so
// initialised, first.
TPlanGrid::TPlanGrid(std::vector<SPlanBox> boxes) : m_boxes(std::move(boxes)), m_seenMark(m_boxes.size(), 0)
{
    if (m_boxes.empty())
        return;
    SPlanBox all = m_boxes.front();
    std::vector<double> sizes;
    sizes.reserve(m_boxes.size());
    for (const SPlanBox& b : m_boxes)
    {
        all.minX = std::min(all.minX, b.minX);
        all.minY = std::min(all.minY, b.minY);
        all.maxX = std::max(all.maxX, b.maxX);
        all.maxY = std::max(all.maxY, b.maxY);
        sizes.push_back(std::max(b.maxX - b.minX, b.maxY - b.minY));
    }
    // Partial ordering is enough to put the median in place, and a few huge boxes hardly move it.
    std::nth_element(sizes.begin(), sizes.begin() + sizes.size() / 2, sizes.end());
    double typical = sizes[sizes.size() / 2];
    // About one item a cell on average, and no cell smaller than the
    // typical item.
    double area = std::max(all.maxX - all.minX, 1e-9) * std::max(all.maxY - all.minY, 1e-9);
    // 10000 boxes spread over 10000 by 10000 give 100. The lower limits keep the cell size above
    // zero when the boxes lie on one line or in one point.
    double even = std::sqrt(area / static_cast<double>(m_boxes.size()));
    m_cell = std::max({typical, even, 1e-6});
    m_originX = all.minX;
    m_originY = all.minY;

    for (std::size_t i = 0; i < m_boxes.size(); ++i)
    {
        const SPlanBox& b = m_boxes[i];
        // With a cell size of 100, a box longer than 6400 goes to the large list instead of into
        // dozens of cells.
        if ((b.maxX - b.minX) / m_cell > kMaxSpan || (b.maxY - b.minY) / m_cell > kMaxSpan)
        {
            m_large.push_back(i);
            continue;
        }
        for (int64_t cx = CellX(b.minX); cx <= CellX(b.maxX); ++cx)
            for (int64_t cy = CellY(b.minY); cy <= CellY(b.maxY); ++cy)
                m_cells[Key(cx, cy)].push_back(i);
    }
}

int64_t TPlanGrid::CellX(double x) const
{
    return static_cast<int64_t>(std::floor((x - m_originX) / m_cell));
}

int64_t TPlanGrid::CellY(double y) const
{
    return static_cast<int64_t>(std::floor((y - m_originY) / m_cell));
}

uint64_t TPlanGrid::Key(int64_t cx, int64_t cy)
{
    // The mask keeps the sign bits of a negative cy out of the cx half; cell (1, 2) becomes
    // 0x100000002.
    return (static_cast<uint64_t>(cx) << 32) ^ (static_cast<uint64_t>(cy) & 0xffffffffu);
}

void TPlanGrid::Query(const SPlanBox& box, std::vector<std::size_t>& out) const
{
    out.clear();
    if (m_boxes.empty())
        return;
    // Raising the number makes all earlier marks stale at once, so nothing is cleared between
    // queries. The marks start at 0 and the first query is 1.
    ++m_queryNo;
    auto take = [&](std::size_t i)
    {
        if (m_seenMark[i] == m_queryNo || !m_boxes[i].Meets(box))
            return;
        m_seenMark[i] = m_queryNo;
        out.push_back(i);
    };
    int64_t x0 = CellX(box.minX), x1 = CellX(box.maxX), y0 = CellY(box.minY), y1 = CellY(box.maxY);
    if (static_cast<double>(x1 - x0 + 1) * static_cast<double>(y1 - y0 + 1) >
        static_cast<double>(m_cells.size()))
    {
        // A query wider than the filled cells: walk the cells instead.
        for (const auto& [key, items] : m_cells)
        {
            // The casts to 32 bits bring back the sign that Key packed away.
            int64_t cx = static_cast<int32_t>(key >> 32), cy = static_cast<int32_t>(key & 0xffffffffu);
            if (cx >= x0 && cx <= x1 && cy >= y0 && cy <= y1)
                for (std::size_t i : items)
                    take(i);
        }
    }
    else
        for (int64_t cx = x0; cx <= x1; ++cx)
            for (int64_t cy = y0; cy <= y1; ++cy)
            {
                auto it = m_cells.find(Key(cx, cy));
                if (it != m_cells.end())
                    for (std::size_t i : it->second)
                        take(i);
            }
    for (std::size_t i : m_large)
        take(i);
    // Cells and map entries come in no useful order; sorting restores the order in which the items
    // were given.
    std::sort(out.begin(), out.end());
}
