// Ray and circle casts, layer names and masks, and colliders that follow their object's world
// scale (bricks are a unit template scaled to 0.65).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/log/Log.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "tests/engine/physics/PhysicsTestScene.h"

using namespace engine;
using namespace physics_test;

namespace {

// Layer names are set through static calls that take no engine, so they are not tied to one test's
// scene. Keeping to one number lets the tests here register "Wall" again in any order without a
// conflict.
constexpr int kWallLayer = 9;

// Rounded square of side 1, corners of radius r drawn with n points each.
std::vector<Vec2> RoundedSquare(float r, int n) {
    // Walks counter-clockwise from the top right corner, a quarter turn per corner with both ends
    // included. With n = 9 the fifth point of the second corner lies at 90 + 45 = 135 degrees. n
    // must be at least 2, because the step divides by n - 1.
    std::vector<Vec2> pts;
    const Vec2 centres[4] = {
        {0.5f - r, 0.5f - r}, {-0.5f + r, 0.5f - r}, {-0.5f + r, -0.5f + r}, {0.5f - r, -0.5f + r}};
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < n; ++i) {
            const float a = (90.f * c + 90.f * i / (n - 1)) * kDegToRad;
            pts.push_back(centres[c] + Vec2{std::cos(a), std::sin(a)} * r);
        }
    return pts;
}

TEST(Layers, NamesAndMasks) {
    ASSERT_TRUE(LayerMask::SetLayerName(kWallLayer, "Wall"));
    EXPECT_EQ(LayerMask::NameToLayer("Wall"), kWallLayer);
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("NoSuchLayer"), -1);
    EXPECT_EQ(LayerMask::LayerToName(kWallLayer), "Wall");
    EXPECT_EQ(LayerMask::GetMask("Wall"), 1 << kWallLayer);
    // Bit 9 for "Wall" and bit 0 for "Default" give 512 | 1 = 513.
    EXPECT_EQ(LayerMask::GetMask("Wall", "Default"), (1 << kWallLayer) | 1);
    LogCapture log;
    // An unknown name adds no bit to the mask, and the log is what tells the caller about it.
    EXPECT_EQ(LayerMask::GetMask("NoSuchLayer"), 0);
    EXPECT_TRUE(log.Contains("NoSuchLayer"));
    // Layers are bits of a 32-bit mask, so 31 is the highest that fits.
    EXPECT_FALSE(LayerMask::SetLayerName(32, "Late"));
    EXPECT_FALSE(LayerMask::SetLayerName(10, "Wall")) << "a name belongs to one layer";
    EXPECT_FALSE(LayerMask::SetLayerName(10, ""));
}

// Three upright boxes on the x axis, met in this order by a ray going right from the origin: the
// trigger from 0.9 to 1.1, the block from 1.9 to 2.1 and the wall from 3.2 to 3.4. Physics2D's
// casts take no engine, so a test needs this scene alive while it casts.
struct RayScene {
    Engine e;
    GameObject* trigger;  // on the Wall layer, but a trigger
    GameObject* block;    // solid, Default layer
    GameObject* wall;     // solid, Wall layer
    RayScene() {
        LayerMask::SetLayerName(kWallLayer, "Wall");
        trigger = MakeBox(e, "WarningArea", {1, 0}, {0.2f, 4}, true);
        block = MakeBox(e, "Block", {2, 0}, {0.2f, 4});
        wall = MakeBox(e, "Wall", {3.3f, 0}, {0.2f, 40});
        trigger->layer = wall->layer = kWallLayer;
    }
};

TEST(Raycast, FindsTheNearestSolidColliderOnTheMaskAndSkipsTriggers) {
    RayScene s;
    // Passes two colliders to reach the wall: the trigger is on the mask but not solid, and the
    // block is solid but not on the mask. The wall's near face is at 3.3 - 0.1 = 3.2.
    const RaycastHit2D wallHit = Physics2D::Raycast({0, 0}, {1, 0}, 50, LayerMask::GetMask("Wall"));
    ASSERT_TRUE(wallHit);
    EXPECT_EQ(wallHit.collider, s.wall->GetComponent<BoxCollider2D>());
    EXPECT_EQ(wallHit.transform, s.wall->transform());
    EXPECT_NEAR(wallHit.point.x, 3.2f, 1e-4f);
    EXPECT_NEAR(wallHit.distance, 3.2f, 1e-4f);
    EXPECT_NEAR(wallHit.normal.x, -1, 1e-5f);

    const RaycastHit2D any = Physics2D::Raycast({0, 0}, {2, 0});  // direction of any length
    ASSERT_TRUE(any);
    EXPECT_EQ(any.collider, s.block->GetComponent<BoxCollider2D>());
    // Measured in world units, not in multiples of the direction's length of 2.
    EXPECT_NEAR(any.distance, 1.9f, 1e-4f);

    // A slanted ray, as the aim line casts them, lands on the wall's face.
    const RaycastHit2D slanted = Physics2D::Raycast({0, -4.5f}, {1, 1}, 50, LayerMask::GetMask("Wall"));
    ASSERT_TRUE(slanted);
    EXPECT_NEAR(slanted.point.x, 3.2f, 1e-4f);
    // At 45 degrees the ray climbs as far as it travels in x, so it has risen 3.2 when it meets
    // the face and ends at -1.3.
    EXPECT_NEAR(slanted.point.y, -4.5f + 3.2f, 1e-4f);
}

