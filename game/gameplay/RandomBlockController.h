#pragma once
// A randomizer block: balls crossing its "RandomBooster" trigger fly off in a random direction.
#include "game/gameplay/BlockController.h"

namespace engine {
class SpriteRenderer;
}

namespace orbit {

class RandomBlockController : public BlockController {
public:
    engine::SpriteRenderer* SpriteRenderer = nullptr;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
};

}  // namespace orbit
