#pragma once
// The player's Facebook friends who also play: their ids read from Facebook, their game records
// from the backend, ordered by trophies, and their profile pictures downloaded one after another.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "game/core/ProfilePicture.h"

namespace orbit {

class NetworkController;
class FacebookController;

struct Friend {
    std::string FacebookId;
    std::string UserId;
    std::string Nickname;
    std::int32_t Trophy = 0;
    ProfilePictureRef ProfilePicture;  // none until downloaded
};

class FriendsController : public engine::Component {
public:
    // Highest trophies first once loaded; equal counts keep the backend's order. Shared, so a row
    // keeps its friend while it waits for the picture.
    std::vector<std::shared_ptr<Friend>> FriendsList;
    bool IsInitCompleted() const { return _isInitCompleted; }

    void Start() override;
    // Reads the friends' ids from Facebook (once per login) and their records from the backend,
    // then starts the picture downloads. callback(false) on any failure, with nothing changed.
    void InitFriends(std::function<void(bool)> callback);
    // Forgets the list, the ids and the downloads (logout).
    void ClearFriends();

private:
    void RequestFriendsFromBackend(std::function<void(bool)> callback);
    engine::Routine PictureDownloadCycle(std::vector<std::shared_ptr<Friend>> friends);
    engine::Routine FriendPictureRoutine(std::shared_ptr<Friend> person);
    void TakeControllers();

    bool _isInitCompleted = false;
    std::optional<std::vector<std::string>> _fbIds;
    engine::RoutineHandle _pictureCycle;
    std::uint64_t _generation = 0;  // raised by ClearFriends: answers for an older list are dropped
    orbit::NetworkController* _networkController = nullptr;
    orbit::FacebookController* _facebookController = nullptr;
};

}  // namespace orbit
