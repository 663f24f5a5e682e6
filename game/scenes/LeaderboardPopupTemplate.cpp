// The leaderboard popup: a title, the global and the country panel with their tabs, and the
// close button. Each panel is laid out in row units (rows 27 apart, 14 rows in view) and scaled
// up to the popup, so the list's own measures read the same at every screen size.
#include <algorithm>

#include "engine/ui/Button.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "game/look/Palette.h"
#include "game/scenes/PopupWidgets.h"
#include "game/scenes/UiBuilders.h"
#include "game/social/CountryFlagController.h"
#include "game/social/LeaderboardItem.h"
#include "game/social/LeaderboardPopup.h"
#include "game/social/LeaderboardScrollUI.h"
#include "game/ui/PopupNames.h"

namespace orbit {

namespace {

constexpr float kScale = 3.f;                // row units to popup units
constexpr engine::Vec2 kListSize{290, 378};  // 14 rows of 27
constexpr float kRowWidth = 286;

engine::Text* RowText(engine::Engine& e, const std::string& name, engine::Transform* row, float x,
                      float width, engine::TextAnchor alignment) {
    engine::Text* text = ui::MakeText(e, name, row, {width, 24}, "", 13, {x, 0});
    text->alignment = alignment;
    text->wrap = false;
    text->raycastTarget = false;
    return text;
}

// One row: place, flag, name and trophies on a rounded strip; the player's own row lights up.
LeaderboardItem* BuildRow(engine::Transform* parent, const std::string& name) {
    engine::Engine& e = parent->gameObject()->engine();
    engine::Image* strip = ui::MakeImage(e, name, parent, {kRowWidth, 25}, palette::kPanelMid);
    strip->cornerRadius = 6;
    engine::RectTransform* r = ui::Rect(strip->gameObject());
    r->anchorMin = r->anchorMax = {0.5f, 1};
    r->pivot = {0.5f, 1};
    r->SetAnchoredPosition({0, 0});
    auto* item = strip->gameObject()->AddComponent<LeaderboardItem>();
    engine::Image* glow =
        ui::MakeImage(e, name + "Highlighter", strip->transform(), {kRowWidth, 25}, palette::kAccent);
    glow->cornerRadius = 6;
    glow->raycastTarget = false;
    item->Highlighter = glow->gameObject();
    item->OrderText =
        RowText(e, name + "Order", strip->transform(), -108, 56, engine::TextAnchor::MiddleLeft);
    engine::Image* flag =
        ui::MakeImage(e, name + "Flag", strip->transform(), {16, 11}, engine::Color::White(), {-66, 0});
    flag->raycastTarget = false;
    item->FlagImage = flag;
    item->NickNameText =
        RowText(e, name + "Name", strip->transform(), 20, 150, engine::TextAnchor::MiddleLeft);
    item->TrophyText =
        RowText(e, name + "Trophy", strip->transform(), 110, 60, engine::TextAnchor::MiddleRight);
    item->TrophyText->color = palette::kAccent;
    auto* button = strip->gameObject()->AddComponent<engine::Button>();
    button->onClick.Subscribe([item] { item->OnClicked(); });
    return item;
}

template <class Panel>
Panel* BuildPanel(engine::Transform* parent, const std::string& name, const std::string& tabLabel,
                  engine::Vec2 tabPosition) {
    engine::Engine& e = parent->gameObject()->engine();
    // The panel holds its tab at popup scale and its list in row units.
    engine::GameObject* root = ui::MakeRect(e, name, parent, {960, 1560});
    auto* panel = root->AddComponent<Panel>();
    engine::GameObject* list = ui::MakeRect(e, name + "List", root->transform(), kListSize, {0, -40});
    list->transform()->localScale = {kScale, kScale, 1};

    engine::Image* view =
        ui::MakeImage(e, name + "Viewport", list->transform(), kListSize, palette::kPanelDark);
    view->cornerRadius = 8;
    view->gameObject()->AddComponent<engine::RectMask2D>();
    auto* scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
    // A long list is held at its ends by the panel itself; the scroll view only glides.
    scroll->movementType = engine::ScrollRect::MovementType::Unrestricted;
    engine::GameObject* content =
        ui::MakeRect(e, name + "Content", view->transform(), {kListSize.x, 27 * 21});
    engine::RectTransform* cr = ui::Rect(content);
    cr->anchorMin = cr->anchorMax = {0.5f, 1};
    cr->pivot = {0.5f, 1};
    cr->SetAnchoredPosition({0, 0});
    scroll->content = engine::Ref<engine::RectTransform>(cr);
    panel->ContentParent = cr;
    panel->ScrollRect = scroll;
    panel->LeaderboardItem = [](engine::Transform* parentRect) {
        return BuildRow(parentRect, "LeaderboardItem");
    };

    // The pinned copies of the player's row, at the view's top and bottom edge, over the list.
    panel->TopFakeMe = BuildRow(view->transform(), name + "TopFakeMe");
    panel->BottomFakeMe = BuildRow(view->transform(), name + "BottomFakeMe");
    ui::Rect(panel->BottomFakeMe->gameObject())->SetAnchoredPosition({0, LeaderboardScrollUI::kBottomEdge});

    engine::GameObject* preloader = ui::MakeRect(e, name + "Preloader", list->transform(), {120, 40});
    ui::MakeText(e, name + "PreloaderText", preloader->transform(), {120, 30}, "LOADING...", 14)->color =
        palette::kTextDim;
    panel->Preloader = preloader;

    engine::Button* tab =
        ui::MakeTextButton(e, name + "Tab", root->transform(), {440, 110}, tabPosition, tabLabel,
                           palette::kButtonBlue, [panel] { panel->OnTabClicked(); });
    engine::Image* flag =
        ui::MakeImage(e, name + "CountryFlag", tab->transform(), {56, 39}, palette::kPanelLight, {-175, 0});
    flag->sprite = CountryFlagController::kUnknownFlag;
    flag->raycastTarget = false;
    panel->CountryFlag = flag;
    return panel;
}

}  // namespace

Popup* BuildLeaderboardPopup(engine::Transform* parent) {
    engine::Engine& e = parent->gameObject()->engine();
    engine::GameObject* root = ui::MakePopupPanel(e, popups::kLeaderboardPopup.name, parent, {960, 1560});
    auto* popup = root->AddComponent<LeaderboardPopup>();
    ui::MakeText(e, "LeaderboardTitle", root->transform(), {500, 120}, "LEADERBOARD", 50, {-230, 660})->bold =
        true;

    auto* global =
        BuildPanel<LeaderboardScrollUI>(root->transform(), "GlobalLeaderboard", "COUNTRY", {240, 660});
    auto* local =
        BuildPanel<LocalLeaderboardScrollUI>(root->transform(), "LocalLeaderboard", "GLOBAL", {240, 660});
    global->LocalLeaderboard = local->gameObject();
    local->GlobalLeaderboard = global->gameObject();
    local->gameObject()->SetActive(false);
    popup->GlobalPanel = global;
    popup->LocalPanel = local;

    ui::MakeTextButton(e, "LeaderboardCloseButton", root->transform(), {380, 120}, {0, -680}, "CLOSE",
                       palette::kBackground, [popup] { popup->OnCloseButtonClicked(); });
    return popup;
}

}  // namespace orbit
