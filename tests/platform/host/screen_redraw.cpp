// Redrawing the whole screen wipes the temporary vectors; redrawing one
// entity, or another mode, leaves them.
#include "session_fixture.h"
#include "platform/host/drag.h"
#include "platform/host/selection.h"

using ScreenRedrawTest = SessionTest;

TEST_F(ScreenRedrawTest, AWholeScreenRedrawWipesTheTemporaryVectors)
{
    ads_point a = {0, 0, 0}, b = {10, 5, 0};
    ASSERT_EQ(acedGrDraw(a, b, -1, 0), RTNORM);
    EXPECT_EQ(acedRedraw(nullptr, 3), RTNORM);
    EXPECT_EQ(zhost::grVectors().size(), 1u);
    EXPECT_EQ(acedRedraw(nullptr, 1), RTNORM);
    EXPECT_TRUE(zhost::grVectors().empty());
    EXPECT_EQ(acedRedraw(nullptr, 9), RTERROR);
}
