#include "game/scenes/PopupWidgets.h"

#include "engine/ui/CanvasGroup.h"
#include "game/scenes/Palette.h"
#include "game/scenes/UiBuilders.h"

namespace orbit::ui {

engine::GameObject* MakePopupPanel(engine::Engine& e, const std::string& name, engine::Transform* parent,
                                   engine::Vec2 size) {
    engine::GameObject* root = MakeRect(e, name, parent, size);
    root->AddComponent<engine::CanvasGroup>();
    auto* panel = root->AddComponent<engine::Image>();
    panel->color = palette::kPanelDark;
    panel->cornerRadius = 48;
    return root;
}

engine::Button* MakeTextButton(engine::Engine& e, const std::string& name, engine::Transform* parent,
                               engine::Vec2 size, engine::Vec2 anchoredPosition, const std::string& label,
                               engine::Color color, std::function<void()> onClick) {
    engine::Image* image = MakeImage(e, name, parent, size, color, anchoredPosition);
    image->cornerRadius = size.y * 0.5f;
    engine::Text* text = MakeText(e, name + "Label", image->transform(), size, label, 56);
    text->bold = true;
    auto* button = image->gameObject()->AddComponent<engine::Button>();
    button->onClick.Subscribe(std::move(onClick));
    return button;
}

}  // namespace orbit::ui
