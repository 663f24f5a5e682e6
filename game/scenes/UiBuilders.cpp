/*
 * Creates the basic UI objects from which scene builders assemble screens. Each helper makes an
 * object under the given parent, sets up its rectangle, adds the component and returns a plain
 * pointer to it; images and texts of a fixed size share one path through MakeRect.
 */
#include "game/scenes/UiBuilders.h"

namespace orbit::ui {

engine::Canvas* MakeCanvas(engine::Engine& e, const std::string& name, int sortingOrder,
                           engine::Vec2 referenceResolution, engine::Transform* parent) {
    engine::GameObject* go = e.CreateUIObject(name, parent);
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->sortingOrder = sortingOrder;
    auto* scaler = go->AddComponent<engine::CanvasScaler>();
    scaler->referenceResolution = referenceResolution;
    // The screen size is read once, here; a later change of the screen does not reach this canvas
    // through this function.
    const float w = static_cast<float>(e.screen.width), h = static_cast<float>(e.screen.height);
    canvas->scaleFactor = scaler->ScaleFor(w, h);
    // Dividing by the scale turns pixels into canvas units: a 1080 by 1920 screen at factor 0.75
    // gives a canvas of 1440 by 2560.
    Rect(go)->sizeDelta = {w / canvas->scaleFactor, h / canvas->scaleFactor};
    return canvas;
}

engine::GameObject* MakeRect(engine::Engine& e, const std::string& name, engine::Transform* parent,
                             engine::Vec2 size, engine::Vec2 anchoredPosition) {
    engine::GameObject* go = e.CreateUIObject(name, parent);
    // Rect casts without a check, so it may be used only on objects made by CreateUIObject.
    Rect(go)->sizeDelta = size;
    Rect(go)->SetAnchoredPosition(anchoredPosition);
    return go;
}

engine::Image* MakeImage(engine::Engine& e, const std::string& name, engine::Transform* parent,
                         engine::Vec2 size, engine::Color color, engine::Vec2 anchoredPosition) {
    auto* image = MakeRect(e, name, parent, size, anchoredPosition)->AddComponent<engine::Image>();
    image->color = color;
    return image;
}

engine::Image* MakeFullScreenImage(engine::Engine& e, const std::string& name, engine::Transform* parent,
                                   engine::Color color) {
    engine::GameObject* go = e.CreateUIObject(name, parent);
    // Stretching ties the size to the parent, so no size or position is taken.
    Rect(go)->Stretch();
    auto* image = go->AddComponent<engine::Image>();
    image->color = color;
    return image;
}

engine::Text* MakeText(engine::Engine& e, const std::string& name, engine::Transform* parent,
                       engine::Vec2 size, const std::string& text, int fontSize,
                       engine::Vec2 anchoredPosition) {
    // Colour, alignment and wrapping keep the component's defaults; callers change them on the
    // returned label.
    auto* label = MakeRect(e, name, parent, size, anchoredPosition)->AddComponent<engine::Text>();
    label->text = text;
    label->fontSize = fontSize;
    return label;
}

}  // namespace orbit::ui
