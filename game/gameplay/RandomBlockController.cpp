/*
 * Fades the block out when it meets the fail band; other colliders, balls included, are ignored
 * here.
 */
#include "game/gameplay/RandomBlockController.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "game/gameplay/LaserBlockController.h"

namespace orbit {

void RandomBlockController::OnTriggerEnter2D(engine::Collider2D* other) {
    if (other->gameObject()->CompareTag("FailArea")) FadeOutSpecialBlock(*this, SpriteRenderer);
}

}  // namespace orbit
