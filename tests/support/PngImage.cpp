/*
 * Decodes an image file with SDL_image and converts it to one fixed pixel layout, whatever layout
 * the file decodes to.
 */
#include "tests/support/PngImage.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

namespace testing_support {

PngImage ReadPng(const std::string& path) {
    PngImage out;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return out;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return out;
    out.w = s->w;
    out.h = s->h;
    out.rgba.resize(static_cast<std::size_t>(s->w * s->h * 4));
    // Rows are copied one at a time because SDL may pad them: pitch can exceed w * 4 bytes.
    for (int y = 0; y < s->h; ++y)
        std::copy_n(static_cast<const unsigned char*>(s->pixels) + y * s->pitch, s->w * 4,
                    &out.rgba[static_cast<std::size_t>(y * s->w * 4)]);
    SDL_FreeSurface(s);
    return out;
}

}  // namespace testing_support
