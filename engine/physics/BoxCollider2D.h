#pragma once
// A rectangle of `size` centred on `offset`, in the object's own space.
#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D : public Collider2D {
public:
    Vec2 size() const { return size_; }
    // A size must be finite and not negative; anything else is refused with a logged error.
    void SetSize(Vec2 value);

protected:
    void BuildPieces(const physics_detail::ShapeFrame& frame,
                     std::vector<physics_detail::ShapePiece>& out) const override;

private:
    Vec2 size_{1, 1};
};

}  // namespace engine
