#pragma once
// Base of the 2D colliders. A collider takes part in the physics while it is enabled on an
// active object: as part of the nearest Rigidbody2D on its object or a parent, or, with none,
// as a static body that follows its transform (bricks move with the board this way). Its shape
// scales with the object's world scale; a shape too small for Box2D (scale 0) has no pieces and
// touches nothing until it grows again.
//
// Physics callbacks (OnCollisionEnter2D, OnTriggerEnter2D, OnTriggerExit2D) go to every component
// of the collider's own object, after the physics step; see PhysicsWorld for the rules.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/physics/ShapeGeometry.h"

class b2Body;
class b2Fixture;

namespace engine {

class PhysicsWorld;
class Rigidbody2D;

class Collider2D : public Component {
public:
    ~Collider2D() override;

    bool isTrigger() const { return isTrigger_; }
    // Takes effect at once, also for what the collider touches now: a solid contact that turns
    // into a trigger overlap reports a trigger enter, a trigger overlap that turns solid an exit.
    void SetIsTrigger(bool value);

    Vec2 offset() const { return offset_; }
    void SetOffset(Vec2 value);

    const PhysicsMaterial2D& material() const { return material_; }
    void SetMaterial(const PhysicsMaterial2D& value);

    // The body this collider is part of; null for a collider that is its own static body.
    Rigidbody2D* attachedRigidbody() const { return attached_; }
    // True while the collider has shapes in a body that is being simulated.
    bool inSimulation() const;
    // How many Box2D pieces the shape has now (0 while out of the simulation or degenerate).
    int shapeCount() const { return static_cast<int>(fixtures_.size()); }

    bool OverlapPoint(Vec2 worldPoint) const;
    // A solid contact or a trigger overlap with `other` right now (as of the last step).
    bool IsTouching(const Collider2D* other) const;

    bool WantsUpdate() const override { return false; }

protected:
    void OnEnable() override;
    void OnDisable() override;

    // The outline in body space, for the frame the world gives.
    virtual void BuildPieces(const physics_detail::ShapeFrame& frame,
                             std::vector<physics_detail::ShapePiece>& out) const = 0;
    // Subclasses call this when their outline changes.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;

    bool isTrigger_ = false;
    Vec2 offset_;
    PhysicsMaterial2D material_;

    // Kept by the world while the collider is in it.
    PhysicsWorld* world_ = nullptr;
    Rigidbody2D* attached_ = nullptr;
    b2Body* body_ = nullptr;     // attached_'s body, or ownBody_
    b2Body* ownBody_ = nullptr;  // the static body of a collider without a Rigidbody2D
    std::vector<b2Fixture*> fixtures_;
    // Trigger overlaps the world finds itself, between two bodies Box2D never pairs
    // (neither of them dynamic).
    std::vector<Collider2D*> overlapPartners_;
    physics_detail::ShapeFrame frame_;
    Vec2 ownPosition_;
    float ownAngle_ = 0;
    int layer_ = 0;
    int worldIndex_ = -1;
    bool overlapDirty_ = false;
};

}  // namespace engine
