// Screen adaptation: the ultra-wide test and its cache, the arranger and the canvas switch.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/AspectRatioUIArranger.h"
#include "game/ui/UltraWideScreenScaler.h"
#include "game/ui/ZentraUtil.h"

using orbit::ZentraUtil;

namespace {

// Checks how a screen's width and height drive three things: the ultra-wide test with its cached
// ratio, an arranger that shifts a panel, and a scaler that swaps a canvas's reference resolution.
// Tests write a size into the fixture's engine and then query ZentraUtil or build UI objects on
// that engine. The cached ratio is static and outlives a test, so the fixture clears it before and
// after each one. SetScreen leaves that cache alone, so a test that resizes after a measurement
// sees the old ratio until something resets it.
struct ScreenFixture : ::testing::Test {
    engine::Engine e;
    ScreenFixture() { ZentraUtil::ResetCache(); }
    ~ScreenFixture() override { ZentraUtil::ResetCache(); }
    void SetScreen(int w, int h) {
        e.screen.width = w;
        e.screen.height = h;
    }
    engine::RectTransform* Rect(engine::GameObject* go) {
        return static_cast<engine::RectTransform*>(go->transform());
    }
};

struct UltraWideCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    int width, height;
    bool ultraWide;
};

// ScreenFixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class UltraWide : public ScreenFixture, public ::testing::WithParamInterface<UltraWideCase> {};

}  // namespace

TEST_P(UltraWide, ShortSideOverLongSideBelowTheLimit) {
    SetScreen(GetParam().width, GetParam().height);
    // The ratio is plain width over height, about 2.17 for 2340x1080, whereas the ultra-wide test
    // gives both orientations the same answer.
    EXPECT_FLOAT_EQ(ZentraUtil::AspectRatio(), static_cast<float>(GetParam().width) / GetParam().height);
    EXPECT_EQ(ZentraUtil::IsUltraWide(), GetParam().ultraWide);
}

