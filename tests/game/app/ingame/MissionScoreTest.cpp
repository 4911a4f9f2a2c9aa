// The score of a finished mission: its rows and their sum.
#include "app/ingame/MissionScore.h"

#include <gtest/gtest.h>

namespace {

TEST(MissionScore, TheSumWeighsEachRowAndMayBeNegative)
{
    // A row adds its points times its count: 3 x 150 - 1000 = -550. In the last case each product
    // alone passes 32 bits, so the sum must be worked out in 64, as the LL does for the expected
    // value.
    const struct {
        std::vector<MissionScoreRow> rows;
        long long sum;
    } cases[] = {
        {{}, 0},
        {{{"ackills", 150, 3}, {"crashes", -1000, 1}}, -550},
        {{{"ackills", 150, 10}, {"gukills", 50, 4}, {"friendlykills", -200, 1}, {"tech_star", 25, 15}}, 1875},
        {{{"schematics", 500, 2147483647}, {"modelkits", 500, 2147483647}}, 2147483647LL * 1000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MissionScore::Sum(c.rows), c.sum);
}

TEST(MissionScore, WithoutAPlayerThereAreNoRows) { EXPECT_TRUE(MissionScore::Table(nullptr).empty()); }

} // namespace
