/*
 * Checks how GetWire2Point fills its two point arguments with the ends of a wire, by kind of
 * entity: the stored ends of a line, the points at an arc's start and end angles, the first and
 * last vertices of a polyline. Each test appends a fresh entity to the model and passes it in a
 * TEntitySet. A text leaves both arguments untouched, so a caller that reads them afterwards needs
 * to have set them first.
 */
#include "wiring/DorFun.h"

#include "platform/host/curves.h"
#include "platform/host/entities.h"
#include "tests/platform/kernel/KSessionFixture.h"
#include "tests/toolkit/EntityBuilders.h"
#include "tests/toolkit/PointMatchers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
constexpr double kPi = std::numbers::pi;

::testing::AssertionResult Near(const TADSGePoint3d& a, const TADSGePoint3d& b, double tol = 1e-9)
{
    return NearPoint(a, b, tol);
}
} // namespace

class Wire2PointTest : public KSessionTest
{
protected:
    AcDbObjectId addPolyline(std::initializer_list<AcGePoint2d> pts, bool closed)
    {
        auto* pl = new AcDbPolyline();
        int i = 0;
        for (const AcGePoint2d& p : pts)
            pl->addVertexAt(i++, p);
        pl->setClosed(closed);
        return AppendToModel(pl);
    }
};

TEST_F(Wire2PointTest, ALineGivesItsStoredEnds)
{
    TADSGePoint3d s, e;
    GetWire2Point(TEntitySet(AppendToModel(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 5)))), s, e);
    EXPECT_TRUE(Near(s, {0, 0, 0}));
    EXPECT_TRUE(Near(e, {10, 0, 5}));
}

TEST_F(Wire2PointTest, AnArcGivesThePointsAtItsAngles)
{
    TADSGePoint3d s, e;
    GetWire2Point(TEntitySet(AppendToModel(new AcDbArc(AcGePoint3d(0, 0, 0), 10, 0, kPi / 2))), s, e);
    EXPECT_TRUE(Near(s, {10, 0}));
    EXPECT_TRUE(Near(e, {0, 10}));

    // Its own direction: counter-clockwise from the start angle, across 0.
    GetWire2Point(TEntitySet(AppendToModel(new AcDbArc(AcGePoint3d(5, 5, 2), 2, 3 * kPi / 2, kPi / 2))), s,
                  e);
    // With radius 2 about (5,5), the start angle 3π/2 gives y = 5 - 2 = 3 and the end angle π/2
    // gives y = 7; both ends take the centre's height of 2.
    EXPECT_TRUE(Near(s, {5, 3, 2}));
    EXPECT_TRUE(Near(e, {5, 7, 2}));
}

TEST_F(Wire2PointTest, APolylineGivesItsFirstAndLastListedVertex)
{
    TADSGePoint3d s, e;
    GetWire2Point(TEntitySet(addPolyline({{0, 0}, {10, 0}, {10, 10}}, false)), s, e);
    EXPECT_TRUE(Near(s, {0, 0}));
    EXPECT_TRUE(Near(e, {10, 10}));

    GetWire2Point(TEntitySet(addPolyline({{1, 1}, {4, 1}, {4, 4}, {1, 4}}, true)), s, e);
    EXPECT_TRUE(Near(s, {1, 1}));
    // Closing adds no vertex: the end is the fourth one listed, not (1,1), where the closing
    // segment returns.
    EXPECT_TRUE(Near(e, {1, 4}));
}

TEST_F(Wire2PointTest, AnEntityWithNoPolylineLeavesThePoints)
{
    auto* text = new AcDbText(AcGePoint3d(3, 3, 0), L"W1", AcDbObjectId(), 2.5, 0);
    // Distinct values, neither zero nor the text's own position, so that a reset or a stray write
    // would show.
    TADSGePoint3d s(7, 7), e(8, 8);
    GetWire2Point(TEntitySet(AppendToModel(text)), s, e);
    EXPECT_TRUE(Near(s, {7, 7}));
    EXPECT_TRUE(Near(e, {8, 8}));
}
