#pragma once
// Fades and locks a whole UI subtree: alpha multiplies into every graphic below it, and a
// group that is not interactable makes every button below it dead.
#include "engine/core/Component.h"

namespace engine {

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool WantsUpdate() const override { return false; }
};

// Product of the alphas of every group from this object up to the root.
float EffectiveAlpha(const GameObject* object);
// False if any group from this object up to the root is not interactable.
bool GroupsAllowInteraction(const GameObject* object);

}  // namespace engine
