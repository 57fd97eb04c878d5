// The kernel's drag sampler and its screen stream.
#include "KSessionFixture.h"
#include "platform/host/ucs.h"
#include "platform/kernel/advsampler.h"
#include "platform/kernel/kgeom.h"

#include <cmath>
#include <numbers>

namespace
{
// Checks the move matrix and direction that TAdvanceSampler derives from a base point and a cursor
// point, and the lines that LUGiScreenDrawStream keeps on the screen. Init sets the base and
// resets the sampler's static state, so it comes before the first Sample of a drag. Sample then
// feeds one cursor point and returns the matrix for the entities.
class KSamplerTest : public KSessionTest
{
protected:
    static AcGeMatrix3d Sample(double x, double y)
    {
        ads_point pt = {x, y, 0.0};
        ads_matrix m;
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(TAdvanceSampler::MoveSampler(pt, m), RTNORM);
        return AcGeMatrix3d(m);
    }
};

TEST_F(KSamplerTest, MoveSamplerMovesFromTheBaseAndKeepsTheCursorAndItsDirection)
{
    TAdvanceSampler::Init(TADSGePoint3d(10, 10, 0), 1);
    EXPECT_TRUE(TAdvanceSampler::g_ptLastTemp.IsEqualTo(TADSGePoint3d(10, 10, 0), 1e-12));
    AcGeMatrix3d m = Sample(10, 30);
    // From base (10,10) to cursor (10,30) the move is (0,20), which also gives the direction of
    // pi/2 below.
    EXPECT_TRUE((m * AcGePoint3d(10, 10, 0)).isEqualTo(AcGePoint3d(10, 30, 0)));
    EXPECT_TRUE(TAdvanceSampler::g_ptLastTemp.IsEqualTo(TADSGePoint3d(10, 30, 0), 1e-12));
    EXPECT_NEAR(TAdvanceSampler::g_nDirection, std::numbers::pi / 2, 1e-12);
    // Back on the base the direction is the last one the cursor showed.
    Sample(10, 10);
    EXPECT_NEAR(TAdvanceSampler::g_nDirection, std::numbers::pi / 2, 1e-12);
    // A new drag starts afresh.
    TAdvanceSampler::Init(TADSGePoint3d(0, 0, 0), 1);
    EXPECT_EQ(TAdvanceSampler::g_nDirection, 0.0);
}

TEST_F(KSamplerTest, InATurnedUcsTheMatrixMovesTheWorldEntities)
{
    // UCS X along world Y, origin at world (100, 50).
    AcGeMatrix3d ucs = AcGeMatrix3d::coordSystem(AcGePoint3d(100, 50, 0), AcGeVector3d(0, 1, 0),
                                                 AcGeVector3d(-1, 0, 0), AcGeVector3d(0, 0, 1));
    ASSERT_EQ(acedSetCurrentUCS(ucs), Acad::eOk);
    TAdvanceSampler::Init(TADSGePoint3d(0, 0, 0), 1);
    AcGeMatrix3d m = Sample(5, 0); // five along UCS X: five along world Y
    // A matrix left in UCS terms would move the point to (105,50) instead of (100,55).
    EXPECT_TRUE((m * AcGePoint3d(100, 50, 0)).isEqualTo(AcGePoint3d(100, 55, 0)));
    EXPECT_NEAR(TAdvanceSampler::g_nDirection, 0.0, 1e-12) << "the direction is the UCS's";
}

TEST_F(KSamplerTest, AScreenStreamShowsItsLinesUntilItGoes)
{
    {
        LUGiScreenDrawStream outer(-1, 0);
        outer << LUGeLine(TADSGePoint3d(0, 0), TADSGePoint3d(10, 0));
        {
            LUGiScreenDrawStream inner(2, 0);
            inner << LUGeLine(TADSGePoint3d(0, 0), TADSGePoint3d(0, 5));
            ASSERT_EQ(zkernel::screenLines().size(), 2u);
            EXPECT_EQ(zkernel::screenLines()[1].colour, 2);
        }
        // The end of the inner stream takes away its own line and leaves the outer one.
        ASSERT_EQ(zkernel::screenLines().size(), 1u);
        EXPECT_TRUE(zkernel::screenLines()[0].to.IsEqualTo(TADSGePoint3d(10, 0), 1e-12));
        EXPECT_EQ(zkernel::screenLines()[0].colour, -1);
    }
    EXPECT_TRUE(zkernel::screenLines().empty());
    // The log keeps the order of events: two lines drawn, then one release for each stream, inner
    // first.
    EXPECT_EQ(records(L"screenline"),
              (std::vector<std::wstring>{L"0,0 10,0", L"0,0 0,5", L"released 1", L"released 1"}));
}
} // namespace
