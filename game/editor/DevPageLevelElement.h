#pragma once
// One level button of the developer page: pressing it starts a match.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace orbit {

class DevPagePopup;
class MatchMakingController;

class DevPageLevelElement : public engine::Component {
public:
    engine::Text* ButtonText = nullptr;  // scene configuration

    bool WantsUpdate() const override { return false; }
    void Init(DevPagePopup* popup, int level);
    void OnButtonClicked();

    int level() const { return _level; }

private:
    int _level = 0;
    MatchMakingController* _matchMakingController = nullptr;
    engine::Ref<DevPagePopup> _devPagePopup;
};

}  // namespace orbit
