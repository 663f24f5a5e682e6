#pragma once
// The game's look in one place: colours and the reference resolutions of its canvases.
//
// Flat, bright colours on a deep navy: three band colours for the bricks, gold for coins and
// the main actions, a few rounded panel shades, and a pair of state colours.
#include "engine/core/Math.h"

namespace orbit::palette {

inline constexpr engine::Vec2 kReferenceResolution{1080, 1920};
inline constexpr engine::Vec2 kLoadingReferenceResolution{1440, 2560};
inline constexpr engine::Vec2 kSplashDesignSize{1440, 2560};

// Background and panels.
inline constexpr engine::Color kBackground = engine::Color::FromBytes(16, 22, 48);
inline constexpr engine::Color kBackgroundDeep = engine::Color::FromBytes(10, 14, 34);
inline constexpr engine::Color kPanelDark = engine::Color::FromBytes(30, 38, 78);
inline constexpr engine::Color kPanelMid = engine::Color::FromBytes(44, 56, 110);
inline constexpr engine::Color kPanelLight = engine::Color::FromBytes(64, 80, 150);
inline constexpr engine::Color kPanelEdge = engine::Color::FromBytes(90, 110, 200);
inline constexpr engine::Color kPopupBackdrop = engine::Color::FromBytes(0, 0, 0, 170);
inline constexpr engine::Color kPlayfield = engine::Color::FromBytes(24, 32, 68);
inline constexpr engine::Color kFloorLine = engine::Color::FromBytes(120, 140, 255);
inline constexpr engine::Color kWarning = engine::Color::FromBytes(255, 49, 88, 0);

// Text.
inline constexpr engine::Color kText = engine::Color::White();
inline constexpr engine::Color kTextDim = engine::Color::FromBytes(160, 172, 220);
inline constexpr engine::Color kTextOnAccent = engine::Color::FromBytes(40, 26, 6);

// Actions and rewards.
inline constexpr engine::Color kAccent = engine::Color::FromBytes(255, 196, 40);
inline constexpr engine::Color kAccentDeep = engine::Color::FromBytes(230, 140, 20);
inline constexpr engine::Color kCoin = engine::Color::FromBytes(255, 205, 60);
inline constexpr engine::Color kCoinInner = engine::Color::FromBytes(240, 160, 30);
inline constexpr engine::Color kTrophy = engine::Color::FromBytes(255, 170, 60);
inline constexpr engine::Color kSuccess = engine::Color::FromBytes(90, 220, 130);
inline constexpr engine::Color kDanger = engine::Color::FromBytes(255, 72, 96);

// The three brick bands (low, middle and high hit points) and the shades of the specials.
inline constexpr engine::Color kBandLow = engine::Color::FromBytes(64, 200, 255);
inline constexpr engine::Color kBandMid = engine::Color::FromBytes(255, 92, 160);
inline constexpr engine::Color kBandHigh = engine::Color::FromBytes(255, 170, 40);
inline constexpr engine::Color kLaser = engine::Color::FromBytes(255, 70, 90);
inline constexpr engine::Color kRandomizer = engine::Color::FromBytes(150, 110, 255);
inline constexpr engine::Color kBall = engine::Color::White();

// Side buttons of the menu.
inline constexpr engine::Color kButtonBlue = engine::Color::FromBytes(64, 150, 255);
inline constexpr engine::Color kButtonPink = engine::Color::FromBytes(250, 90, 150);
inline constexpr engine::Color kButtonGreen = engine::Color::FromBytes(70, 205, 130);
inline constexpr engine::Color kButtonPurple = engine::Color::FromBytes(150, 110, 255);

inline constexpr engine::Color WithAlpha(engine::Color c, float a) {
    return {c.r, c.g, c.b, a};
}

// Each arena's badge colour, climbing from bronze through the brights to white gold.
inline engine::Color ArenaColor(int arena) {
    constexpr engine::Color kArenas[] = {
        engine::Color::FromBytes(205, 127, 50),  engine::Color::FromBytes(190, 200, 215),
        engine::Color::FromBytes(255, 200, 50),  engine::Color::FromBytes(70, 205, 130),
        engine::Color::FromBytes(64, 200, 255),  engine::Color::FromBytes(64, 120, 255),
        engine::Color::FromBytes(150, 110, 255), engine::Color::FromBytes(220, 90, 255),
        engine::Color::FromBytes(255, 92, 160),  engine::Color::FromBytes(255, 72, 96),
        engine::Color::FromBytes(255, 130, 40),  engine::Color::FromBytes(120, 240, 230),
        engine::Color::FromBytes(255, 240, 170)};
    constexpr int count = static_cast<int>(sizeof(kArenas) / sizeof(kArenas[0]));
    const int index = arena < 1 ? 0 : (arena - 1) % count;
    return kArenas[index];
}

}  // namespace orbit::palette
