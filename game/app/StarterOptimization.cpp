/*
 * Starts four one-second tweens from a routine that first lets a frame pass, and leaves out the
 * tween of a sample that was not set.
 */
#include "game/app/StarterOptimization.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace orbit {

void StarterOptimization::Start() {
    StartRoutine(WarmUp());
}

engine::Routine StarterOptimization::WarmUp() {
    co_await engine::NextFrame();
    // The tween handles are not kept, so nothing here can stop a tween early.
    if (TweenSample) engine::TweenMoveX(TweenSample, 1.f, 1.f);
    if (TweenSample2) engine::TweenSize(TweenSample2, {0, 0}, 1.f);
    if (TweenSample3) engine::TweenColor(TweenSample3, engine::Color::Black(), 1.f);
    if (TweenSample4) engine::TweenColor(TweenSample4, engine::Color::Black(), 1.f);
}

}  // namespace orbit
