#pragma once
// Icons drawn from flat shapes and the font's symbols (the game ships no pictures): coins,
// trophies, podiums, friends, bags, pause bars, and the round icon buttons of the menu.
#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

namespace orbit::ui {

// A circle image of the given diameter.
engine::Image* MakeDisc(engine::Engine& e, const std::string& name, engine::Transform* parent, float diameter,
                        engine::Color color, engine::Vec2 at = {0, 0});
// A soft halo: a few stacked translucent discs, widest first.
void MakeHalo(engine::Engine& e, const std::string& name, engine::Transform* parent, float diameter,
              engine::Color color, engine::Vec2 at = {0, 0}, int layers = 4);
// A bold symbol of the font (★, ⚙, ▶...) centred in a square box.
engine::Text* MakeGlyph(engine::Engine& e, const std::string& name, engine::Transform* parent,
                        const std::string& glyph, float size, engine::Color color, engine::Vec2 at = {0, 0});

// A gold coin; the returned image is its outer disc (the object to move or shake).
engine::Image* MakeCoinIcon(engine::Engine& e, const std::string& name, engine::Transform* parent,
                            float diameter, engine::Vec2 at = {0, 0});
// A trophy cup in a box of the given height.
engine::GameObject* MakeTrophyIcon(engine::Engine& e, const std::string& name, engine::Transform* parent,
                                   float height, engine::Color color, engine::Vec2 at = {0, 0});
engine::GameObject* MakePodiumIcon(engine::Engine& e, const std::string& name, engine::Transform* parent,
                                   float height, engine::Color color);
engine::GameObject* MakeFriendsIcon(engine::Engine& e, const std::string& name, engine::Transform* parent,
                                    float height, engine::Color color, engine::Color cutout);
engine::GameObject* MakeBagIcon(engine::Engine& e, const std::string& name, engine::Transform* parent,
                                float height, engine::Color color, engine::Color cutout);
engine::GameObject* MakePauseIcon(engine::Engine& e, const std::string& name, engine::Transform* parent,
                                  float height, engine::Color color);

// A round button: a darker rim, the face, an icon built by `icon` on the face, and an optional
// caption below. Returns the button (on the face object, named `name`).
engine::Button* MakeRoundIconButton(engine::Engine& e, const std::string& name, engine::Transform* parent,
                                    float diameter, engine::Color color, engine::Vec2 at,
                                    const std::function<void(engine::Transform* face)>& icon,
                                    const std::string& caption, std::function<void()> onClick);

// Shades a colour towards black (amount 0..1).
engine::Color Darker(engine::Color c, float amount);
engine::Color Lighter(engine::Color c, float amount);

}  // namespace orbit::ui
