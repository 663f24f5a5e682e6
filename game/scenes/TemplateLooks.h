#pragma once
// Looks the gameplay templates share: the sprite helper and the lasers' colour.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"

namespace orbit::templates {

// Lasers and their beams share one colour.
inline constexpr engine::Color kBeamColor = engine::Color::FromBytes(90, 225, 255);

inline engine::SpriteRenderer* Sprite(engine::GameObject* go, const std::string& sprite, engine::Color color,
                                      int order) {
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->sprite = sprite;
    r->color = color;
    r->sortingOrder = order;
    return r;
}

}  // namespace orbit::templates
