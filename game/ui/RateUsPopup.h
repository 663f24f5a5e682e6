#pragma once
// The rate-us popup. Its buttons and store link arrive with the level flow.
#include <functional>

#include "game/ui/Popup.h"

namespace orbit {

class RateUsPopup : public Popup {
public:
    std::function<void()> _onComplete;  // set by the popup manager before it opens
};

}  // namespace orbit
