#pragma once
// The loading screen's picture, drawn from shapes: a small board of numbered bricks circled by
// an orbit of balls, and the game's name.
namespace engine {
class Engine;
class Transform;
}  // namespace engine

namespace orbit {

// Builds the picture under the splash image (in the splash's design units, 1440×2560).
void BuildSplashArt(engine::Engine& e, engine::Transform* splash);

}  // namespace orbit
