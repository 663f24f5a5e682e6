/*
 * Judges a picture by its byte count and the dimensions in its header. The PNG reader is tried
 * first, then the JPEG one, and whichever recognises the data supplies width and height for the
 * shared limits. No pixels are decoded, so acceptance does not prove that the rest of the data is
 * intact. The output is written only after every check has passed.
 */
#include "platform/identity/PictureCheck.h"

#include <cstdint>

namespace platform {

namespace {

// Plain char may be signed, and without the cast a byte such as 0x89 would turn into a huge
// unsigned value.
unsigned Byte(const std::string& s, std::size_t i) {
    return static_cast<unsigned char>(s[i]);
}

bool PngSize(const std::string& b, int& w, int& h) {
    static const std::string kSignature("\x89PNG\r\n\x1a\n", 8);
    // The 24 bytes are the signature, the chunk's length and type, and the width and height at
    // offsets 16 and 20.
    if (b.size() < 24 || b.compare(0, 8, kSignature) != 0 || b.compare(12, 4, "IHDR") != 0) return false;
    auto be32 = [&](std::size_t i) {
        return static_cast<std::uint32_t>(Byte(b, i) << 24 | Byte(b, i + 1) << 16 | Byte(b, i + 2) << 8 |
                                          Byte(b, i + 3));
    };
    const std::uint32_t width = be32(16), height = be32(20);
    // Capped so the value fits an int: 0xFFFFFFFF becomes 1073741824 and fails the side limit
    // instead of turning negative.
    w = width > 1u << 30 ? 1 << 30 : static_cast<int>(width);
    h = height > 1u << 30 ? 1 << 30 : static_cast<int>(height);
    return true;
}

// The size is in the first start-of-frame segment; every segment before it has a length.
bool JpegSize(const std::string& b, int& w, int& h) {
    if (b.size() < 4 || Byte(b, 0) != 0xFF || Byte(b, 1) != 0xD8) return false;
    std::size_t i = 2;
    while (i + 4 <= b.size()) {
        if (Byte(b, i) != 0xFF) return false;
        const unsigned marker = Byte(b, i + 1);
        // Extra 0xFF bytes may pad the space before a marker, so step one byte and look again.
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        // These markers stand alone, with no length field to skip by.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return false;  // end of image or scan data before a frame
        // The length includes its own two bytes but not the marker: a segment at 2 with length 16
        // puts the next marker at 20.
        const std::size_t length = Byte(b, i + 2) << 8 | Byte(b, i + 3);
        if (length < 2) return false;
        // The three excluded codes lie in the same range but do not begin a frame.
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            if (i + 9 > b.size()) return false;
            h = static_cast<int>(Byte(b, i + 5) << 8 | Byte(b, i + 6));
            w = static_cast<int>(Byte(b, i + 7) << 8 | Byte(b, i + 8));
            return true;
        }
        i += 2 + length;
    }
    return false;
}

}  // namespace

std::string CheckPicture(const std::string& bytes, GraphPicture& out) {
    if (bytes.size() > kMaxPictureBytes)
        return "the picture has " + std::to_string(bytes.size()) + " bytes, more than the " +
               std::to_string(kMaxPictureBytes) + " allowed";
    int w = 0, h = 0;
    std::string format;
    if (PngSize(bytes, w, h))
        format = "png";
    else if (JpegSize(bytes, w, h))
        format = "jpeg";
    else
        return "the answer is not a PNG or JPEG image";
    if (w <= 0 || h <= 0) return "the picture has no pixels";
    if (w > kMaxPictureSide || h > kMaxPictureSide)
        return "the picture is " + std::to_string(w) + " x " + std::to_string(h) + " pixels, more than " +
               std::to_string(kMaxPictureSide) + " a side";
    out.bytes = bytes;
    out.format = format;
    out.width = w;
    out.height = h;
    return {};
}

}  // namespace platform
