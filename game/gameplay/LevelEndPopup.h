#pragma once
// The level-end popups: success, failed and new levels coming soon.
#include "game/ui/Popup.h"

namespace orbit {

class LevelEndPopup : public Popup {
public:
    virtual void ArrangePopup(int level) { _level = level; }
    int arrangedLevel() const { return _level; }

protected:
    int _level = 0;
};

}  // namespace orbit
