#include "game/core/SceneLoadingController.h"

#include "engine/core/Engine.h"
#include "engine/log/Breadcrumbs.h"
#include "engine/log/Log.h"
#include "engine/storage/DeviceStore.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"

namespace orbit {

void SceneLoadingController::OnDestroy() {
    Unsubscribe();
}

void SceneLoadingController::Unsubscribe() {
    if (_sceneChangedToken) gameObject()->engine().activeSceneChanged.Unsubscribe(_sceneChangedToken);
    _sceneChangedToken = 0;
}

void SceneLoadingController::OpenScene(const std::string& sceneName) {
    engine::Engine& e = gameObject()->engine();
    e.time.timeScale = 1;
    if (!DarkImage) {
        engine::Log::Error("SceneLoadingController has no overlay; loading " + sceneName + " directly");
        e.LoadScene(sceneName);
        return;
    }
    // A second request restarts the fade; the last one wins.
    e.tweens().Kill(DarkImage);
    Unsubscribe();
    DarkImage->color = _darkColor;
    // While it darkens, nothing of the scene being left can be pressed any more.
    DarkImage->raycastTarget = true;
    DarkImage->gameObject()->SetActive(true);
    engine::TweenFade(DarkImage, 1.f, _fadeInSpeed)->OnComplete([this, sceneName] {
        OnOverlayDark.Invoke();
        _sceneChangedToken = gameObject()->engine().activeSceneChanged.Subscribe(
            [this](const std::string&, const std::string&) { OnActiveSceneChanged(); });
        if (engine::KeyValueStore* store = engine::DeviceStore::Get()) store->Save();
        gameObject()->engine().LoadScene(sceneName);
    });
}

void SceneLoadingController::OnActiveSceneChanged() {
    Unsubscribe();
    engine::Breadcrumbs::Leave("Scene " + gameObject()->engine().activeScene());
    // The new scene is live at once: its buttons and its game area take presses while the
    // overlay clears.
    DarkImage->raycastTarget = false;
    engine::TweenFade(DarkImage, 0.f, _fadeOutSpeed)->OnComplete([this] {
        DarkImage->gameObject()->SetActive(false);
    });
}

}  // namespace orbit
