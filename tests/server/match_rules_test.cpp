// The trophy and gold rule of one finished match.
#include <gtest/gtest.h>

#include <limits>

#include "server/api/MatchRules.h"

using namespace protocol;

namespace {

using server::ApplyResult;
using server::MatchTotals;

TEST(MatchRules, TrophiesByPlaceNeverBelowZero) {
    const auto arenas = DefaultArenaConfigs();
    struct Case {
        std::int32_t trophy, order, expected;
    };
    const Case cases[] = {{0, 4, 0},     {5, 4, 0},  {20, 4, 0}, {21, 4, 1},  {4, 3, 0},   {0, 2, 10},
                          {390, 1, 410}, {15, 0, 0}, {15, 7, 0}, {15, -1, 0}, {100, 3, 90}};
    for (const auto& c : cases) {
        MatchTotals totals;
        totals.trophy = c.trophy;
        EXPECT_EQ(ApplyResult(arenas, totals, c.order).trophy, c.expected)
            << c.trophy << " place " << c.order;
    }
}

TEST(MatchRules, GoldOfTheArenaPlayedInAndTheWinSequence) {
    const auto arenas = DefaultArenaConfigs();
    MatchTotals totals;
    totals.trophy = 190;  // arena 1, the win lifts it into arena 2 only afterwards
    totals = ApplyResult(arenas, totals, 1);
    EXPECT_EQ(totals.gold, 40);
    EXPECT_EQ(totals.trophy, 210);
    totals = ApplyResult(arenas, totals, 1);
    EXPECT_EQ(totals.gold, 40 + 50);
    EXPECT_EQ(totals.winSequence, 2);
    EXPECT_EQ(totals.maxTrophy, 230);
    totals = ApplyResult(arenas, totals, 2);
    EXPECT_EQ(totals.winSequence, 0);
    EXPECT_EQ(totals.gold, 90 + 40);
    EXPECT_EQ(totals.maxTrophy, 240);

    MatchTotals top;
    top.trophy = 100000;
    EXPECT_EQ(ApplyResult(arenas, top, 4).gold, 130) << "arena 13, last place";
    top.trophy = std::numeric_limits<std::int32_t>::max();
    top.gold = std::numeric_limits<std::int32_t>::max();
    const auto saturated = ApplyResult(arenas, top, 1);
    EXPECT_EQ(saturated.trophy, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(saturated.gold, std::numeric_limits<std::int32_t>::max());
}

}  // namespace
