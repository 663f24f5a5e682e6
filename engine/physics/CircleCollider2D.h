#pragma once
// A circle of `radius` centred on `offset`. Under a non-uniform scale it takes the larger axis.
#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider2D : public Collider2D {
public:
    float radius() const { return radius_; }
    // A radius must be finite and not negative; anything else is refused with a logged error.
    void SetRadius(float value);

protected:
    void BuildPieces(const physics_detail::ShapeFrame& frame,
                     std::vector<physics_detail::ShapePiece>& out) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
