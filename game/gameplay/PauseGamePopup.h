#pragma once
// The pause popup (also the template of the coming-soon popup, which has no close callback).
#include <functional>

#include "game/ui/Popup.h"

namespace orbit {

class PauseGamePopup : public Popup {
public:
    std::function<void()> _onClose;  // set by the popup manager before it opens
};

}  // namespace orbit
