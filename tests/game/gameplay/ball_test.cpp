// Ball motion: launch speed, the flat-angle corrections, the floor, randomizers, and the speed
// kept at 13 through every bounce.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Random.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/gameplay/BallController.h"
#include "game/gameplay/GameplayLayout.h"
#include "tests/game/gameplay/GameplayFixture.h"

using namespace orbit;
using testing_support::GameplayWorld;

namespace {

struct BallWorld : GameplayWorld {
    BallController* ball = templates::SmallBall()(nullptr);
    BallWorld() {
        e.Extension<engine::PhysicsWorld>().afterStep.Subscribe([this] { ball->KeepSpeed(); });
    }
    void Launch(engine::Vec2 at, engine::Vec2 velocity) {
        ball->transform()->SetPosition({at.x, at.y, 0});
        ball->StartMovement(velocity);
        ball->body()->SetVelocity(velocity);  // the exact velocity, not only its direction
    }
    engine::Vec2 v() const { return ball->body()->velocity(); }
};

}  // namespace

TEST(Ball, AFlatBounceOffAWallLeavesAtTheVerticalSpeedFloor) {
    BallWorld w;
    w.Launch({2.9f, 0}, {12.99f, 0.5f});
    engine::Vec2 after;
    for (int i = 0; i < 10 && w.v().x > 0; ++i) w.Seconds(0.01);
    after = w.v();
    EXPECT_NEAR(after.x, -12.924f, 1e-3);
    EXPECT_NEAR(after.y, 1.4f, 1e-3);
}

TEST(Ball, ANearlyVerticalBallIsNudgedTowardTheCentreLine) {
    struct Case {
        float x;
        float expectVx;
    };
    for (Case c : {Case{1.2f, -0.15f}, Case{-1.2f, 0.15f}, Case{0.f, 0.15f}}) {
        BallWorld w;
        w.Launch({c.x, 3.0f}, {0, 13});
        for (int i = 0; i < 20 && w.v().y > 0; ++i) w.Seconds(0.01);  // up into the top wall
        EXPECT_NEAR(w.v().x, c.expectVx, 1e-4) << "x " << c.x;
        EXPECT_NEAR(w.v().Length(), 13, 1e-3);
    }
}

TEST(Ball, TheFloorStopsAMovingBallAndIgnoresAResting) {
    BallWorld w;
    int returned = 0;
    w.ball->OnBallReturned.Subscribe([&](BallController*) { ++returned; });
    w.Launch({1.0f, -3.0f}, {3, -12.6f});
    for (int i = 0; i < 40 && w.ball->IsMoving(); ++i) w.Seconds(0.01);
    EXPECT_FALSE(w.ball->IsMoving());
    EXPECT_EQ(returned, 1);
    EXPECT_NEAR(w.ball->transform()->position().y, layout::kFloorY, 1e-6);
    const float x = w.ball->transform()->position().x;
    EXPECT_EQ(w.v(), (engine::Vec2{0, 0}));
    w.ball->BottomCollided();  // resting: ignored
    w.Seconds(0.2);
    EXPECT_EQ(returned, 1);
    EXPECT_FLOAT_EQ(w.ball->transform()->position().x, x);
}

// A ball back on the floor waits out of the physics; launched from there, the floor it rests on
// is no landing, and the next real landing is.
TEST(Ball, ARestingBallWaitsOutOfThePhysicsAndLeavesTheFloorWhenLaunched) {
    BallWorld w;
    int returned = 0;
    w.ball->OnBallReturned.Subscribe([&](BallController*) { ++returned; });
    w.Launch({1.0f, -3.0f}, {3, -12.6f});
    for (int i = 0; i < 40 && w.ball->IsMoving(); ++i) w.Seconds(0.01);
    ASSERT_EQ(returned, 1);
    EXPECT_FALSE(w.ball->body()->simulated());
    w.Seconds(0.5);
    w.ball->StartMovement({0.35f, 1});
    EXPECT_TRUE(w.ball->body()->simulated());
    w.Seconds(0.1);
    EXPECT_TRUE(w.ball->IsMoving());
    EXPECT_EQ(returned, 1);
    EXPECT_GT(w.ball->transform()->position().y, layout::kFloorY + 1);
    for (int i = 0; i < 300 && w.ball->IsMoving(); ++i) w.Seconds(0.01);
    EXPECT_EQ(returned, 2);
    EXPECT_NEAR(w.ball->transform()->position().y, layout::kFloorY, 1e-6);
}

