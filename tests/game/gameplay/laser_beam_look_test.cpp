// The lasers' beams on screen: fired from the real laser template in the gameplay world, drawn
// through SDL's OpenGL renderer on a private Xvfb display, saved as PNGs and read back. Beams
// light the play field and change no pixel outside its panel, where the HUD bands lie, on a 9:16
// and on a tall screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/BeamSet.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/ShapeRenderer.h"
#include "game/gameplay/GameplayLayout.h"
#include "game/gameplay/GameplayPoolController.h"
#include "game/look/Palette.h"
#include "tests/game/gameplay/GameplayFixture.h"
#include "tests/support/GlDisplaySuite.h"
#include "tests/support/PngImage.h"
#include "tests/support/TempDir.h"

using namespace orbit;
using testing_support::PngImage;

namespace {

struct Screen {
    int w, h;
    float fov;
};

class LaserBeamLook : public testing_support::GlDisplaySuite, public ::testing::WithParamInterface<Screen> {};

TEST_P(LaserBeamLook, BeamsLightThePlayFieldAndNothingOutsideItsPanel) {
    const Screen screen = GetParam();
    testing_support::GameplayWorld w;
    engine::SdlRendererOptions options;
    options.width = screen.w;
    options.height = screen.h;
    options.vsync = false;
    options.hidden = true;
    auto renderer = engine::SdlRenderer::Create(options);
    ASSERT_TRUE(renderer) << renderer.error();
    w.e.screen.width = screen.w;
    w.e.screen.height = screen.h;
    auto* render = &w.e.Extension<engine::RenderSystem>();
    render->UseRenderer(std::move(renderer).value());
    engine::GameObject* cam = w.e.CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->localPosition = {0, layout::kCameraCenterY, layout::kCameraZ};
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->fieldOfView = screen.fov;
    camera->backgroundColor = palette::kBackgroundDeep;

    // Shots from lasers next to every wall of the field, both ways, some of them stacked.
    const engine::Vec3 lasers[] = {{-3.f, 3.9f, 0}, {3.f, -4.3f, 0}, {0.f, 0.f, 0}, {0.f, 0.f, 0}};
    for (const engine::Vec3& at : lasers) {
        w.pools->Take(PooledObject::Laser, at, 0);
        w.pools->Take(PooledObject::Laser, at, 90);
    }
    auto sets = w.pools->gameObject()->GetComponents<engine::BeamSetRenderer>();
    ASSERT_EQ(sets.size(), 2u) << "the band and the core";
    testing_support::TempDir dir;
    auto shot = [&](bool beams, const char* name) {
        for (auto* set : sets) set->SetEnabled(beams);
        render->DrawFrame();
        const std::string png = (dir.path() / name).string();
        auto saved = render->Screenshot(png);
        EXPECT_TRUE(saved) << saved.error();
        return testing_support::ReadPng(png);
    };
    const PngImage without = shot(false, "without.png");
    const PngImage with = shot(true, "with.png");
    ASSERT_EQ(with.w, screen.w);
    ASSERT_EQ(without.w, screen.w);

    // The field's panel on the image (rows from the top), from the arena's own shape.
    engine::GameObject* field = w.e.Find("Playfield");
    ASSERT_NE(field, nullptr);
    const engine::Vec2 half = field->GetComponent<engine::ShapeRenderer>()->shape.size * 0.5f;
    const engine::Vec3 centre = field->transform()->position();
    const engine::Vec2 lo = camera->WorldToScreenPoint({centre.x - half.x, centre.y - half.y, 0});
    const engine::Vec2 hi = camera->WorldToScreenPoint({centre.x + half.x, centre.y + half.y, 0});
    const float top = static_cast<float>(screen.h) - hi.y, bottom = static_cast<float>(screen.h) - lo.y;
    int inside = 0, outside = 0;
    for (int y = 0; y < screen.h; ++y)
        for (int x = 0; x < screen.w; ++x) {
            const unsigned char *a = with.At(x, y), *b = without.At(x, y);
            if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) continue;
            const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
            if (cx >= lo.x && cx <= hi.x && cy >= top && cy <= bottom)
                ++inside;
            else
                ++outside;
        }
    EXPECT_GT(inside, 20000) << "the beams light the field";
    EXPECT_EQ(outside, 0) << "beam pixels outside the play field, under the HUD";
}

INSTANTIATE_TEST_SUITE_P(Screens, LaserBeamLook,
                         ::testing::Values(Screen{540, 960, layout::kCameraFov},
                                           Screen{540, 1170, layout::kTallCameraFov}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
