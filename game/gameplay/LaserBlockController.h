#pragma once
// A laser block: when a ball touches it, fires a vertical and/or a horizontal beam.
#include "game/gameplay/BlockController.h"

namespace engine {
class SpriteRenderer;
class Collider2D;
}  // namespace engine

namespace orbit {

class LaserBlockController : public BlockController {
public:
    static constexpr int kMaxActiveLasers = 100;
    engine::SpriteRenderer* SpriteRenderer = nullptr;
    bool Vertical = false;
    bool Horizontal = false;

    void OnTriggerEnter2D(engine::Collider2D* other) override;
};

// Fades a special block out when it reaches the fail band; it stays on the board harmlessly.
void FadeOutSpecialBlock(BlockController& block, engine::SpriteRenderer* sprite);

}  // namespace orbit
