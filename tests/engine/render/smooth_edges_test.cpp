// Curved and slanted edges fade over about one screen pixel, at every window size: a white disc and
// a white right triangle on black are rendered through SDL's software renderer, saved as a PNG
// and read back. Across the triangle's slanted side and around the disc there are blended pixels
// (grey, between face and background), a pixel's worth on each row and not more at twice the
// size, and the disc keeps its area: the soft rim straddles the old edge. The canvas's round
// shapes (a disc, a pill, a ring's radial fill) and the sparks of a particle burst get the same rim.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/HiddenWindow.h"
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

// A hidden window of the size under test through SDL's software renderer, with a camera on
// black looking at the origin.
class SmoothEdges : public ::testing::TestWithParam<WindowSize> {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_RENDER_DRIVER", "software", 0);
        size = GetParam();
        auto opened = testing_support::OpenHiddenWindow(e, size.w, size.h, Color::FromBytes(0, 0, 0));
        if (!opened) GTEST_SKIP() << "no SDL video driver here: " << opened.error();
        render = &e.Extension<RenderSystem>();
        camera = opened.value();
    }

    WindowSize size{};
    Engine e;
    RenderSystem* render = nullptr;
    Camera* camera = nullptr;
};

TEST_P(SmoothEdges, SlantedAndCurvedEdgesFadeOverAboutOnePixelAndShapesKeepTheirSize) {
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

// A white disc of radius r (pixels) around (cx, cy), rows from the top: how many of its pixels are
// blends, and how much white it holds in all (each pixel by how white it is).
struct DiscFigures {
    int blended = 0;
    double coverage = 0;
};
DiscFigures MeasureDisc(const testing_support::PngImage& img, Vec2 centre, float r) {
    DiscFigures f;
    for (int y = static_cast<int>(centre.y - r) - 4; y <= static_cast<int>(centre.y + r) + 4; ++y)
        for (int x = static_cast<int>(centre.x - r) - 4; x <= static_cast<int>(centre.x + r) + 4; ++x) {
            const int v = img.RedAt(x, y);
            f.coverage += v / 255.0;
            f.blended += Blended(v) ? 1 : 0;
        }
    return f;
}

TEST_P(SmoothEdges, TheCanvasRoundShapesAndSparksFadeOverAboutOnePixel) {
    // A spark, held still and big: a disc two world units across at the bottom of the screen.
    auto* sparks = e.CreateGameObject("Sparks")->AddComponent<ParticleSystem>();
    sparks->transform()->localPosition = {0, -3.f, 0};
    sparks->particleShape = ParticleShape::Circle;
    sparks->startSpeedMin = sparks->startSpeedMax = 0;
    sparks->lifetimeMin = sparks->lifetimeMax = 100;
    sparks->startSize = 2;
    sparks->endSizeFactor = 1;
    sparks->fadeOut = false;
    sparks->Emit(1);

    // The canvas at one canvas unit a pixel: a disc, a pill and a ring's quarter filled.
    GameObject* canvasGo = e.CreateUIObject("Canvas");
    canvasGo->AddComponent<Canvas>();
    auto place = [&](const char* name, Vec2 box, Vec2 at, float radius) {
        GameObject* go = e.CreateUIObject(name, canvasGo->transform());
        auto* rect = static_cast<RectTransform*>(go->transform());
        rect->sizeDelta = box;
        rect->SetAnchoredPosition(at);
        auto* image = go->AddComponent<Image>();
        image->cornerRadius = radius;
        return image;
    };
    const float unit = static_cast<float>(size.w) / 540.f;
    const float discR = 60 * unit;
    Image* disc = place("Disc", {2 * discR, 2 * discR}, {-120 * unit, 250 * unit}, discR);
    Image* pill = place("Pill", {240 * unit, 80 * unit}, {120 * unit, 250 * unit}, 40 * unit);
    Image* ring = place("Ring", {2 * discR, 2 * discR}, {0, 50 * unit}, discR);
    ring->type = ImageType::Filled;
    ring->fillMethod = ImageFillMethod::Radial360;
    ring->fillOrigin = 2;
    ring->fillAmount = 0.25f;  // clockwise from the top: the top-right quarter
    e.Advance(1);
    testing_support::TempDir dir;
    const std::string png = (dir.path() / "canvas.png").string();
    auto shot = render->Screenshot(png);
    ASSERT_TRUE(shot) << shot.error();
    const testing_support::PngImage img = testing_support::ReadPng(png);
    ASSERT_EQ(img.w, size.w);

    const Vec2 screen{static_cast<float>(size.w), static_cast<float>(size.h)};
    auto centreOf = [&](Image* image) {
        Vec2 lo, hi;
        EXPECT_TRUE(ScreenRect(*static_cast<RectTransform*>(image->transform()), screen, lo, hi));
        return Vec2{(lo.x + hi.x) / 2, screen.y - (lo.y + hi.y) / 2};  // rows from the top
    };
    const double kPi = 3.14159265;
    // `share`: of a true disc's area; `soft`: of its circumference at least blended. A spark is a
    // ten-sided polygon at a random turn: a side that lies along a row or a column of pixels
    // stays crisp.
    auto expectSmoothDisc = [&](const char* what, Vec2 centre, float r, double share, double soft) {
        SCOPED_TRACE(testing::Message() << what << " at " << size.w << "x" << size.h);
        EXPECT_EQ(img.RedAt(static_cast<int>(centre.x), static_cast<int>(centre.y)), 255) << "full inside";
        EXPECT_EQ(img.RedAt(static_cast<int>(centre.x), static_cast<int>(centre.y - r - 3)), 0)
            << "empty outside";
        const DiscFigures f = MeasureDisc(img, centre, r);
        const double circumference = 2 * kPi * r;
        EXPECT_GE(f.blended, soft * circumference) << "a jagged edge";
        EXPECT_LE(f.blended, 1.5 * circumference) << "a rim wider than a pixel";
        EXPECT_NEAR(f.coverage, kPi * r * r * share, 0.01 * kPi * r * r * share) << "it grew or shrank";
    };
    expectSmoothDisc("the disc", centreOf(disc), discR, 1, 0.7);
    const Vec2 spark = camera->WorldToScreenPoint({0, -3.f, 0});
    const double decagon = 5 * std::sin(2 * kPi / 10) / kPi;
    expectSmoothDisc("the spark", {spark.x, screen.y - spark.y}, camera->PixelsPerUnit(0, screen.y), decagon,
                     0.45);

    // The pill: its round ends soft, a pixel's worth on each row through them, its straight
    // sides too, and its middle full.
    const Vec2 p = centreOf(pill);
    EXPECT_EQ(img.RedAt(static_cast<int>(p.x), static_cast<int>(p.y)), 255);
    int rows = 0, blended = 0;
    for (int y = static_cast<int>(p.y - 30 * unit); y <= static_cast<int>(p.y + 30 * unit); ++y, ++rows)
        for (int x = static_cast<int>(p.x - 130 * unit); x < static_cast<int>(p.x - 60 * unit); ++x)
            blended += Blended(img.RedAt(x, y)) ? 1 : 0;
    EXPECT_GE(blended, 0.8 * rows) << "the pill's round end is jagged at " << size.w << "x" << size.h;
    EXPECT_LE(blended, 2.5 * rows) << "the pill's rim is too wide at " << size.w << "x" << size.h;

    // The ring's quarter: the arc and both cut edges soft, and a quarter of the disc's white.
    const Vec2 q = centreOf(ring);
    EXPECT_EQ(img.RedAt(static_cast<int>(q.x + discR / 2), static_cast<int>(q.y - discR / 2)), 255)
        << "the filled quarter";
    EXPECT_EQ(img.RedAt(static_cast<int>(q.x - discR / 2), static_cast<int>(q.y - discR / 2)), 0)
        << "the quarter not yet filled";
    const DiscFigures f = MeasureDisc(img, q, discR);
    EXPECT_NEAR(f.coverage, kPi * discR * discR / 4, 0.01 * kPi * discR * discR / 4);
    // The arc's quarter of the circumference, and the two radii (straight up and across: they
    // fall on pixel boundaries or blend a pixel's worth along their length).
    EXPECT_GE(f.blended, 0.7 * 2 * kPi * discR / 4);
    EXPECT_LE(f.blended, 1.5 * 2 * kPi * discR / 4 + 2 * discR + 4);
}

INSTANTIATE_TEST_SUITE_P(PhoneWindows, SmoothEdges,
                         ::testing::Values(WindowSize{540, 960}, WindowSize{1080, 1920}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
