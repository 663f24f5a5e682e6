#pragma once
// The first-gameplay tutorial check of the start-up.
#include "engine/core/Component.h"

namespace orbit {

class TutorialController : public engine::Component {
public:
    bool IsFirstGameplayTutorialCompleted();
};

}  // namespace orbit
