/*
 * Keeps a body's settings in the component and mirrors them into the Box2D body while there is
 * one. Setters therefore work before the body exists, and getters for velocity prefer the live
 * body over the stored value. Creating, enabling and destroying the body is left to PhysicsWorld,
 * which the lifecycle methods call. Angles are degrees in the public calls and radians in the
 * stored field and in Box2D.
 */
#include "engine/physics/Rigidbody2D.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
constexpr float kRadToDeg = 1.0f / kDegToRad;

// Returns true whatever happens, so a setter can write "bad value && Refuse(...)" and both log and
// leave in one condition.
bool Refuse(const Rigidbody2D& rb, const char* what) {
    Log::Error("Rigidbody2D on '" + rb.name + "': " + what);
    return true;
}
}  // namespace

Rigidbody2D::~Rigidbody2D() {
    // Only the engine's tear-down gets here with a body (it calls no OnDestroy).
    if (world_ && body_) world_->DestroyBody(*this, true);
}

void Rigidbody2D::OnEnable() {
    // Set before the world is called, so UpdateBodyEnabled sees the new state. EnsureBody comes
    // first because the later calls work on that body.
    live_ = true;
    PhysicsWorld& world = gameObject()->engine().Extension<PhysicsWorld>();
    world.EnsureBody(*this);
    world.UpdateBodyEnabled(*this);
    world.RebindSubtree(*this);
}

void Rigidbody2D::OnDisable() {
    // The world is only asked to update the enabled state here; destroying the body is left to
    // OnDestroy.
    live_ = false;
    if (world_) world_->UpdateBodyEnabled(*this);
}

void Rigidbody2D::OnDestroy() {
    if (world_) world_->DestroyBody(*this, false);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D value) {
    if (value == bodyType_) return;
    bodyType_ = value;
    if (world_) world_->BodyTypeChanged(*this);
}

Vec2 Rigidbody2D::velocity() const {
    if (!body_) return velocity_;
    const b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vec2 value) {
    if (!physics_detail::IsFinite(value) && Refuse(*this, "velocity must be finite")) return;
    velocity_ = value;
    if (body_) body_->SetLinearVelocity(b2Vec2(value.x, value.y));
}

float Rigidbody2D::angularVelocity() const {
    // Both sources are in radians per second, so one conversion serves both.
    return (body_ ? body_->GetAngularVelocity() : angularVelocity_) * kRadToDeg;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!std::isfinite(degreesPerSecond) && Refuse(*this, "angular velocity must be finite")) return;
    // 180 degrees per second is stored as about 3.14 radians per second.
    angularVelocity_ = degreesPerSecond * kDegToRad;
    if (body_) body_->SetAngularVelocity(angularVelocity_);
}

void Rigidbody2D::SetSimulated(bool value) {
    if (value == simulated_) return;
    simulated_ = value;
    if (world_) world_->UpdateBodyEnabled(*this);
}

void Rigidbody2D::SetGravityScale(float value) {
    if (!std::isfinite(value) && Refuse(*this, "gravity scale must be finite")) return;
    gravityScale_ = value;
    if (body_) body_->SetGravityScale(value);
}

void Rigidbody2D::SetBullet(bool value) {
    bullet_ = value;
    if (body_) body_->SetBullet(value);
}

void Rigidbody2D::SetFreezeRotation(bool value) {
    if (value == freezeRotation_) return;
    freezeRotation_ = value;
    // Past this point world_ is used unchecked: a body implies a world.
    if (!body_) return;
    body_->SetFixedRotation(value);
    world_->RefreshMass(*this);  // Box2D recomputes the mass from the shapes here
}

void Rigidbody2D::SetMass(float value) {
    // Zero is refused here, while the drag setters accept it.
    if (!(std::isfinite(value) && value > 0) && Refuse(*this, "mass must be finite and positive")) return;
    mass_ = value;
    if (world_) world_->RefreshMass(*this);
}

void Rigidbody2D::SetDrag(float value) {
    if (!(std::isfinite(value) && value >= 0) && Refuse(*this, "drag must be finite and not negative"))
        return;
    drag_ = value;
    if (body_) body_->SetLinearDamping(value);
}

void Rigidbody2D::SetAngularDrag(float value) {
    if (!(std::isfinite(value) && value >= 0) &&
        Refuse(*this, "angular drag must be finite and not negative"))
        return;
    angularDrag_ = value;
    if (body_) body_->SetAngularDamping(value);
}

Vec2 Rigidbody2D::position() const {
    // A disabled body is not moved by the simulation, so the transform's world position is the one
    // to report.
    if (body_ && body_->IsEnabled()) {
        const b2Vec2 p = body_->GetPosition();
        return {p.x, p.y};
    }
    return transform()->position().xy();
}

bool Rigidbody2D::IsAwake() const {
    return body_ && body_->IsEnabled() && body_->IsAwake();
}

void Rigidbody2D::WakeUp() {
    if (body_) body_->SetAwake(true);
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    if (!physics_detail::IsFinite(force) && Refuse(*this, "force must be finite")) return;
    // Without a body the push is dropped, not stored for later as a velocity would be.
    if (!body_) return;
    if (mode == ForceMode2D::Impulse)
        body_->ApplyLinearImpulseToCenter(b2Vec2(force.x, force.y), true);
    else {
        // Box2D gathers forces until a step uses them, whereas the impulse above changes the
        // velocity at once; only forces raise the world's flag. The true argument wakes a sleeping
        // body.
        body_->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
        if (world_) world_->forcesApplied_ = true;
    }
}

}  // namespace engine
