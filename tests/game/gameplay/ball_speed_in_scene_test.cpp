// The gameplay scene itself keeps every ball at speed 13: the balls are launched at 13 and the
// scene, not the test, corrects them after every physics step, over turns long enough for the
// solver's nudges to add up.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Rigidbody2D.h"
#include "game/core/ControllerManager.h"
#include "game/core/SceneLoadingController.h"
#include "game/gameplay/BallController.h"
#include "game/gameplay/GamePlaySceneController.h"
#include "game/gameplay/LevelLookup.h"
#include "game/profile/UserController.h"
#include "tests/support/game/HeadlessGame.h"

using namespace orbit;
using testing_support::HeadlessGame;

namespace {

// The speed every ball has in flight, written out rather than taken from the game's constant.
constexpr float kThirteen = 13.f;

// A crowded board of bricks too tough to break in one turn, with triangles and discs among
// them, and a randomizer in the way: thousands of contacts at every angle.
LevelDTO CrowdedLevel(int n) {
    LevelDTO l;
    l.level = n;
    const int shapes[] = {0, 1, 2, 3, 4, 9, 10, 11, 12, 13};
    int i = 0;
    for (int y = 0; y <= 6; y += 2)
        for (int x = -4; x <= 4; x += 2) l.blocks.push_back({x + (y / 2) % 2, y, shapes[i++ % 10], 5000});
    l.blocks.push_back({0, -2, static_cast<int>(BlockType::Randomizer), 0});
    return l;
}

TEST(BallSpeedInScene, EveryBallInFlightMovesAtThirteenThroughALongTurn) {
    HeadlessGame game;
    ASSERT_TRUE(game.RunUntilScene("MenuScene"));
    constexpr int kLevel = 40;
    StoreLevelOverride(kLevel, CrowdedLevel(kLevel));
    auto* registry = ControllerManager::Instance();
    registry->UserController->SetUserLevel(kLevel);
    registry->SceneLoadingController->OpenScene("GameplayScene");
    ASSERT_TRUE(game.RunUntilScene("GameplayScene"));
    game.Seconds(0.6);
    auto* driver = game.engine().FindObjectOfType<GamePlaySceneController>();
    ASSERT_NE(driver, nullptr);
    ASSERT_EQ(driver->balls().size(), 40u);
    game.engine().random.InitState(40);  // the randomizer's throws repeat from run to run

    // Straight up (the top wall nudges every ball off the vertical), nearly flat both ways (the
    // side walls lift every ball to the lowest climb), then into the crowd.
    const engine::Vec2 shots[] = {{0, 1}, {1, 0.03f}, {-1, 0.03f}, {0.3f, 1}};
    int checked = 0;
    float worst = 0;
    for (engine::Vec2 shot : shots) {
        ASSERT_FALSE(driver->IsShooting) << "shot " << shot.x << "," << shot.y << " checked " << checked;
        ASSERT_FALSE(driver->IsGameEnd);
        driver->StartBallShooting(shot);
        const BallController* leader = driver->balls().front();
        ASSERT_TRUE(leader->IsMoving());
        EXPECT_NEAR(leader->body()->velocity().Length(), kThirteen, 1e-4f) << "launched at 13";
        for (int frame = 0; frame < 60 * 180 && driver->IsShooting; ++frame) {
            game.app().Frame(1.0 / 60.0);
            for (const BallController* ball : driver->balls()) {
                if (!ball->IsMoving()) continue;
                worst = std::max(worst, std::abs(ball->body()->velocity().Length() - kThirteen));
                ++checked;
            }
        }
        game.Seconds(0.5);  // the board steps down between turns
    }
    EXPECT_GT(checked, 5000) << "turns with many balls in flight";
    EXPECT_LT(worst, 1e-4f) << "the largest departure from 13 of any ball in any frame";
}

}  // namespace
