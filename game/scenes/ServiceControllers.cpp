// The service controllers of the registry: sound, advertising, notifications.
#include "engine/core/Engine.h"
#include "game/app/ControllerManager.h"
#include "game/scenes/RegistryParts.h"
#include "game/services/AdServiceBinding.h"
#include "game/services/AdvertisementController.h"
#include "platform/ads/SandboxAdMediation.h"

namespace orbit {

namespace {

// The ad service runs next to its controller on the registry, so both live exactly as long.
void AddAdvertising(engine::GameObject& registryObject, ControllerManager& registry) {
    auto* service = registryObject.AddComponent<platform::SandboxAdMediation>();
    auto* controller = registryObject.AddComponent<orbit::AdvertisementController>();
    StartAdService(*service, *controller, DefaultAdSettings());
    registry.AdvertisementController = controller;
}

}  // namespace

void AddServiceControllers(engine::Engine&, engine::GameObject& registryObject, ControllerManager& registry) {
    AddAdvertising(registryObject, registry);
}

}  // namespace orbit
