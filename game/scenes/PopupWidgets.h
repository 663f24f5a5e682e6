#pragma once
// Building blocks shared by popup templates: the popup's root panel and labelled buttons.
#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"

namespace orbit::ui {

// A popup's root: a rounded panel of the given size with its own canvas group, under parent.
engine::GameObject* MakePopupPanel(engine::Engine& e, const std::string& name, engine::Transform* parent,
                                   engine::Vec2 size);

// A rounded button with a centred label; onClick is subscribed to its click.
engine::Button* MakeTextButton(engine::Engine& e, const std::string& name, engine::Transform* parent,
                               engine::Vec2 size, engine::Vec2 anchoredPosition, const std::string& label,
                               engine::Color color, std::function<void()> onClick);

}  // namespace orbit::ui
