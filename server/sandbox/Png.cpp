/*
 * Builds a PNG picture of one colour entirely in memory. SolidPng lays out the pixel rows, wraps
 * them in a zlib stream of stored blocks, and hands header, data and end marker to Chunk in the
 * order PNG requires. Chunk frames each part with its length and checksum through Put32 and Crc32.
 * No compression takes place, so the size depends on the side alone.
 */
#include "server/sandbox/Png.h"

#include <array>

namespace server {

namespace {

std::uint32_t Crc32(const std::string& data, std::size_t from) {
    // The lookup table is built on the first call and shared afterwards.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = from; i < data.size(); ++i) {
        crc = table[(crc ^ static_cast<unsigned char>(data[i])) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

void Put32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void Chunk(std::string& png, const char* type, const std::string& data) {
    Put32(png, static_cast<std::uint32_t>(data.size()));
    // The checksum covers type and data but not the length, so its start is noted after the length
    // is written.
    const std::size_t start = png.size();
    png += type;
    png += data;
    Put32(png, Crc32(png, start));
}

}  // namespace

std::string SolidPng(int size, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    // Sizes outside 1 to 512 are pulled to the nearest limit.
    if (size < 1) size = 1;
    if (size > 512) size = 512;
    const auto side = static_cast<std::uint32_t>(size);
    std::string raw;
    for (std::uint32_t y = 0; y < side; ++y) {
        raw += '\0';  // no filter
        for (std::uint32_t x = 0; x < side; ++x) {
            raw += static_cast<char>(red);
            raw += static_cast<char>(green);
            raw += static_cast<char>(blue);
        }
    }
    // zlib stream of stored (uncompressed) deflate blocks.
    std::string z = "\x78\x01";
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    for (std::size_t pos = 0; pos < raw.size() || pos == 0;) {
        // A stored block holds at most 65535 bytes. Side 512 gives 512 * 1537 = 786944 raw bytes:
        // twelve full blocks and a last one of 524.
        const std::size_t length = std::min<std::size_t>(65535, raw.size() - pos);
        const bool last = pos + length >= raw.size();
        z += static_cast<char>(last ? 1 : 0);
        // The length goes low byte first, then its complement: 14 becomes 0E 00 F1 FF.
        z += static_cast<char>(length & 0xFF);
        z += static_cast<char>(length >> 8);
        z += static_cast<char>(~length & 0xFF);
        z += static_cast<char>((~length >> 8) & 0xFF);
        z.append(raw, pos, length);
        pos += length;
        if (last) break;
    }
    Put32(z, b << 16 | a);

    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    Put32(header, side);
    Put32(header, side);
    header += "\x08\x02";            // 8 bits, RGB
    header += std::string(3, '\0');  // deflate, adaptive filters, no interlace
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", "");
    return png;
}

}  // namespace server
