// The comparison grid's region test: which region a box's lower-left corner
// falls in, on the grid's edges, just outside it and far away.
#include "drawings/CompareDwg.h"

#include "platform/host/database.h"
#include "tests/platform/host/session_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// A grid over (0,0)-(100,50) in 10 x 10 regions: 5 rows, 10 columns.
void Grid(CCompareDwg& e, int rows, int cols, double w, double h)
{
    e.m_nRows = rows;
    e.m_nCols = cols;
    e.m_ext = AcDbExtents({0, 0, 0}, {w, h, 0});
    e.m_dCellW = w / cols;
    e.m_dCellH = h / rows;
}

struct Corner
{
    double x, y;
    int cell;
};

int Cell(CCompareDwg& e, double x, double y)
{
    // The upper corner never counts.
    return e.CellOf(AcDbExtents({x, y, 0}, {x + 1e6, y + 1e6, 0}), e.m_nRows * e.m_nCols);
}

TEST(CompareGrid, CornersOnAFiveByTenGrid)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Corner cases[] = {
        {0, 0, 0},          {5, 5, 0},      {15, 5, 1},
        {5, 15, 10},        {99, 49, 49},   {100, 5, 10}, // right edge: first region of the next row
        {100, 45, 49},                                    // right edge of the top row: the last region
        {50, 50, 49},                                     // upper edge
        {5, 55, 49},                                      // just above the grid
        {5, 65, 49},                                      // n + columns still counts as the last region
        {15, 65, -1},                                     // beyond it
        {-5, 5, 0},                                       // less than a region left of the grid: on its edge
        {-5, 15, 10},       {5, -5, 0},                   // less than a region below
        {-10, 5, 0},                       // exactly one region left: not snapped, still region 0
        {-15, 5, 0},        {-15, 15, 8},  // far left of row 1 counts back into row 0
        {5, -15, -1},                      // more than a region below
        {1e20, 1e20, -1},                  // the host's empty box
        {-1e20, -1e20, -1}, {5, 1e12, -1}, // index beyond the int range
        {1e12, 5, -1},      {-3e10, 5, -1}, {5, -3e10, -1},
        {inf, 5, -1},       {nan, 5, -1},   {5, nan, -1},
    };
    CCompareDwg e;
    Grid(e, 5, 10, 100, 50);
    for (const auto& c : cases)
        EXPECT_EQ(Cell(e, c.x, c.y), c.cell) << c.x << ", " << c.y;
}

TEST(CompareGrid, OneByOneGrid)
{
    const Corner cases[] = {
        {50, 25, 0},  {0, 0, 0},     {100, 50, 0}, {150, 25, 0},
        {250, 25, 0}, {350, 25, -1}, {-50, 25, 0}, {50, -60, -1},
    };
    CCompareDwg e;
    Grid(e, 1, 1, 100, 50);
    for (const auto& c : cases)
        EXPECT_EQ(Cell(e, c.x, c.y), c.cell) << c.x << ", " << c.y;
}

TEST(CompareGrid, NoUsableCellSizeGivesNoRegion)
{
    struct
    {
        double w, h;
    } cases[] = {{0, 0}, {100, 0}, {0, 50}, {std::numeric_limits<double>::infinity(), 50}};
    for (const auto& c : cases)
    {
        CCompareDwg e;
        Grid(e, 5, 10, c.w, c.h);
        EXPECT_EQ(Cell(e, 0, 0), -1) << c.w << " x " << c.h;
        EXPECT_EQ(Cell(e, 5, 5), -1) << c.w << " x " << c.h;
    }
}

using CompareGridSession = SessionTest;

TEST_F(CompareGridSession, LayGridSplitsTheDrawingExtents)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    ASSERT_NE(db, nullptr);
    db->setExtmin({-20, 10, 0});
    db->setExtmax({180, 70, 0});
    CCompareDwg e;
    e.m_nRows = 3;
    e.m_nCols = 4;
    e.LayGrid();
    EXPECT_DOUBLE_EQ(e.m_dCellW, 50.0);
    EXPECT_DOUBLE_EQ(e.m_dCellH, 20.0);
    // The grid starts at the drawing's lower-left corner, not the origin.
    const Corner cases[] = {{-20, 10, 0},  {31, 10, 1}, {-20, 31, 4},
                            {179, 69, 11}, {0, 0, 0},   {-20, -15, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(e.CellOf(AcDbExtents({c.x, c.y, 0}, {c.x, c.y, 0}), 12), c.cell) << c.x << ", " << c.y;
}
} // namespace
