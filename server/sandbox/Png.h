#pragma once
// A square picture of one colour as PNG bytes, for the sandbox's profile pictures.
#include <cstdint>
#include <string>

namespace server {

std::string SolidPng(int size, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

}  // namespace server
