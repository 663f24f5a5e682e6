#pragma once
// The friends popup: a page that connects to Facebook, or, once connected, the friends
// leaderboard with the player's row among the friends, and an invite.
#include <functional>
#include <string>

#include "engine/routine/Routine.h"
#include "game/ui/Popup.h"

namespace engine {
class CanvasGroup;
class GameObject;
class RectTransform;
class Transform;
}  // namespace engine

namespace orbit {

class FriendListItem;
class PopupController;
class FacebookController;
class NetworkController;
class UserController;
class FriendsController;

class SocialPopup : public Popup {
public:
    static constexpr float kContentWidth = 656;
    static constexpr const char* kInviteMessage = "Come and Race with me!";

    engine::Ref<engine::GameObject> ConnectedPanel;
    engine::Ref<engine::GameObject> NotConnectedPanel;
    engine::Ref<engine::GameObject> Preloader;
    // Makes one row under the given parent (the row template).
    std::function<FriendListItem*(engine::Transform* parent)> FriendListItemPrefab;
    engine::Ref<engine::RectTransform> FriendContentArea;
    engine::Ref<engine::CanvasGroup> CanvasGroup;
    engine::Ref<FriendListItem> MyNotConnectedListItem;

    void Start() override;
    // Shows the page that fits the connection (again after a successful connect).
    void ArrangePopup();

    void OnCloseButtonClicked();
    void OnFacebookConnectButtonClicked();
    void OnFacebookInviteButtonClicked();

private:
    void TakeControllers();
    void LoadFriends();
    void BuildFriendsLeaderboard();
    void SetInteractable(bool interactable);
    void ShowPreloader(bool shown);
    std::string OwnUserId() const;
    engine::Routine OwnPictureRoutine();
    engine::Routine LoadFriendsAgain();

    engine::RoutineHandle _ownPicture;
    orbit::PopupController* _popupController = nullptr;
    orbit::FacebookController* _facebookController = nullptr;
    orbit::NetworkController* _networkController = nullptr;
    orbit::UserController* _userController = nullptr;
    orbit::FriendsController* _friendsController = nullptr;
};

}  // namespace orbit
