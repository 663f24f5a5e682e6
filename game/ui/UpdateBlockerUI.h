#pragma once
// The forced-update screen: a full-screen panel over every scene (nothing under it can be
// pressed) whose one button opens the game's update in the store.
#include "engine/core/Component.h"

namespace orbit {

class UpdateBlockerUI : public engine::Component {
public:
    bool WantsUpdate() const override { return false; }
    void OnUpdateButtonClicked();
};

}  // namespace orbit
