// Arenas from trophy counts, progress towards the next arena, and the trophy rule for
// finishing places.
#include <gtest/gtest.h>

#include "engine/storage/KeyValueStore.h"
#include "game/core/ControllerManager.h"
#include "game/profile/ConfigController.h"
#include "game/profile/StoredKeys.h"
#include "game/profile/UserController.h"
#include "game/social/MatchMakingController.h"
#include "game/social/RankController.h"
#include "tests/support/game/HeadlessGame.h"

namespace {

using namespace orbit;
using testing_support::HeadlessGame;

RankController* Ranks() {
    return ControllerManager::Instance()->RankController;
}
UserController* Users() {
    return ControllerManager::Instance()->UserController;
}
MatchMakingController* Matches() {
    return ControllerManager::Instance()->MatchMakingController;
}

// One trophy count with the arena it falls in, counted from 1, and the share of the way to the
// next arena.
struct RankCase {
    std::int32_t trophy;
    int arena;
    float progress;
};

TEST(Ranks, TheDefaultTableScansFromTheTop) {
    HeadlessGame game;
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));
    ASSERT_EQ(Ranks()->GetTotalNumberOfRanks(), 13);
    // The pairs 199 and 200, and 2399 and 2400, stand on either side of a threshold. Progress is
    // the count above the arena's start over its width: (390 - 200) / 200 = 0.95. The top arena
    // stays at 1 however high the count, and a negative count stays in arena 1 with a negative
    // share, -5 / 200 = -0.025.
    const RankCase cases[] = {
        {0, 1, 0.f},        {199, 1, 0.995f}, {200, 2, 0.f},     {390, 2, 0.95f},  {410, 3, 0.05f},
        {2399, 12, 0.995f}, {2400, 13, 1.f},  {100000, 13, 1.f}, {-5, 1, -0.025f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Ranks()->GetRankOrder(c.trophy), c.arena) << c.trophy;
        // EXPECT_EQ on floats asks for the same value to the last bit, so a change in the order or
        // width of the arithmetic can fail here even when the result looks the same.
        EXPECT_EQ(Ranks()->GetTrophyProgressAmount(c.trophy), c.progress)
            << c.trophy << " (exact 32-bit result)";
    }
    EXPECT_EQ(Ranks()->GetRankConfig(13).baseTrophy, 2400);
    EXPECT_EQ(Ranks()->GetRankConfig(2).rewardGolds, (std::vector<std::int32_t>{50, 40, 30, 20}));
    EXPECT_EQ(Ranks()->GetRankBadge(1), "rank-badge-1");
    EXPECT_EQ(Ranks()->GetRankBadge(13), "rank-badge-13");

    // The "current" calls take no count; they must follow the trophies stored for the user.
    Users()->SetUserTrophy(390);
    EXPECT_EQ(Ranks()->GetCurrentRankOrder(), 2);
    EXPECT_FLOAT_EQ(Ranks()->GetCurrentRankProgressAmount(), 0.95f);
}

TEST(Ranks, AConfiguredTableTakesEffectAtTheNextQuestion) {
    HeadlessGame game;
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));
    GameConfigDTO config;
    // Replaces the table in a running game. Answers kept from the default table would be wrong
    // here, as 499 is arena 3 there and arena 1 in this one.
    config.arenaConfigs = {{0, {1, 1, 1, 1}}, {500, {2, 2, 2, 2}}, {1000, {3, 3, 3, 3}}};
    ControllerManager::Instance()->ConfigController->SetConfigDictionary(config);
    // The arenas are 500 wide, so 499 / 500 and (999 - 500) / 500 both give 0.998.
    const RankCase cases[] = {{499, 1, 0.998f}, {500, 2, 0.f}, {999, 2, 0.998f}, {1000, 3, 1.f}};
    for (const auto& c : cases) {
        EXPECT_EQ(Ranks()->GetRankOrder(c.trophy), c.arena) << c.trophy;
        EXPECT_EQ(Ranks()->GetTrophyProgressAmount(c.trophy), c.progress) << c.trophy;
    }
    // A first threshold above 0 puts lower counts in arena 1; a single row is arena 1 at 1.
    config.arenaConfigs = {{100, {1, 1, 1, 1}}, {300, {2, 2, 2, 2}}};
    ControllerManager::Instance()->ConfigController->SetConfigDictionary(config);
    EXPECT_EQ(Ranks()->GetRankOrder(50), 1);
    config.arenaConfigs = {{0, {1, 1, 1, 1}}};
    ControllerManager::Instance()->ConfigController->SetConfigDictionary(config);
    EXPECT_EQ(Ranks()->GetRankOrder(5000), 1);
    EXPECT_EQ(Ranks()->GetTrophyProgressAmount(5000), 1.f);
}

