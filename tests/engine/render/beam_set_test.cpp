// Beams drawn together: a set of beams rendered through SDL's OpenGL renderer on a private Xvfb
// display (the software GL the game runs on there; SDL's own software renderer snaps thin strips
// to half pixels and draws flat rectangles apart, so it is no judge of sub-pixel strips), saved
// as a PNG and read back, against the same beams drawn one by one as shapes with a halo (the way
// beams were always drawn). A stack on one line is filled once but looks the same, within a few
// levels of 255 everywhere; and a set clipped to a rectangle changes no pixel outside it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/BeamSet.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/ShapeRenderer.h"
#include "tests/support/GlDisplaySuite.h"
#include "tests/support/HiddenWindow.h"
#include "tests/support/PngImage.h"
#include "tests/support/TempDir.h"

using namespace engine;
using testing_support::PngImage;

namespace {

constexpr int kW = 540, kH = 960;
constexpr Color kCyan = Color::FromBytes(90, 225, 255);
constexpr float kGlow = 0.12f;  // a shape's halo, out from its corners

// One beam of a case: where it lies and how far through its fade it is.
struct BeamSpec {
    Vec2 at;
    float rotation;  // 0: vertical, 90: horizontal
    float alpha, width, coreAlpha;
};

struct Window {
    Engine e;
    RenderSystem* render = nullptr;
    Camera* camera = nullptr;
    testing_support::TempDir dir;

    bool Open() {
        auto opened = testing_support::OpenHiddenWindow(e, kW, kH, Color::FromBytes(20, 24, 48));
        if (!opened) return false;
        render = &e.Extension<RenderSystem>();
        camera = opened.value();
        return true;
    }

    PngImage Shot(const std::string& name) {
        render->DrawFrame();
        const std::string png = (dir.path() / (name + ".png")).string();
        auto shot = render->Screenshot(png);
        EXPECT_TRUE(shot) << shot.error();
        return testing_support::ReadPng(png);
    }

    // The beams as shapes, each with a halo and a core of its own.
    GameObject* OneByOne(const std::vector<BeamSpec>& beams) {
        GameObject* root = e.CreateGameObject("OneByOne");
        for (const BeamSpec& b : beams) {
            GameObject* go = e.CreateGameObject("Beam", root->transform());
            go->transform()->localPosition = {b.at.x, b.at.y, 0};
            go->transform()->SetRotation(b.rotation);
            auto* band = go->AddComponent<ShapeRenderer>();
            band->shape.size = {b.width, 20.f};
            band->color = {kCyan.r, kCyan.g, kCyan.b, b.alpha};
            band->glow = kGlow;
            band->glowStrength = 0.7f;
            band->sortingOrder = 6;
            auto* core = e.CreateGameObject("Core", go->transform())->AddComponent<ShapeRenderer>();
            core->shape.size = {0.035f, 20.f};
            core->color = {1, 1, 1, b.coreAlpha};
            core->sortingOrder = 7;
        }
        return root;
    }

