#pragma once
// One arena in the rank info list: its badge, name, trophy threshold and gold rewards, and a
// border filled to show how far the player has come (full below the player's arena, the
// player's progress on it, empty above), with an ornament on the player's own arena.
#include <functional>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace orbit {

class RankController;
class UserController;

class RankInfoElement : public engine::Component {
public:
    // Set by the element's template.
    std::vector<engine::Text*> RewardGoldTexts;
    engine::Text* BaseTrophy = nullptr;
    engine::Text* ArenaName = nullptr;
    engine::Image* RankImage = nullptr;
    engine::Image* Border = nullptr;
    engine::GameObject* Ornament = nullptr;

    bool WantsUpdate() const override { return false; }

    // Fills the element for arena `rank` (1 is the lowest).
    void Init(int rank);

private:
    RankController* _rankController = nullptr;
    UserController* _userController = nullptr;
};

using RankInfoElementTemplate = std::function<RankInfoElement*(engine::Transform* parent)>;

}  // namespace orbit
