// Whether the working drawing has a layer.
#include "wiring/DorFun.h"

#include "tests/platform/kernel/KSessionFixture.h"

#include <gtest/gtest.h>

class LayerExistsTest : public KSessionTest
{
};

TEST_F(LayerExistsTest, AsksTheWorkingDrawingWithoutRegardToCase)
{
    EXPECT_EQ(LayerExists(L"0"), 1);
    EXPECT_EQ(LayerExists(L"WALL"), 0);
    // The same name answers 0 before this line and 1 after it, because putting a line on WALL is
    // what brings the layer into the drawing.
    addLine(0, 0, 1, 0, L"WALL");
    EXPECT_EQ(LayerExists(L"WALL"), 1);
    EXPECT_EQ(LayerExists(L"wall"), 1);
    EXPECT_EQ(LayerExists(L""), 0);
    EXPECT_EQ(LayerExists(nullptr), 0);
}
