#pragma once
// A closed outline of points (either winding, convex or not, any number of corners: a rounded
// brick is just many points). It is cut into convex pieces of at most 8 corners once per outline.
#include "engine/physics/Collider2D.h"

namespace engine {

class PolygonCollider2D : public Collider2D {
public:
    PolygonCollider2D();

    const std::vector<Vec2>& points() const { return points_; }
    // At least 3 finite points; anything else is refused with a logged error.
    void SetPoints(std::vector<Vec2> value);
    // The convex pieces in the object's own space (offset included), for tools and tests.
    const std::vector<std::vector<Vec2>>& convexPieces() const { return pieces_; }

protected:
    void BuildPieces(const physics_detail::ShapeFrame& frame,
                     std::vector<physics_detail::ShapePiece>& out) const override;

private:
    void Decompose();
    std::vector<Vec2> points_;
    std::vector<std::vector<Vec2>> pieces_;
    Vec2 piecesOffset_;
};

}  // namespace engine
