/*
 * Passes a component's requests on to the engine of its game object: enabling goes through the
 * activation calls, and routines go to the scheduler with this component as their owner, so
 * gameObject_ must be set first.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const {
    return gameObject_->transform();
}

// The flag changes before the engine is told, because ActivateComponent reads enabled_; setting
// the value it already has does nothing.
void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    Engine& e = gameObject_->engine();
    if (value)
        e.ActivateComponent(this);
    else
        e.DeactivateComponent(this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine, std::string routineName) {
    return gameObject_->engine().routines().Start(this, std::move(routine), std::move(routineName));
}

void Component::StopRoutine(RoutineHandle& handle) {
    if (handle.empty()) return;
    gameObject_->engine().routines().Stop(handle.task());
    handle.Clear();
}

void Component::StopRoutine(const std::string& routineName) {
    gameObject_->engine().routines().StopNamed(this, routineName);
}

void Component::StopAllRoutines() {
    gameObject_->engine().routines().StopOwnedBy(this);
}

}  // namespace engine
