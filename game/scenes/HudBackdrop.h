#pragma once
// The HUD's two solid bands: from the top of the screen down to the board's top edge, and from
// the board's bottom edge to the bottom of the screen. They follow the camera (its field of view
// differs on tall screens) and the window's size, and hide whatever of the world lies outside
// the board, such as blocks still waiting above it.
#include "engine/core/Component.h"

namespace engine {
class Camera;
class Canvas;
class RectTransform;
}  // namespace engine

namespace orbit {

class HudBackdrop : public engine::Component {
public:
    engine::Camera* Camera = nullptr;
    engine::Canvas* Canvas = nullptr;
    engine::RectTransform* Top = nullptr;     // anchored to the top edge, stretched across
    engine::RectTransform* Bottom = nullptr;  // anchored to the bottom edge, stretched across
    float TopWorldY = 0;
    float BottomWorldY = 0;

    void Start() override { LateUpdate(); }
    void LateUpdate() override;
};

}  // namespace orbit