    // The same beams through one set.
    GameObject* Together(const std::vector<BeamSpec>& beams, const WorldRect* clip = nullptr) {
        GameObject* root = e.CreateGameObject("Together");
        for (BeamPart part : {BeamPart::Band, BeamPart::Core}) {
            auto* set = root->AddComponent<BeamSetRenderer>();
            set->part = part;
            set->sortingOrder = part == BeamPart::Band ? 6 : 7;
            if (clip) {
                set->clipped = true;
                set->clip = *clip;
            }
        }
        for (const BeamSpec& b : beams) {
            GameObject* go = e.CreateGameObject("Beam", root->transform());
            go->transform()->localPosition = {b.at.x, b.at.y, 0};
            go->transform()->SetRotation(b.rotation);
            auto* beam = go->AddComponent<Beam>();
            beam->width = b.width;
            beam->color = {kCyan.r, kCyan.g, kCyan.b, b.alpha};
            beam->glow = kGlow / std::sqrt(2.f);  // a shape's halo is that wide along its sides
            beam->glowStrength = 0.7f;
            beam->coreWidth = 0.035f;
            beam->coreColor = {1, 1, 1, b.coreAlpha};
        }
        return root;
    }
};

int Difference(const PngImage& a, const PngImage& b, int x, int y) {
    int most = 0;
    for (int k = 0; k < 3; ++k) most = std::max(most, std::abs(a.At(x, y)[k] - b.At(x, y)[k]));
    return most;
}

// A beam as the laser template animates it, t of the way through its 0.2 s.
BeamSpec Fading(Vec2 at, float rotation, float t) {
    return {at, rotation, 1.f - t * t, 0.1f + 0.06f * (1.f - t), 1.f - t};
}

std::vector<BeamSpec> Repeat(int n, BeamSpec b) {
    return std::vector<BeamSpec>(static_cast<std::size_t>(n), b);
}

struct StackCase {
    const char* name;
    std::vector<BeamSpec> beams;
};

std::vector<StackCase> StackCases() {
    std::vector<BeamSpec> phases, crossing;
    for (int k = 0; k < 12; ++k) phases.push_back(Fading({0.4f, 0}, 0, k / 12.f));
    for (int k = 0; k < 6; ++k) {
        crossing.push_back(Fading({0, 0}, 0, k / 6.f));
        crossing.push_back(Fading({0, 1.f}, 90, k / 8.f));
        if (k % 2) crossing.push_back(Fading({1.5f, 0}, 0, 0));
    }
    return {
        {"OneBeam", {Fading({0, 0}, 0, 0.3f)}},
        {"ADozenEqualBeams", Repeat(12, Fading({0, 0}, 0, 0))},
        {"ADozenBeamsAtEveryPointOfTheirFade", phases},
        {"LinesThatCross", crossing},
        {"BeamsShiftedAlongTheirLine", {Fading({0, -0.5f}, 0, 0), Fading({0, 0.7f}, 0, 0.5f)}},
    };
}

// Windows on the suite's display, through OpenGL; each test runs in a process of its own.
class BeamWindows : public testing_support::GlDisplaySuite {};

class BeamStacks : public BeamWindows, public ::testing::WithParamInterface<StackCase> {};

TEST_P(BeamStacks, LookTheSameAsTheBeamsDrawnOneByOne) {
    Window w;
    ASSERT_TRUE(w.Open()) << "no window on the test display";
    const StackCase& c = GetParam();
    GameObject* oneByOne = w.OneByOne(c.beams);
    GameObject* together = w.Together(c.beams);
    together->SetActive(false);
    const PngImage before = w.Shot("one-by-one");
    oneByOne->SetActive(false);
    together->SetActive(true);
    const PngImage after = w.Shot("together");
    together->SetActive(false);
    const PngImage empty = w.Shot("empty");
    ASSERT_EQ(before.w, kW);
    ASSERT_EQ(after.w, kW);

    int most = 0, drawn = 0;
    double sum = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const int d = Difference(before, after, x, y);
            most = std::max(most, d);
            sum += d;
            drawn += Difference(before, empty, x, y) > 0 ? 1 : 0;
        }
    ASSERT_GT(drawn, 5000) << "the beams are on screen";
    // Each of a dozen blends rounds to a level of 255 on its own; drawn once, the stack rounds once.
    EXPECT_LE(most, 6) << c.name;
    EXPECT_LE(sum / drawn, 1.5) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Beams, BeamStacks, ::testing::ValuesIn(StackCases()),
                         [](const ::testing::TestParamInfo<StackCase>& info) { return info.param.name; });

TEST_F(BeamWindows, AClippedSetChangesNoPixelOutsideItsRectangle) {
    Window w;
    ASSERT_TRUE(w.Open()) << "no window on the test display";
    const WorldRect clip{{-1.f, -2.f}, {1.f, 3.f}};
    // Lines through the rectangle, one with its halo across the right edge, one that runs across
    // it, and one wholly outside it.
    std::vector<BeamSpec> beams = Repeat(8, Fading({0, 0}, 0, 0));
    beams.push_back(Fading({0.97f, 0}, 0, 0));
    beams.push_back(Fading({0, 1.f}, 90, 0.2f));
    beams.push_back(Fading({2.f, 0}, 0, 0));
    const PngImage empty = w.Shot("empty");
    w.Together(beams, &clip);
    const PngImage drawn = w.Shot("clipped");
    ASSERT_EQ(drawn.w, kW);

    // The rectangle's corners on the image (rows from the top).
    const Vec2 a = w.camera->WorldToScreenPoint({clip.min.x, clip.min.y, 0});
    const Vec2 b = w.camera->WorldToScreenPoint({clip.max.x, clip.max.y, 0});
    const float left = a.x, right = b.x, top = static_cast<float>(kH) - b.y,
                bottom = static_cast<float>(kH) - a.y;
    int inside = 0, outside = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (Difference(empty, drawn, x, y) == 0) continue;
            // A pixel is filled when its centre is covered.
            const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
            if (cx >= left && cx <= right && cy >= top && cy <= bottom)
                ++inside;
            else
                ++outside;
        }
    EXPECT_GT(inside, 5000) << "the beams inside the rectangle are drawn";
    EXPECT_EQ(outside, 0) << "pixels changed outside the rectangle";
}

}  // namespace