// Short over long side gives 0.46 for 1080x2340, 0.5 for 1080x2160 and 0.5625 for 1080x1920; the
// limit of 0.56 itself does not count as ultra-wide.
INSTANTIATE_TEST_SUITE_P(Screens, UltraWide,
                         ::testing::Values(UltraWideCase{"Landscape2340x1080", 2340, 1080, true},
                                           UltraWideCase{"Portrait1080x2340", 1080, 2340, true},
                                           UltraWideCase{"Portrait9by18", 1080, 2160, true},
                                           UltraWideCase{"Portrait1080x1920", 1080, 1920, false},
                                           UltraWideCase{"ExactlyPoint56Portrait", 1400, 2500, false},
                                           UltraWideCase{"ExactlyPoint56Landscape", 2500, 1400, false},
                                           UltraWideCase{"Square", 1080, 1080, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenFixture, TheExactCaseReallyIsPoint56InSinglePrecision) {
    // Guards the table above: 1400 / 2500 must land on 0.56f, which is a hair above 0.56.
    EXPECT_EQ(1400.f / 2500.f, 0.56f);
    EXPECT_GT(static_cast<double>(0.56f), 0.56);
    EXPECT_FALSE(ZentraUtil::IsUltraWideRatio(0.56f));
    // The next float down is about 0.55999994 and already counts, so the comparison is strict and
    // no value is lost between the two.
    EXPECT_TRUE(ZentraUtil::IsUltraWideRatio(std::nextafter(0.56f, 0.f)));
}

TEST_F(ScreenFixture, TheRatioIsMeasuredOnceUntilTheCacheIsReset) {
    SetScreen(1080, 1920);
    ASSERT_FALSE(ZentraUtil::IsUltraWide());
    SetScreen(2340, 1080);
    // The screen is now 2340x1080, but the answer is still the 0.5625 measured before the resize.
    EXPECT_FLOAT_EQ(ZentraUtil::AspectRatio(), 1080.f / 1920.f) << "cached for the process";
    EXPECT_FALSE(ZentraUtil::IsUltraWide());
    ZentraUtil::ResetCache();
    EXPECT_TRUE(ZentraUtil::IsUltraWide());
}

TEST_F(ScreenFixture, AScreenWithoutASizeIsNotCachedAndNotUltraWide) {
    SetScreen(1080, 0);
    EXPECT_EQ(ZentraUtil::AspectRatio(), 0.f);
    // The ratio of 0 lies below 0.56, so a screen without a size needs its own check or it would
    // pass for ultra-wide.
    EXPECT_FALSE(ZentraUtil::IsUltraWide());
    SetScreen(1080, 1920);
    // There is no ResetCache before this call, so it passes only if the 0 was never stored.
    EXPECT_FLOAT_EQ(ZentraUtil::AspectRatio(), 1080.f / 1920.f)
        << "measured again once the screen has a size";
}

struct ArrangerCase {
    const char* name;
    int width, height;
    bool moves;
};

class Arranger : public ScreenFixture, public ::testing::WithParamInterface<ArrangerCase> {};

TEST_P(Arranger, MovesOnlyBelowItsMinimumRatio) {
    SetScreen(GetParam().width, GetParam().height);
    engine::GameObject* canvas = e.CreateUIObject("Canvas");
    Rect(canvas)->sizeDelta = {1080, 1920};
    engine::GameObject* panel = e.CreateUIObject("TopPanel", canvas->transform());
    Rect(panel)->SetAnchoredPosition({10, 800});
    // The arguments are the minimum ratio and the offset to add. At 1080x2340 the ratio is 0.46,
    // below 0.5, so y goes from 800 to 764; at 1080x1920 it is 0.5625 and the panel stays.
    panel->AddComponent<orbit::AspectRatioUIArranger>(0.5f, engine::Vec2{0, -36});
    const engine::Vec2 expected = GetParam().moves ? engine::Vec2{10, 764} : engine::Vec2{10, 800};
    EXPECT_EQ(Rect(panel)->anchoredPosition(), expected) << "acts when created, before any frame";
    // An offset applied again on each frame would leave y at 656 after these three.
    e.Advance(3);
    EXPECT_EQ(Rect(panel)->anchoredPosition(), expected) << "once only";
}

INSTANTIATE_TEST_SUITE_P(Screens, Arranger,
                         ::testing::Values(ArrangerCase{"Tall1080x2340", 1080, 2340, true},
                                           ArrangerCase{"Regular1080x1920", 1080, 1920, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenFixture, TheScalerSwitchesTheReferenceOnUltraWideScreensMeasuringAfresh) {
    SetScreen(1080, 1920);
    ASSERT_FALSE(ZentraUtil::IsUltraWide());  // a stale 9:16 value in the cache
    SetScreen(1080, 2340);
    auto make = [&] {
        engine::GameObject* go = e.CreateUIObject("HudCanvas");
        // The object stays inactive while it is built, so the switcher has its scaler and
        // resolution set before it first becomes active.
        go->SetActive(false);
        auto* canvas = go->AddComponent<engine::Canvas>();
        auto* scaler = go->AddComponent<engine::CanvasScaler>();
        scaler->referenceResolution = {1080, 1920};
        canvas->scaleFactor = scaler->ScaleFor(1080, 2340);
        auto* switcher = go->AddComponent<orbit::UltraWideScreenScaler>();
        switcher->CanvasScaler = scaler;
        switcher->UltraWideReferanceResolution = {1080, 2340};
        go->SetActive(true);
        return canvas;
    };
    engine::Canvas* canvas = make();
    auto* scaler = canvas->gameObject()->GetComponent<engine::CanvasScaler>();
    EXPECT_EQ(scaler->referenceResolution, (engine::Vec2{1080, 1920})) << "waits for its first frame";
    // The cache still holds 0.5625 here, so the switch below happens only if the switcher takes a
    // new measurement.
    e.Tick(0.016);
    EXPECT_EQ(scaler->referenceResolution, (engine::Vec2{1080, 2340}));
    EXPECT_FLOAT_EQ(canvas->scaleFactor, 1.f) << "the canvas is refitted to the new reference";
    // At a scale of 1 the canvas rectangle is as tall as the screen, 2340 units.
    EXPECT_FLOAT_EQ(Rect(canvas->gameObject())->sizeDelta.y, 2340.f);

    // The same setup on a 9:16 screen must keep its reference, even though an ultra-wide
    // resolution is assigned and an ultra-wide screen was used just before.
    SetScreen(1080, 1920);
    engine::Canvas* regular = make();
    e.Tick(0.016);
    EXPECT_EQ(regular->gameObject()->GetComponent<engine::CanvasScaler>()->referenceResolution,
              (engine::Vec2{1080, 1920}));
}
