/*
 * Reacts to what enters a laser block's trigger: a ball sets off pooled beams and a sound, the
 * fail band fades the block out. The beams of all blocks share one count, ActiveLaserCount, which
 * FireBeam raises and Laser lowers.
 */
#include "game/gameplay/LaserBlockController.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/core/ControllerManager.h"
#include "game/gameplay/GameplayPoolController.h"
#include "game/gameplay/Laser.h"
#include "game/services/AudioController.h"

namespace orbit {

namespace {
void FireBeam(const engine::Vec3& at, float rotation) {
    auto* pools = GameplayPoolController::Current();
    if (!pools) return;
    if (engine::GameObject* beam = pools->Take(PooledObject::Laser, at, rotation)) {
        if (auto* laser = beam->GetComponent<Laser>()) laser->PlayLaserAnimation();
    }
    GameplayPoolController::ActiveLaserCount += 1;
}
}  // namespace

// The collider goes off at once, while the sprite takes 0.3 s to reach alpha 0.
void FadeOutSpecialBlock(BlockController& block, engine::SpriteRenderer* sprite) {
    if (auto* collider = block.gameObject()->GetComponent<engine::Collider2D>()) collider->SetEnabled(false);
    if (sprite) {
        engine::Color faded = sprite->color;
        faded.a = 0;
        engine::TweenColor(sprite, faded, 0.3f);
    }
}

void LaserBlockController::OnTriggerEnter2D(engine::Collider2D* other) {
    engine::GameObject* go = other->gameObject();
    if (go->CompareTag("Ball")) {
        // Tested once per touch, before either beam: at a count of 99 a block with both directions
        // still fires two.
        if (GameplayPoolController::ActiveLaserCount < kMaxActiveLasers) {
            const engine::Vec3 at = transform()->position();
            if (Vertical) FireBeam(at, 0);
            // The beam is upright at rotation 0, so a quarter turn lays it flat.
            if (Horizontal) FireBeam(at, 90);
        }
        // The sound plays even when the limit held the beams back.
        if (auto* registry = ControllerManager::Instance())
            if (registry->AudioController) registry->AudioController->PlayLaser();
    } else if (go->CompareTag("FailArea")) {
        FadeOutSpecialBlock(*this, SpriteRenderer);
    }
}

}  // namespace orbit
