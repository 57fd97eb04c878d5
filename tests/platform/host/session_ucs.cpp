// The current UCS and acedTrans between world, UCS, display and entity
// systems.

#include "platform/host/docman.h"
#include "platform/host/sysvars.h"
#include "platform/host/ucs.h"
#include "session_fixture.h"

#include <cmath>
#include <numbers>

namespace
{
// Checks acedTrans and the current UCS against coordinates worked out by hand. setTurnedUcs
// installs a moved and turned system that must be in place before points are converted or prompted
// for, and code wraps the short that names a system to acedTrans: 0 for world, 1 for the UCS, 2
// for the display. Tolerances of 1e-9 absorb the rounding of the rotations.
class UcsTest : public SessionTest
{
protected:
    // A UCS at (100, 50) turned 90 degrees: UCS X is world Y.
    void setTurnedUcs()
    {
        AcGeMatrix3d m = AcGeMatrix3d::coordSystem(AcGePoint3d(100, 50, 0), AcGeVector3d(0, 1, 0),
                                                   AcGeVector3d(-1, 0, 0), AcGeVector3d(0, 0, 1));
        ASSERT_EQ(acedSetCurrentUCS(m), Acad::eOk);
    }
    static resbuf code(short c)
    {
        resbuf rb{};
        rb.restype = RTSHORT;
        rb.resval.rint = c;
        return rb;
    }
};

TEST_F(UcsTest, TransBetweenWorldAndUcs)
{
    setTurnedUcs();
    resbuf wcs = code(0), ucs = code(1);
    // Row one: 10 along UCS X is 10 along world Y, so from the origin (100, 50) it reaches (100,
    // 60). Row two is the way back, with Z carried through unchanged.
    struct Case
    {
        resbuf* from;
        resbuf* to;
        int disp;
        AcGePoint3d in, out;
    } cases[] = {
        {&ucs, &wcs, 0, {10, 0, 0}, {100, 60, 0}},
        {&wcs, &ucs, 0, {100, 60, 5}, {10, 0, 5}},
        {&ucs, &wcs, 1, {10, 0, 0}, {0, 10, 0}}, // a displacement is not moved
        {&wcs, &wcs, 0, {1, 2, 3}, {1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        ads_point in{c.in.x, c.in.y, c.in.z}, out;
        ASSERT_EQ(acedTrans(in, c.from, c.to, c.disp, out), RTNORM);
        EXPECT_NEAR(out[X], c.out.x, 1e-9);
        EXPECT_NEAR(out[Y], c.out.y, 1e-9);
        EXPECT_NEAR(out[Z], c.out.z, 1e-9);
    }
    // No system has the code 7, so the call must fail.
    resbuf bad = code(7);
    ads_point p{0, 0, 0};
    EXPECT_EQ(acedTrans(p, &bad, &wcs, 0, p), RTERROR);

    resbuf org{};
    ASSERT_EQ(acedGetVar(L"UCSORG", &org), RTNORM);
    EXPECT_DOUBLE_EQ(org.resval.rpoint[X], 100);
    ASSERT_EQ(acedGetVar(L"WORLDUCS", &org), RTNORM);
    EXPECT_EQ(org.resval.rint, 0);
}

TEST_F(UcsTest, RefusesAxesThatAreNoCoordinateSystem)
{
    AcGeMatrix3d scaled = AcGeMatrix3d::scaling(2.0);
    EXPECT_EQ(acedSetCurrentUCS(scaled), Acad::eInvalidInput);
    // X cross Y is +Z, so a Z axis of -Z makes the system left-handed.
    AcGeMatrix3d mirrored = AcGeMatrix3d::coordSystem(AcGePoint3d::kOrigin, AcGeVector3d(1, 0, 0),
                                                      AcGeVector3d(0, 1, 0), AcGeVector3d(0, 0, -1));
    EXPECT_EQ(acedSetCurrentUCS(mirrored), Acad::eInvalidInput);
    // Both refusals must leave the world system in force.
    AcGeMatrix3d now;
    acedGetCurrentUCS(now);
    EXPECT_TRUE(now.isEqualTo(AcGeMatrix3d::kIdentity));
}

TEST_F(UcsTest, EntitySystemByTheArbitraryAxisRule)
{
    // An extrusion straight down: the ECS X axis is world -X.
    resbuf ecs{};
    ecs.restype = RT3DPOINT;
    // A point given as the system means an extrusion direction. Here X is world Y cross (0,0,-1) =
    // (-1,0,0) and Y stays (0,1,0), so (1,2,3) gives (-1,2,-3).
    ecs.resval.rpoint[Z] = -1;
    resbuf wcs = code(0);
    ads_point in{1, 2, 3}, out;
    ASSERT_EQ(acedTrans(in, &ecs, &wcs, 0, out), RTNORM);
    EXPECT_NEAR(out[X], -1, 1e-9);
    EXPECT_NEAR(out[Y], 2, 1e-9);
    EXPECT_NEAR(out[Z], -3, 1e-9);
}

TEST_F(UcsTest, DisplayFollowsTheViewTwist)
{
    doc()->state().view.twist = std::numbers::pi / 2;
    resbuf wcs = code(0), dcs = code(2);
    ads_point in{1, 0, 0}, out;
    ASSERT_EQ(acedTrans(in, &wcs, &dcs, 0, out), RTNORM);
    // The view turned a quarter: world X points up on the screen.
    EXPECT_NEAR(out[X], 0, 1e-9);
    EXPECT_NEAR(out[Y], 1, 1e-9);
}

TEST_F(UcsTest, PromptsAnswerInTheUcsAndViewCentreIsReportedInIt)
{
    setTurnedUcs();
    // The answer is queued first, because acedGetPoint takes it when it prompts.
    input().text(L"10,0");
    ads_point p;
    ASSERT_EQ(acedGetPoint(nullptr, L"\n点: ", p), RTNORM);
    EXPECT_DOUBLE_EQ(p[X], 10);
    // The offset from the UCS origin is (110, 98.5); along UCS X (world Y) that is 98.5, along UCS
    // Y (world -X) it is -110.
    resbuf ctr{};
    ASSERT_EQ(acedGetVar(L"VIEWCTR", &ctr), RTNORM);
    // World (210, 148.5) in a UCS at (100, 50) turned 90 degrees.
    EXPECT_NEAR(ctr.resval.rpoint[X], 98.5, 1e-9);
    EXPECT_NEAR(ctr.resval.rpoint[Y], -110, 1e-9);
}
} // namespace
