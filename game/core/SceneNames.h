#pragma once
// The game's four scenes.
namespace orbit::scenes {

inline constexpr const char* kStarterScene = "StarterScene";
inline constexpr const char* kMenuScene = "MenuScene";
inline constexpr const char* kGameplayScene = "GameplayScene";
inline constexpr const char* kLevelDesigner = "LevelDesigner";

}  // namespace orbit::scenes
