#pragma once
// The one way the game changes scenes: a dark overlay fades in, the open popup goes, the
// store is saved, the scene is replaced, and the overlay fades out once the new one is active.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {
class Image;
}

namespace orbit {

class SceneLoadingController : public engine::Component {
public:
    engine::Image* DarkImage = nullptr;
    // Raised once the overlay is fully dark, just before the scene is replaced: whatever must not
    // outlive the old scene (the open popup) goes now.
    engine::Event<> OnOverlayDark;

    void OnDestroy() override;
    void OpenScene(const std::string& sceneName);

private:
    void OnActiveSceneChanged();
    void Unsubscribe();

    engine::Color _darkColor = engine::Color::FromBytes(35, 35, 35, 0);
    float _fadeInSpeed = 0.5f;
    float _fadeOutSpeed = 0.5f;
    engine::EventToken _sceneChangedToken = 0;
};

}  // namespace orbit
