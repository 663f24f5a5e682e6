// Trigger enter and exit between any two colliders, whatever their body types, and what
// happens when one side leaves: disabled, destroyed, destroyed by a handler, turned solid.
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsTestScene.h"

using namespace engine;
using namespace physics_test;

namespace {

// None means that the brick gets no Rigidbody2D at all, only its collider.
enum class BrickBody { None, Kinematic, Static };

// The strings become test name suffixes, where googletest accepts only letters, digits and
// underscores, so a new enumerator needs a case of its own.
const char* Name(BrickBody b) {
    switch (b) {
        case BrickBody::None:
            return "PlainCollider";
        case BrickBody::Kinematic:
            return "Kinematic";
        case BrickBody::Static:
            return "StaticBody";
    }
    return "?";
}

// The board carries a brick (scaled unit template) down through a static band, row by row.
class BoardThroughBand : public ::testing::TestWithParam<BrickBody> {};

// Only the board is moved; the brick follows as its child. Each collider keeps its own record of
// what it heard, so both sides are checked separately, for each kind of body the brick can have.
TEST_P(BoardThroughBand, BothSidesHearOneEnterAndOneExit) {
    Engine e;
    GameObject* band = MakeBox(e, "WarningArea", {0, -3}, {6.4f, 0.6f}, true);
    GameObject* board = e.CreateGameObject("Board");
    GameObject* brick = MakeBox(e, "Brick", {0, 0}, {1, 1}, false, board->transform());
    brick->transform()->localScale = {0.65f, 0.65f, 1};
    if (GetParam() != BrickBody::None) {
        auto* rb = brick->AddComponent<Rigidbody2D>();
        rb->SetBodyType(GetParam() == BrickBody::Kinematic ? RigidbodyType2D::Kinematic
                                                           : RigidbodyType2D::Static);
    }
    e.Tick(0.01);
    // The brick starts at the origin, well above the band, so the first frame must report nothing.
    ASSERT_EQ(HeardBy(band).heard.size(), 0u);

    // Row by row: y = -0.715, -1.43, ... ; the band spans -3.3..-2.7, the brick ±0.325.
    int enteredAtRow = -1, exitedAtRow = -1;
    // At row 3 the brick's lower edge is at -2.47, still above the band. At row 5 its centre is
    // -3.575 and its top edge -3.25, so it overlaps the band by 0.05 and the exit has to wait for
    // row 6.
    for (int row = 1; row <= 7; ++row) {
        board->transform()->localPosition = {0, -0.715f * row, 0};
        e.Advance(3, 0.01);
        // The check for a negative value keeps the first row at which the event was seen; later
        // rows would otherwise overwrite it.
        if (enteredAtRow < 0 && HeardBy(brick).Count("enter") > 0) enteredAtRow = row;
        if (exitedAtRow < 0 && HeardBy(brick).Count("exit") > 0) exitedAtRow = row;
    }
    EXPECT_EQ(enteredAtRow, 4);  // centre -2.86: overlaps
    EXPECT_EQ(exitedAtRow, 6);   // centre -4.29: top edge -3.965, clear of the band
    EXPECT_EQ(HeardBy(brick).Count("enter", "WarningArea"), 1);
    EXPECT_EQ(HeardBy(brick).Count("exit", "WarningArea"), 1);
    EXPECT_EQ(HeardBy(band).Count("enter", "Brick"), 1);
    EXPECT_EQ(HeardBy(band).Count("exit", "Brick"), 1);
    EXPECT_EQ(HeardBy(brick).Count("hit"), 0);
}

INSTANTIATE_TEST_SUITE_P(BodyTypes, BoardThroughBand,
                         ::testing::Values(BrickBody::None, BrickBody::Kinematic, BrickBody::Static),
                         [](const auto& info) { return std::string(Name(info.param)); });

// The beam covers 10 × 0.4 = 4 units. The brick spans 1.675 to 2.325 and the beam is 0.1 to each
// side of its centre, so they overlap while the centre goes from 1.575 to 2.425, and the beam ends
// well clear.
TEST(Triggers, AKinematicBeamMovingByItsVelocitySeesAStaticBrick) {
    Engine e;
    MakeBox(e, "Brick", {2, 0}, {0.65f, 0.65f});
    GameObject* beam = MakeBox(e, "Laser", {0, 0}, {0.2f, 0.2f}, true);
    auto* rb = beam->AddComponent<Rigidbody2D>();
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    rb->SetVelocity({10, 0});
    e.Advance(40, 0.01);
    EXPECT_GT(beam->transform()->position().x, 3.9f);  // it moved, and its transform followed
    EXPECT_EQ(HeardBy(beam).Count("enter", "Brick"), 1);
    EXPECT_EQ(HeardBy(beam).Count("exit", "Brick"), 1);
}

// In 0.3 s the ball flies 3.9 units, far past the sensor's right edge at 1.325. The unchanged
// velocity shows that the sensor neither pushed nor slowed it.
TEST(Triggers, ABallFlyingThroughAStaticSensorEntersAndLeavesOnceUndeflected) {
    Engine e;
    GameObject* sensor = MakeBox(e, "RandomBooster", {1, 0}, {0.65f, 0.65f}, true);
    GameObject* ball = MakeBall(e, "Ball", {0, 0}, {13, 0});
    e.Advance(30, 0.01);
    EXPECT_EQ(HeardBy(ball).Count("enter", "RandomBooster"), 1);
    EXPECT_EQ(HeardBy(ball).Count("exit", "RandomBooster"), 1);
    EXPECT_EQ(HeardBy(sensor).Count("enter", "Ball"), 1);
    EXPECT_EQ(HeardBy(sensor).Count("exit", "Ball"), 1);
    EXPECT_EQ(HeardBy(ball).Count("hit"), 0);
    EXPECT_FLOAT_EQ(Body(ball).velocity().x, 13);
    EXPECT_FLOAT_EQ(Body(ball).velocity().y, 0);
}

TEST(Triggers, ADestroyedObjectInsideGivesTheOtherSideAnExitAndHearsNothingItself) {
    Engine e;
    GameObject* band = MakeBox(e, "FailArea", {0, 0}, {4, 1}, true);
    GameObject* brick = MakeBox(e, "Brick", {0, 0}, {0.65f, 0.65f});
    int brickHeardExit = 0;
    // The count is kept in a local of the test, so it can still be read after the brick and its
    // own record are gone. The comparison adds 1 for an exit and 0 for anything else.
    HeardBy(brick).onHeard = [&](const Heard& h) { brickHeardExit += h.what == "exit"; };
    e.Tick(0.01);
    ASSERT_EQ(HeardBy(band).Count("enter", "Brick"), 1);
    e.Destroy(brick);
    e.Tick(0.01);
    EXPECT_EQ(HeardBy(band).Count("exit", "Brick"), 1);
    EXPECT_EQ(brickHeardExit, 0);
    e.Advance(5, 0.01);
    // Further frames must not report the same departure a second time.
    EXPECT_EQ(HeardBy(band).Count("exit", "Brick"), 1);
}

// The two directions differ in timing: switching off reports the exit inside the SetEnabled call,
// while switching on needs the next tick before the enter arrives. The final count of 2 is the
// first enter plus the renewed one.
TEST(Triggers, DisablingAColliderGivesBothSidesAnExitAndEnablingItAnEnter) {
    Engine e;
    GameObject* band = MakeBox(e, "WarningArea", {0, 0}, {4, 1}, true);
    GameObject* brick = MakeBox(e, "Brick", {0, 0}, {0.65f, 0.65f});
    e.Tick(0.01);
    auto* collider = brick->GetComponent<BoxCollider2D>();
    collider->SetEnabled(false);
    // At once, from the call that took it out.
    EXPECT_EQ(HeardBy(band).Count("exit", "Brick"), 1);
    EXPECT_EQ(HeardBy(brick).Count("exit", "WarningArea"), 1);
    EXPECT_FALSE(collider->IsTouching(band->GetComponent<BoxCollider2D>()));
    collider->SetEnabled(true);
    e.Tick(0.01);
    EXPECT_EQ(HeardBy(band).Count("enter", "Brick"), 2);
    EXPECT_EQ(HeardBy(brick).Count("enter", "WarningArea"), 2);
    EXPECT_TRUE(collider->IsTouching(band->GetComponent<BoxCollider2D>()));
}

TEST(Triggers, AColliderSwitchedOffInsideItsOwnEnterHandlerExitsInTheSameDispatch) {
    Engine e;
    MakeBox(e, "FailArea", {0, 0}, {4, 1}, true);
    GameObject* brick = MakeBox(e, "Brick", {0, 0}, {0.65f, 0.65f});
    // The exit caused by SetEnabled arrives here as well; the test for "enter" makes the handler
    // ignore it.
    HeardBy(brick).onHeard = [&](const Heard& h) {
        if (h.what == "enter") brick->GetComponent<BoxCollider2D>()->SetEnabled(false);
    };
    e.Tick(0.01);
    // Only one tick has run, so two entries mean that the exit did not wait for another frame.
    ASSERT_EQ(HeardBy(brick).heard.size(), 2u);
    EXPECT_EQ(HeardBy(brick).heard[0].what, "enter");
    EXPECT_EQ(HeardBy(brick).heard[1].what, "exit");
}

// The brick becomes a trigger while its hit is being reported, with the ball still against it.
// That one contact therefore gives a hit and then an enter, and the bounce still takes effect, as
// the negative x velocity shows.
TEST(Triggers, ASolidBrickTurnedTriggerUnderABallReportsATriggerEnter) {
    Engine e;
    GameObject* brick = MakeBox(e, "Brick", {1, 0}, {0.65f, 0.65f});
    GameObject* ball = MakeBall(e, "Ball", {0, 0}, {13, 0});
    HeardBy(ball).onHeard = [&](const Heard& h) {
        // The explosion: from now on balls pass through.
        if (h.what == "hit") brick->GetComponent<BoxCollider2D>()->SetIsTrigger(true);
    };
    e.Advance(10, 0.01);
    EXPECT_EQ(HeardBy(ball).Count("hit", "Brick"), 1);
    EXPECT_EQ(HeardBy(ball).Count("enter", "Brick"), 1);
    // It bounced once, then flies back through nothing.
    EXPECT_LT(Body(ball).velocity().x, 0);
}

// The ball starts between the wall and the bricks, crosses the band at x 0.3 to 0.7, bounces off
// the bricks at x 1.5 and comes back through the band. Each handler destroys an object that is
// still taking part in the physics events being reported.
TEST(Dispatch, AHandlerThatDestroysTheOtherObjectIsSafe) {
    Engine e;
    MakeBox(e, "Wall", {-3.3f, 0}, {0.2f, 20});
    GameObject* band = MakeBox(e, "Band", {0.5f, 0}, {0.4f, 4}, true);
    std::vector<GameObject*> bricks;
    for (int i = 0; i < 3; ++i) bricks.push_back(MakeBox(e, "Brick", {1.5f, -0.4f + 0.4f * i}, {0.3f, 0.3f}));
    GameObject* ball = MakeBall(e, "Ball", {0, 0}, {13, 0}, 0.25f);
    // This reference turns false once the ball is destroyed. The raw pointer cannot tell, so the
    // loop and the check after it ask the reference.
    const Ref<GameObject> alive(ball);
    // The ball destroys every brick it hits; the band destroys the ball when it has crossed the
    // band a second time, on its way back.
    HeardBy(ball).onHeard = [&](const Heard& h) {
        if (h.what == "hit" && h.other == "Brick") e.Destroy(h.collision.gameObject);
    };
    HeardBy(band).onHeard = [&](const Heard& h) {
        if (h.what == "exit" && HeardBy(band).Count("exit") == 2) e.Destroy(ball);
    };
    // Several steps per frame: the destroyed objects linger in the world until the frame ends.
    for (int i = 0; i < 20 && alive; ++i) e.Tick(0.05);
    EXPECT_FALSE(alive);
    // Nothing destroys the wall and the band, so at least these two remain.
    EXPECT_GE(e.ObjectCount(), 2u);
    EXPECT_EQ(e.Find("Ball"), nullptr);
    int bricksLeft = 0;
    for (GameObject* r : e.RootObjects()) bricksLeft += r->name == "Brick";
    // At least one brick must have been hit. The exact number is left open, since the ball may
    // strike more than one.
    EXPECT_LT(bricksLeft, 3);
    e.Advance(20, 0.01);  // and nothing dangles afterwards
}

// The enter handler destroys the ball while it is inside the band, which spans x 0.75 to 1.25. The
// band still gets its one exit, from the destruction and not from the ball flying out.
TEST(Dispatch, DestroyingAnObjectInsideATriggerFromTheTriggersHandlerIsSafe) {
    Engine e;
    GameObject* band = MakeBox(e, "FailArea", {1, 0}, {0.5f, 4}, true);
    MakeBall(e, "Ball", {0, 0}, {13, 0});
    HeardBy(band).onHeard = [&](const Heard& h) {
        if (h.what == "enter") e.Destroy(e.Find("Ball"));
    };
    e.Advance(20, 0.01);
    EXPECT_EQ(e.Find("Ball"), nullptr);
    EXPECT_EQ(HeardBy(band).Count("enter"), 1);
    EXPECT_EQ(HeardBy(band).Count("exit"), 1);
}

}  // namespace
