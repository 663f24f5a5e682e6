/*
 * Holds a circle's radius and turns it, with the offset, into one circle piece.
 */
#include "engine/physics/CircleCollider2D.h"

#include <cmath>

#include "engine/log/Log.h"

namespace engine {

void CircleCollider2D::SetRadius(float value) {
    if (!std::isfinite(value) || value < 0) {
        Log::Error("CircleCollider2D on '" + name + "': radius must be finite and not negative");
        return;
    }
    if (value == radius_) return;
    radius_ = value;
    ShapeChanged();
}

void CircleCollider2D::BuildPieces(const physics_detail::ShapeFrame& frame,
                                   std::vector<physics_detail::ShapePiece>& out) const {
    // A circle has a single radius, so it cannot stretch into an ellipse: 0.5 under scale (2, 3)
    // becomes 1.5.
    physics_detail::AddCirclePiece(frame.Apply(offset()), radius_ * frame.MaxAbsScale(), out);
}

}  // namespace engine
