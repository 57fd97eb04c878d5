/*
 * Checks LUGeLine against plan geometry worked out by hand: where two lines meet, which side a
 * point falls on, lengths and projections. The plain tests need only points. Those on LuGeLineDb
 * use the fixture's database: an entity is added or made there, and what the line wrote is read
 * back by opening the entity again. Lengths, sides and meetings are taken in plan, while z is
 * carried along.
 */
#include "LuGeTestUtil.h"
#include "TDbFixture.h"

#include "platform/host/curves.h"
#include "platform/host/entities.h"
#include "platform/host/entname.h"

using lugetest::kPi;
using lugetest::Near;

namespace
{
TADSGePoint3d T(double x = 0.0, double y = 0.0, double z = 0.0)
{
    return TADSGePoint3d(x, y, z);
}
} // namespace

TEST(LuGeLine, IntersectionOfCarriersAndOfBoundedSegments)
{
    // A flag of 1 keeps both lines to their ends and 0 extends them. Where the count is 0 the last
    // column is not read, so T() only fills it.
    struct Case
    {
        const char* what;
        TADSGePoint3d a1, a2, b1, b2;
        int flag;
        int count;
        TADSGePoint3d at;
    } cases[] = {
        {"crossing", T(0, 0), T(10, 10), T(0, 10), T(10, 0), 1, 1, T(5, 5)},
        {"carriers meet beyond the ends", T(0, 0), T(1, 0), T(5, 1), T(5, 2), 0, 1, T(5, 0)},
        {"bounded: beyond the ends", T(0, 0), T(1, 0), T(5, 1), T(5, 2), 1, 0, T()},
        {"bounded: touching at an end", T(0, 0), T(10, 0), T(10, 0), T(10, 5), 1, 1, T(10, 0)},
        {"bounded: end short by less than the tolerance", T(0, 0), T(10, 0), T(5, 0.0005), T(5, 5), 1, 1,
         T(5, 0)},
        {"bounded: end short by more than the tolerance", T(0, 0), T(10, 0), T(5, 0.01), T(5, 5), 1, 0, T()},
        {"parallel", T(0, 0), T(10, 0), T(0, 1), T(10, 1), 0, 0, T()},
        {"collinear overlapping", T(0, 0), T(10, 0), T(5, 0), T(15, 0), 1, 0, T()},
        {"zero-length line", T(3, 3), T(3, 3), T(0, 0), T(10, 10), 0, 0, T()},
    };
    for (const auto& c : cases)
    {
        // No case meets at (-99, -99), so a write made without a meeting shows up.
        TADSGePoint3d p(-99, -99);
        EXPECT_EQ(LUGeLine(c.a1, c.a2).Intersection(LUGeLine(c.b1, c.b2), p, c.flag), c.count) << c.what;
        if (c.count)
        {
            EXPECT_TRUE(Near(p, c.at, 1e-9)) << c.what;
        }
        else
        {
            EXPECT_TRUE(Near(p, T(-99, -99))) << c.what << ": the point is left alone";
        }
    }
}

TEST(LuGeLine, SideCodesLeftRightAndOn)
{
    LUGeLine l(T(0, 0), T(10, 0));
    EXPECT_EQ(l.OnWhichSide(T(5, 1)), 0);
    EXPECT_EQ(l.OnWhichSide(T(5, -1)), 1);
    // The point is far past the end at x = 10, so the side is judged from the carrier; 0.0005 off
    // it is within the 0.001 tolerance.
    EXPECT_EQ(l.OnWhichSide(T(50, 0.0005)), -1);
    EXPECT_EQ(OnWhichSide(T(0, 0), T(0, 10), T(-1, 5)), 0); // up the Y axis, left is -x
    EXPECT_EQ(OnWhichSide(T(1, 1), T(1, 1), T(5, 5)), -1);  // no direction: on it
    l.Reverse();
    EXPECT_EQ(l.OnWhichSide(T(5, 1)), 1);
}

TEST(LuGeLine, MeasuresProjectsAndTellsTheEmptyLine)
{
    LUGeLine l(T(0, 0, 0), T(6, 8, 10));
    EXPECT_DOUBLE_EQ(l.Length(), 10.0); // plan length
    EXPECT_TRUE(Near(T(l.Direction().x, l.Direction().y), T(0.6, 0.8)));
    EXPECT_TRUE(Near(l.MidPoint(), T(3, 4, 5)));
    EXPECT_DOUBLE_EQ(LUGeLine(T(0, 0), T(-1, 0)).Angle(), kPi);
    EXPECT_TRUE(Near(l.Project(T(12, 16), true), T(6, 8, 10)));
    EXPECT_TRUE(Near(l.Project(T(12, 16), false), T(12, 16, 20)));
    // (13, 4) is 3 past the end and 4 to the side: 5 to the bounded line, 4 to its carrier.
    EXPECT_DOUBLE_EQ(LUGeLine(T(0, 0), T(10, 0)).DistanceTo(T(13, 4)), 5.0);
    EXPECT_DOUBLE_EQ(LUGeLine(T(0, 0), T(10, 0)).DistanceTo(T(13, 4), false), 4.0);
    EXPECT_TRUE(!LUGeLine());
    EXPECT_TRUE(!LUGeLine(T(1, 1), T(1.0001, 1)));
    EXPECT_FALSE(!l);
    EXPECT_DOUBLE_EQ(LUGeLine(T(1, 2, 3), T(4, 5, 6), 1).EndPoint().z, 0.0);
}

class LuGeLineDb : public tdbtest::TDbTest
{
};

TEST_F(LuGeLineDb, FromALineEntityAndWrittenBack)
{
    AcDbObjectId id = Add(new AcDbLine(AcGePoint3d(1, 2, 0), AcGePoint3d(4, 6, 0)));
    ads_name name;
    ASSERT_EQ(acdbGetAdsName(name, id), Acad::eOk);
    LUGeLine l(name, 1);
    ASSERT_FALSE(!l);
    EXPECT_TRUE(Near(l.StartPoint(), T(1, 2)));
    EXPECT_TRUE(Near(l.EndPoint(), T(4, 6)));
    // The order matters: after the reversal the line runs from (4, 6) to (1, 2), so the new end
    // replaces the old start.
    l.Reverse();
    l.SetEndPoint(T(0, 0, 7));
    EXPECT_EQ(l.Modify(name), RTNORM);
    AcDbLine* line = nullptr;
    ASSERT_EQ(acdbOpenObject(line, id, AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(Near(line->startPoint(), T(4, 6)));
    EXPECT_TRUE(Near(line->endPoint(), T(0, 0, 7)));
    line->close();
}

TEST_F(LuGeLineDb, MadeIntoAnEntityOfTheCurrentSpace)
{
    AcDbObjectId id = LUGeLine(T(0, 0), T(5, 0)).Make();
    ASSERT_FALSE(id.isNull());
    AcDbLine* line = nullptr;
    ASSERT_EQ(acdbOpenObject(line, id, AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(Near(line->endPoint(), T(5, 0)));
    EXPECT_EQ(line->ownerId(), db->currentSpaceId());
    line->close();
    // Not a line: nothing written, nothing built.
    AcDbObjectId circle = Add(new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 2));
    EXPECT_EQ(LUGeLine(T(0, 0), T(1, 0)).Modify(circle), RTERROR);
    // A zero name refers to no entity, so the line built from it is empty.
    ads_name none = {0, 0};
    EXPECT_TRUE(!LUGeLine(none, 1));
}
