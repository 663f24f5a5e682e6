#pragma once
// One ball: launched at speed 13, bounced by the physics, kept out of flat angles after every
// contact, stopped on the floor line, and thrown off course by randomizers.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {
class Rigidbody2D;
class Collider2D;
class SpriteRenderer;
}  // namespace engine

namespace orbit {

class BallController : public engine::Component {
public:
    static constexpr float kSpeed = 13.f;
    static constexpr float kMinVerticalSpeed = 1.4f;
    static constexpr float kMatchingHorizontalSpeed = 12.924f;
    static constexpr float kMinHorizontalSpeed = 0.15f;

    engine::Event<BallController*> OnBallReturned;
    int BallPower = 1;
    engine::SpriteRenderer* MeshRenderer = nullptr;

    bool IsMoving() const { return _isMoving; }

    void Awake() override;
    void StartMovement(engine::Vec2 direction);
    void BottomCollided();
    // Stopped where it is and out of the physics until its next launch: a ball waiting at the
    // launcher, or back on the floor, touches nothing, and a hundred of them resting in a pile
    // would otherwise cost the physics on every step.
    void Rest();
    void SetRendererEnabled(bool enabled);
    void SetSimulated(bool simulated);

    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    engine::Rigidbody2D* body() const { return _rigidbody2D; }
    // The physics' position correction can change a ball's speed a little; the scene keeps
    // every moving ball at exactly 13 after each step.
    void KeepSpeed();

private:
    bool InLaunchStep() const;

    bool _isMoving = false;
    long long _launchStep = -2;  // the physics' step count when it was last launched
    engine::Rigidbody2D* _rigidbody2D = nullptr;
    engine::Collider2D* _collider2D = nullptr;
};

}  // namespace orbit