TEST(Raycast, MissesWhatIsOutOfReachAndRefusesMalformedRays) {
    RayScene s;
    const int wallMask = LayerMask::GetMask("Wall");
    // Stops 0.2 short of the wall's face at 3.2.
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 3.0f, wallMask));
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {-1, 0}, 50, wallMask));
    // A zero direction points nowhere and a zero distance reaches nothing; both give a miss.
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 0}, 50, wallMask));
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 0, wallMask));
    LogCapture log;
    EXPECT_FALSE(Physics2D::Raycast({NAN, 0}, {1, 0}, 50, wallMask));
    EXPECT_TRUE(
        log.Contains(LogChannel::Error, "Physics: a cast needs a finite origin, direction and distance"));
}

TEST(Raycast, SeesAWallMovedSinceTheLastStep) {
    RayScene s;
    // No tick follows, so the cast itself has to pick up the new transform. The face is now at 2.8
    // - 0.1 = 2.7.
    s.wall->transform()->localPosition = {2.8f, 0, 0};
    const RaycastHit2D hit = Physics2D::Raycast({0, 0}, {1, 0}, 50, LayerMask::GetMask("Wall"));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.point.x, 2.7f, 1e-4f);
}

TEST(Raycast, AStartInsideAColliderHitsThatColliderAtOnce) {
    RayScene s;
    // Starting inside the block, heading away from everything else on the mask.
    const RaycastHit2D inside = Physics2D::Raycast({2, 1}, {1, 1}, 100);
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside.collider, s.block->GetComponent<BoxCollider2D>());
    // A start inside a solid collider reports distance 0 and the start itself as the point, not
    // the place where the ray would leave.
    EXPECT_EQ(inside.distance, 0);
    EXPECT_NEAR(inside.point.x, 2, 1e-6f);
    EXPECT_NEAR(inside.point.y, 1, 1e-6f);
    // The collider holding the start must still be on the mask, and solid.
    const RaycastHit2D masked = Physics2D::Raycast({2, 1}, {1, 0}, 100, LayerMask::GetMask("Wall"));
    ASSERT_TRUE(masked);
    EXPECT_EQ(masked.collider, s.wall->GetComponent<BoxCollider2D>());
    const RaycastHit2D fromTrigger = Physics2D::Raycast({1, 0}, {-1, 0}, 100, LayerMask::GetMask("Wall"));
    EXPECT_FALSE(fromTrigger) << "a trigger holding the start is not hit";
}

TEST(CircleCast, StopsWhereTheCircleTouches) {
    RayScene s;
    const RaycastHit2D hit = World(s.e).CircleCast({0, 0}, 0.1f, {1, 0}, 50, LayerMask::GetMask("Wall"));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, s.wall->GetComponent<BoxCollider2D>());
    // The centre stops one radius before the face, at 3.2 - 0.1 = 3.1, while the contact point
    // lies on the face itself.
    EXPECT_NEAR(hit.centroid.x, 3.1f, 0.02f);
    EXPECT_NEAR(hit.point.x, 3.2f, 0.02f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-3f);
    // Starting inside the block: hit at once.
    const RaycastHit2D inside =
        World(s.e).CircleCast({2, 0}, 0.1f, {1, 0}, 50, PhysicsWorld::kDefaultRaycastLayers);
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside.collider, s.block->GetComponent<BoxCollider2D>());
    EXPECT_EQ(inside.distance, 0);
}

// Every kind of collider on a unit template scaled by its parent: a ray from the left meets its
// left face at -0.325.
class ScaledTemplate : public ::testing::TestWithParam<const char*> {};

TEST_P(ScaledTemplate, FollowsTheWorldScaleOfItsObject) {
    Engine e;
    GameObject* board = e.CreateGameObject("Board");
    // The brick stays unscaled and takes its size from this parent: half of a unit shape is 0.5 *
    // 0.65 = 0.325.
    board->transform()->localScale = {0.65f, 0.65f, 1};
    GameObject* brick = e.CreateGameObject("Brick", board->transform());
    const std::string kind = GetParam();
    if (kind == "Box") brick->AddComponent<BoxCollider2D>();
    if (kind == "Circle") brick->AddComponent<CircleCollider2D>();
    if (kind == "Square") brick->AddComponent<PolygonCollider2D>();
    // Four corners of 9 points make 36, far more than the 8 vertices Box2D allows in one polygon
    // by default, so this kind also covers an outline built from several pieces.
    if (kind == "RoundedSquare") brick->AddComponent<PolygonCollider2D>()->SetPoints(RoundedSquare(0.1f, 9));
    const RaycastHit2D hit = Physics2D::Raycast({-2, 0}, {1, 0}, 50, LayerMask::kAllLayers);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.point.x, -0.325f, 1e-4f);

    // The board grows and moves: the shape follows at the next step.
    board->transform()->localScale = {1.3f, 1.3f, 1};
    board->transform()->localPosition = {1, 0, 0};
    e.Tick(0.01);
    // Turned off after the tick, so the next ray can only see what the step applied and does not
    // bring the transforms up to date itself.
    World(e).autoSyncTransforms = false;
    const RaycastHit2D grown = Physics2D::Raycast({-2, 0}, {1, 0}, 50, LayerMask::kAllLayers);
    ASSERT_TRUE(grown);
    // The left face is at the new centre minus half the new size: 1 - 0.5 * 1.3 = 0.35.
    EXPECT_NEAR(grown.point.x, 1 - 0.65f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ScaledTemplate,
                         ::testing::Values("Box", "Circle", "Square", "RoundedSquare"));

