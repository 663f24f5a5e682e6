// The numbers on the bricks read on every colour band: rendered with the real brick template
// through SDL's software renderer, saved as a PNG and read back, the glyphs of each band's number
// against what directly surrounds them must reach a contrast of 4.5:1.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlRenderer.h"
#include "game/gameplay/BrickController.h"
#include "game/gameplay/GameplayLayout.h"
#include "game/look/Palette.h"
#include "tests/game/gameplay/GameplayFixture.h"
#include "tests/support/PngImage.h"
#include "tests/support/TempDir.h"

using namespace orbit;

namespace {

using testing_support::PngImage;
using testing_support::ReadPng;

// Relative luminance as the web's contrast rules define it.
double Luminance(const unsigned char* p) {
    auto channel = [](unsigned char c) {
        const double v = c / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(p[0]) + 0.7152 * channel(p[1]) + 0.0722 * channel(p[2]);
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// The contrast of the number drawn around (cx, cy): its glyph pixels (the near-white ones) against
// the pixels within three pixels outside them, each taken at its median.
double NumberContrast(const PngImage& img, int cx, int cy, int half) {
    std::vector<char> glyph(static_cast<std::size_t>((2 * half + 1) * (2 * half + 1)), 0);
    auto index = [&](int x, int y) {
        return static_cast<std::size_t>((y - cy + half) * (2 * half + 1) + (x - cx + half));
    };
    std::vector<double> inside, around;
    for (int y = cy - half; y <= cy + half; ++y)
        for (int x = cx - half; x <= cx + half; ++x) {
            const unsigned char* p = img.At(x, y);
            if (p[0] > 235 && p[1] > 235 && p[2] > 235) {
                glyph[index(x, y)] = 1;
                inside.push_back(Luminance(p));
            }
        }
    for (int y = cy - half + 3; y <= cy + half - 3; ++y)
        for (int x = cx - half + 3; x <= cx + half - 3; ++x) {
            if (glyph[index(x, y)]) continue;
            bool near = false;
            for (int dy = -3; dy <= 3 && !near; ++dy)
                for (int dx = -3; dx <= 3 && !near; ++dx) near = glyph[index(x + dx, y + dy)] != 0;
            if (near) around.push_back(Luminance(img.At(x, y)));
        }
    if (inside.size() < 20 || around.empty()) return 0;
    return (Median(inside) + 0.05) / (Median(around) + 0.05);
}

TEST(BrickNumbers, EachBandsNumberReachesFourPointFiveToOneAgainstItsSurround) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    testing_support::GameplayWorld w;
    engine::SdlRendererOptions options;
    options.width = 540;
    options.height = 960;
    options.vsync = false;
    options.hidden = true;
    auto renderer = engine::SdlRenderer::Create(options);
    if (!renderer) GTEST_SKIP() << "no SDL video driver here: " << renderer.error();
    w.e.screen.width = 540;
    w.e.screen.height = 960;
    auto* render = &w.e.Extension<engine::RenderSystem>();
    render->UseRenderer(std::move(renderer).value());
    engine::GameObject* cam = w.e.CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->localPosition = {0, layout::kCameraCenterY, layout::kCameraZ};
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->fieldOfView = layout::kCameraFov;
    camera->backgroundColor = palette::kBackgroundDeep;

    // One brick of each band at level 10: green 9, purple 18, red 28 hit points.
    const BlockTypeRow* square = nullptr;
    for (const BlockTypeRow& row : templates::BlockTypes())
        if (row.type == BlockType::Brick) square = &row;
    ASSERT_NE(square, nullptr);
    struct Band {
        const char* name;
        int health;
        float x;
    };
    const Band bands[] = {{"green", 9, -2.f}, {"purple", 18, 0.f}, {"red", 28, 2.f}};
    for (const Band& band : bands) {
        auto* brick = static_cast<BrickController*>(square->controller(*square, w.board->transform()));
        brick->transform()->localPosition = {band.x, 0.135f, 0};
        brick->transform()->localScale = {2 * layout::kBrickScale, 2 * layout::kBrickScale, 1};
        brick->Init(band.health);
        brick->SetColorLimits(10);
    }
    w.e.Advance(3);
    testing_support::TempDir dir;
    const std::string png = (dir.path() / "bands.png").string();
    auto shot = render->Screenshot(png);
    ASSERT_TRUE(shot) << shot.error();
    const PngImage img = ReadPng(png);
    ASSERT_EQ(img.w, 540);

    // Where each brick's centre lands on the screen: the brightest-number search starts there.
    for (const Band& band : bands) {
        const engine::Vec3 world{band.x, 0.135f, 0};
        const engine::Vec2 screen = camera->WorldToScreenPoint(world);
        const int cx = static_cast<int>(std::lround(screen.x));
        const int cy = img.h - static_cast<int>(std::lround(screen.y));
        const double contrast = NumberContrast(img, cx, cy, 40);
        EXPECT_GE(contrast, 4.5) << band.name << " brick at " << cx << "," << cy;
    }
}

}  // namespace
