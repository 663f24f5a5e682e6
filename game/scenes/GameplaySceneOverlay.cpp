// The gameplay scene's warning overlay: a red glow rising from the floor that pulses while a
// brick is close to the line; the two states fade the whole glow. It lies in the world beneath
// the blocks (above the playfield, below every brick's shadow), so the bricks in danger and
// their numbers keep their own colours just when the player must read them.
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Animator.h"
#include "engine/render/ShapeRenderer.h"
#include "game/gameplay/GamePlaySceneController.h"
#include "game/gameplay/GameplayLayout.h"
#include "game/look/Palette.h"
#include "game/scenes/GameplaySceneParts.h"

namespace orbit {

namespace {

// Between the floor line (-9) and the bricks' shadows (0).
constexpr int kWarningOrder = -8;

struct GlowPart {
    engine::ShapeRenderer* shape;
    float alpha;  // at the pulse's peak
};

}  // namespace

void BuildGameplayWarningOverlay(engine::Engine& e, engine::Transform* root,
                                 GamePlaySceneController* driver) {
    engine::GameObject* warning = e.CreateGameObject("WarningOverlay", root);
    auto parts = std::make_shared<std::vector<GlowPart>>();
    auto add = [&](const char* name, engine::Vec2 size, engine::Vec2 at, float alpha) {
        auto* shape = e.CreateGameObject(name, warning->transform())->AddComponent<engine::ShapeRenderer>();
        shape->shape.size = size;
        shape->color = palette::WithAlpha(palette::kDanger, 0);
        shape->sortingOrder = kWarningOrder;
        shape->transform()->localPosition = {at.x, at.y, 0};
        parts->push_back({shape, alpha});
    };
    // Stacked bands from below the floor up past the warning row, densest at the floor.
    constexpr int kWarningBands = 6;
    constexpr float kBottom = layout::kFloorY - 1.6f, kTop = layout::kWarningBandTop + 2.0f;
    const float width = 2 * layout::kWallInnerX;
    for (int i = 0; i < kWarningBands; ++i) {
        const float top = kBottom + (kTop - kBottom) * static_cast<float>(kWarningBands - i) / kWarningBands;
        add("WarningBand", {width, top - kBottom}, {0, (top + kBottom) / 2}, 0.11f);
    }
    // A glow along each side wall, the whole height of the board.
    const float sideHeight = layout::kTopWallY - kBottom;
    for (float side : {-1.f, 1.f})
        add("WarningSide", {0.09f, sideHeight},
            {side * (layout::kWallInnerX - 0.045f), kBottom + sideHeight / 2}, 0.18f);

    auto strength = std::make_shared<float>(0.f);
    auto apply = [parts, strength](float s) {
        *strength = s;
        for (const GlowPart& part : *parts) part.shape->color.a = part.alpha * s;
    };
    auto* warningAnim = warning->AddComponent<engine::Animator>();
    engine::AnimationClip warn;
    warn.duration = 0.8f;
    warn.loop = true;
    warn.apply = [apply](engine::GameObject&, float t) { apply(0.35f + 0.65f * (1 - std::abs(1 - 2 * t))); };
    warningAnim->AddState("Warning", warn);
    engine::AnimationClip rest;
    rest.duration = 0.3f;
    auto fadeFrom = std::make_shared<float>(0.f);
    rest.apply = [apply, strength, fadeFrom](engine::GameObject&, float t) {
        if (t <= 0) *fadeFrom = *strength;  // cross-fade from wherever the pulse was
        apply(*fadeFrom * (1 - t));
    };
    warningAnim->AddState("Default", rest);
    driver->WarningAnimator = warningAnim;
}

}  // namespace orbit
