// The service controllers of the registry: sound, advertising, notifications.
#include "engine/core/Engine.h"
#include "game/app/ControllerManager.h"
#include "game/scenes/RegistryParts.h"

namespace orbit {

void AddServiceControllers(engine::Engine&, engine::GameObject&, ControllerManager&) {}

}  // namespace orbit
