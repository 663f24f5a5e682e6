/*
 * Places local points in the world, then projects them at the transform's depth.
 */
#include "engine/render/WorldDrawable.h"

#include "engine/core/Transform.h"

namespace engine {

Affine2D WorldView::LocalToScreen(const Transform& t) const {
    return PlaneToScreen(t.position().z) * LocalToWorld(t);
}

}  // namespace engine
