#pragma once
// Warms the tween paths up while the loading screen still shows: one animation of each kind
// that later screens use, on four hidden samples, one frame after the starter scene starts.
#include "engine/core/Component.h"

namespace engine {
class Transform;
class RectTransform;
class Image;
class SpriteRenderer;
}  // namespace engine

namespace orbit {

class StarterOptimization : public engine::Component {
public:
    engine::Transform* TweenSample = nullptr;
    engine::RectTransform* TweenSample2 = nullptr;
    engine::Image* TweenSample3 = nullptr;
    engine::SpriteRenderer* TweenSample4 = nullptr;

    void Start() override;

private:
    engine::Routine WarmUp();
};

}  // namespace orbit
