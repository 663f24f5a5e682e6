#pragma once
// A world-space picture or shape with a colour; drawn by the renderer back end.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class SpriteRenderer : public Component {
public:
    std::string sprite;
    Color color = Color::White();
    int sortingOrder = 0;
    bool WantsUpdate() const override { return false; }
};

}  // namespace engine
