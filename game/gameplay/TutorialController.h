#pragma once
// The rule that sends a brand-new player straight into the first level: asked once by the
// start-up when the configuration wants first starts to open in gameplay.
#include "engine/core/Component.h"

namespace orbit {

class UserController;
class ConfigController;

class TutorialController : public engine::Component {
public:
    void Start() override;

    // True (open the menu) unless the configuration starts new players in gameplay, this is the
    // first session and the tutorial has not been opened yet; answering false records that it
    // now has been, so it opens at most once.
    bool IsFirstGameplayTutorialCompleted();

private:
    void TakeControllers();

    orbit::UserController* _userController = nullptr;
    orbit::ConfigController* _configController = nullptr;
};

}  // namespace orbit
