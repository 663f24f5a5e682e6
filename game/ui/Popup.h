#pragma once
// Base of every popup: the opening and closing animations (on real time, so they play while
// the game is paused or sped up) and the button click sound.
#include <functional>

#include "engine/core/Component.h"

namespace engine {
class CanvasGroup;
}

namespace orbit {

class Popup : public engine::Component {
public:
    // Called by the popup manager only.
    void Show(bool scale);
    // Plays the closing animation, then invokes onComplete and destroys the popup object.
    void Hide(std::function<void()> onComplete);
    void PlayClickButtonAudio();

    bool isHiding() const { return _hiding; }

protected:
    engine::CanvasGroup* _canvasGroup = nullptr;
    bool _scale = false;

private:
    bool _hiding = false;
};

}  // namespace orbit
