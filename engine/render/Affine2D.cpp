/*
 * Multiplies each parent's map on the left while climbing, so the object's own transform acts on a
 * point first.
 */
#include "engine/render/Affine2D.h"

#include "engine/core/Transform.h"

namespace engine {

Affine2D LocalToWorld(const Transform& transform) {
    Affine2D m;
    for (const Transform* t = &transform; t; t = t->parent())
        m = Affine2D::TRS(t->localPosition.xy(), t->localRotation, t->localScale.xy()) * m;
    return m;
}

}  // namespace engine
