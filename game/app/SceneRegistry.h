#pragma once
// Registers the builder of every scene of the game with the engine, under its name.
namespace engine {
class Engine;
}

namespace orbit {

void RegisterScenes(engine::Engine& engine);

}  // namespace orbit
