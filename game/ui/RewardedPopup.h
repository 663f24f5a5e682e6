#pragma once
// The rewarded second-chance offer. Its buttons and ad flow arrive with the level flow.
#include <functional>

#include "game/ui/Popup.h"

namespace orbit {

class RewardedPopup : public Popup {
public:
    std::function<void()> _onRewardedWatched;  // set by the popup manager before it opens
};

}  // namespace orbit
