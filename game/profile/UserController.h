#pragma once
// The player record: the one owner of the player's progress on the device.
#include <functional>

#include "engine/core/Component.h"

namespace orbit {

class UserController : public engine::Component {
public:
    // Loads the record, then invokes callback before returning.
    void InitUser(std::function<void()> callback);
    void IncreaseSessionCount();
    int GetSessionCount() const;
    bool IsUserInGame() const;
    void SetUserInGame(bool inGame);
    int GetUserTrophy() const;
    void SetUserTrophy(int trophy);
};

}  // namespace orbit
