// The plan grid answers exactly the boxes a walk over all of them would,
// in the order they were given, whatever their sizes and spread.

#include "piping/PlanGrid.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{
std::vector<std::size_t> Plain(const std::vector<SPlanBox>& boxes, const SPlanBox& q)
{
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i].Meets(q))
            out.push_back(i);
    return out;
}
} // namespace

TEST(PlanGridTest, QueriesMatchTheWalkOverEveryBox)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> pos(-5000, 5000), small(0, 50), large(0, 8000);
    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE(round);
        std::vector<SPlanBox> boxes;
        for (int i = 0; i < 600; ++i)
        {
            double x = pos(rng), y = pos(rng);
            // Mostly small boxes and points, some spanning most of the plan.
            double w = i % 17 == 0 ? large(rng) : (i % 3 == 0 ? 0.0 : small(rng));
            double h = i % 17 == 0 ? large(rng) : (i % 3 == 0 ? 0.0 : small(rng));
            boxes.push_back({x, y, x + w, y + h});
        }
        if (round == 3)
            boxes.assign(50, SPlanBox{1, 1, 1, 1}); // all on one spot
        TPlanGrid grid(boxes);
        std::vector<std::size_t> got;
        for (int k = 0; k < 300; ++k)
        {
            double x = pos(rng), y = pos(rng);
            double w = k % 10 == 0 ? large(rng) * 2 : small(rng) * 4;
            SPlanBox q{x, y, x + w, y + w};
            if (k == 0)
                q = {1, 1, 1, 1};
            grid.Query(q, got);
            EXPECT_EQ(got, Plain(boxes, q));
        }
    }
}

TEST(PlanGridTest, AnEmptyGridAnswersNothing)
{
    TPlanGrid grid({});
    std::vector<std::size_t> got{1, 2};
    grid.Query({0, 0, 10, 10}, got);
    EXPECT_TRUE(got.empty());
}
