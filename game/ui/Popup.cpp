/*
 * Animates a popup open and closed and plays its click sound. Show fades the canvas group in,
 * adding one if the object has none, and Hide fades it out, reports completion and destroys the
 * object. The scale choice made in Show is remembered, so Hide shrinks only a popup that was
 * opened with scaling.
 */
#include "game/ui/Popup.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/ControllerManager.h"
#include "game/services/AudioController.h"

namespace orbit {

void Popup::Show(bool scale) {
    _scale = scale;
    _canvasGroup = gameObject()->GetComponent<engine::CanvasGroup>();
    if (!_canvasGroup) _canvasGroup = gameObject()->AddComponent<engine::CanvasGroup>();
    _canvasGroup->alpha = 0;
    engine::TweenFade(_canvasGroup, 1.f, 0.25f)->SetEase(engine::Ease::OutQuad)->SetUpdate(true);
    // The tween starts from the transform's present scale, so the caller must set the small
    // starting size beforehand, as PopupController does for modal popups.
    if (scale)
        engine::TweenScale(transform(), engine::Vec3::One(), 0.25f)
            ->SetEase(engine::Ease::OutQuad)
            ->SetUpdate(true);
}

// A second call returns at once, and its onComplete is dropped without being called.
void Popup::Hide(std::function<void()> onComplete) {
    if (_hiding) return;  // the manager merges repeated requests; never animate twice
    _hiding = true;
    engine::TweenManager& tweens = gameObject()->engine().tweens();
    // The opening animation may still run: the closing one takes over from where it is.
    tweens.Kill(transform());
    if (!_canvasGroup) _canvasGroup = gameObject()->GetComponent<engine::CanvasGroup>();
    if (!_canvasGroup) _canvasGroup = gameObject()->AddComponent<engine::CanvasGroup>();
    tweens.Kill(_canvasGroup);
    if (_scale)
        engine::TweenScale(transform(), engine::Vec3::Zero(), 0.2f)
            ->SetEase(engine::Ease::InQuad)
            ->SetUpdate(true);
    // Completion hangs on the fade because it runs for every popup, while the shrinking is
    // optional; both last 0.2 seconds.
    engine::TweenFade(_canvasGroup, 0.f, 0.2f)
        ->SetEase(engine::Ease::InQuad)
        ->SetUpdate(true)
        ->OnComplete([this, onComplete = std::move(onComplete)] {
            // The callback runs while this popup still exists, so the next one can be made before
            // this object is destroyed.
            if (onComplete) onComplete();
            gameObject()->engine().Destroy(gameObject());
        });
}

void Popup::PlayClickButtonAudio() {
    ControllerManager* registry = ControllerManager::Instance();
    AudioController* audio = registry ? registry->AudioController : nullptr;
    if (!audio) {
        engine::Log::Warning("Popup " + gameObject()->name + ": no sound controller for the click");
        return;
    }
    audio->PlayOneShot(audio->AudioOpen);
}

}  // namespace orbit
