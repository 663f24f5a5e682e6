#pragma once
// A world-space picture or shape with a colour. The sprite name is looked up in the engine's
// SpriteLibrary; the sprite covers `size` world units before the transform's scale.
#include <string>

#include "engine/core/Math.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/WorldDrawable.h"

namespace engine {

class SpriteRenderer : public WorldDrawable {
public:
    std::string sprite;
    Color color = Color::White();
    Vec2 size{1, 1};
    bool flipX = false;
    bool flipY = false;

    void Draw(DrawList& draw, const WorldView& view) override;

private:
    ShapeOutlineCache cache_;
    ShapeSpec scaled_;
};

}  // namespace engine
