#pragma once
// The scene configuration of the profile controllers on the registry object: the arena badges
// and the forced-update screen.
#include <string>
#include <vector>

namespace engine {
class Engine;
class GameObject;
class Transform;
}  // namespace engine

namespace orbit {

// Badge picture names, one per arena of the default table.
std::vector<std::string> RankBadgeSprites();
// The full-screen forced-update panel over every scene, hidden until an update is required.
engine::GameObject* BuildUpdateBlocker(engine::Engine& e, engine::Transform* registryTransform);

}  // namespace orbit
