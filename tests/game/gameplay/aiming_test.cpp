// Aiming: the game area, the aim point on the walls, the dotted line and its mirrored tail,
// and gestures that leave the game area.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/core/ControllerManager.h"
#include "game/core/SceneLoadingController.h"
#include "game/gameplay/BallController.h"
#include "game/gameplay/GamePlaySceneController.h"
#include "game/gameplay/GameplayLayout.h"
#include "game/gameplay/InputController.h"
#include "game/gameplay/LevelLookup.h"
#include "game/gameplay/PlayerController.h"
#include "game/gameplay/TargetLineDisplayer.h"
#include "game/profile/UserController.h"
#include "game/ui/ZentraUtil.h"
#include "tests/support/game/HeadlessGame.h"

using namespace orbit;
using testing_support::HeadlessGame;

namespace {

// Runs the whole headless game instead of a bare world, because aiming here needs input, scene
// loading and the scene's own controllers. The stored level holds a single brick: x 3, y 4, type
// 0, health 50.
struct AimFixture : ::testing::Test {
    HeadlessGame game;
    GamePlaySceneController* driver = nullptr;
    TargetLineDisplayer* line = nullptr;

    // The order matters: the registry is used once the menu scene is up, and the level override
    // and user level are set before the gameplay scene opens. The driver and the line are looked
    // up last, because they belong to that scene.
    void SetUp() override {
        ZentraUtil::ResetCache();
        ASSERT_TRUE(game.RunUntilScene("MenuScene"));
        LevelDTO level;
        level.level = 3;
        level.blocks = {{3, 4, 0, 50}};
        StoreLevelOverride(3, level);
        auto* registry = ControllerManager::Instance();
        registry->UserController->SetUserLevel(3);
        registry->SceneLoadingController->OpenScene("GameplayScene");
        ASSERT_TRUE(game.RunUntilScene("GameplayScene"));
        game.Seconds(0.6);
        driver = game.engine().FindObjectOfType<GamePlaySceneController>();
        line = game.engine().FindObjectOfType<TargetLineDisplayer>();
        ASSERT_NE(driver, nullptr);
        ASSERT_NE(line, nullptr);
    }
    engine::Input& input() { return game.engine().Extension<engine::Input>(); }
    // Screen size in pixels, so the tests can place touches as shares of the screen and not depend
    // on one resolution.
    float H() { return static_cast<float>(game.engine().screen.height); }
    float W() { return static_cast<float>(game.engine().screen.width); }
};

}  // namespace

TEST_F(AimFixture, TheAimPointLiesOnAWallAndNeverBelowTheLowestAim) {
    PlayerController* player = driver->PlayerController;
    // The ray to this point meets the side wall very low, so the height is raised to the lowest
    // aim while x stays on the wall's inner face.
    const engine::Vec3 side = player->TargetForWorldPoint({3, -4.4f, 0});  // nearly flat to the right
    EXPECT_NEAR(side.x, layout::kWallInnerX, 1e-3);
    EXPECT_FLOAT_EQ(side.y, layout::kLowestAimY);
    // This direction is steep enough to reach the top wall before a side wall, so here y is the
    // coordinate fixed by the wall.
    const engine::Vec3 top = player->TargetForWorldPoint({0.5f, 2, 0});
    EXPECT_NEAR(top.y, layout::kTopWallY, 1e-3);
}

TEST_F(AimFixture, TheDottedLineHasTwoDotsAUnitAndAMirroredTail) {
    const engine::Vec3 leader = driver->GetLeaderBallPosition();
    // A target on the top wall: the tail mirrors downward.
    const engine::Vec3 top = driver->PlayerController->TargetForWorldPoint({0.8f, 2, 0});
    line->ShowTarget(leader, top);
    const int n = static_cast<int>((top - leader).Length() * 2);
    ASSERT_EQ(static_cast<int>(line->dots().size()), n + 5);
    // Index n - 1 is the last dot before the wall and n the first dot of the mirrored tail, so the
    // two lie on either side of the bounce.
    const engine::Vec3 lastBefore = line->dots()[n - 1]->transform()->position();
    const engine::Vec3 firstAfter = line->dots()[n]->transform()->position();
    EXPECT_LT(firstAfter.y, top.y) << "after the top wall the dots go down";
    EXPECT_GT(lastBefore.y, leader.y);
    // A target on a side wall: the tail mirrors sideways.
    const engine::Vec3 side = driver->PlayerController->TargetForWorldPoint({3, -2, 0});
    line->ShowTarget(leader, side);
    const int m = static_cast<int>((side - leader).Length() * 2);
    ASSERT_EQ(static_cast<int>(line->dots().size()), m + 5);
    // After a side wall only the horizontal direction turns back: the first tail dot lies left of
    // the wall point but still higher than it.
    EXPECT_LT(line->dots()[m]->transform()->position().x, side.x);
    EXPECT_GT(line->dots()[m]->transform()->position().y, side.y);
    // The marker at the top wall shows whole below the HUD's band (which starts at the wall's
    // face), on the line of the shot.
    line->ShowTarget(leader, top);
    ASSERT_NE(line->TargetBall, nullptr);
    const engine::Vec3 marker = line->TargetBall->position();
    EXPECT_LE(marker.y + 0.1f, layout::kTopWallY - 0.02f) << "the marker's disc stays below the band";
    // Compares two slopes by cross-multiplying, which avoids a division by zero on a vertical
    // shot. With the leader at (0, 0), the top at (2, 8) and the marker at (1.9, 7.6), both
    // products are 15.2.
    EXPECT_NEAR((marker.x - leader.x) * (top.y - leader.y), (top.x - leader.x) * (marker.y - leader.y), 1e-3f)
        << "on the aim line";
    EXPECT_EQ(line->ShowingTargetPosition, top) << "the aim point itself stays on the wall";
    line->ShowTarget(leader, side);
    // The ray missed: the line stays as it was.
    line->ShowTarget(leader, {0, 0, 0});
    EXPECT_EQ(line->ShowingTargetPosition, side);
    line->HideTarget();
    EXPECT_TRUE(line->dots().empty());
    EXPECT_FALSE(line->IsShowing);
}

