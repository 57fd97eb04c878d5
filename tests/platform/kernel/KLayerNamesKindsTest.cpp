// The valve and equipment layers of the pipe kinds: one global per suffix,
// each in the table that the distinctness check walks.
#include "platform/kernel/laynames.h"

#include <gtest/gtest.h>

#include <string>

TEST(KLayerNamesKinds, ValveAndEquipmentLayersOfThePipeKinds)
{
    EXPECT_STREQ(LAY_VALVE_FEED, L"VALVE_FEED");
    EXPECT_STREQ(LAY_VALVE_USER8, L"VALVE_USER8");
    EXPECT_STREQ(LAY_EQ_PRESSRAIN, L"EQ_PRESSRAIN");
    EXPECT_STREQ(LAY_EQ_USER1, L"EQ_USER1");
    bool found = false;
    for (int i = 0; i < ZorLayers::LayerNameCount(); ++i)
        found = found || std::wstring(ZorLayers::LayerNameAt(i)) == L"EQ_OTHER";
    EXPECT_TRUE(found);
}
