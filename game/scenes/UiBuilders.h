#pragma once
// Small helpers for scene builders: canvases, panels, images and texts laid out in canvas units.
#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace orbit::ui {

inline engine::RectTransform* Rect(engine::GameObject* go) {
    return static_cast<engine::RectTransform*>(go->transform());
}

// A screen canvas sized to the screen through a scaler with the given reference resolution.
engine::Canvas* MakeCanvas(engine::Engine& e, const std::string& name, int sortingOrder,
                           engine::Vec2 referenceResolution, engine::Transform* parent = nullptr);

engine::GameObject* MakeRect(engine::Engine& e, const std::string& name, engine::Transform* parent,
                             engine::Vec2 size, engine::Vec2 anchoredPosition = {0, 0});
engine::Image* MakeImage(engine::Engine& e, const std::string& name, engine::Transform* parent,
                         engine::Vec2 size, engine::Color color, engine::Vec2 anchoredPosition = {0, 0});
// A full-screen image stretched over its parent.
engine::Image* MakeFullScreenImage(engine::Engine& e, const std::string& name, engine::Transform* parent,
                                   engine::Color color);
engine::Text* MakeText(engine::Engine& e, const std::string& name, engine::Transform* parent,
                       engine::Vec2 size, const std::string& text, int fontSize,
                       engine::Vec2 anchoredPosition = {0, 0});

}  // namespace orbit::ui
