#include "game/scenes/PopupWidgets.h"

#include "engine/ui/CanvasGroup.h"
#include "game/look/Palette.h"
#include "game/scenes/Icons.h"
#include "game/scenes/UiBuilders.h"

namespace orbit::ui {

namespace {

constexpr float kRim = 8;
constexpr float kRadius = 56;
constexpr float kLightHeight = 14;

float Luminance(engine::Color c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

engine::Image* Stretched(engine::Engine& e, const std::string& name, engine::Transform* parent,
                         engine::Color color, float inset, float radius) {
    engine::Image* image = MakeFullScreenImage(e, name, parent, color);
    engine::RectTransform* r = Rect(image->gameObject());
    r->sizeDelta = {-2 * inset, -2 * inset};
    r->SetAnchoredPosition({0, 0});
    image->cornerRadius = radius;
    image->raycastTarget = false;
    return image;
}

}  // namespace

// The panel is a bright rim around a dark face, lit a little along its top edge; the template's
// own objects go on top.
engine::GameObject* MakePopupPanel(engine::Engine& e, const std::string& name, engine::Transform* parent,
                                   engine::Vec2 size) {
    engine::GameObject* root = MakeRect(e, name, parent, size);
    root->AddComponent<engine::CanvasGroup>();
    auto* rim = root->AddComponent<engine::Image>();
    rim->color = palette::kPanelEdge;
    rim->cornerRadius = kRadius;
    Stretched(e, name + "Face", root->transform(), palette::kPanelDark, kRim, kRadius - kRim);
    engine::Image* light =
        MakeImage(e, name + "Light", root->transform(), {0, kLightHeight}, engine::Color(1, 1, 1, 0.05f));
    engine::RectTransform* lr = Rect(light->gameObject());
    lr->anchorMin = {0, 1};
    lr->anchorMax = {1, 1};
    lr->pivot = {0.5f, 1};
    lr->sizeDelta = {-2 * kRadius, kLightHeight};
    lr->SetAnchoredPosition({0, -3 * kRim});
    light->cornerRadius = kLightHeight * 0.5f;
    light->raycastTarget = false;
    return root;
}

// Bright buttons (the main action) carry dark labels; dark ones become a lighter panel shade
// with white labels, so every button stands out from the popup's face. Strong colours in between
// (the red of a destructive action) keep their colour under a white label. A darker rim sits just
// below each one.
engine::Button* MakeTextButton(engine::Engine& e, const std::string& name, engine::Transform* parent,
                               engine::Vec2 size, engine::Vec2 anchoredPosition, const std::string& label,
                               engine::Color color, std::function<void()> onClick) {
    const float luminance = Luminance(color);
    const bool bright = luminance > 0.45f;
    const engine::Color face = luminance > 0.38f ? color : palette::kPanelLight;
    engine::Image* rim = MakeImage(e, name + "Rim", parent, size, Darker(face, 0.35f),
                                   {anchoredPosition.x, anchoredPosition.y - 10});
    rim->cornerRadius = size.y * 0.5f;
    rim->raycastTarget = false;
    engine::Image* image = MakeImage(e, name, parent, size, face, anchoredPosition);
    image->cornerRadius = size.y * 0.5f;
    engine::Image* shine =
        MakeImage(e, name + "Shine", image->transform(), {size.x - size.y * 0.5f, size.y * 0.36f},
                  engine::Color(1, 1, 1, 0.16f), {0, size.y * 0.22f});
    shine->cornerRadius = size.y * 0.18f;
    shine->raycastTarget = false;
    engine::Text* text = MakeText(e, name + "Label", image->transform(), size, label, 56);
    text->bold = true;
    text->wrap = false;
    text->color = bright ? palette::kTextOnAccent : palette::kText;
    text->raycastTarget = false;
    auto* button = image->gameObject()->AddComponent<engine::Button>();
    button->onClick.Subscribe(std::move(onClick));
    return button;
}

}  // namespace orbit::ui
