#pragma once
// What a sprite name stands for. The game has no picture files of its own: most sprites are
// flat shapes defined in code; a sprite can also name a picture file (PNG) that the SDL
// renderer loads on first use. Built in: "" and "Square" (unit square), "Circle",
// "RoundedSquare" (corner radius 0.2) and "Triangle" (right angle bottom-left).
#include <map>
#include <set>
#include <string>

#include "engine/render/ShapeRenderer.h"

namespace engine {

class Engine;

struct SpriteDefinition {
    ShapeSpec shape;        // for a shape sprite, the unit shape (scaled by the sprite's size)
    std::string imageFile;  // for a picture sprite: its path
};

class SpriteLibrary {
public:
    explicit SpriteLibrary(Engine& engine);

    void Define(const std::string& name, const ShapeSpec& shape);
    void DefineImage(const std::string& name, const std::string& path);
    bool Has(const std::string& name) const { return sprites_.count(name) > 0; }
    // The definition for a name; an unknown name draws as a square and is logged once.
    const SpriteDefinition& Get(const std::string& name);

private:
    std::map<std::string, SpriteDefinition> sprites_;
    std::set<std::string> reportedUnknown_;
};

}  // namespace engine