TEST(ScaledTemplate, AtScaleZeroHasNoShapeUntilItGrows) {
    Engine e;
    // Covers 0.13 per step. After the first tick it is at -2.37, still behind the start of the ray
    // below, so the ray cannot hit it by mistake.
    MakeBall(e, "Ball", {-2.5f, 0}, {13, 0});
    GameObject* brick = e.CreateGameObject("Brick");
    auto* poly = brick->AddComponent<PolygonCollider2D>();
    poly->SetPoints(RoundedSquare(0.1f, 9));
    brick->transform()->localScale = {0, 0, 1};
    e.Tick(0.01);
    // A shape without area cannot be built, so the collider goes without one while keeping its
    // points for later.
    EXPECT_EQ(poly->shapeCount(), 0);
    EXPECT_FALSE(Physics2D::Raycast({-2, 0}, {1, 0}, 50, LayerMask::kAllLayers));
    // The grow-in tween: scale 0 → 0.65 over a few steps; the ball meets a brick of full size.
    for (float s : {0.0005f, 0.1f, 0.3f, 0.65f}) {
        brick->transform()->localScale = {s, s, 1};
        e.Tick(0.01);
    }
    EXPECT_GT(poly->shapeCount(), 0);
    // The ball is at -1.85 by now and touches the brick at about -0.425, some 11 steps away, so 20
    // leave time for the bounce.
    e.Advance(20, 0.01);
    EXPECT_LT(Body(e.Find("Ball")).velocity().x, 0) << "the grown brick is solid";
}

TEST(PolygonCollider2D, AConcaveOutlineKeepsItsNotchOpen) {
    Engine e;
    GameObject* go = e.CreateGameObject("L");
    // An L: the square (0..2)² without its top-right quarter.
    auto* poly = go->AddComponent<PolygonCollider2D>();
    // The inward corner is at (1, 1). A single convex shape cannot follow it, so the outline has
    // to be split into pieces.
    poly->SetPoints({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    for (const auto& piece : poly->convexPieces()) EXPECT_LE(piece.size(), 8u);
    EXPECT_TRUE(poly->OverlapPoint({0.5f, 1.5f}));
    EXPECT_TRUE(poly->OverlapPoint({1.5f, 0.5f}));
    EXPECT_FALSE(poly->OverlapPoint({1.5f, 1.5f}));
    const RaycastHit2D hit = Physics2D::Raycast({1.5f, 3}, {0, -1}, 50, LayerMask::kAllLayers);
    ASSERT_TRUE(hit);
    // A hull drawn around the L would stop this ray at y = 1.5, on the line from (2, 1) to (1, 2).
    EXPECT_NEAR(hit.point.y, 1, 1e-4f) << "the ray falls into the notch";
}

TEST(EdgeCollider2D, StopsBallsFromEitherSide) {
    Engine e;
    GameObject* line = e.CreateGameObject("Floor");
    line->AddComponent<EdgeCollider2D>()->SetPoints({{-3, 0}, {3, 0}});
    GameObject* above = MakeBall(e, "Above", {0, 0.5f}, {0, -13});
    // Set one unit to the side so that the two balls meet the line and not each other. Each has
    // 0.4 to go before touching, about 3 of the 10 steps.
    GameObject* below = MakeBall(e, "Below", {1, -0.5f}, {0, 13});
    e.Advance(10, 0.01);
    EXPECT_GT(Body(above).velocity().y, 12.9f);
    EXPECT_LT(Body(below).velocity().y, -12.9f);
}

TEST(Colliders, RefuseMalformedSizes) {
    Engine e;
    GameObject* go = e.CreateGameObject("Brick");
    auto* box = go->AddComponent<BoxCollider2D>();
    LogCapture log;
    box->SetSize({-1, 1});
    box->SetSize({NAN, 1});
    // Both bad sizes were refused and the default of one by one was kept.
    EXPECT_EQ(box->size(), (Vec2{1, 1}));
    auto* poly = go->AddComponent<PolygonCollider2D>();
    poly->SetPoints({{0, 0}, {1, 0}});
    // Two points enclose no area, so the default outline of four stays.
    EXPECT_EQ(poly->points().size(), 4u);
    // One message naming the object for each refusal: two sizes and one outline.
    EXPECT_EQ(log.Count("Brick"), 3);
}

}  // namespace
