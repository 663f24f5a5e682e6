#pragma once
// The starter scene composes the game: the registry with every long-lived controller, the
// loading screen and the start-up driver.
namespace engine {
class Engine;
}

namespace orbit {

void BuildStarterScene(engine::Engine& engine);

}  // namespace orbit
