#include "game/social/ProfilePictures.h"

#include "engine/core/Engine.h"

namespace orbit {

ProfilePictureRef MakeProfilePicture(engine::Engine&, const std::string& owner,
                                     platform::GraphPicture image) {
    auto picture = std::make_shared<ProfilePicture>();
    picture->image = std::move(image);
    picture->sprite.clear();
    (void)owner;
    return picture;
}

void ForgetProfilePictures(engine::Engine&) {}

}  // namespace orbit
