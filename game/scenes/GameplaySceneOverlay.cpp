// The gameplay scene's warning overlay: a red glow rising from the floor that pulses while a
// brick is close to the line; the two states fade one whole group of bands.
#include <cmath>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/render/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "game/gameplay/GamePlaySceneController.h"
#include "game/look/Palette.h"
#include "game/scenes/GameplaySceneParts.h"
#include "game/scenes/UiBuilders.h"

namespace orbit {

void BuildGameplayWarningOverlay(engine::Engine& e, engine::Canvas* canvas, GamePlaySceneController* driver) {
    engine::GameObject* warning = e.CreateUIObject("WarningOverlay", canvas->transform());
    ui::Rect(warning)->Stretch();
    auto* warningGroup = warning->AddComponent<engine::CanvasGroup>();
    warningGroup->alpha = 0;
    warningGroup->blocksRaycasts = false;
    constexpr int kWarningBands = 6;
    for (int i = 0; i < kWarningBands; ++i) {
        engine::Image* band = ui::MakeImage(e, "WarningBand", warning->transform(), {0, 0},
                                            palette::WithAlpha(palette::kDanger, 0.11f));
        band->raycastTarget = false;
        auto* r = ui::Rect(band->gameObject());
        r->anchorMin = {0, 0};
        r->anchorMax = {1, 0.42f * static_cast<float>(kWarningBands - i) / kWarningBands};
        r->sizeDelta = {0, 0};
        r->SetAnchoredPosition({0, 0});
    }
    for (int side = 0; side < 2; ++side) {
        engine::Image* glow = ui::MakeImage(e, "WarningSide", warning->transform(), {0, 0},
                                            palette::WithAlpha(palette::kDanger, 0.18f));
        glow->raycastTarget = false;
        auto* r = ui::Rect(glow->gameObject());
        r->anchorMin = {side == 0 ? 0.f : 0.985f, 0};
        r->anchorMax = {side == 0 ? 0.015f : 1.f, 1};
        r->sizeDelta = {0, 0};
        r->SetAnchoredPosition({0, 0});
    }
    auto* warningAnim = warning->AddComponent<engine::Animator>();
    engine::AnimationClip warn;
    warn.duration = 0.8f;
    warn.loop = true;
    warn.apply = [warningGroup](engine::GameObject&, float t) {
        warningGroup->alpha = 0.35f + 0.65f * (1 - std::abs(1 - 2 * t));
    };
    warningAnim->AddState("Warning", warn);
    engine::AnimationClip rest;
    rest.duration = 0.3f;
    auto fadeFrom = std::make_shared<float>(0.f);
    rest.apply = [warningGroup, fadeFrom](engine::GameObject&, float t) {
        if (t <= 0) *fadeFrom = warningGroup->alpha;  // cross-fade from wherever the pulse was
        warningGroup->alpha = *fadeFrom * (1 - t);
    };
    warningAnim->AddState("Default", rest);
    driver->WarningAnimator = warningAnim;
}

}  // namespace orbit
