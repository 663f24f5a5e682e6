#pragma once
// Keeps an object's extra look (a glow, a sheen, a shadow, an icon) in step with the sprite that
// the game code drives: shown while the sprite is enabled, and as transparent as the sprite is.
// Balls hide their sprite at rest and special blocks fade theirs out; their decorations follow
// instead of lingering.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Component;
class SpriteRenderer;
}  // namespace engine

namespace orbit {

class LookFollower : public engine::Component {
public:
    engine::SpriteRenderer* Source = nullptr;
    // Decorations also hide while the object is above this world height (out of the board's view).
    float HideAboveY = 1e9f;

    // `colour` is the decoration's own colour field; `alpha` its opacity when the source is opaque.
    void Follow(engine::Component* decoration, engine::Color* colour, float alpha);

    void LateUpdate() override;
    void Start() override { LateUpdate(); }

private:
    struct Decoration {
        engine::Component* component;
        engine::Color* colour;
        float alpha;
    };
    std::vector<Decoration> _decorations;
};

}  // namespace orbit
