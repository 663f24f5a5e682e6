#pragma once
// Pieces of the registry object that each subsystem wires itself (called by the starter scene).
namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace orbit {

class ControllerManager;
class PopupController;

// Every popup the popup manager can open, with its template (game/scenes/PopupTemplates.cpp).
void InstallPopupTemplates(engine::Engine& engine, PopupController& popups);
// Sound, advertising and notification controllers on the registry object.
void AddServiceControllers(engine::Engine& engine, engine::GameObject& registryObject,
                           ControllerManager& registry);
// Block templates and the other gameplay controllers that live on the registry.
void AddGameplayControllers(engine::Engine& engine, engine::GameObject& registryObject,
                            ControllerManager& registry);

}  // namespace orbit
