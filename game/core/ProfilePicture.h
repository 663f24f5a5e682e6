#pragma once
// A Facebook profile picture held in memory from its download until logout: the checked image
// file as it came, and the sprite name the rows draw it under once it is a texture.
#include <memory>
#include <string>

#include "platform/identity/IdentityClient.h"

namespace orbit {

struct ProfilePicture {
    platform::GraphPicture image;
    std::string sprite;  // empty until the picture is made a texture
};

using ProfilePictureRef = std::shared_ptr<const ProfilePicture>;

}  // namespace orbit
