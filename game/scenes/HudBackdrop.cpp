/*
 * Each late update projects the board's two edge heights to screen pixels and turns the space
 * beyond them into canvas units for the bands.
 */
#include "game/scenes/HudBackdrop.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasLayout.h"
#include "engine/ui/RectTransform.h"

namespace orbit {

void HudBackdrop::LateUpdate() {
    if (!Camera || !Canvas) return;
    const engine::Screen& s = gameObject()->engine().screen;
    const engine::Vec2 screen{static_cast<float>(s.width), static_cast<float>(s.height)};
    const float scale = engine::FitCanvasToScreen(*Canvas, screen);
    // Negated so that a NaN scale is refused along with zero and negative ones, before the
    // divisions below.
    if (!(scale > 0)) return;
    const float top = Camera->WorldToScreenPoint({0, TopWorldY, 0}, screen).y;
    const float bottom = Camera->WorldToScreenPoint({0, BottomWorldY, 0}, screen).y;
    if (Top) Top->sizeDelta.y = std::max(0.f, (screen.y - top) / scale);
    if (Bottom) Bottom->sizeDelta.y = std::max(0.f, bottom / scale);
}

}  // namespace orbit
