#pragma once
// What a downloaded profile picture must be before the game decodes it: a PNG or JPEG image of at
// most 4 MiB and at most 1024 pixels a side, read from its header without decoding it.
#include <string>

#include "platform/identity/IdentityClient.h"

namespace platform {

inline constexpr std::size_t kMaxPictureBytes = 4u << 20;
inline constexpr int kMaxPictureSide = 1024;

// Empty when `bytes` is an acceptable picture (and `out` then describes it); otherwise why not.
std::string CheckPicture(const std::string& bytes, GraphPicture& out);

}  // namespace platform
