// Templates of the gameplay scene's popups. Each popup kind adds its template here when it exists.
#include "engine/core/Engine.h"
#include "game/scenes/RegistryParts.h"
#include "game/ui/PopupController.h"

namespace orbit {

void InstallGameplayPopupTemplates(engine::Engine&, PopupController&) {}

}  // namespace orbit
