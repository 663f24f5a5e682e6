#pragma once
// The level-end popups: success, failed and new levels coming soon.
#include "game/ui/Popup.h"

namespace engine {
class Text;
}

namespace orbit {

class AdvertisementController;

class LevelEndPopup : public Popup {
public:
    engine::Text* LevelClearText = nullptr;  // only on the success variant

    void Start() override;
    virtual void ArrangePopup(int level);
    void OnHomeButtonClicked();
    void OnReplayButtonClicked();
    void OnNextButtonClicked();
    int arrangedLevel() const { return _level; }

protected:
    int _level = 0;

private:
    AdvertisementController* _advertisementController = nullptr;
};

}  // namespace orbit
