/*
 * Runs a brick from placement to explosion: ball contacts and laser triggers both lead to
 * Collided, which lowers Health and calls Explode at zero. Three flags steer it: _isActive is
 * false while the brick waits shrunk above the view, _fail blocks damage from the fail area until
 * RewardedWatched, and _exploded makes later hits do nothing. Init must come before
 * SetColorLimits, since the colour depends on Health. Listeners learn of hits, warnings, failure
 * and the explosion through events.
 */
#include "game/gameplay/BrickController.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/Tweens.h"
#include "game/core/ControllerManager.h"
#include "game/core/tesk/TeskActionExtension.h"
#include "game/gameplay/BallController.h"
#include "game/gameplay/GameplayLayout.h"
#include "game/gameplay/ParticleSpawner.h"
#include "game/services/AudioController.h"

namespace orbit {

// Needs the brick already standing in its place, because the world position decides whether it
// starts shrunk to nothing.
void BrickController::Init(int health) {
    if (auto* registry = ControllerManager::Instance()) _audioController = registry->AudioController;
    Health = health;
    _collider = gameObject()->GetComponent<engine::Collider2D>();
    UpdateHealthText();
    if (AboveView()) {
        _isActive = false;
        transform()->localScale = engine::Vec3::Zero();
    }
}

bool BrickController::AboveView() const {
    return transform()->position().y > layout::kHiddenAboveY;
}

void BrickController::Update() {
    // Once the brick has come into view this returns at once, so the growing tween is started a
    // single time.
    if (_isActive || _exploded) return;
    if (transform()->position().y < layout::kHiddenAboveY) {
        _isActive = true;
        engine::TweenScale(transform(), layout::kBrickScale, 0.15f)->SetEase(engine::Ease::OutQuad);
    }
}

// With a limit of 10, up to 10 points is green, 11 to 20 purple, and 21 or more red.
void BrickController::SetColorLimits(int purpleLimit) {
    _purpleColorLimit = purpleLimit;
    _redColorLimit = 2 * purpleLimit;
    UpdateColor(false);
}

engine::Color BrickController::BandColor() const {
    if (Health > _redColorLimit) return kRedColor;
    if (Health > _purpleColorLimit) return kPurpleColor;
    return kGreenColor;
}

void BrickController::UpdateColor(bool withAnim) {
    if (!MeshRenderer) return;
    const engine::Color target = BandColor();
    if (MeshRenderer->color == target) return;
    if (withAnim)
        engine::TweenColor(MeshRenderer, target, 0.2f);
    else
        MeshRenderer->color = target;
}

void BrickController::UpdateHealthText() {
    if (HeathText) HeathText->text = std::to_string(Health);
}

void BrickController::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("Ball")) return;
    if (auto* ball = collision.gameObject->GetComponent<BallController>()) Collided(ball->BallPower);
}

void BrickController::Collided(int damage) {
    if (_fail) return;
    // A brick still above the view takes no damage.
    if (AboveView()) return;
    if (_exploded) return;  // a trigger now: a late report from the same step changes nothing
    // Capped at what is left: damage 5 on 3 points reports 3 to OnHit and leaves 0. A brick that
    // already has 0 points raises no OnHit but still explodes.
    const int taken = std::min(damage, Health);
    if (Health > 0) TeskActionExtension::SafeInvoke(OnHit, taken);
    Health -= taken;
    if (_audioController) _audioController->PlayBrickHit();
    if (Health < 0) Health = 0;
    UpdateHealthText();
    if (Health == 0)
        Explode();
    else
        PlayHitFeedback();
}

