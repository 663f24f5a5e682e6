/*
 * Copies a source sprite's visibility and opacity to registered decorations on each late update.
 */
#include "game/look/LookFollower.h"

#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"

namespace orbit {

void LookFollower::Follow(engine::Component* decoration, engine::Color* colour, float alpha) {
    // Only pointers are stored, so the decoration and its colour must outlive the updates.
    if (decoration && colour) _decorations.push_back({decoration, colour, alpha});
}

void LookFollower::LateUpdate() {
    if (!Source) return;
    const bool shown = Source->enabled() && transform()->position().y <= HideAboveY;
    const float a = Source->color.a;
    for (Decoration& d : _decorations) {
        if (d.component->enabled() != shown) d.component->SetEnabled(shown);
        // A decoration of 0.5 under a source at 0.4 gets 0.2.
        d.colour->a = d.alpha * a;
    }
}

}  // namespace orbit
