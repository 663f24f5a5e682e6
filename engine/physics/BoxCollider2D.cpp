/*
 * Holds a box's size and turns it, with the offset, into one four-cornered convex piece.
 */
#include "engine/physics/BoxCollider2D.h"

#include "engine/log/Log.h"

namespace engine {

void BoxCollider2D::SetSize(Vec2 value) {
    if (!physics_detail::IsFinite(value) || value.x < 0 || value.y < 0) {
        Log::Error("BoxCollider2D on '" + name + "': size must be finite and not negative");
        return;
    }
    if (value == size_) return;
    size_ = value;
    ShapeChanged();
}

void BoxCollider2D::BuildPieces(const physics_detail::ShapeFrame& frame,
                                std::vector<physics_detail::ShapePiece>& out) const {
    const Vec2 h = size_ * 0.5f;
    const Vec2 o = offset();
    // Counter-clockwise from the lower left before the frame is applied: size (2, 1) at offset (3,
    // 0) gives (2, -0.5), (4, -0.5), (4, 0.5), (2, 0.5).
    const Vec2 corners[4] = {frame.Apply(o + Vec2{-h.x, -h.y}), frame.Apply(o + Vec2{h.x, -h.y}),
                             frame.Apply(o + Vec2{h.x, h.y}), frame.Apply(o + Vec2{-h.x, h.y})};
    physics_detail::AddConvexPiece(corners, 4, out);
}

}  // namespace engine
