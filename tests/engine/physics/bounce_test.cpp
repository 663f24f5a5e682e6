// Balls against walls: speed kept at every angle, contacts dispatched after the step with the
// velocity the bounce produced, balls passing through balls, and bodies out of the simulation.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/log/Log.h"
#include "tests/engine/physics/PhysicsTestScene.h"

using namespace engine;
using namespace physics_test;

namespace {

// A wall whose inner face is at x = 3.2, tall enough for the flattest approach.
GameObject* MakeRightWall(Engine& e) {
    return MakeBox(e, "Wall", {3.3f, 0}, {0.2f, 60});
}

struct BounceCase {
    const char* name;
    float vx;  // toward the wall; the rest of the speed of 13 goes along y
};

class WallBounce : public ::testing::TestWithParam<BounceCase> {};

TEST_P(WallBounce, KeepsTheSpeedAndMirrorsTheNormalComponent) {
    Engine e;
    MakeRightWall(e);
    const float vx = GetParam().vx;
    const float vy = std::sqrt(13.f * 13.f - vx * vx);
    GameObject* ball = MakeBall(e, "Ball", {3.0f, -25}, {vx, vy});
    StepUntil(
        e, [&] { return Body(ball).velocity().x < 0; }, 3000);
    // Let it get clear of the wall; position correction must not have eaten speed either.
    e.Advance(5, 0.01);
    const Vec2 v = Body(ball).velocity();
    EXPECT_NEAR(v.x, -vx, 1e-3f);
    EXPECT_NEAR(v.y, vy, 1e-3f);
    EXPECT_NEAR(v.Length(), 13.f, 1e-3f);
    EXPECT_EQ(HeardBy(ball).Count("hit", "Wall"), 1);
}

INSTANTIATE_TEST_SUITE_P(Angles, WallBounce,
                         ::testing::Values(BounceCase{"HeadOn", 13.f}, BounceCase{"Diagonal", 9.19f},
                                           BounceCase{"Shallow", 1.4f}, BounceCase{"Grazing", 0.5f},
                                           BounceCase{"BarelyTouching", 0.15f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ContactDispatch, RunsAfterTheStepWithThePostBounceVelocity) {
    Engine e;
    GameObject* wall = MakeRightWall(e);
    GameObject* ball = MakeBall(e, "Ball", {3.0f, 0}, {13, 0});
    std::vector<std::string> order;
    HeardBy(ball).onHeard = [&](const Heard&) { order.push_back("hit"); };
    World(e).afterStep.Subscribe([&] {
        if (!order.empty() && order.back() == "hit") order.push_back("after");
    });
    StepUntil(e, [&] { return HeardBy(ball).Count("hit") > 0; });

    ASSERT_EQ(HeardBy(ball).heard.size(), 1u);
    const Heard& h = HeardBy(ball).heard[0];
    EXPECT_LT(h.velocity.x, -12.9f) << "the handler must see the velocity after the bounce";
    const Collision2D& c = h.collision;
    EXPECT_EQ(c.gameObject, wall);
    EXPECT_EQ(c.collider, wall->GetComponent<BoxCollider2D>());
    EXPECT_EQ(c.otherCollider, ball->GetComponent<CircleCollider2D>());
    EXPECT_EQ(c.otherRigidbody, &Body(ball));
    EXPECT_EQ(c.rigidbody, nullptr);
    ASSERT_EQ(c.contactCount, 1);
    EXPECT_NEAR(c.normal().x, -1, 1e-4f);  // out of the wall, toward the ball
    EXPECT_NEAR(c.contacts[0].point.x, 3.2f, 0.02f);
    EXPECT_GT(c.relativeVelocity.x, 12.9f);  // how fast it came in

    // The wall hears the same contact, seen from its side.
    ASSERT_EQ(HeardBy(wall).heard.size(), 1u);
    EXPECT_EQ(HeardBy(wall).heard[0].other, "Ball");
    EXPECT_NEAR(HeardBy(wall).heard[0].collision.normal().x, 1, 1e-4f);
    EXPECT_EQ(order, (std::vector<std::string>{"hit", "after"}));
}

TEST(ContactDispatch, HandlersMayChangeVelocitiesAndBuildBodies) {
    Engine e;
    MakeRightWall(e);
    GameObject* ball = MakeBall(e, "Ball", {3.0f, 0}, {13, 0});
    GameObject* spawned = nullptr;
    HeardBy(ball).onHeard = [&](const Heard&) {
        // Box2D would assert if this ran while its world is locked.
        Body(ball).SetVelocity({0, 13});
        spawned = MakeBall(e, "Spawned", {0, 0}, {1, 0});
    };
    StepUntil(e, [&] { return spawned != nullptr; });
    ASSERT_NE(spawned, nullptr);
    e.Tick(0.01);
    EXPECT_NEAR(Body(ball).velocity().x, 0, 1e-5f);
    EXPECT_NEAR(Body(ball).velocity().y, 13, 1e-5f);
    EXPECT_GT(spawned->transform()->position().x, 0);
}

TEST(LayerMatrix, BallsPassThroughBallsOnlyWhenTheirLayerIgnoresItself) {
    ASSERT_TRUE(LayerMask::SetLayerName(8, "Ball"));
    const int ballLayer = LayerMask::NameToLayer("Ball");
    for (bool ignore : {true, false}) {
        SCOPED_TRACE(ignore ? "ignored" : "colliding");
        Engine e;
        if (ignore) World(e).IgnoreLayerCollision(ballLayer, ballLayer);
        EXPECT_EQ(World(e).GetIgnoreLayerCollision(ballLayer, ballLayer), ignore);
        GameObject* a = MakeBall(e, "A", {-1, 0}, {13, 0});
        GameObject* b = MakeBall(e, "B", {1, 0}, {-13, 0});
        a->layer = b->layer = ballLayer;
        e.Advance(20, 0.01);
        EXPECT_EQ(HeardBy(a).Count("hit"), ignore ? 0 : 1);
        EXPECT_FLOAT_EQ(Body(a).velocity().x, ignore ? 13.f : -13.f);
        if (ignore) {
            EXPECT_GT(a->transform()->position().x, b->transform()->position().x);
        }
    }
}

TEST(LayerMatrix, ChangingTheLayerOfARunningObjectTakesEffect) {
    ASSERT_TRUE(LayerMask::SetLayerName(8, "Ball"));
    Engine e;
    World(e).IgnoreLayerCollision(8, 8);
    GameObject* a = MakeBall(e, "A", {-1, 0}, {13, 0});
    GameObject* b = MakeBall(e, "B", {1, 0}, {-13, 0});
    e.Tick(0.01);
    a->layer = b->layer = 8;  // after both are already in the world
    e.Advance(20, 0.01);
    EXPECT_EQ(HeardBy(a).Count("hit"), 0);
}

enum class SwitchOff { NotSimulated, ComponentDisabled, ObjectInactive };

// Takes the ball out of the simulation (or puts it back) the way the case names.
void TakeOut(SwitchOff how, GameObject* ball, bool out) {
    switch (how) {
        case SwitchOff::NotSimulated:
            Body(ball).SetSimulated(!out);
            break;
        case SwitchOff::ComponentDisabled:
            Body(ball).SetEnabled(!out);
            break;
        case SwitchOff::ObjectInactive:
            ball->SetActive(!out);
            break;
    }
}

class BodyOutOfSimulation : public ::testing::TestWithParam<SwitchOff> {};

TEST_P(BodyOutOfSimulation, NeitherMovesNorTouchesAndComesBackWhereItsTransformIs) {
    Engine e;
    GameObject* band = MakeBox(e, "Band", {1, 0}, {0.5f, 4}, true);
    GameObject* ball = MakeBall(e, "Ball", {0, 0}, {13, 0});
    auto off = [&](bool out) { TakeOut(GetParam(), ball, out); };
    off(true);
    e.Advance(20, 0.01);
    EXPECT_EQ(ball->transform()->position().x, 0);
    EXPECT_EQ(HeardBy(band).Count("enter"), 0);
    // Moved by hand while out (the pull-back animation), then back in: it starts from there
    // with the velocity it had.
    ball->transform()->localPosition = {-2, 0, 0};
    off(false);
    e.Tick(0.01);
    EXPECT_NEAR(ball->transform()->position().x, -2 + 0.13f, 1e-4f);
    EXPECT_FLOAT_EQ(Body(ball).velocity().x, 13);
    e.Advance(30, 0.01);
    EXPECT_EQ(HeardBy(band).Count("enter"), 1);
}

// What changed while it was out (its layer, its size) holds from its first step back.
TEST_P(BodyOutOfSimulation, ComesBackWithTheLayerAndSizeItWasGivenMeanwhile) {
    Engine e;
    World(e).IgnoreLayerCollision(9, 0);
    GameObject* band = MakeBox(e, "Band", {1, 0}, {0.5f, 4}, true);
    GameObject* ball = MakeBall(e, "Ball", {0, 0}, {13, 0});
    e.Tick(0.01);
    auto off = [&](bool out) { TakeOut(GetParam(), ball, out); };
    off(true);
    e.Tick(0.01);
    ball->layer = 9;
    ball->transform()->localScale = {3, 3, 1};
    off(false);
    e.Tick(0.01);
    const float x = ball->transform()->position().x;
    const RaycastHit2D hit = World(e).Raycast({-5, 0}, {1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.transform, ball->transform());
    EXPECT_NEAR(hit.point.x, x - 0.3f, 0.02f);
    e.Advance(30, 0.01);
    EXPECT_GT(ball->transform()->position().x, 1.5f);
    EXPECT_EQ(HeardBy(band).Count("enter"), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, BodyOutOfSimulation,
                         ::testing::Values(SwitchOff::NotSimulated, SwitchOff::ComponentDisabled,
                                           SwitchOff::ObjectInactive));

TEST(Transforms, ADynamicBodyWritesBackAndATransformMoveTeleportsIt) {
    Engine e;
    GameObject* ball = MakeBall(e, "Ball", {0, 0}, {13, 0});
    e.Advance(10, 0.01);
    EXPECT_NEAR(ball->transform()->position().x, 1.3f, 1e-4f);
    // What the floor handler does: stop the ball and set it on the floor line.
    Body(ball).SetVelocity({0, 0});
    ball->transform()->SetPosition({0.5f, -4.5f, 0});
    e.Tick(0.01);
    EXPECT_FLOAT_EQ(Body(ball).position().x, 0.5f);
    EXPECT_FLOAT_EQ(Body(ball).position().y, -4.5f);
    EXPECT_FLOAT_EQ(ball->transform()->position().y, -4.5f);
}

TEST(Transforms, OneWithoutNumbersIsReportedAndLeftOutWhileTheRestRuns) {
    Engine e;
    LogCapture log;
    GameObject* broken = MakeBall(e, "Broken", {NAN, 0}, {13, 0});
    MakeBox(e, "BrokenWall", {0, NAN}, {1, 1});
    GameObject* ball = MakeBall(e, "Ball", {0, 2}, {13, 0});
    e.Advance(50, 0.01);
    EXPECT_NEAR(ball->transform()->position().x, 6.5f, 1e-3f);
    EXPECT_TRUE(log.Contains("'Broken' has a non-finite position"));
    EXPECT_TRUE(log.Contains("'BrokenWall' has a non-finite position"));
    EXPECT_LE(log.Count("non-finite"), 4) << "reported, not once per step";
    // Mended, it joins in.
    broken->transform()->localPosition = {0, -2, 0};
    e.Advance(10, 0.01);
    EXPECT_GT(broken->transform()->position().x, 1.2f);
}

}  // namespace

TEST(Forces, AForceActsForTheNextStepOnlyAndAnImpulseAtOnce) {
    Engine e;
    GameObject* ball = MakeBall(e, "Ball", {0, 0}, {0, 0});
    Body(ball).SetMass(2);
    Body(ball).AddForce({100, 0});
    e.Tick(0.01);
    EXPECT_NEAR(Body(ball).velocity().x, 0.5f, 1e-5f);  // 100 / 2 for 0.01 s
    e.Advance(3, 0.01);
    EXPECT_NEAR(Body(ball).velocity().x, 0.5f, 1e-5f) << "the force is gone after its step";
    Body(ball).AddForce({0, 4}, ForceMode2D::Impulse);
    EXPECT_NEAR(Body(ball).velocity().y, 2.f, 1e-5f);
    e.Tick(0.01);
    EXPECT_NEAR(Body(ball).velocity().y, 2.f, 1e-5f);
}

// Box2D's step timer stands in the engine: with step profiling off (the game's way) a step reads
// no clock, so its profile stays at zero however much the step did.
TEST(StepProfiling, OffUnlessAskedSoBox2DReadsNoClock) {
    ASSERT_FALSE(PhysicsWorld::stepProfiling());
    Engine e;
    MakeBox(e, "Wall", {3, 0}, {0.5f, 8});
    for (int i = 0; i < 40; ++i) MakeBall(e, "Ball" + std::to_string(i), {0, i * 0.1f - 2}, {13, 1});
    e.Advance(30, 0.01);
    const b2Profile& p = World(e).box2d().GetProfile();
    EXPECT_EQ(p.step, 0.f);
    EXPECT_EQ(p.solve, 0.f);
    EXPECT_EQ(p.collide, 0.f);
}
