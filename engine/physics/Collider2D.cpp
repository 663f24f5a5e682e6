/*
 * Keeps the settings shared by the colliders and passes accepted changes on to the PhysicsWorld.
 * Enabling registers the collider there, and disabling or destruction takes it out. While world_
 * is null the setters only store their value. The queries read the body, fixtures and pairs that
 * the world maintains.
 */
#include "engine/physics/Collider2D.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Collider2D::~Collider2D() {
    // The engine's tear-down frees components without OnDisable: leave the world quietly.
    if (world_) world_->ForgetCollider(*this);
}

void Collider2D::OnEnable() {
    gameObject()->engine().Extension<PhysicsWorld>().AddCollider(*this);
}

void Collider2D::OnDisable() {
    if (world_) world_->RemoveCollider(*this, false);
}

void Collider2D::SetIsTrigger(bool value) {
    if (value == isTrigger_) return;
    isTrigger_ = value;
    if (world_) world_->ColliderTriggerChanged(*this);
}

void Collider2D::SetOffset(Vec2 value) {
    if (!physics_detail::IsFinite(value)) {
        Log::Error("Collider on '" + name + "': offset must be finite");
        return;
    }
    if (value == offset_) return;
    offset_ = value;
    ShapeChanged();
}

void Collider2D::SetMaterial(const PhysicsMaterial2D& value) {
    // Infinity would pass the sign test alone, so finiteness is checked too.
    auto usable = [](float v) { return std::isfinite(v) && v >= 0; };
    if (!usable(value.friction) || !usable(value.bounciness) || !usable(value.restitutionThreshold)) {
        Log::Error("Collider on '" + name +
                   "': friction, bounciness and threshold must be finite and not negative");
        return;
    }
    if (value == material_) return;
    material_ = value;
    if (world_) world_->ColliderMaterialChanged(*this);
}

void Collider2D::ShapeChanged() {
    if (world_) world_->ColliderShapeChanged(*this);
}

bool Collider2D::inSimulation() const {
    // A body may be present but disabled, and a degenerate shape has no fixtures, so each
    // condition is tested.
    return body_ && body_->IsEnabled() && !fixtures_.empty();
}

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
    if (!inSimulation()) return false;
    // TestPoint takes world coordinates and applies the body's transform itself; a hit in one
    // piece is enough.
    for (const b2Fixture* f : fixtures_)
        if (f->TestPoint(b2Vec2(worldPoint.x, worldPoint.y))) return true;
    return false;
}

bool Collider2D::IsTouching(const Collider2D* other) const {
    if (!world_ || !other || other == this) return false;
    // Looks the pair up in the world's table rather than testing the shapes again.
    return world_->pairs_.count(PhysicsWorld::Key(this, other)) > 0;
}

}  // namespace engine
