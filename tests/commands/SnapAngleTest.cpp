// "yxzj": the snap angle along a picked line, or back to 0.
#include "tests/platform/kernel/KSessionFixture.h"

#include "commands/SnapAngle.h"
#include "platform/host/curves.h"
#include "platform/host/sysvars.h"
#include "tests/toolkit/EntityBuilders.h"

#include <numbers>

namespace
{
constexpr double kPi = std::numbers::pi;
// Pi rounded to single precision, about 8.7e-8 above kPi. That is far more than EXPECT_DOUBLE_EQ
// allows, so the expected angle must use this value.
constexpr double kPiF = 3.1415927410125732;

class SnapAngleTest : public KSessionTest
{
protected:
    static double snapang()
    {
        resbuf rb{};
        EXPECT_EQ(acedGetVar(L"SNAPANG", &rb), RTNORM);
        return rb.resval.rreal;
    }
    static void setSnapang(double v)
    {
        resbuf rb{};
        rb.restype = RTREAL;
        rb.resval.rreal = v;
        ASSERT_EQ(acedSetVar(L"SNAPANG", &rb), RTNORM);
    }
};

TEST_F(SnapAngleTest, TakesTheDirectionOfThePickedLine)
{
    // Drawn from (0, 10) down to (0, 0), the line points along 3π/2; less the single-precision pi,
    // the result is just under π/2.
    AcDbObjectId id = addLine(0, 10, 0, 0);
    input().pick(id, AcGePoint3d(0, 5, 0));
    CmdSetSnapAngle();
    EXPECT_TRUE(transcriptHas(L"正交设为开状态[F8切换]时起作用!"));
    EXPECT_DOUBLE_EQ(snapang(), 3 * kPi / 2 - kPiF);
}

TEST_F(SnapAngleTest, AnythingButALineDirectionSetsZero)
{
    // Esc, Enter, and a polyline arc, which has no one direction.
    auto* pl = new AcDbPolyline();
    // A bulge of 1 is a half circle, here below the chord from 0 to 100, so the pick at (50, -50)
    // lies on it.
    pl->addVertexAt(0, AcGePoint2d(0, 0), 1, 0, 0);
    pl->addVertexAt(1, AcGePoint2d(100, 0), 0, 0, 0);
    AcDbObjectId arc = AppendToModel(pl);
    ASSERT_FALSE(arc.isNull());

    input().esc();
    input().enter();
    input().pick(arc, AcGePoint3d(50, -50, 0));
    for (const char* what : {"Esc", "Enter", "arc"})
    {
        // Starts from 1 each time, so the 0 must come from this run.
        setSnapang(1.0);
        CmdSetSnapAngle();
        EXPECT_EQ(snapang(), 0.0) << what;
    }
}
} // namespace
