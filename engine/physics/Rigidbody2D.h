#pragma once
// A Box2D body on a game object; the colliders of the object and of its children (down to the
// next Rigidbody2D) are its shapes. Dynamic bodies move by the physics and write their position
// back to the transform after each step; kinematic bodies move by their velocity; static ones
// stay put. Moving the transform moves (teleports) the body before the next step, whatever its
// type. A body whose component is disabled, whose object is inactive or whose `simulated` is
// off is out of the simulation; its velocity is kept for when it comes back.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class b2Body;

namespace engine {

class Collider2D;
class PhysicsWorld;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

class Rigidbody2D : public Component {
public:
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return bodyType_; }
    void SetBodyType(RigidbodyType2D value);

    Vec2 velocity() const;
    void SetVelocity(Vec2 value);
    float angularVelocity() const;  // degrees per second
    void SetAngularVelocity(float degreesPerSecond);

    bool simulated() const { return simulated_; }
    void SetSimulated(bool value);

    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float value);
    // Continuous collision against other moving bodies too (walls and bricks always get it).
    bool bullet() const { return bullet_; }
    void SetBullet(bool value);
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool value);
    // The mass is set, not derived from the shapes' areas; the centre is the shapes' centroid.
    float mass() const { return mass_; }
    void SetMass(float value);
    float drag() const { return drag_; }
    void SetDrag(float value);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float value);

    // The body's position in the physics (the transform's when out of the simulation).
    Vec2 position() const;
    bool IsAwake() const;
    void WakeUp();
    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);

    bool WantsUpdate() const override { return false; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class Collider2D;

    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    Vec2 velocity_;
    float angularVelocity_ = 0;  // radians per second, while there is no body
    bool simulated_ = true;
    float gravityScale_ = 1;
    bool bullet_ = false;
    bool freezeRotation_ = false;
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;

    // Kept by the world.
    PhysicsWorld* world_ = nullptr;
    b2Body* body_ = nullptr;
    std::vector<Collider2D*> colliders_;
    Vec3 syncedPosition_;
    float syncedAngle_ = 0;  // degrees, as the transform has it
    int worldIndex_ = -1;
    bool live_ = false;  // between OnEnable and OnDisable
};

}  // namespace engine
