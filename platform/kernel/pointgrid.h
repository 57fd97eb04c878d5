// A hash of plan cells at the kernel's distance tolerance, for finding the
// points equal to a given one (TADSGePoint3d::operator==) without a scan:
// two equal points lie in the same or a neighbouring cell, so a lookup
// visits nine cells and compares only what they hold.
#pragma once

#include "platform/kernel/tpoint.h"
#include "platform/kernel/zorgelib.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

class TPointGrid
{
public:
    // The cell size must be at least the tolerance of the equality used.
    explicit TPointGrid(double cell = ZorGeLib::_distSnap) : m_cell(cell > 0 ? cell : 1e-9) {}

    void Add(const TADSGePoint3d& p, size_t index) { m_cells[Key(Cell(p.x), Cell(p.y))].push_back(index); }

    // Calls fn(index) for every index added near p, in the order added
    // within each cell; stops early when fn answers true, and answers
    // whether it did.
    template <class Fn> bool FindNear(const TADSGePoint3d& p, Fn&& fn) const
    {
        const int64_t cx = Cell(p.x), cy = Cell(p.y);
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy)
            {
                auto it = m_cells.find(Key(cx + dx, cy + dy));
                if (it == m_cells.end())
                    continue;
                for (size_t index : it->second)
                    if (fn(index))
                        return true;
            }
        return false;
    }

private:
    int64_t Cell(double v) const
    {
        double c = std::floor(v / m_cell);
        // Coordinates far outside any drawing share the outermost cells.
        if (!(c > -1e15))
            return -1000000000000000LL;
        if (c > 1e15)
            return 1000000000000000LL;
        return static_cast<int64_t>(c);
    }
    static uint64_t Key(int64_t x, int64_t y)
    {
        return static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ULL ^
               (static_cast<uint64_t>(y) + 0x632BE59BD9B4E019ULL);
    }

    double m_cell;
    std::unordered_map<uint64_t, std::vector<size_t>> m_cells;
};
