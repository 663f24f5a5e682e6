// The trophy and gold rule of one finished match.
#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <tuple>

#include "server/api/MatchRules.h"

using namespace protocol;

namespace {

using server::ApplyResult;
using server::MatchTotals;

// First and second place add 20 and 10 trophies, third and fourth take 10 and 20 away. The pair 20
// and 21 in fourth place marks the floor: 20 - 20 gives 0 and 21 - 20 gives 1, while 5 - 20 stops
// at 0 as well. Places outside 1..4 (0, 7, -1) earn nothing and here bring 15 trophies down to 0.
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

// The totals returned by one match are passed into the next, so the order of the calls matters:
// the gold depends on the trophies held before each match.
TEST(MatchRules, GoldOfTheArenaPlayedInAndTheWinSequence) {
    const auto arenas = DefaultArenaConfigs();
    MatchTotals totals;
    totals.trophy = 190;  // arena 1, the win lifts it into arena 2 only afterwards
    totals = ApplyResult(arenas, totals, 1);
    EXPECT_EQ(totals.gold, 40);
    EXPECT_EQ(totals.trophy, 210);
    // The match starts at 210 trophies, now in arena 2, so first place pays 50 instead of the 40
    // of arena 1.
    totals = ApplyResult(arenas, totals, 1);
    EXPECT_EQ(totals.gold, 40 + 50);
    EXPECT_EQ(totals.winSequence, 2);
    EXPECT_EQ(totals.maxTrophy, 230);
    // Second place still gains 10 trophies, which lifts the maximum from 230 to 240, but it ends
    // the win sequence because it is not a win.
    totals = ApplyResult(arenas, totals, 2);
    EXPECT_EQ(totals.winSequence, 0);
    EXPECT_EQ(totals.gold, 90 + 40);
    EXPECT_EQ(totals.maxTrophy, 240);

    MatchTotals top;
    top.trophy = 100000;
    EXPECT_EQ(ApplyResult(arenas, top, 4).gold, 130) << "arena 13, last place";
    // Both counters start at the largest 32-bit value, so adding a win's reward must stop there. A
    // plain signed addition would overflow, which is undefined behaviour in C++.
    top.trophy = std::numeric_limits<std::int32_t>::max();
    top.gold = std::numeric_limits<std::int32_t>::max();
    const auto saturated = ApplyResult(arenas, top, 1);
    EXPECT_EQ(saturated.trophy, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(saturated.gold, std::numeric_limits<std::int32_t>::max());
}

}  // namespace

namespace {

// Each tuple is place, time in seconds, completed. Salt and token keep their defaults.
protocol::MatchCompleteRequestDTO Upload(std::initializer_list<std::tuple<int, int, bool>> results) {
    protocol::MatchCompleteRequestDTO upload;
    for (auto [order, time, completed] : results) {
        protocol::MatchResultDTO result;
        result.order = order;
        result.time = time;
        result.isCompleted = completed;
        upload.result.push_back(result);
    }
    return upload;
}

TEST(MatchRules, AnUploadClaimsNoMoreThanTheAccountCanHavePlayed) {
    server::MatchLimits limits;  // 100 results, 0..1800 s, a place needs 30 s, 60 s of clock slack
    struct Case {
        const char* what;
        protocol::MatchCompleteRequestDTO upload;
        // Age of the account in seconds; negative when its creation time lies ahead of the clock.
        std::int64_t age;
        bool plausible;
    };
    // The claimed time must fit into the age plus the slack, and a short win counts as 30 s. Two
    // wins of 0 s need 60 <= 0 + 60 and pass, three need 90 and fail. Two matches of 600 s need
    // 1200, which 1140 + 60 just covers and 1139 + 60 does not. A negative age counts as zero,
    // otherwise 30 s would not fit into -100 + 60.
    const Case cases[] = {
        {"nothing", Upload({}), 0, true},
        {"abandoned matches the game settled", Upload({{4, 0, false}, {4, 0, false}}), 0, true},
        {"a first win on a new account", Upload({{1, 40, true}}), 0, true},
        {"two short wins on a new account", Upload({{1, 0, true}, {2, 0, true}}), 0, true},
        {"three short wins on a new account", Upload({{1, 0, true}, {2, 0, true}, {3, 0, true}}), 0, false},
        {"played time just within the age", Upload({{1, 600, true}, {4, 600, true}}), 1140, true},
        {"played time just over the age", Upload({{1, 600, true}, {4, 600, true}}), 1139, false},
        {"a place in an unfinished match", Upload({{2, 100, false}}), 3600, false},
        {"the longest match", Upload({{4, 1800, true}}), 3600, true},
        {"longer than the longest match", Upload({{4, 1801, true}}), 3600, false},
        {"a negative time", Upload({{4, -1, true}}), 3600, false},
        {"an account made in the future", Upload({{1, 30, true}}), -100, true},
    };
    for (const auto& c : cases) {
        // The returned optional holds a value when the upload is refused, hence the negation.
        EXPECT_EQ(!server::ImplausibleUpload(limits, c.upload, c.age).has_value(), c.plausible) << c.what;
    }
    auto many = Upload({});
    // The large age rules out the clock as the reason, so the refusal at 101 results and the
    // acceptance at 100 test the count limit alone.
    many.result.resize(101);
    EXPECT_TRUE(server::ImplausibleUpload(limits, many, 1'000'000).has_value());
    many.result.resize(100);
    EXPECT_FALSE(server::ImplausibleUpload(limits, many, 1'000'000).has_value());
}

// A retry may carry a fresh salt and token and must still map to the same key, whereas a changed
// or missing result must give another one.
TEST(MatchRules, AnUploadIsKnownByItsResultsNotItsSaltOrToken) {
    auto upload = Upload({{1, 40, true}, {4, 0, false}});
    upload.salt = "123";
    upload.jwt = "token-a";
    auto retry = upload;
    retry.salt = "98765";
    retry.jwt = "token-b";
    EXPECT_EQ(server::UploadKey(upload), server::UploadKey(retry));
    auto other = upload;
    other.result[0].time = 41;
    EXPECT_NE(server::UploadKey(upload), server::UploadKey(other));
    // Starts again from the first upload, so the missing result is the one difference.
    other = upload;
    other.result.pop_back();
    EXPECT_NE(server::UploadKey(upload), server::UploadKey(other));
}

}  // namespace
