/*
 * Fills one leaderboard row at once and lets its picture follow through a routine that checks
 * every frame. Init may be called again on the same row: it hides the old picture and replaces the
 * running routine. The picture comes from the given friend, or from the user controller when there
 * is none.
 */
#include "game/social/FriendListItem.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "game/core/ControllerManager.h"
#include "game/profile/UserController.h"
#include "game/social/FriendsController.h"

namespace orbit {

void FriendListItem::Init(std::int32_t order, std::int32_t trophy, const std::string& nickname, bool isMe,
                          std::shared_ptr<Friend> person) {
    if (!_userController)
        if (ControllerManager* registry = ControllerManager::Instance())
            _userController = registry->UserController;
    Order = order;
    IsMe = isMe;
    // Place 3 is shown as "3.".
    if (auto* text = OrderText.Get()) text->text = std::to_string(order) + ".";
    if (auto* text = TrophyText.Get()) text->text = std::to_string(trophy);
    if (auto* text = NickNameText.Get()) text->text = nickname;
    if (auto* highlight = Highlighter.Get()) highlight->SetActive(isMe);
    if (auto* image = ProfileImage.Get()) image->gameObject()->SetActive(false);
    // A routine left from an earlier Init would otherwise put the previous person's picture on
    // this row.
    StopRoutine(_pictureRoutine);
    _pictureRoutine = StartRoutine(PictureRoutine(std::move(person)));
}

// Waits as long as it takes; a row whose picture never comes simply shows none.
engine::Routine FriendListItem::PictureRoutine(std::shared_ptr<Friend> person) {
    ProfilePictureRef shown;
    for (;;) {
        // Read afresh each frame, because the picture is set elsewhere at some later time. With
        // neither a friend nor a user controller it stays null and the wait goes on.
        shown = person ? person->ProfilePicture : _userController ? _userController->ProfilePicture : nullptr;
        if (shown) break;
        co_await engine::NextFrame();
    }
    if (auto* image = ProfileImage.Get()) {
        image->sprite = shown->sprite;
        image->color = engine::Color::White();
        image->gameObject()->SetActive(true);
    }
}

}  // namespace orbit
