#pragma once
// On tall screens the gameplay camera widens to 70.5° and the HUD panels move inward.
#include "engine/core/Component.h"

namespace engine {
class Camera;
class RectTransform;
}  // namespace engine

namespace orbit {

class GameplayUltrawideScaler : public engine::Component {
public:
    engine::Camera* GameplayCamera = nullptr;
    engine::RectTransform* TopPanel = nullptr;
    engine::RectTransform* BottomPanel = nullptr;
    void Start() override;
};

}  // namespace orbit
