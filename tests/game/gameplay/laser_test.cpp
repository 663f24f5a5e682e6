// Laser blocks and beams: the cap on live beams, one point per beam, and the sound either way.
#include <gtest/gtest.h>

#include "engine/physics/CircleCollider2D.h"
#include "game/gameplay/BrickController.h"
#include "game/gameplay/GameplayPoolController.h"
#include "game/gameplay/LaserBlockController.h"
#include "tests/game/gameplay/GameplayFixture.h"

using namespace orbit;
using testing_support::GameplayWorld;

namespace {

struct LaserWorld : GameplayWorld {
    LaserBlockController* laser = nullptr;
    engine::Collider2D* ballCollider = nullptr;
    LaserWorld() {
        LevelDTO level;
        level.level = 5;
        // Fields are column, row, type and health. The laser stands at (0, 0), one brick shares
        // its column and the other its row, so each beam crosses exactly one of them. The order
        // matters: the laser must come first for GetChild(0) below, and the bricks become
        // bricks()[0] and bricks()[1].
        level.blocks = {{0, 0, static_cast<int>(BlockType::FullLaser), 0}, {0, 2, 0, 9}, {3, 0, 0, 9}};
        EXPECT_TRUE(board->Init(level));
        laser = board->transform()->GetChild(0)->gameObject()->GetComponent<LaserBlockController>();
        // Only its tag matters: it stays out of the simulation so it touches nothing itself.
        engine::GameObject* ball = e.CreateGameObject("ball");
        ball->tag = "Ball";
        ballCollider = ball->AddComponent<engine::CircleCollider2D>();
        ball->SetActive(false);
    }
};

}  // namespace

TEST(Laser, TheCapIsTestedOnceBeforeBothBeams) {
    LaserWorld w;
    // The count is static and outlives a world, so each test sets its own start. At 99 the single
    // check passes and both beams go out, giving 101; a check before each beam would stop at 100.
    GameplayPoolController::ActiveLaserCount = 99;
    w.laser->OnTriggerEnter2D(w.ballCollider);
    EXPECT_EQ(GameplayPoolController::ActiveLaserCount, 101);
    GameplayPoolController::ActiveLaserCount = 100;
    const int beamsBefore = w.pools->CountActive(PooledObject::Laser);
    w.laser->OnTriggerEnter2D(w.ballCollider);
    EXPECT_EQ(GameplayPoolController::ActiveLaserCount, 100);
    EXPECT_EQ(w.pools->CountActive(PooledObject::Laser), beamsBefore);
}

TEST(Laser, ABeamTakesExactlyOnePointFromEachBrickItCrosses) {
    LaserWorld w;
    GameplayPoolController::ActiveLaserCount = 0;
    w.laser->OnTriggerEnter2D(w.ballCollider);  // a vertical and a horizontal beam
    w.Seconds(0.05);
    EXPECT_EQ(w.board->bricks()[0]->Health, 8) << "the brick above, crossed by the vertical beam";
    EXPECT_EQ(w.board->bricks()[1]->Health, 8) << "the brick beside, crossed by the horizontal beam";
    // By now 0.35 s have passed. A beam overlaps its brick for many frames of its 0.2 s life, so a
    // point taken per frame would leave the health well under 9 - 1 = 8.
    w.Seconds(0.3);
    EXPECT_EQ(w.board->bricks()[0]->Health, 8);
    EXPECT_EQ(GameplayPoolController::ActiveLaserCount, 0) << "both beams went back after 0.2 s";
    EXPECT_EQ(w.pools->CountActive(PooledObject::Laser), 0);
}
