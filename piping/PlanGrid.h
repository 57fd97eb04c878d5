// A bucket grid over plan boxes, for the matching of many symbols or
// leaders against many pipes: each item is filed in the cells its box
// covers, and a query answers the items whose boxes meet the query box, in
// the order they were added, each once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

struct SPlanBox
{
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    SPlanBox Grown(double by) const { return {minX - by, minY - by, maxX + by, maxY + by}; }
    bool Meets(const SPlanBox& o) const
    {
        return minX <= o.maxX && o.minX <= maxX && minY <= o.maxY && o.minY <= maxY;
    }
    static SPlanBox Around(double x1, double y1, double x2, double y2);
};

class TPlanGrid
{
public:
    // The boxes of all items, known before the grid is built: the cell
    // size follows their spread and their typical size so that a query of
    // a typical box visits a few cells.
    explicit TPlanGrid(std::vector<SPlanBox> boxes);

    // Indices (into the boxes given) of the items whose boxes meet the
    // box, ascending.
    void Query(const SPlanBox& box, std::vector<std::size_t>& out) const;
    std::size_t Size() const { return m_boxes.size(); }

private:
    int64_t CellX(double x) const;
    int64_t CellY(double y) const;
    static uint64_t Key(int64_t cx, int64_t cy);

    std::vector<SPlanBox> m_boxes;
    double m_originX = 0, m_originY = 0, m_cell = 1.0;
    std::unordered_map<uint64_t, std::vector<std::size_t>> m_cells;
    // Items too large for the cells are kept apart and tested directly.
    std::vector<std::size_t> m_large;
    mutable std::vector<std::size_t> m_seenMark;
    mutable std::size_t m_queryNo = 0;
};
