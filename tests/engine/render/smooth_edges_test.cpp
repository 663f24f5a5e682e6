// Curved and slanted edges fade over about one screen pixel, at every window size: a white disc and
// a white right triangle on black are rendered through SDL's software renderer, saved as a PNG
// and read back. Across the triangle's slanted side and around the disc there are blended pixels
// (grey, between face and background), a pixel's worth on each row and not more at twice the
// size, and the disc keeps its area: the soft rim straddles the old edge.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/ShapeRenderer.h"
#include "tests/support/PngImage.h"
#include "tests/support/TempDir.h"

using namespace engine;

namespace {

// Neither the black background nor the white face: a blend of the two.
bool Blended(int v) {
    return v > 12 && v < 243;
}

struct WindowSize {
    int w, h;
};

class SmoothEdges : public ::testing::TestWithParam<WindowSize> {};

TEST_P(SmoothEdges, SlantedAndCurvedEdgesFadeOverAboutOnePixelAndShapesKeepTheirSize) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    const WindowSize size = GetParam();
    SdlRendererOptions options;
    options.width = size.w;
    options.height = size.h;
    options.vsync = false;
    options.hidden = true;
    auto renderer = SdlRenderer::Create(options);
    if (!renderer) GTEST_SKIP() << "no SDL video driver here: " << renderer.error();
    Engine e;
    e.screen.width = size.w;
    e.screen.height = size.h;
    auto* render = &e.Extension<RenderSystem>();
    render->UseRenderer(std::move(renderer).value());
    GameObject* cam = e.CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->localPosition = {0, 0, -10};
    auto* camera = cam->AddComponent<Camera>();
    camera->backgroundColor = Color::FromBytes(0, 0, 0);

    constexpr float kSide = 2.5f;
    auto* disc = e.CreateGameObject("Disc")->AddComponent<ShapeRenderer>();
    disc->shape.kind = ShapeKind::Circle;
    disc->shape.size = {kSide, kSide};
    disc->transform()->localPosition = {0, 2.5f, 0};
    auto* triangle = e.CreateGameObject("Triangle")->AddComponent<ShapeRenderer>();
    triangle->shape.kind = ShapeKind::Triangle;
    triangle->shape.rightAngle = RightAngleCorner::BottomLeft;
    triangle->shape.size = {kSide, kSide};
    triangle->transform()->localPosition = {0, -2.5f, 0};
    e.Advance(1);
    testing_support::TempDir dir;
    const std::string png = (dir.path() / "edges.png").string();
    auto shot = render->Screenshot(png);
    ASSERT_TRUE(shot) << shot.error();
    const testing_support::PngImage img = testing_support::ReadPng(png);
    ASSERT_EQ(img.w, size.w);

    const float ppu = camera->PixelsPerUnit(0, static_cast<float>(size.h));
    auto onScreen = [&](Vec2 world) {
        const Vec2 s = camera->WorldToScreenPoint({world.x, world.y, 0});
        return Vec2{s.x, static_cast<float>(size.h) - s.y};  // rows from the top
    };

    // The slanted side, row by row in the triangle's middle band, away from its two straight legs:
    // the run of blended pixels where the face gives way to the background.
    const Vec2 topLeft = onScreen({-kSide / 2, -2.5f + kSide / 2});
    const Vec2 bottomRight = onScreen({kSide / 2, -2.5f - kSide / 2});
    const float side = bottomRight.x - topLeft.x;
    int rows = 0, blended = 0, widest = 0;
    for (int y = static_cast<int>(topLeft.y + 0.25f * side); y < static_cast<int>(topLeft.y + 0.75f * side);
         ++y) {
        int run = 0;
        for (int x = static_cast<int>(topLeft.x + 0.15f * side); x < static_cast<int>(bottomRight.x) + 4; ++x)
            run += Blended(img.RedAt(x, y)) ? 1 : 0;
        ++rows;
        blended += run;
        widest = std::max(widest, run);
    }
    ASSERT_GT(rows, 50);
    const double perRow = static_cast<double>(blended) / rows;
    // A one-pixel rim across a 45° edge spans √2 pixels of a row: one or two blended pixels.
    EXPECT_GE(perRow, 0.8) << "a jagged slanted edge, only face or background on " << size.w << "x" << size.h;
    EXPECT_LE(perRow, 1.6) << "the rim does not follow the window's scale at " << size.w << "x" << size.h;
    EXPECT_LE(widest, 2);

    // The disc: blended pixels all the way round, and its coverage (each pixel by how white it is)
    // is the area of the disc it stands for.
    const Vec2 centre = onScreen({0, 2.5f});
    const float r = kSide / 2 * ppu;
    double coverage = 0;
    int rim = 0;
    for (int y = static_cast<int>(centre.y - r) - 4; y <= static_cast<int>(centre.y + r) + 4; ++y)
        for (int x = static_cast<int>(centre.x - r) - 4; x <= static_cast<int>(centre.x + r) + 4; ++x) {
            const int v = img.RedAt(x, y);
            coverage += v / 255.0;
            rim += Blended(v) ? 1 : 0;
        }
    const double circumference = 2 * 3.14159265 * r;
    EXPECT_GE(rim, 0.7 * circumference) << "a jagged curved edge at " << size.w << "x" << size.h;
    EXPECT_LE(rim, 1.5 * circumference)
        << "the rim does not follow the window's scale at " << size.w << "x" << size.h;
    EXPECT_NEAR(coverage, 3.14159265 * r * r, 0.005 * 3.14159265 * r * r)
        << "the disc grew or shrank at " << size.w << "x" << size.h;
}

INSTANTIATE_TEST_SUITE_P(PhoneWindows, SmoothEdges,
                         ::testing::Values(WindowSize{540, 960}, WindowSize{1080, 1920}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
