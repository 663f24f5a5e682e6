#pragma once
// The loading screen of the starter scene: a splash that covers the canvas, and a bar with a
// percentage that creeps towards 99% until the start-up says it is done.
#include <string>

#include "engine/core/Component.h"
#include "engine/tween/Tweens.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace orbit {

class LoadingUI : public engine::Component {
public:
    engine::RectTransform* Canvas = nullptr;
    engine::RectTransform* LoadingBar = nullptr;
    engine::RectTransform* SplashImage = nullptr;
    engine::Text* LoadingText = nullptr;

    void Awake() override;
    // Stops the bar where it is and shows it full.
    void LoadingCompleted();

    // The text shown for a fill value: a whole percentage, ties to the even neighbour.
    static std::string PercentText(float fill);
    float shownFill() const { return _shownFill; }

private:
    void FitSplash();
    void ShowFill(float fill);

    engine::TweenPtr _sequence;
    float _shownFill = 0;
    bool _completed = false;
};

}  // namespace orbit