void BrickController::PlayHitFeedback() {
    engine::TweenManager& tweens = gameObject()->engine().tweens();
    if (HitFlash) {
        // Ends the tween of an earlier hit, which would otherwise compete with the new one over
        // the same colour.
        tweens.Kill(HitFlash);
        HitFlash->color.a = kHitFlashAlpha;
        // Copies the flash's own colour, so only its alpha fades.
        engine::Color clear = HitFlash->color;
        clear.a = 0;
        engine::TweenColor(HitFlash, clear, kHitSeconds);
    }
    if (HitSquash) {
        tweens.Kill(HitSquash);
        HitSquash->localScale = {1 + kHitSquash, 1 - kHitSquash, 1};
        engine::TweenScale(HitSquash, engine::Vec3{1, 1, 1}, kHitSeconds)->SetEase(engine::Ease::OutQuad);
    }
}

void BrickController::OnTriggerEnter2D(engine::Collider2D* other) {
    engine::GameObject* go = other->gameObject();
    if (go->CompareTag("FailArea")) {
        // Marked first: switching the collider off ends its overlaps, and the warning band's
        // exit that follows must not count (the board keeps a failed brick in its warning
        // count until the second chance re-arms it).
        _fail = true;
        if (_collider) _collider->SetEnabled(false);
        TeskActionExtension::SafeInvoke(OnFail);
    } else if (go->CompareTag("Laser")) {
        Collided(1);
    } else if (go->CompareTag("WarningArea")) {
        TeskActionExtension::SafeInvoke(OnEnterWarning);
        _isInWarningArea = true;
    }
}

void BrickController::OnTriggerExit2D(engine::Collider2D* other) {
    if (_fail) return;  // the exit of a collider switched off by the fail band
    if (other->gameObject()->CompareTag("WarningArea") && _isInWarningArea) {
        _isInWarningArea = false;
        TeskActionExtension::SafeInvoke(OnExitWarning);
    }
}

void BrickController::Explode() {
    // Set before any event goes out, so a hit caused by a listener is turned away in Collided.
    _exploded = true;
    // Reports the exit here to keep enters and exits paired; the cleared flag stops
    // OnTriggerExit2D from reporting it twice.
    if (_isInWarningArea) {
        _isInWarningArea = false;
        TeskActionExtension::SafeInvoke(OnExitWarning);
    }
    // As a trigger it no longer bounces balls while it fades.
    if (_collider) _collider->SetIsTrigger(true);
    if (MeshRenderer) {
        engine::Color faded = MeshRenderer->color;
        faded.a = 0;
        engine::TweenColor(MeshRenderer, faded, 0.05f)->OnComplete([this] {
            gameObject()->SetActive(false);
        });
    } else {
        gameObject()->SetActive(false);
    }
    if (HeathText) HeathText->gameObject()->SetActive(false);

    // The effect follows the colour on show. BandColor would not do, because Health is 0 by now
    // and falls in the green band; a colour matching neither red nor purple also gets the green
    // effect.
    const engine::Color current = MeshRenderer ? MeshRenderer->color : kGreenColor;
    PooledObject effect = GreenExplodeParticle;
    if (current == kRedColor)
        effect = RedExplodeParticle;
    else if (current == kPurpleColor)
        effect = PurpleExplodeParticle;
    // Without a pool, a free object or a spawner the brick explodes with no particles.
    if (auto* pool = GameplayPoolController::Current())
        if (engine::GameObject* fx = pool->Take(effect, transform()->position(), 0))
            if (auto* spawner = fx->GetComponent<ParticleSpawner>()) spawner->PlayParticle(2.f, effect);
    if (_audioController) _audioController->PlayBrickExplode();
    TeskActionExtension::SafeInvoke(OnExplode, this);
}

// Re-arms a failed brick and answers true only if it was failed, is still active and has points
// left. _isInWarningArea is left as it was, so a brick inside the band can still report its exit
// later.
bool BrickController::RewardedWatched() {
    if (gameObject()->activeSelf() && Health > 0 && _fail) {
        if (_collider) _collider->SetEnabled(true);
        _fail = false;
        return true;
    }
    return false;
}

}  // namespace orbit
