#include "server/api/Validation.h"

namespace server {

std::size_t CodePoints(std::string_view text) {
    std::size_t count = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) ++count;
    }
    return count;
}

bool IsValidName(std::string_view text, std::size_t maxCodePoints) {
    const std::size_t length = CodePoints(text);
    if (length == 0 || length > maxCodePoints) return false;
    bool onlySpaces = true;
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) return false;
        if (c != ' ') onlySpaces = false;
    }
    return !onlySpaces;
}

bool IsValidText(std::string_view text, std::size_t maxBytes) {
    if (text.size() > maxBytes) return false;
    for (unsigned char c : text) {
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) return false;
    }
    return true;
}

bool NormalizeCountry(std::string_view text, std::string& out) {
    if (text.empty() || text == "unknown") {
        out.clear();
        return true;
    }
    if (text.size() != 2) return false;
    out.clear();
    for (char c : text) {
        if (c >= 'A' && c <= 'Z')
            out += static_cast<char>(c - 'A' + 'a');
        else if (c >= 'a' && c <= 'z')
            out += c;
        else
            return false;
    }
    return true;
}

bool IsValidFacebookId(std::string_view text) {
    if (text.empty() || text.size() > 64) return false;
    for (char c : text) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace server
