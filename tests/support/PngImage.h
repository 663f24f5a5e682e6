#pragma once
// A PNG read back into memory, for tests that check what a frame looks like.
#include <string>
#include <vector>

namespace testing_support {

struct PngImage {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;  // rows from the top, four bytes a pixel

    bool empty() const { return rgba.empty(); }
    const unsigned char* At(int x, int yFromTop) const {
        return &rgba[static_cast<std::size_t>((yFromTop * w + x) * 4)];
    }
    int RedAt(int x, int yFromTop) const { return At(x, yFromTop)[0]; }
};

// Empty when the file cannot be read as an image.
PngImage ReadPng(const std::string& path);

}  // namespace testing_support
