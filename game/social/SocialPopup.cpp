/*
 * Fills the friends popup to match the Facebook login and handles its buttons. Start and a
 * successful connect both lead to ArrangePopup, which shows one of two panels. When logged in, it
 * also starts the routine for the player's picture and builds the leaderboard, at once if the
 * friends are loaded, otherwise from the load's callback. ArrangePopup and the two Facebook
 * buttons take the controllers from the registry first. The load and sign-in callbacks hold an
 * engine::Ref to the popup and do nothing once it is gone.
 */
#include "game/social/SocialPopup.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/core/ControllerManager.h"
#include "game/profile/UserController.h"
#include "game/social/FacebookController.h"
#include "game/social/FriendListItem.h"
#include "game/social/FriendsController.h"
#include "game/social/ProfilePictures.h"
#include "game/ui/PopupController.h"

namespace orbit {

void SocialPopup::Start() {
    TakeControllers();
    ArrangePopup();
}

void SocialPopup::TakeControllers() {
    // The user controller stands for the whole set: while it is null each call asks the registry
    // again, and once it is found the lookup is skipped.
    if (_userController) return;
    if (ControllerManager* registry = ControllerManager::Instance()) {
        _popupController = registry->PopupController;
        _facebookController = registry->FacebookController;
        _networkController = registry->NetworkController;
        _userController = registry->UserController;
        _friendsController = registry->FriendsController;
    }
}

void SocialPopup::ArrangePopup() {
    TakeControllers();
    // The popup controller is not required here, because the places that use it check for it
    // themselves.
    if (!_facebookController || !_userController || !_friendsController) {
        LogMissingController("SocialPopup.ArrangePopup");
        return;
    }
    if (_facebookController->IsLoggedIn()) {
        if (auto* panel = ConnectedPanel.Get()) panel->SetActive(true);
        if (auto* panel = NotConnectedPanel.Get()) panel->SetActive(false);
        // The popup can be arranged again after a connect, so the earlier picture routine is
        // stopped first; otherwise two of them would ask for the same picture.
        StopRoutine(_ownPicture);
        _ownPicture = StartRoutine(OwnPictureRoutine());
        if (_friendsController->IsInitCompleted()) {
            BuildFriendsLeaderboard();
        } else {
            ShowPreloader(true);
            LoadFriends();
        }
    } else {
        if (auto* panel = ConnectedPanel.Get()) panel->SetActive(false);
        if (auto* panel = NotConnectedPanel.Get()) panel->SetActive(true);
        // With no friends to rank against, the player's row stands alone at place 1. The null
        // stands where a friend's row is given its person.
        if (auto* row = MyNotConnectedListItem.Get())
            row->Init(1, _userController->GetUserTrophy(), _userController->GetNickname(), true, nullptr);
    }
}

// A failed load is asked again a second later (not at once, which would hammer a backend that is
// down at the frame rate); the waiting indicator stays until a load succeeds.
void SocialPopup::LoadFriends() {
    // The answer can arrive after the popup has been destroyed. The Ref then yields null and the
    // callback returns, where a captured plain pointer would dangle.
    engine::Ref<SocialPopup> self(this);
    _friendsController->InitFriends([self](bool success) {
        SocialPopup* me = self.Get();
        if (!me) return;
        if (!success) {
            me->ShowPreloader(true);
            me->StartRoutine(me->LoadFriendsAgain());
            return;
        }
        me->BuildFriendsLeaderboard();
        me->ShowPreloader(false);
    });
}

engine::Routine SocialPopup::LoadFriendsAgain() {
    co_await engine::Seconds(1);
    // Things may have changed during the second: if the friends were loaded some other way, or the
    // login has ended, the chain of retries stops here.
    if (_friendsController && !_friendsController->IsInitCompleted() && _facebookController &&
        _facebookController->IsLoggedIn())
        LoadFriends();
}

// Merges the player into the friends in a single pass, numbering the rows as they are made.
// Nothing is sorted here, so the places are right only if FriendsList already runs from the most
// trophies to the fewest.
void SocialPopup::BuildFriendsLeaderboard() {
    engine::RectTransform* content = FriendContentArea.Get();
    if (!content || !FriendListItemPrefab) return;
    engine::Engine& e = gameObject()->engine();
    // Arranged again after a connection: the rows of an earlier arrangement go.
    for (engine::Transform* child : std::vector<engine::Transform*>(content->children()))
        e.Destroy(child->gameObject());

    const std::int32_t trophy = _userController->GetUserTrophy();
    const auto& friends = _friendsController->FriendsList;
    content->sizeDelta = {kContentWidth, FriendListItem::kHeight * static_cast<float>(friends.size())};
    std::int32_t order = 1;
    int index = 0;
    // The content area lays its rows out top to bottom in the order they are made.
    auto place = [&](FriendListItem* row) {
        auto* rect = static_cast<engine::RectTransform*>(row->transform());
        // With anchor and pivot at the top centre, y is the distance below the content's top edge:
        // the first row sits at 0, the second at -kHeight, the third at -2 * kHeight.
        rect->anchorMin = rect->anchorMax = {0.5f, 1};
        rect->pivot = {0.5f, 1};
        rect->SetAnchoredPosition({0, -FriendListItem::kHeight * static_cast<float>(index++)});
        return row;
    };
    bool mePlaced = false;
    auto placeMe = [&] {
        place(FriendListItemPrefab(content))
            ->Init(order++, trophy, _userController->GetNickname(), true, nullptr);
        mePlaced = true;
    };
    for (const auto& person : friends) {
        // The player goes in just before the first friend who has no more trophies, so a tie puts
        // the player on top. With 300 trophies and friends at 500, 300 and 100, the rows are
        // friend 1, player 2, friend 3, friend 4.
        if (!mePlaced && person->Trophy <= trophy) placeMe();
        place(FriendListItemPrefab(content))->Init(order++, person->Trophy, person->Nickname, false, person);
    }
    // Reached when every friend has more trophies, or when there are no friends at all, in which
    // case the player gets place 1.
    if (!mePlaced) placeMe();
    engine::Log::Info("Friend Init Compelted");
}

std::string SocialPopup::OwnUserId() const {
    // The signatures' user id is empty in this game; the account the record was switched to is
    // the player's own, so connecting that Facebook login again is not offered as a switch.
    const std::string id = _userController->GetUserId();
    return id.empty() ? _userController->GetCurrentUser().UserId : id;
}

void SocialPopup::OnCloseButtonClicked() {
    PlayClickButtonAudio();
    if (_popupController) _popupController->CloseActivePopup(true, nullptr);
}

// Locks the popup and shows the waiting indicator until the sign-in answers. A failure unlocks it
// and hides the indicator, the player's own account unlocks it and arranges the page again, and a
// different account leads to the alert popup.
void SocialPopup::OnFacebookConnectButtonClicked() {
    TakeControllers();
    if (!_facebookController) return LogMissingController("FacebookController.SigninToFacebook");
    SetInteractable(false);
    ShowPreloader(true);
    engine::Ref<SocialPopup> self(this);
    _facebookController->SigninToFacebook(
        [self](bool success, const std::optional<protocol::FbConnectResponseDTO>& answer) {
            SocialPopup* me = self.Get();
            if (!me) return;
            if (!success || !answer) {
                me->SetInteractable(true);
                me->ShowPreloader(false);
                return;
            }
            // The login belongs to the account already being played, so there is nothing to switch
            // and the page only needs its connected look.
            if (answer->userId == me->OwnUserId()) {
                me->SetInteractable(true);
                me->ArrangePopup();
                return;
            }
            // The popup is left locked on this path, since opening the alert begins by closing the
            // active popup.
            if (me->_popupController)
                me->_popupController->ShowFacebookAlertPopup(me->_facebookController->AccessTokenString,
                                                             answer->userId, answer->password,
                                                             answer->nickname, answer->trophy);
        });
}

void SocialPopup::OnFacebookInviteButtonClicked() {
    TakeControllers();
    PlayClickButtonAudio();
    if (!_facebookController) return LogMissingController("FacebookController.SendInvite");
    // The callback captures nothing and only logs the raw answer, so it does not matter whether
    // the popup is still open when the answer comes.
    _facebookController->SendInvite(kInviteMessage, [](const std::string& raw) { engine::Log::Info(raw); });
}

void SocialPopup::SetInteractable(bool interactable) {
    if (auto* group = CanvasGroup.Get()) {
        group->interactable = interactable;
        group->blocksRaycasts = interactable;
    }
}

void SocialPopup::ShowPreloader(bool shown) {
    if (auto* preloader = Preloader.Get()) preloader->SetActive(shown);
}

// Asks for the picture until one is stored, waiting a second after each failed answer. The picture
// is kept in the user controller, so a later opening finds it there and the loop ends without a
// request.
engine::Routine SocialPopup::OwnPictureRoutine() {
    while (_userController && !_userController->ProfilePicture) {
        // The routine and the request's callback share ownership of the answer slot: if the
        // routine is stopped while the request is under way, a late answer still has somewhere
        // valid to go.
        auto answered = std::make_shared<std::optional<platform::GraphResult>>();
        _facebookController->GetMyProfilePictureUrl(
            [answered](const platform::GraphResult& result) { *answered = result; });
        // Polled each frame: GCC 12 destroys a lambda made inside co_await twice (seen under the
        // address sanitizer), so no predicate is built here.
        while (!answered->has_value()) co_await engine::NextFrame();
        const platform::GraphResult& result = **answered;
        if (!result.error && result.picture) {
            _userController->ProfilePicture =
                MakeProfilePicture(gameObject()->engine(), "me", *result.picture);
        } else {
            co_await engine::Seconds(1);
        }
    }
}

}  // namespace orbit