TEST(Ball, ARandomizerKeepsTheSpeedEvenWithAZeroRandomPart) {
    BallWorld w;
    engine::GameObject* booster = w.e.CreateGameObject("Booster");
    booster->tag = "RandomBooster";
    auto* trigger = booster->AddComponent<engine::CircleCollider2D>();
    for (int seed = 0; seed < 50; ++seed) {
        w.Launch({0, 0}, {0, 13});
        w.e.random.InitState(static_cast<std::uint32_t>(seed));
        w.ball->OnTriggerEnter2D(trigger);
        EXPECT_NEAR(w.v().Length(), 13, 1e-4);
    }
    // The first draw after this seed is exactly 0 over ±13: a ball crossing flat, straight
    // sideways, has no direction left but the one the randomizer must give it.
    constexpr std::uint32_t kZeroDrawSeed = 36733251;
    engine::Random probe;
    probe.InitState(kZeroDrawSeed);
    ASSERT_EQ(probe.Range(-BallController::kSpeed, BallController::kSpeed), 0.f) << "the seed draws a zero";
    for (engine::Vec2 flat : {engine::Vec2{13, 0}, engine::Vec2{-13, 0}}) {
        w.Launch({0, 0}, flat);
        w.e.random.InitState(kZeroDrawSeed);
        w.ball->OnTriggerEnter2D(trigger);
        EXPECT_NEAR(w.v().Length(), 13, 1e-4) << "from " << flat.x;
        EXPECT_NEAR(w.v().y, 13, 1e-4) << "up, the only way left";
    }
}

TEST(Ball, ALongFlightKeepsExactlyThirteen) {
    BallWorld w;
    w.Launch({0, -4.4f}, {5, 12});
    for (int i = 0; i < 300 && w.ball->IsMoving(); ++i) {
        w.Seconds(0.01);
        if (w.ball->IsMoving()) {
            ASSERT_NEAR(w.v().Length(), 13, 1e-4) << "step " << i;
        }
    }
}

// The big ball is wider than the gap between the resting line and the floor, so it rests in the
// floor and touches it as it leaves. At time scale 4 that touch is heard steps after the launch,
// with the ball already climbing: that is no landing (it cost big-ball levels their big ball, 100
// of their power, on one shot in thirty). A landing is a ball coming down into the floor.
TEST(Ball, AFloorTouchHeardWhileTheBallClimbsIsNoLanding) {
    GameplayWorld w;
    BallController* big = templates::BigBall()(nullptr);
    w.e.Extension<engine::PhysicsWorld>().afterStep.Subscribe([big] { big->KeepSpeed(); });
    int returned = 0;
    big->OnBallReturned.Subscribe([&](BallController*) { ++returned; });
    engine::GameObject* floor = w.e.CreateGameObject("Floor");
    floor->tag = "Bottom";
    big->transform()->SetPosition({0.5f, layout::kFloorY, 0});
    big->Rest();
    big->StartMovement({0.4f, 1});
    w.Seconds(0.04);  // past the launch step
    ASSERT_TRUE(big->IsMoving());
    engine::Collision2D touch;
    touch.gameObject = floor;
    touch.relativeVelocity = big->body()->velocity();  // climbing, as when the touch began
    big->OnCollisionEnter2D(touch);
    EXPECT_TRUE(big->IsMoving());
    EXPECT_EQ(returned, 0);
    // Its flight goes on to a real landing.
    for (int i = 0; i < 400 && big->IsMoving(); ++i) w.Seconds(0.01);
    EXPECT_EQ(returned, 1);
    EXPECT_NEAR(big->transform()->position().y, layout::kFloorY, 1e-6);
    // And a touch coming down is a landing, heard late or not.
    big->StartMovement({-0.4f, 1});
    w.Seconds(0.04);
    touch.relativeVelocity = {3, -12.6f};
    big->OnCollisionEnter2D(touch);
    EXPECT_FALSE(big->IsMoving());
    EXPECT_EQ(returned, 2);
}
