// Kernel points, lines and polylines between the world and the current UCS.
#include "LuGeTestUtil.h"

#include "platform/host/ucs.h"
#include "tests/platform/host/session_fixture.h"

using lugetest::Near;

namespace
{
class LuGeUcsTest : public SessionTest
{
protected:
    // A UCS at (100, 50) turned a quarter: UCS X is world Y.
    void SetUp() override
    {
        SessionTest::SetUp();
        AcGeMatrix3d m = AcGeMatrix3d::coordSystem(AcGePoint3d(100, 50, 0), AcGeVector3d(0, 1, 0),
                                                   AcGeVector3d(-1, 0, 0), AcGeVector3d(0, 0, 1));
        ASSERT_EQ(acedSetCurrentUCS(m), Acad::eOk);
    }
};
} // namespace

TEST_F(LuGeUcsTest, PointsConvertBothWaysAndAsDisplacements)
{
    TADSGePoint3d u(1, 0, 2);
    EXPECT_TRUE(Near(u.UcsToWcs(), TADSGePoint3d(100, 51, 2), 1e-9));
    EXPECT_TRUE(Near(TADSGePoint3d(100, 51, 2).WcsToUcs(), u, 1e-9));
    EXPECT_TRUE(Near(u.UcsToWcs(1), TADSGePoint3d(0, 1, 2), 1e-9)); // no translation
    TADSGePoint3d p(1, 0, 0);
    p.TransUCS(1, 0);
    EXPECT_TRUE(Near(p, TADSGePoint3d(100, 51, 0), 1e-9));
    // An unknown system code: the point stays as it was.
    TADSGePoint3d q(3, 4, 5);
    q.TransUCS(0, 9);
    EXPECT_TRUE(Near(q, TADSGePoint3d(3, 4, 5)));
}

TEST_F(LuGeUcsTest, ListsLinesAndPolylinesConvertEveryPoint)
{
    TADSGePointList l;
    l.Append({100, 50});
    l.Append({100, 60});
    l.TransUCS(0, 1);
    EXPECT_TRUE(Near(l[0], TADSGePoint3d(0, 0), 1e-9));
    EXPECT_TRUE(Near(l[1], TADSGePoint3d(10, 0), 1e-9));
    LUGeLine line(TADSGePoint3d(0, 0), TADSGePoint3d(10, 0));
    line.UcsToWcs();
    EXPECT_TRUE(Near(line.EndPoint(), TADSGePoint3d(100, 60), 1e-9));
    LUGePoly2D poly(l, true);
    poly.TransUCS(1, 0);
    EXPECT_TRUE(Near(poly[1], TADSGePoint3d(100, 60), 1e-9));
}
