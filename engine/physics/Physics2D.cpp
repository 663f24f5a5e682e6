/*
 * Finds the physics world through the current engine on every call.
 */
#include "engine/physics/Physics2D.h"

#include "engine/core/Engine.h"

namespace engine {

PhysicsWorld& Physics2D::World() {
    return Engine::Current().Extension<PhysicsWorld>();
}

}  // namespace engine