TEST(Trophies, EachPlaceChangesTheCountAndTheWinSequence) {
    HeadlessGame game;
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));
    // Place 1 adds 20, place 2 adds 10, place 3 takes 10 and place 4 takes 20, and the result does
    // not go below 0. Places 0 and 7 count like place 4: 30 becomes 10. The last case stops at the
    // largest 32-bit value, where adding 20 would overflow.
    struct Case {
        int order;
        std::int32_t before, after;
    } cases[] = {
        {4, 0, 0},
        {4, 5, 0},
        {4, 20, 0},
        {4, 21, 1},
        {4, 15, 0},
        {0, 30, 10},
        {7, 30, 10},
        {3, 4, 0},
        {3, 10, 0},
        {3, 11, 1},
        {2, 0, 10},
        {1, 390, 410},
        {1, 2147483640, 2147483647},
    };
    for (const auto& c : cases) {
        Users()->SetUserTrophy(c.before);
        // Raises the sequence before each case, so that a reset to 0 by a place other than first
        // can be told from a sequence that was 0 already.
        Users()->IncreaseUserWinSequence();
        const std::int32_t winsBefore = Users()->GetUserWinSequenceCount();
        EXPECT_EQ(Matches()->CalculateTrophy(c.order), c.after)
            << "place " << c.order << " from " << c.before;
        // CalculateTrophy returns the new count without storing it, yet it does change the win
        // sequence, so calling it twice for one match would count the win twice.
        EXPECT_EQ(Users()->GetUserTrophy(), c.before) << "the caller stores the count";
        EXPECT_EQ(Users()->GetUserWinSequenceCount(), c.order == 1 ? winsBefore + 1 : 0) << c.order;
    }
}

TEST(Trophies, ThreeFirstPlacesInARowRaiseTheSequenceToThree) {
    HeadlessGame game;
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));
    Users()->SetUserTrophy(100);
    Users()->ResetUserWinSequence();
    // Each result is stored before the next one is worked out, so the rounds build on each other:
    // 100, 120, 140, 160.
    for (int i = 0; i < 3; ++i) Users()->SetUserTrophy(Matches()->CalculateTrophy(1));
    EXPECT_EQ(Users()->GetUserTrophy(), 160);
    EXPECT_EQ(Users()->GetUserWinSequenceCount(), 3);
    // Looks into the stored text itself. The match spans several neighbouring fields, so it also
    // depends on their order in the record.
    EXPECT_NE(game.app()
                  .store()
                  ->GetString(keys::kCurrentUser)
                  .find("\"Trophy\":160,\"MaxReachedTrophy\":0,\"Gold\":0,"
                        "\"InGame\":false,\"WinSequence\":3,"),
              std::string::npos)
        << "SetUserTrophy stores the sequence with the count";
}

TEST(Matches, StartingAMatchMarksThePlayerAndOpensTheGameplayScene) {
    HeadlessGame game;
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));
    Matches()->StartMatch(1);
    // Checked before any further frame runs: the mark is set and stored by StartMatch itself, not
    // by the gameplay scene.
    EXPECT_TRUE(Users()->IsUserInGame());
    EXPECT_NE(game.app().store()->GetString(keys::kCurrentUser).find("\"InGame\":true"), std::string::npos);
    EXPECT_TRUE(game.RunUntilScene("GameplayScene"));
}

}  // namespace
