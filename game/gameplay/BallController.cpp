#include "game/gameplay/BallController.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/tesk/TeskActionExtension.h"
#include "game/gameplay/GameplayLayout.h"

namespace orbit {

void BallController::Awake() {
    if (!_rigidbody2D) _rigidbody2D = gameObject()->GetComponent<engine::Rigidbody2D>();
    if (!_collider2D) _collider2D = gameObject()->GetComponent<engine::Collider2D>();
}

void BallController::StartMovement(engine::Vec2 direction) {
    _isMoving = true;
    if (!_rigidbody2D) return;
    // Back into the physics from where its transform now is. It comes back touching the floor
    // it rests on; that touch, heard in the step that launches it, is no landing.
    _rigidbody2D->SetSimulated(true);
    _launchStep = gameObject()->engine().Extension<engine::PhysicsWorld>().stepCount();
    _rigidbody2D->SetVelocity(direction.Normalized() * kSpeed);
}

void BallController::Rest() {
    _isMoving = false;
    if (!_rigidbody2D) return;
    _rigidbody2D->SetVelocity({0, 0});
    _rigidbody2D->SetSimulated(false);
}

void BallController::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (!_isMoving || !_rigidbody2D) return;
    // A landing is a ball coming down into the floor. The big ball is wider than the gap under
    // the resting line and touches the floor as it leaves; that touch may be heard steps after
    // the launch (events wait for the end of a frame's steps at time scale 4), with the ball
    // already climbing, and must not end its flight.
    if (collision.gameObject && collision.gameObject->CompareTag("Bottom") && !InLaunchStep() &&
        collision.relativeVelocity.y < 0)
        BottomCollided();
    if (!_isMoving) return;
    engine::Vec2 v = _rigidbody2D->velocity();
    if (-kMinVerticalSpeed < v.y && v.y < kMinVerticalSpeed) {
        v = {v.x < 0 ? -kMatchingHorizontalSpeed : kMatchingHorizontalSpeed,
             v.y < 0 ? -kMinVerticalSpeed : kMinVerticalSpeed};
        _rigidbody2D->SetVelocity(v);
    }
    if (!_isMoving) return;
    if (-kMinHorizontalSpeed < v.x && v.x < kMinHorizontalSpeed) {
        v.x = transform()->position().x > 0 ? -kMinHorizontalSpeed : kMinHorizontalSpeed;
        _rigidbody2D->SetVelocity(v);
    }
}

bool BallController::InLaunchStep() const {
    const auto* physics = gameObject()->engine().FindExtension<engine::PhysicsWorld>();
    return physics && physics->stepCount() == _launchStep + 1;
}

void BallController::BottomCollided() {
    if (!_isMoving) return;
    Rest();
    const engine::Vec3 p = transform()->position();
    transform()->SetPosition({p.x, layout::kFloorY, p.z});
    TeskActionExtension::SafeInvoke(OnBallReturned, this);
}

void BallController::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!other->gameObject()->CompareTag("RandomBooster") || !_rigidbody2D) return;
    engine::Vec2 v = _rigidbody2D->velocity();
    v.x = gameObject()->engine().random.Range(-kSpeed, kSpeed);
    engine::Vec2 dir = v.Normalized();
    if (dir.SqrLength() == 0) dir = {0, 1};  // a resting ball has nowhere to go but up
    _rigidbody2D->SetVelocity(dir * kSpeed);
}

void BallController::KeepSpeed() {
    if (!_isMoving || !_rigidbody2D) return;
    const engine::Vec2 v = _rigidbody2D->velocity();
    const float speed = v.Length();
    if (speed > 1e-6f && std::abs(speed - kSpeed) > 1e-6f) _rigidbody2D->SetVelocity(v * (kSpeed / speed));
}

void BallController::SetRendererEnabled(bool enabled) {
    if (MeshRenderer) MeshRenderer->SetEnabled(enabled);
}

void BallController::SetSimulated(bool simulated) {
    if (_rigidbody2D) _rigidbody2D->SetSimulated(simulated);
}

}  // namespace orbit
