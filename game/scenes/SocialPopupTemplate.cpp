// The friends popup: the not-connected page (the player's own row and the connect button), the
// connected page (the friends leaderboard in a scroll view and the invite button), the waiting
// indicator and the close button; and the template of one leaderboard row.
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "game/look/Palette.h"
#include "game/scenes/PopupWidgets.h"
#include "game/scenes/UiBuilders.h"
#include "game/social/FriendListItem.h"
#include "game/social/SocialPopup.h"
#include "game/ui/PopupNames.h"

namespace orbit {

namespace {

constexpr engine::Vec2 kPanelSize{900, 1400};
// Rows, viewport and scroll content all take this width from the popup class, so they stay in line
// when it changes.
constexpr float kRowWidth = SocialPopup::kContentWidth;
constexpr float kPictureSize = 56;

// Makes one label as tall as the row. x is the centre of the label's box measured from the middle
// of the row, and the anchor aligns the text inside that box. Wrapping is off so that a long name
// cannot break onto a second line.
engine::Text* RowText(engine::Engine& e, const std::string& name, engine::Transform* row, float width,
                      float x, const std::string& text, engine::TextAnchor anchor) {
    engine::Text* label = ui::MakeText(e, name, row, {width, FriendListItem::kHeight}, text, 34, {x, 0});
    label->alignment = anchor;
    label->wrap = false;
    label->raycastTarget = false;
    return label;
}

}  // namespace

// Builds one row with placeholder texts and stores its parts in the FriendListItem. It serves both
// as the template for the friends list and as the player's own row on the not-connected page. The
// row is not positioned here; that is up to the caller or the parent.
FriendListItem* BuildFriendListItem(engine::Transform* parent) {
    engine::Engine& e = parent->gameObject()->engine();
    // The picture is 6 shorter than kHeight, so rows placed kHeight apart show a gap of 6.
    engine::Image* back = ui::MakeImage(e, "FriendListItem", parent, {kRowWidth, FriendListItem::kHeight - 6},
                                        palette::kPanelMid);
    back->cornerRadius = 18;
    back->raycastTarget = false;
    engine::Transform* row = back->transform();
    auto* item = back->gameObject()->AddComponent<FriendListItem>();
    // Covers the whole background but is created before the texts and the picture, so they stay
    // readable on top of it. The item keeps the object, and it is not switched off here.
    engine::Image* highlight =
        ui::MakeImage(e, "Highlighter", row, {kRowWidth, FriendListItem::kHeight - 6}, palette::kAccentDeep);
    highlight->cornerRadius = 18;
    highlight->raycastTarget = false;
    item->Highlighter = highlight->gameObject();
    // The box is 90 wide, so its left edge is 10 inside the row. The trophy box ends 10 before the
    // right edge in the same way.
    item->OrderText =
        RowText(e, "OrderText", row, 90, -kRowWidth / 2 + 55, "1.", engine::TextAnchor::MiddleLeft);
    // Drawn round: a circle as wide as the picture.
    engine::Image* picture = ui::MakeImage(e, "ProfileImage", row, {kPictureSize, kPictureSize},
                                           engine::Color::White(), {-kRowWidth / 2 + 135, 0});
    picture->cornerRadius = kPictureSize / 2;
    picture->raycastTarget = false;
    item->ProfileImage = picture;
    // This is the one part placed from the middle of the row instead of an edge. It spans -125 to
    // 205 and the trophy box starts at half the row width less 150, so the two overlap in a row
    // narrower than 710.
    item->NickNameText = RowText(e, "NickNameText", row, 330, 40, "", engine::TextAnchor::MiddleLeft);
    item->TrophyText =
        RowText(e, "TrophyText", row, 140, kRowWidth / 2 - 80, "0", engine::TextAnchor::MiddleRight);
    item->TrophyText->color = palette::kTrophy;
    return item;
}

// Builds both pages in the same place on the panel and hands them to the popup, which needs them
// to switch between the two. Of all the parts, just the loading text is switched off here; neither
// page is hidden by the builder.
Popup* BuildSocialPopup(engine::Transform* parent) {
    engine::Engine& e = parent->gameObject()->engine();
    engine::GameObject* root = ui::MakePopupPanel(e, popups::kSocialPopup.name, parent, kPanelSize);
    auto* popup = root->AddComponent<SocialPopup>();
    popup->CanvasGroup = root->GetComponent<engine::CanvasGroup>();
    // Stores the function itself, so the popup can make as many rows as it has friends to list.
    popup->FriendListItemPrefab = BuildFriendListItem;
    ui::MakeText(e, "SocialTitle", root->transform(), {800, 120}, "FRIENDS", 76, {0, 600})->bold = true;
    ui::MakeTextButton(e, "SocialCloseButton", root->transform(), {110, 110}, {380, 630}, "X",
                       palette::kDanger, [popup] { popup->OnCloseButtonClicked(); });

    // Not connected: the player alone, and the way to connect.
    engine::GameObject* notConnected = ui::MakeRect(e, "NotConnectedPanel", root->transform(), {860, 1200});
    ui::MakeText(e, "NotConnectedText", notConnected->transform(), {760, 200},
                 "Connect with Facebook to race your friends", 46, {0, 330});
    // BuildFriendListItem takes no position, so an empty rect of row size sets the place and the
    // row is built inside it.
    engine::GameObject* myRowSlot = ui::MakeRect(e, "MyNotConnectedRow", notConnected->transform(),
                                                 {kRowWidth, FriendListItem::kHeight}, {0, 120});
    popup->MyNotConnectedListItem = BuildFriendListItem(myRowSlot->transform());
    ui::MakeTextButton(e, "FacebookConnectButton", notConnected->transform(), {560, 150}, {0, -200},
                       "CONNECT", palette::kButtonBlue, [popup] { popup->OnFacebookConnectButtonClicked(); });
    popup->NotConnectedPanel = notConnected;

    // Connected: the friends leaderboard and the invite.
    engine::GameObject* connected = ui::MakeRect(e, "ConnectedPanel", root->transform(), {860, 1200});
    engine::GameObject* viewport =
        ui::MakeRect(e, "FriendListViewport", connected->transform(), {kRowWidth, 840}, {0, -20});
    viewport->AddComponent<engine::RectMask2D>();
    // The content starts with no height. Scrolling depends on its height, so it has to be set once
    // the rows are known.
    engine::GameObject* content = ui::MakeRect(e, "FriendContentArea", viewport->transform(), {kRowWidth, 0});
    auto* contentRect = ui::Rect(content);
    // Anchored and pivoted at the top, so y = 0 shows the start of the list and added height
    // extends downwards.
    contentRect->anchorMin = contentRect->anchorMax = {0.5f, 1};
    contentRect->pivot = {0.5f, 1};
    contentRect->SetAnchoredPosition({0, 0});
    auto* scroll = viewport->AddComponent<engine::ScrollRect>();
    scroll->content = contentRect;
    // Clamped stops the list at its ends instead of letting it be dragged past them.
    scroll->movementType = engine::ScrollRect::MovementType::Clamped;
    popup->FriendContentArea = contentRect;
    ui::MakeTextButton(e, "FacebookInviteButton", connected->transform(), {560, 150}, {0, -470},
                       "INVITE FRIENDS", palette::kButtonGreen,
                       [popup] { popup->OnFacebookInviteButtonClicked(); });
    popup->ConnectedPanel = connected;

    // A child of the root and not of a page, so it can show whichever page is active. Being
    // created last, it is drawn above both.
    engine::Text* preloader =
        ui::MakeText(e, "Preloader", root->transform(), {600, 100}, "Loading...", 48, {0, -20});
    preloader->raycastTarget = false;
    preloader->gameObject()->SetActive(false);
    popup->Preloader = preloader->gameObject();
    return popup;
}

}  // namespace orbit
