// The region engine of the drawing comparison: a grid of rows x columns
// regions over the current drawing, in which each entity of the first
// drawing looks for an equal entity of the second.
#pragma once

#include "platform/host/extents.h"

#include <map>
#include <string>

class CCompareDwg
{
public:
    CCompareDwg() = default;
    // Not virtual: the engine lives on the command's stack and is never
    // deleted through a base.
    ~CCompareDwg() = default;
    CCompareDwg(const CCompareDwg&) = delete;
    CCompareDwg& operator=(const CCompareDwg&) = delete;

    // The region of a box among n, by its lower-left corner only; -1 when
    // it lies outside the grid or the grid has no usable cell size.
    virtual int CellOf(const AcDbExtents& box, int n);
    // The grid covers the current drawing's extents (after the zoom to
    // extents), split into m_nRows x m_nCols equal regions.
    virtual void LayGrid();

    int m_nRows = 1;
    int m_nCols = 1;
    AcDbExtents m_ext;
    double m_dCellW = 0.0;
    double m_dCellH = 0.0;
    int m_bCompareBlocks = 0;
    int m_bCompareHatches = 0;
    int m_bCompareXrefs = 0;
    std::map<std::wstring, int> m_mapSkipped;
    int m_nBigRegions = 0;
};
