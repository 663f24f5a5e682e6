#pragma once
// A behaviour attached to a game object. The engine calls, in this order:
// Awake (when added to an active object, or on its first activation), OnEnable, Start (once,
// before the first Update), then every frame Update and LateUpdate, and FixedUpdate on every
// physics step; OnDisable and OnDestroy when it goes. Routines started here die with it.
#include <cstdint>
#include <string>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider2D;
struct Collision2D;

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    // Routines owned by this component: they end when it is destroyed.
    RoutineHandle StartRoutine(Routine routine, std::string routineName = {});
    void StopRoutine(RoutineHandle& handle);
    void StopRoutine(const std::string& routineName);
    void StopAllRoutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions do nothing but tell the engine so: a component that does not override one
    // is visited once in its loop and never again.
    virtual void Update() { idleSteps_ |= kIdleUpdate; }
    virtual void FixedUpdate() { idleSteps_ |= kIdleFixedUpdate; }
    virtual void LateUpdate() { idleSteps_ |= kIdleLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(Collider2D*) {}
    virtual void OnTriggerExit2D(Collider2D*) {}

    // False for a component with no Update, LateUpdate or FixedUpdate of its own: the engine then
    // never visits it in those loops, not even once. Asked once, when the component is added.
    virtual bool WantsUpdate() const { return true; }

private:
    friend class GameObject;
    friend class Engine;
    static constexpr unsigned char kIdleUpdate = 1, kIdleFixedUpdate = 2, kIdleLateUpdate = 4;
    unsigned char idleSteps_ = 0;  // the per-step calls found to be the base's empty ones
    std::uint64_t order_ = 0;      // creation order, the order of the per-step calls
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable delivered and not yet matched by OnDisable
    bool destroyRequested_ = false;
};

}  // namespace engine
