// The gameplay controllers of the registry: block templates and friends.
#include "engine/core/Engine.h"
#include "game/app/ControllerManager.h"
#include "game/scenes/RegistryParts.h"

namespace orbit {

void AddGameplayControllers(engine::Engine&, engine::GameObject&, ControllerManager&) {}

}  // namespace orbit
