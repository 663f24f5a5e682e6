#pragma once
// What a sprite name stands for. The game has no picture files of its own: most sprites are
// flat shapes defined in code; a sprite can also name a picture file (PNG) that the SDL
// renderer loads on first use. Built in: "" and "Square" (unit square), "Circle",
// "RoundedSquare" (corner radius 0.2) and "Triangle" (right angle bottom-left). A picture can also
// come from memory: the bytes of a PNG or JPEG file, decoded by the renderer on first use.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/render/ShapeRenderer.h"

namespace engine {

class Engine;

struct SpriteDefinition {
    ShapeSpec shape;        // for a shape sprite, the unit shape (scaled by the sprite's size)
    std::string imageFile;  // for a picture sprite: its path
    std::shared_ptr<const std::string> imageBytes;  // or the picture file's bytes, held in memory
};

class SpriteLibrary {
public:
    explicit SpriteLibrary(Engine& engine);

    void Define(const std::string& name, const ShapeSpec& shape);
    void DefineImage(const std::string& name, const std::string& path);
    // A picture whose encoded file is in memory; drawn as "memory:" + name by the renderer.
    void DefineImageBytes(const std::string& name, std::shared_ptr<const std::string> bytes);
    // Forgets a sprite (its picture's texture goes with Renderer::ForgetPictures).
    void Undefine(const std::string& name);
    bool Has(const std::string& name) const { return sprites_.count(name) > 0; }
    // The definition for a name; an unknown name draws as a square and is logged once.
    const SpriteDefinition& Get(const std::string& name);

private:
    std::map<std::string, SpriteDefinition> sprites_;
    std::set<std::string> reportedUnknown_;
};

}  // namespace engine
