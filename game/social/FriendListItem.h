#pragma once
// One row of the friends leaderboard: place, trophies, nickname, the profile picture once it has
// been downloaded, and a highlight on the player's own row.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

namespace engine {
class Image;
class Text;
class GameObject;
}  // namespace engine

namespace orbit {

struct Friend;
class UserController;

class FriendListItem : public engine::Component {
public:
    // Rows are this tall in the friend list's content area.
    static constexpr float kHeight = 66;

    engine::Ref<engine::Text> OrderText;
    engine::Ref<engine::Text> TrophyText;
    engine::Ref<engine::Text> NickNameText;
    engine::Ref<engine::GameObject> Highlighter;
    engine::Ref<engine::Image> ProfileImage;
    bool IsMe = false;
    std::int32_t Order = 0;

    // `person` is none for the player's own row, whose picture is the player's.
    void Init(std::int32_t order, std::int32_t trophy, const std::string& nickname, bool isMe,
              std::shared_ptr<Friend> person);

private:
    engine::Routine PictureRoutine(std::shared_ptr<Friend> person);
    engine::RoutineHandle _pictureRoutine;
    orbit::UserController* _userController = nullptr;
};

}  // namespace orbit
