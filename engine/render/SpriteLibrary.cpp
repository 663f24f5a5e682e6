/*
 * Maps names to shapes or pictures, falling back to the square stored under the empty name. The
 * constructor defines that entry and Undefine refuses to erase it, so Get can return a reference
 * for any name.
 */
#include "engine/render/SpriteLibrary.h"

#include "engine/log/Log.h"

namespace engine {

SpriteLibrary::SpriteLibrary(Engine&) {
    Define("", {});
    Define("Square", {});
    ShapeSpec circle, rounded, triangle;
    circle.kind = ShapeKind::Circle;
    rounded.kind = ShapeKind::RoundedRectangle;
    rounded.cornerRadius = 0.2f;
    triangle.kind = ShapeKind::Triangle;
    Define("Circle", circle);
    Define("RoundedSquare", rounded);
    Define("Triangle", triangle);
}

void SpriteLibrary::Define(const std::string& name, const ShapeSpec& shape) {
    // Replaces the whole entry, so a name that held a picture loses it.
    sprites_[name] = {shape, {}, nullptr};
}

void SpriteLibrary::DefineImage(const std::string& name, const std::string& path) {
    sprites_[name] = {{}, path, nullptr};
}

void SpriteLibrary::DefineImageBytes(const std::string& name, std::shared_ptr<const std::string> bytes) {
    SpriteDefinition definition;
    definition.imageBytes = std::move(bytes);
    sprites_[name] = std::move(definition);
}

void SpriteLibrary::Undefine(const std::string& name) {
    if (name.empty()) return;  // the plain square stays
    // References that Get returned for this name dangle after the erase.
    sprites_.erase(name);
}

const SpriteDefinition& SpriteLibrary::Get(const std::string& name) {
    auto it = sprites_.find(name);
    if (it != sprites_.end()) return it->second;
    // The insert succeeds only the first time, so a name looked up every frame warns once.
    if (reportedUnknown_.insert(name).second)
        Log::Warning("Sprite '" + name + "' is not defined; it draws as a square");
    return sprites_.at("");
}

}  // namespace engine
