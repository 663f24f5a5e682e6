/*
 * Climbs from an object through its parents to the root, combining the canvas groups found on the
 * way.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine {

float EffectiveAlpha(const GameObject* object) {
    // Two groups at 0.5 give 0.25; none gives 1.
    float a = 1;
    for (const Transform* t = object->transform(); t; t = t->parent())
        for (auto* g : t->gameObject()->GetComponents<CanvasGroup>()) a *= g->alpha;
    return a;
}

bool GroupsAllowInteraction(const GameObject* object) {
    for (const Transform* t = object->transform(); t; t = t->parent())
        for (auto* g : t->gameObject()->GetComponents<CanvasGroup>())
            if (!g->interactable) return false;
    return true;
}

}  // namespace engine
