#pragma once
// Downloaded profile pictures become sprites the rows can draw, kept until logout.
#include <string>

#include "game/core/ProfilePicture.h"

namespace engine {
class Engine;
}

namespace orbit {

// The picture of the Facebook account `owner` ("me" for the player), ready to be drawn.
ProfilePictureRef MakeProfilePicture(engine::Engine& engine, const std::string& owner,
                                     platform::GraphPicture image);
// Lets the engine free every profile picture's texture (logout).
void ForgetProfilePictures(engine::Engine& engine);

}  // namespace orbit
