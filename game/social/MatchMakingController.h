#pragma once
// Match start and the trophy rule for finishing places.
#include "engine/core/Component.h"

namespace orbit {

class MatchMakingController : public engine::Component {
public:
    void StartMatch(int levelId);
    void StartFirstGameplayTutorial();
    int CalculateTrophy(int order);
};

}  // namespace orbit
