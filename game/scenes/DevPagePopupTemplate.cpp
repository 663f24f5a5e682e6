// The developer page: a title, eight level buttons in two columns and the close button.
#include "engine/ui/CanvasGroup.h"
#include "game/editor/DevPageLevelElement.h"
#include "game/editor/DevPagePopup.h"
#include "game/look/Palette.h"
#include "game/scenes/PopupWidgets.h"
#include "game/scenes/UiBuilders.h"
#include "game/ui/PopupNames.h"

namespace orbit {

// Makes the panel, title and close button at once, but for the level buttons it only stores a
// factory that the popup can call with the area to fill. `parent` must not be null, as the engine
// is taken from it.
Popup* BuildDevPagePopup(engine::Transform* parent) {
    engine::Engine& e = parent->gameObject()->engine();
    engine::GameObject* root = ui::MakePopupPanel(e, popups::kDevPagePopup.name, parent, {900, 1240});
    auto* popup = root->AddComponent<DevPagePopup>();
    popup->CanvasGroup = root->GetComponent<engine::CanvasGroup>();
    ui::MakeText(e, "DevPageTitle", root->transform(), {800, 120}, "DEVELOPER", 76, {0, 500})->bold = true;
    engine::GameObject* content = ui::MakeRect(e, "ContentArea", root->transform(), {800, 760}, {0, 40});
    popup->ContentArea = content->transform();
    // The buttons fill the area two by two, in the order they are made.
    auto made = std::make_shared<int>(0);
    // The counter is shared, so copies of this function go on counting together instead of
    // restarting at the first place.
    popup->DevPageLevelElement = [made](engine::Transform* area) -> DevPageLevelElement* {
        engine::Engine& eng = area->gameObject()->engine();
        const int index = (*made)++;
        // Integer division gives the row: index 0 is at (-200, 285), 1 at (200, 285), 2 at (-200,
        // 95) and 7 at (200, -285). Eight buttons centre on the area; a ninth would fall below it.
        const engine::Vec2 at{index % 2 == 0 ? -200.f : 200.f, 285.f - (index / 2) * 190.f};
        engine::Button* button = ui::MakeTextButton(eng, "DevPageLevelButton", area, {360, 150}, at, "Level",
                                                    palette::kButtonBlue, [] {});
        auto* element = button->gameObject()->AddComponent<DevPageLevelElement>();
        // Subscribed afterwards because the element is added to the button's own object, so it
        // cannot exist when the button is made with its empty handler.
        button->onClick.Subscribe([element] { element->OnButtonClicked(); });
        // The label is looked up among the button's direct children; if several carry a Text, the
        // last one is kept.
        for (engine::Transform* child : button->transform()->children())
            if (auto* text = child->gameObject()->GetComponent<engine::Text>()) element->ButtonText = text;
        return element;
    };
    ui::MakeTextButton(e, "DevPageCloseButton", root->transform(), {460, 120}, {0, -500}, "CLOSE",
                       palette::kBackground, [popup] { popup->OnCloseButtonClicked(); });
    return popup;
}

}  // namespace orbit
