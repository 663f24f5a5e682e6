// The rank info page: a full-screen list of arena cards in a scroll view, and the close button.
// Each card is a badge on a ring that fills as the player comes through the arena, the arena's
// name and trophy threshold, and its gold rewards by place (two of them, first and last place,
// for the one-vs-one test's group 1).
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "game/look/Palette.h"
#include "game/scenes/Icons.h"
#include "game/scenes/PopupWidgets.h"
#include "game/scenes/UiBuilders.h"
#include "game/social/RankInfoElement.h"
#include "game/social/RankInfoPopup.h"
#include "game/ui/PopupNames.h"

namespace orbit {

namespace {

// Lays out one empty card and stores its parts in the RankInfoElement, which needs them to fill in
// an arena later. rewardTexts must not exceed 4, the number of place labels; exactly 2 switches to
// the WIN and LOSE labels and the wider spacing.
RankInfoElement* BuildArenaCard(engine::Transform* parent, int rewardTexts) {
    engine::Engine& e = parent->gameObject()->engine();
    engine::Image* card = ui::MakeImage(e, "RankInfoElement", parent, {680, 740}, palette::kPanelMid);
    card->cornerRadius = 48;
    card->raycastTarget = false;
    engine::RectTransform* r = ui::Rect(card->gameObject());
    // Anchor and pivot both sit at the top centre, so a card placed at y = -740 has its top edge
    // 740 below the top of its parent.
    r->anchorMin = r->anchorMax = {0.5f, 1};
    r->pivot = {0.5f, 1};
    auto* element = card->gameObject()->AddComponent<RankInfoElement>();
    engine::Transform* t = card->transform();

    // As large as the card and created before the other children, so it tints the card from behind
    // them. The colour passed here is replaced two lines below by the same accent at 0.18 alpha.
    engine::Image* ornament = ui::MakeImage(e, "Ornament", t, {680, 740}, palette::kAccent);
    ornament->cornerRadius = 48;
    ornament->color = palette::WithAlpha(palette::kAccent, 0.18f);
    ornament->raycastTarget = false;
    element->Ornament = ornament->gameObject();

    // The discs share one centre and are stacked in creation order, largest first. The 250 rim
    // over the 300 border leaves a ring 25 wide, and the 230 badge leaves 10 of the rim. Creating
    // them in another order would hide the smaller ones.
    ui::MakeDisc(e, "BorderTrack", t, 300, palette::kPanelDark, {0, 170});
    engine::Image* border = ui::MakeDisc(e, "Border", t, 300, palette::kAccent, {0, 170});
    // A filled image draws just a sweep of the disc, and the equally large track below shows
    // through the rest. The amount is not set here; it is left to whoever fills in the card
    // through element->Border.
    border->type = engine::ImageType::Filled;
    border->fillMethod = engine::ImageFillMethod::Radial360;
    border->fillOrigin = 2;
    element->Border = border;
    ui::MakeDisc(e, "BadgeRim", t, 250, palette::kPanelEdge, {0, 170});
    // The builder does not know which arena the card is for, so each card starts with the colour
    // of arena 1.
    element->RankImage = ui::MakeDisc(e, "RankImage", t, 230, palette::ArenaColor(1), {0, 170});

    element->ArenaName = ui::MakeText(e, "ArenaName", t, {600, 90}, "", 64, {0, -40});
    element->ArenaName->bold = true;
    element->BaseTrophy = ui::MakeText(e, "BaseTrophy", t, {600, 70}, "", 52, {0, -115});
    element->BaseTrophy->color = palette::kAccent;

    const float pitch = rewardTexts == 2 ? 300.f : 150.f;
    const char* labels4[] = {"1st", "2nd", "3rd", "4th"};
    const char* labels2[] = {"WIN", "LOSE"};
    for (int i = 0; i < rewardTexts; ++i) {
        // Centres the columns on the card. Four columns at pitch 150 land at -225, -75, 75 and
        // 225; two at pitch 300 land at -150 and 150.
        const float x = (static_cast<float>(i) - (static_cast<float>(rewardTexts) - 1) * 0.5f) * pitch;
        ui::MakeText(e, "RewardPlace", t, {140, 50}, rewardTexts == 2 ? labels2[i] : labels4[i], 36,
                     {x, -210})
            ->color = palette::kTextDim;
        ui::MakeCoinIcon(e, "RewardCoin", t, 44, {x - 40, -280});
        // The text box ends at x + 84 and the next column's coin starts at x + 88 when the pitch
        // is 150, so a wider box would run into that coin.
        engine::Text* gold = ui::MakeText(e, "RewardGoldText", t, {120, 60}, "", 44, {x + 24, -280});
        gold->raycastTarget = false;
        // The index in this list is the place: 0 is first or WIN. Filling in the rewards relies on
        // this order.
        element->RewardGoldTexts.push_back(gold);
    }
    return element;
}

}  // namespace

// Builds a page instead of a panel: the root is a full-screen image, so the canvas group that
// MakePopupPanel would have added is added by hand. It is also the one popup registered with
// PopupStyle::Page.
Popup* BuildRankInfoPopup(engine::Transform* parent) {
    engine::Engine& e = parent->gameObject()->engine();
    engine::Image* root =
        ui::MakeFullScreenImage(e, popups::kRankInfoPopup.name, parent, palette::kBackground);
    root->gameObject()->AddComponent<engine::CanvasGroup>();
    auto* popup = root->gameObject()->AddComponent<RankInfoPopup>();
    engine::GameObject* top = ui::MakeRect(e, "RankInfoTop", root->transform(), {900, 200});
    ui::Rect(top)->anchorMin = ui::Rect(top)->anchorMax = {0.5f, 1};
    ui::Rect(top)->pivot = {0.5f, 1};
    ui::Rect(top)->SetAnchoredPosition({0, 0});
    ui::MakeText(e, "RankInfoTitle", top->transform(), {900, 120}, "ARENAS", 84, {0, 10})->bold = true;

    engine::Image* view = ui::MakeFullScreenImage(e, "ViewPort", root->transform(), palette::kBackgroundDeep);
    engine::RectTransform* vr = ui::Rect(view->gameObject());
    // The view stretches with the screen and is 400 shorter than it. Moved down by 20, it leaves
    // 220 free above and 180 below; the close button's top edge is 175 above the bottom of the
    // screen, so it just clears the view.
    vr->sizeDelta = {0, -400};  // room for the title above and the close button below
    vr->SetAnchoredPosition({0, -20});
    view->gameObject()->AddComponent<engine::RectMask2D>();
    auto* scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
    engine::GameObject* content =
        ui::MakeRect(e, "ScrollContent", view->transform(), {RankInfoPopup::kContentWidth, 0});
    engine::RectTransform* cr = ui::Rect(content);
    // The content hangs from the view's middle, so the opening position puts the player's arena
    // there.
    cr->anchorMin = cr->anchorMax = {0.5f, 0.5f};
    // With the pivot on the top edge, the anchored y tells how far the content's top is above the
    // middle of the view. At y = 740, the point 740 below the top of the content is in the middle.
    cr->pivot = {0.5f, 1};
    cr->SetAnchoredPosition({0, 0});
    // The scroll view and the popup hold the same rect, so a position set by the popup is the one
    // that scrolling continues from.
    scroll->content = engine::Ref<engine::RectTransform>(cr);
    popup->ScrollContent = cr;
    popup->ViewPort = vr;
    // These are factories, not finished cards: nothing is built until one is called with a parent,
    // and each call makes a new card, with four reward columns here and two from the next.
    popup->RankInfoPrefab = [](engine::Transform* p) { return BuildArenaCard(p, 4); };
    popup->RankInfoPrefab2 = [](engine::Transform* p) { return BuildArenaCard(p, 2); };

    engine::GameObject* bottom = ui::MakeRect(e, "RankInfoBottom", root->transform(), {900, 200});
    ui::Rect(bottom)->anchorMin = ui::Rect(bottom)->anchorMax = {0.5f, 0};
    ui::Rect(bottom)->pivot = {0.5f, 0};
    ui::Rect(bottom)->SetAnchoredPosition({0, 0});
    ui::MakeTextButton(e, "RankInfoCloseButton", bottom->transform(), {420, 130}, {0, 10}, "CLOSE",
                       palette::kAccent, [popup] { popup->OnCloseButtonClicked(); });
    return popup;
}

}  // namespace orbit