TEST_F(AimFixture, APressBelowTheGameAreaStartsNoAim) {
    // A twentieth of the height lies under the lower edge of the game area. The release is sent as
    // well, to show that a gesture which never began aiming cannot end in a shot.
    input().Press(W() / 2, 0.05f * H());
    game.app().Frame();
    game.app().Frame();
    EXPECT_FALSE(driver->PlayerController->isAiming());
    input().Release(W() / 2, 0.05f * H());
    game.app().Frame();
    game.app().Frame();
    EXPECT_FALSE(driver->IsShooting);
}

TEST_F(AimFixture, ADragThatLeavesTheGameAreaHidesTheLineAndShootsNothing) {
    input().Press(W() / 2, 0.5f * H());
    game.app().Frame();
    game.app().Frame();
    EXPECT_TRUE(driver->PlayerController->isAiming());
    EXPECT_TRUE(line->IsShowing);
    // The finger is still down when it passes the upper edge, so the aim has to be dropped by the
    // move itself. The later release then finds no aim to shoot with.
    input().Move(W() / 2, 0.95f * H());
    game.app().Frame();
    game.app().Frame();
    EXPECT_FALSE(driver->PlayerController->isAiming());
    EXPECT_FALSE(line->IsShowing);
    input().Release(W() / 2, 0.95f * H());
    game.app().Frame();
    game.app().Frame();
    EXPECT_FALSE(driver->IsShooting);
}

TEST_F(AimFixture, PressDragReleaseShootsTowardTheAimPoint) {
    input().Press(W() * 0.7f, 0.5f * H());
    game.app().Frame();
    game.app().Frame();
    input().Move(W() * 0.75f, 0.55f * H());
    game.app().Frame();
    game.app().Frame();
    // Read before the release, so the shot is compared with the line the player last saw.
    const engine::Vec3 aim = line->ShowingTargetPosition;
    input().Release(W() * 0.75f, 0.55f * H());
    game.app().Frame();
    game.app().Frame();
    EXPECT_TRUE(driver->IsShooting);
    const engine::Vec2 v = driver->balls()[0]->body()->velocity();
    const engine::Vec3 d = aim - driver->GetLeaderBallPosition();
    // Dividing by the length compares directions and leaves speed and distance out. A velocity of
    // (5, 12) and an aim offset of (2.5, 6) both give about 0.385.
    EXPECT_NEAR(v.x / v.Length(), d.x / d.Length(), 0.02);
}

TEST(GameArea, LimitsOnNormalAndTallScreens) {
    struct Case {
        int w, h;
        float y;  // share of the height, from the bottom
        bool inside;
    };
    // The cases bracket both edges of the area on each screen. At 1080x1920 the lower edge lies
    // between 96 and 134.4 pixels and the upper between shares 0.85 and 0.86. At 1080x2340 a share
    // of 0.10 is already outside, so one fixed pair of shares would not fit both screens.
    const Case cases[] = {{1080, 1920, 0.05f, false}, {1080, 1920, 0.07f, true},  {1080, 1920, 0.85f, true},
                          {1080, 1920, 0.86f, false}, {1080, 2340, 0.10f, false}, {1080, 2340, 0.16f, true},
                          {1080, 2340, 0.79f, true},  {1080, 2340, 0.80f, false}};
    for (const Case& c : cases) {
        engine::Engine e;
        e.screen.width = c.w;
        e.screen.height = c.h;
        // Cleared after the new size is set, so that nothing cached for the previous case's screen
        // decides this one.
        ZentraUtil::ResetCache();
        EXPECT_EQ(InputController::IsTouchInGameArea(c.y * c.h, static_cast<float>(c.h)), c.inside)
            << c.w << "x" << c.h << " at " << c.y;
    }
    // The cache outlives the engines made in the loop, so the last tall screen must not carry over
    // into the next test.
    ZentraUtil::ResetCache();
}
