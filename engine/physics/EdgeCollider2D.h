#pragma once
// An open line through points; both sides collide (a wall or a floor drawn as a line).
#include "engine/physics/Collider2D.h"

namespace engine {

class EdgeCollider2D : public Collider2D {
public:
    EdgeCollider2D();

    const std::vector<Vec2>& points() const { return points_; }
    // At least 2 finite points; anything else is refused with a logged error.
    void SetPoints(std::vector<Vec2> value);

protected:
    void BuildPieces(const physics_detail::ShapeFrame& frame,
                     std::vector<physics_detail::ShapePiece>& out) const override;

private:
    std::vector<Vec2> points_;
};

}  // namespace engine
