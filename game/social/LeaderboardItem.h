#pragma once
// One row object of a leaderboard list: place, flag, name and trophies, and the highlight on
// the player's own row. The list panels refill the same few rows as the player scrolls, so
// filling one is only a text and picture update.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace orbit {

class CountryFlagController;
class UserController;
class PopupController;

class LeaderboardItem : public engine::Component {
public:
    // Set by the row's template.
    engine::Text* OrderText = nullptr;
    engine::Text* TrophyText = nullptr;
    engine::Text* NickNameText = nullptr;
    engine::Image* FlagImage = nullptr;
    engine::GameObject* Highlighter = nullptr;

    // What the row shows now.
    bool IsMe = false;
    std::int32_t Order = 0;

    bool WantsUpdate() const override { return false; }

    void Init(std::int32_t order, std::int32_t trophy, const std::string& nickname,
              const std::string& countryCode, bool isMe);
    // The row's button: the player's own row opens the nickname entry, so the player can choose
    // the name everyone else sees.
    void OnClicked();

private:
    void TakeControllers();

    bool _controllersTaken = false;
    CountryFlagController* _countryFlagController = nullptr;
    UserController* _userController = nullptr;
    PopupController* _popupController = nullptr;
};

using LeaderboardItemTemplate = std::function<LeaderboardItem*(engine::Transform* parent)>;

}  // namespace orbit
