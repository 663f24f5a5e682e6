#pragma once
// Pieces of the registry object that each subsystem wires itself (called by the starter scene).
namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace orbit {

class ControllerManager;
class PopupController;

// Every popup template the popup manager can open.
void InstallPopupTemplates(engine::Engine& engine, PopupController& popups);
// The gameplay scene's popups: level end (success, failed, coming soon), pause, coming soon.
void InstallGameplayPopupTemplates(engine::Engine& engine, PopupController& popups);
// Sound, advertising and notification controllers on the registry object.
void AddServiceControllers(engine::Engine& engine, engine::GameObject& registryObject, ControllerManager& registry);
// Block templates and the other gameplay controllers that live on the registry.
void AddGameplayControllers(engine::Engine& engine, engine::GameObject& registryObject, ControllerManager& registry);

}  // namespace orbit
