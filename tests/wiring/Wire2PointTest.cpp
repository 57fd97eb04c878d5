#include "wiring/DorFun.h"

#include "platform/host/curves.h"
#include "platform/host/entities.h"
#include "tests/platform/kernel/KSessionFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
constexpr double kPi = std::numbers::pi;

::testing::AssertionResult Near(const TADSGePoint3d& a, const TADSGePoint3d& b, double tol = 1e-9)
{
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}
} // namespace

class Wire2PointTest : public KSessionTest
{
protected:
    AcDbObjectId add(AcDbEntity* ent)
    {
        AcDbBlockTableRecord* ms = nullptr;
        EXPECT_EQ(acdbOpenObject(ms, db()->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        EXPECT_EQ(ms->appendAcDbEntity(id, ent), Acad::eOk);
        ent->close();
        ms->close();
        return id;
    }
    AcDbObjectId addPolyline(std::initializer_list<AcGePoint2d> pts, bool closed)
    {
        auto* pl = new AcDbPolyline();
        int i = 0;
        for (const AcGePoint2d& p : pts)
            pl->addVertexAt(i++, p);
        pl->setClosed(closed);
        return add(pl);
    }
};

TEST_F(Wire2PointTest, ALineGivesItsStoredEnds)
{
    TADSGePoint3d s, e;
    GetWire2Point(TEntitySet(add(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 5)))), s, e);
    EXPECT_TRUE(Near(s, {0, 0, 0}));
    EXPECT_TRUE(Near(e, {10, 0, 5}));
}

TEST_F(Wire2PointTest, AnArcGivesThePointsAtItsAngles)
{
    TADSGePoint3d s, e;
    GetWire2Point(TEntitySet(add(new AcDbArc(AcGePoint3d(0, 0, 0), 10, 0, kPi / 2))), s, e);
    EXPECT_TRUE(Near(s, {10, 0}));
    EXPECT_TRUE(Near(e, {0, 10}));

    // Its own direction: counter-clockwise from the start angle, across 0.
    GetWire2Point(TEntitySet(add(new AcDbArc(AcGePoint3d(5, 5, 2), 2, 3 * kPi / 2, kPi / 2))), s, e);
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
    EXPECT_TRUE(Near(e, {1, 4}));
}

TEST_F(Wire2PointTest, AnEntityWithNoPolylineLeavesThePoints)
{
    auto* text = new AcDbText(AcGePoint3d(3, 3, 0), L"W1", AcDbObjectId(), 2.5, 0);
    TADSGePoint3d s(7, 7), e(8, 8);
    GetWire2Point(TEntitySet(add(text)), s, e);
    EXPECT_TRUE(Near(s, {7, 7}));
    EXPECT_TRUE(Near(e, {8, 8}));
}
