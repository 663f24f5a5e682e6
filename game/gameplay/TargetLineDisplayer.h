#pragma once
// The dotted aim line: dots from the leader ball to the aim point, a marker there, and five
// dots mirrored off the wall the aim point lies on.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace orbit {

class TargetLineDisplayer : public engine::Component {
public:
    static constexpr float kDotsPerUnit = 2.f;
    static constexpr int kDotsAfterBounce = 5;

    engine::Transform* TargetBall = nullptr;  // the marker at the aim point
    // How far below the top wall's face the marker's centre stays: its radius and a little more.
    static constexpr float kMarkerClearance = 0.14f;
    engine::Vec3 ShowingTargetPosition;
    bool IsShowing = false;

    void ShowTarget(engine::Vec3 ballPosition, engine::Vec3 targetPosition);
    void SupplyRequiredBalls(int count);
    void HideTarget();

    const std::vector<engine::GameObject*>& dots() const { return _miniTargetBalls; }

private:
    std::vector<engine::GameObject*> _miniTargetBalls;
};

}  // namespace orbit
