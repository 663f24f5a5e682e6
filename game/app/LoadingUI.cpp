/*
 * Drives a loading screen whose bar follows a timed sequence, not real progress. Awake fits the
 * splash and starts the sequence, which slows down towards 99% over eight seconds and stays there
 * until LoadingCompleted jumps to 100%.
 */
#include "game/app/LoadingUI.h"

#include <cmath>

#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace orbit {

namespace {
constexpr float kBarFullWidth = 1280.f;
constexpr float kBarHeight = 76.5f;
}  // namespace

std::string LoadingUI::PercentText(float fill) {
    // nearbyint follows the current rounding mode, which is round-half-to-even by default.
    const double percent = std::nearbyint(static_cast<double>(fill) * 100.0);
    return std::to_string(static_cast<int>(percent)) + "%";
}

void LoadingUI::Awake() {
    FitSplash();
    ShowFill(0);
    auto sequence = engine::NewSequence();
    sequence->Append(engine::TweenValue(0.f, 0.9f, 2.f, [this](float v) { ShowFill(v); }));
    sequence->Append(engine::TweenValue(0.9f, 0.95f, 2.f, [this](float v) { ShowFill(v); }));
    sequence->Append(engine::TweenValue(0.95f, 0.99f, 4.f, [this](float v) { ShowFill(v); }));
    sequence->SetTarget(this);
    _sequence = sequence;
}

void LoadingUI::FitSplash() {
    if (!Canvas || !SplashImage) return;
    const engine::Vec2 canvas = Canvas->size();
    const engine::Vec2 splash = SplashImage->sizeDelta;  // the designed size
    if (canvas.y <= 0 || splash.y <= 0) return;
    const float canvasAspect = canvas.x / canvas.y;
    const float splashAspect = splash.x / splash.y;
    // Covers the canvas without distortion, letting one side overflow: a square splash on a
    // 540x960 canvas becomes 960x960.
    if (canvasAspect < splashAspect) {
        SplashImage->sizeDelta = {splashAspect * canvas.y, canvas.y};
    } else {
        SplashImage->sizeDelta = {canvas.x, canvas.x / splashAspect};
    }
}

void LoadingUI::ShowFill(float fill) {
    // Once loading is complete, a late tween step cannot pull the bar back below full.
    if (_completed && fill != 1.f) return;
    _shownFill = fill;
    if (LoadingBar) LoadingBar->sizeDelta = {fill * kBarFullWidth, kBarHeight};
    if (LoadingText) LoadingText->text = PercentText(fill);
}

void LoadingUI::LoadingCompleted() {
    if (_sequence) _sequence->Kill(false);
    _completed = true;
    ShowFill(1.f);
}

}  // namespace orbit
