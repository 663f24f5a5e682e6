#pragma once
// The nickname entry popup.
#include <functional>

#include "game/ui/Popup.h"

namespace orbit {

class NicknamePopup : public Popup {
public:
    // Its set-up when it opens, named in the popup list (game/scenes/PopupTemplates.cpp).
    void Init(std::function<void()> onClose) { _onClose = std::move(onClose); }

protected:
    std::function<void()> _onClose;
};

}  // namespace orbit
