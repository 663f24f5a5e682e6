// The world camera: what it shows of the board on the phone shapes the game targets.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

// At distance 10 with fov 60, a 9:16 screen shows 3.2476 units either side of the centre, so the
// walls at 3.2175 fit with about one percent to spare.
constexpr float kBoardHalfWidth = 3.2175f;  // inner faces of the side walls

// fillsWidth is read only when wallsFit is true, and a false value skips that check instead of
// asserting the opposite.
struct CameraCase {
    const char* name;
    float fov;
    int width, height;
    bool wallsFit;    // both walls on screen
    bool fillsWidth;  // and nearly touching its sides
};

class CameraTest : public ::testing::TestWithParam<CameraCase> {
protected:
    Camera* MakeCamera(float fov) {
        GameObject* go = engine.CreateGameObject("Main Camera");
        go->tag = "MainCamera";
        // The board lies at z 0, so it is 10 units ahead of the camera; the 10 in the expected
        // half-height depends on this.
        go->transform()->localPosition = {0, 0, -10};
        auto* c = go->AddComponent<Camera>();
        c->fieldOfView = fov;
        return c;
    }
    Engine engine;
};

TEST_P(CameraTest, MapsTheBoardPlaneOntoTheScreen) {
    const CameraCase& k = GetParam();
    engine.screen.width = k.width;
    engine.screen.height = k.height;
    Camera* cam = MakeCamera(k.fov);
    // Must equal engine.screen: some calls below are given this size, while ScreenToWorld gets
    // none.
    const Vec2 screen{static_cast<float>(k.width), static_cast<float>(k.height)};
    const float halfHeight = 10 * std::tan(k.fov * 0.5f * kDegToRad);
    EXPECT_NEAR(cam->VisibleHalfHeight(0), halfHeight, 1e-4f);

    // The board's centre is the screen's centre; the visible half-height reaches the top edge.
    const Vec2 centre = cam->WorldToScreenPoint({0, 0, 0}, screen);
    EXPECT_NEAR(centre.x, screen.x / 2, 1e-3f);
    EXPECT_NEAR(centre.y, screen.y / 2, 1e-3f);
    // Screen y grows upwards here, so the top of the view maps to the full height and the bottom
    // to 0.
    EXPECT_NEAR(cam->WorldToScreenPoint({0, halfHeight, 0}, screen).y, screen.y, 0.01f);
    EXPECT_NEAR(cam->WorldToScreenPoint({0, -halfHeight, 0}, screen).y, 0, 0.01f);

    const float rightWall = cam->WorldToScreenPoint({kBoardHalfWidth, 0, 0}, screen).x;
    const float leftWall = cam->WorldToScreenPoint({-kBoardHalfWidth, 0, 0}, screen).x;
    EXPECT_NEAR(rightWall - screen.x / 2, screen.x / 2 - leftWall, 1e-3f);
    if (k.wallsFit) {
        EXPECT_LE(rightWall, screen.x);
        EXPECT_GE(leftWall, 0);
        if (k.fillsWidth) {
            // Fov 60 at 1080x1920 puts the right wall near x 1075, past the limit of 1026. With
            // fov 70.5 it lands near 977, which is why that case has fillsWidth false.
            EXPECT_GT(rightWall, screen.x * 0.95f) << "the board should fill the width";
        }
    } else {
        EXPECT_GT(rightWall, screen.x) << "the walls are cut off";
    }

    // Screen → board and back.
    for (Vec2 px : {Vec2{0, 0}, Vec2{screen.x * 0.25f, screen.y * 0.8f}, screen}) {
        // The pixels include two opposite corners, where an error in scale or aspect would be
        // largest.
        const Vec3 world = Input::ScreenToWorld(*cam, px);
        EXPECT_FLOAT_EQ(world.z, 0);
        const Vec2 back = cam->WorldToScreenPoint(world, screen);
        EXPECT_NEAR(back.x, px.x, 0.01f);
        EXPECT_NEAR(back.y, px.y, 0.01f);
    }
}

// GoogleTest takes the last argument's result as the test name suffix, so each case name must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(PhoneShapes, CameraTest,
                         ::testing::Values(CameraCase{"Fov60_9x16", 60, 1080, 1920, true, true},
                                           CameraCase{"Fov60_9x16_small", 60, 540, 960, true, true},
                                           CameraCase{"Fov70_5_9x19_5", 70.5f, 1080, 2340, true, true},
                                           CameraCase{"Fov60_9x19_5", 60, 1080, 2340, false, false},
                                           CameraCase{"Fov70_5_9x16", 70.5f, 1080, 1920, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CameraMain, PrefersTheTaggedCameraAndFollowsItsPosition) {
    Engine e;
    e.screen.width = 540;
    e.screen.height = 960;
    // Has to run before the first camera is added, as it pins the result for a scene without one.
    EXPECT_EQ(Camera::Main(e), nullptr);
    GameObject* other = e.CreateGameObject("Other");
    // The untagged camera is added first, so picking by creation order alone would fail the check
    // below.
    other->AddComponent<Camera>();
    GameObject* main = e.CreateGameObject("Main");
    main->tag = "MainCamera";
    main->transform()->localPosition = {1, 2, -10};
    auto* cam = main->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(e), cam);

    // A camera moved off the board's centre sees that point in the middle.
    const Vec2 mid = cam->WorldToScreenPoint(Vec3{1, 2, 0});
    EXPECT_NEAR(mid.x, 270, 1e-3f);
    EXPECT_NEAR(mid.y, 480, 1e-3f);
    // Depth 10 in front of a camera at z −10 is the board plane.
    const Vec3 p = cam->ScreenToWorldPoint({270, 480}, 10);
    EXPECT_NEAR(p.x, 1, 1e-4f);
    EXPECT_NEAR(p.y, 2, 1e-4f);
    EXPECT_NEAR(p.z, 0, 1e-4f);

    // With the tagged camera's object inactive, Main falls back to the untagged one instead of
    // returning null.
    main->SetActive(false);
    EXPECT_EQ(Camera::Main(e), other->GetComponent<Camera>());
}

}  // namespace
