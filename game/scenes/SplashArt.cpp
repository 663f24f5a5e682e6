/*
 * Composes the loading picture from flat UI shapes hung under the splash transform. Creation order
 * is the stacking order: the glow and orbit dots come first, then the bricks and the ball in their
 * gap, and the two orbit balls after them, so moving a block changes what covers what. The board,
 * the ring and the balls are all placed from one centre point, while the logo and tagline have
 * fixed places below. Nothing is kept after building, so any animation would need its own
 * references to the shapes.
 */
#include "game/scenes/SplashArt.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "game/gameplay/BrickController.h"
#include "game/look/Palette.h"
#include "game/scenes/Icons.h"
#include "game/scenes/UiBuilders.h"

namespace orbit {

namespace {

constexpr float kPi = 3.14159265f;

void Brick(engine::Engine& e, engine::Transform* parent, engine::Vec2 at, float size, engine::Color color,
           const char* number) {
    engine::Image* shadow =
        ui::MakeImage(e, "SplashBrickShadow", parent, {size, size}, engine::Color(0, 0, 0, 0.3f),
                      {at.x + size * 0.06f, at.y - size * 0.1f});
    shadow->cornerRadius = size * 0.14f;
    engine::Image* body = ui::MakeImage(e, "SplashBrick", parent, {size, size}, color, at);
    body->cornerRadius = size * 0.14f;
    engine::Image* face = ui::MakeImage(e, "SplashBrickFace", body->transform(), {size * 0.8f, size * 0.8f},
                                        engine::Color(1, 1, 1, 0.16f));
    face->cornerRadius = size * 0.08f;
    engine::Text* text = ui::MakeText(e, "SplashBrickNumber", body->transform(), {size, size}, number,
                                      static_cast<int>(size * 0.5f));
    text->bold = true;
    text->wrap = false;
}

}  // namespace

void BuildSplashArt(engine::Engine& e, engine::Transform* splash) {
    const engine::Vec2 centre{0, 330};
    ui::MakeHalo(e, "SplashGlow", splash, 1500, palette::WithAlpha(palette::kButtonBlue, 0.3f), centre, 8);

    // The orbit: a ring of faint dots with three bright balls on it.
    constexpr float kOrbit = 520;
    constexpr int kDots = 40;
    for (int i = 0; i < kDots; ++i) {
        // Forty dots give steps of 9 degrees. Height is squeezed to 0.42, so the ring is an
        // ellipse: i = 10 lands at the top, 218.4 above the centre, while i = 0 lies 520 to the
        // right.
        const float a = 2 * kPi * static_cast<float>(i) / kDots;
        ui::MakeDisc(e, "SplashOrbitDot", splash, 12, palette::WithAlpha(palette::kFloorLine, 0.45f),
                     {centre.x + kOrbit * std::cos(a), centre.y + kOrbit * 0.42f * std::sin(a)});
    }

    // A small board: three rows of bricks in the band colours.
    const engine::Color green = BrickController::kGreenColor, purple = BrickController::kPurpleColor,
                        red = BrickController::kRedColor;
    constexpr float kSize = 170, kPitch = 190;
    struct Cell {
        int col, row;
        engine::Color color;
        const char* number;
    };
    // Columns and rows count from the centre, with row 1 on top: {-1, 1} lands at (-190, 520).
    // Cell {0, 0} is left out because the ball sits there.
    const Cell cells[] = {{-1, 1, red, "24"},   {0, 1, purple, "12"}, {1, 1, red, "31"},
                          {-1, 0, purple, "9"}, {1, 0, green, "3"},   {0, -1, green, "5"}};
    for (const Cell& c : cells)
        Brick(e, splash, {centre.x + c.col * kPitch, centre.y + c.row * kPitch}, kSize, c.color, c.number);
    // The ball in the gap, on its way up.
    ui::MakeHalo(e, "SplashBallGlow", splash, 130, palette::WithAlpha(engine::Color::White(), 0.7f), centre,
                 4);
    ui::MakeDisc(e, "SplashBall", splash, 52, palette::kBall, centre);

    // Balls on the near side of the orbit, in front of the board.
    const float ballAngles[2] = {1.08f * kPi, 1.86f * kPi};
    for (float a : ballAngles) {
        const engine::Vec2 at{centre.x + kOrbit * std::cos(a), centre.y + kOrbit * 0.42f * std::sin(a)};
        ui::MakeHalo(e, "SplashOrbitGlow", splash, 110, palette::WithAlpha(palette::kAccent, 0.8f), at, 4);
        ui::MakeDisc(e, "SplashOrbitBall", splash, 44, palette::kAccent, at);
    }

    engine::Text* logo = ui::MakeText(e, "SplashLogo", splash, {1300, 220},
                                      "ORBIT <color=#FFC428>RUSH</color>", 170, {0, -340});
    logo->bold = true;
    logo->wrap = false;
    engine::Text* tagline =
        ui::MakeText(e, "SplashTagline", splash, {1200, 90}, "AIM  ·  BOUNCE  ·  BREAK", 58, {0, -500});
    tagline->bold = true;
    tagline->color = palette::kTextDim;
}

}  // namespace orbit
