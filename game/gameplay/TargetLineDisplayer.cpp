/*
 * Draws the aim as a dotted line made of pooled objects. ShowTarget places the marker, has
 * SupplyRequiredBalls bring the dot list to the needed length, then positions the dots by index:
 * first those from the ball to the target, then those after the bounce. HideTarget gives the dots
 * back to the pool.
 */
#include "game/gameplay/TargetLineDisplayer.h"

#include "engine/core/GameObject.h"
#include "game/gameplay/GameplayLayout.h"
#include "game/gameplay/GameplayPoolController.h"

namespace orbit {

void TargetLineDisplayer::ShowTarget(engine::Vec3 ball, engine::Vec3 target) {
    if (target == engine::Vec3{0, 0, 0}) return;  // the ray hit nothing: keep the last line
    IsShowing = true;
    ShowingTargetPosition = target;
    const engine::Vec3 delta = target - ball;
    if (TargetBall) {
        TargetBall->gameObject()->SetActive(true);
        // The HUD's band starts at the top wall's face: a marker on that wall is drawn a little
        // back along the ray, so all of it shows below the band. The aim point itself is unchanged.
        engine::Vec3 shown = target;
        const float highest = layout::kTopWallY - kMarkerClearance;
        // The fraction is the part of the ray lying above the limit. The check on delta.y keeps a
        // nearly level ray from dividing by almost zero.
        if (shown.y > highest && delta.y > 1e-4f) shown = target - delta * ((target.y - highest) / delta.y);
        TargetBall->SetPosition(shown);
    }
    const int n = static_cast<int>(delta.Length() * kDotsPerUnit);
    // A ray 3.2 units long gives n = 6, so 11 dots are requested. The pool may supply fewer, which
    // is why both loops below also stop at the list's size.
    SupplyRequiredBalls(n + kDotsAfterBounce);
    const float len = delta.Length();
    // Half a unit per dot matches kDotsPerUnit; change them together.
    const engine::Vec3 step = len > 0 ? delta * (0.5f / len) : engine::Vec3{};
    for (int i = 1; i <= n && i - 1 < static_cast<int>(_miniTargetBalls.size()); ++i)
        _miniTargetBalls[i - 1]->transform()->SetPosition(ball + step * static_cast<float>(i));
    // A target at or above kHiddenAboveY mirrors the vertical direction, a lower one the
    // horizontal.
    const engine::Vec3 reflected = target.y >= layout::kHiddenAboveY ? engine::Vec3{step.x, -step.y, 0}
                                                                     : engine::Vec3{-step.x, step.y, 0};
    for (int i = 1; i <= kDotsAfterBounce && n + i - 1 < static_cast<int>(_miniTargetBalls.size()); ++i)
        _miniTargetBalls[n + i - 1]->transform()->SetPosition(target + reflected * static_cast<float>(i));
}

void TargetLineDisplayer::SupplyRequiredBalls(int count) {
    auto* pools = GameplayPoolController::Current();
    if (!pools) return;
    while (static_cast<int>(_miniTargetBalls.size()) < count) {
        engine::GameObject* dot = pools->Take(PooledObject::MiniTargetBall, transform()->position());
        if (!dot) return;
        _miniTargetBalls.push_back(dot);
    }
    while (static_cast<int>(_miniTargetBalls.size()) > count) {
        pools->Return(PooledObject::MiniTargetBall, _miniTargetBalls.back());
        _miniTargetBalls.pop_back();
    }
}

void TargetLineDisplayer::HideTarget() {
    IsShowing = false;
    if (TargetBall) TargetBall->gameObject()->SetActive(false);
    if (auto* pools = GameplayPoolController::Current())
        for (auto* dot : _miniTargetBalls) pools->Return(PooledObject::MiniTargetBall, dot);
    _miniTargetBalls.clear();
}

}  // namespace orbit
