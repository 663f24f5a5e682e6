/*
 * Holds compile-time colours and canvas sizes shared by the UI code; being inline, they can be
 * included in many source files without duplicate definitions.
 */
#pragma once
// The game's look in one place: colours and the reference resolutions of its canvases.
#include "engine/core/Math.h"

namespace orbit::palette {

inline constexpr engine::Vec2 kReferenceResolution{1080, 1920};
inline constexpr engine::Vec2 kLoadingReferenceResolution{1440, 2560};
inline constexpr engine::Vec2 kSplashDesignSize{1440, 2560};

inline constexpr engine::Color kBackground = engine::Color::FromBytes(16, 22, 48);
inline constexpr engine::Color kPanelDark = engine::Color::FromBytes(30, 38, 78);
inline constexpr engine::Color kAccent = engine::Color::FromBytes(255, 196, 40);
// The fourth byte is alpha: 170 of 255 leaves about a third of the scene's light showing through.
inline constexpr engine::Color kPopupBackdrop = engine::Color::FromBytes(0, 0, 0, 170);
inline constexpr engine::Color kPlayfield = engine::Color::FromBytes(24, 32, 68);
inline constexpr engine::Color kFloorLine = engine::Color::FromBytes(120, 140, 255);
// Alpha is 0, so this colour is invisible until the code using it raises the alpha.
inline constexpr engine::Color kWarning = engine::Color::FromBytes(255, 49, 88, 0);

}  // namespace orbit::palette
