/*
 * Turns a list of local points into one edge piece per neighbouring pair, built in the body's
 * frame.
 */
#include "engine/physics/EdgeCollider2D.h"

#include "engine/log/Log.h"

namespace engine {

EdgeCollider2D::EdgeCollider2D() : points_{{-0.5f, 0}, {0.5f, 0}} {}

void EdgeCollider2D::SetPoints(std::vector<Vec2> value) {
    bool finite = true;
    for (Vec2 p : value) finite = finite && physics_detail::IsFinite(p);
    if (value.size() < 2 || !finite) {
        Log::Error("EdgeCollider2D on '" + name + "': needs at least 2 finite points");
        return;
    }
    // Reached only after the check, so a refused list leaves the old points and shape as they
    // were.
    points_ = std::move(value);
    ShapeChanged();
}

// Three points give two pieces, i = 0 and i = 1; the offset is added before the frame scales and
// turns the point.
void EdgeCollider2D::BuildPieces(const physics_detail::ShapeFrame& frame,
                                 std::vector<physics_detail::ShapePiece>& out) const {
    // One two-sided segment each: Box2D 2.4's chains collide from one side only.
    for (std::size_t i = 0; i + 1 < points_.size(); ++i)
        physics_detail::AddEdgePiece(frame.Apply(points_[i] + offset()),
                                     frame.Apply(points_[i + 1] + offset()), out);
}

}  // namespace engine
