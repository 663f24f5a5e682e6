#include "game/social/ProfilePictures.h"

#include <set>

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteLibrary.h"

namespace orbit {

namespace {

constexpr const char* kSpritePrefix = "ProfilePicture/";

// The sprites made so far, to forget them all at logout.
std::set<std::string>& Defined() {
    static std::set<std::string> names;
    return names;
}

}  // namespace

ProfilePictureRef MakeProfilePicture(engine::Engine& engine, const std::string& owner,
                                     platform::GraphPicture image) {
    static std::uint64_t made = 0;
    auto picture = std::make_shared<ProfilePicture>();
    // A name of its own for every download, so a picture fetched after a logout never meets the
    // texture of an older one.
    picture->sprite = kSpritePrefix + owner + "#" + std::to_string(++made);
    engine.Extension<engine::SpriteLibrary>().DefineImageBytes(
        picture->sprite, std::make_shared<const std::string>(image.bytes));
    Defined().insert(picture->sprite);
    picture->image = std::move(image);
    return picture;
}

void ForgetProfilePictures(engine::Engine& engine) {
    auto& library = engine.Extension<engine::SpriteLibrary>();
    for (const auto& name : Defined()) library.Undefine(name);
    Defined().clear();
    if (auto* render = engine.FindExtension<engine::RenderSystem>())
        render->renderer().ForgetPictures(std::string("memory:") + kSpritePrefix);
}

}  // namespace orbit
