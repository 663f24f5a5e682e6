/*
 * Decides whether texts from outside may be used, and folds country codes to one form. Names are
 * judged by code point, which needs a small UTF-8 decoder and two tables of code points; the other
 * checks go byte by byte. No function here keeps state, and each reports a refusal only by
 * returning false, so the caller words the error.
 */
#include "server/api/Validation.h"

namespace server {

std::size_t CodePoints(std::string_view text) {
    std::size_t count = 0;
    for (unsigned char c : text) {
        // Continuation bytes look like 10xxxxxx; counting the others counts each character once,
        // so the three bytes E2 82 AC add one.
        if ((c & 0xC0) != 0x80) ++count;
    }
    return count;
}

namespace {

// The next code point of well-formed UTF-8 at `at`, which moves past it.
char32_t NextCodePoint(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // Keeps the reads inside the text when its last sequence is cut short.
    if (at + length > text.size()) length = text.size() - at;
    // The mask drops the length bits of the lead byte. For E2 82 AC the length is 3 and the mask
    // 0x0F, leaving 2; the two following bytes add six bits each, giving 0x20AC.
    char32_t value = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (std::size_t i = 1; i < length; ++i) value = (value << 6) | (byte(at + i) & 0x3F);
    at += length;
    return value;
}

// Controls, including the C1 range (U+0085 breaks lines on some boards), and the marks that
// reorder or hide text around a name (U+202E turns the rest of a row around).
bool IsForbidden(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || (c >= 0x200E && c <= 0x200F) ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || (c >= 0xFFF9 && c <= 0xFFFB) ||
           c == 0xFFFE || c == 0xFFFF;
}

// Code points that show nothing: spaces of every width, joiners, soft hyphens, fillers.
bool IsInvisible(char32_t c) {
    return c == ' ' || c == 0xA0 || c == 0xAD || c == 0x034F || c == 0x115F || c == 0x1160 || c == 0x17B4 ||
           c == 0x17B5 || c == 0x180E || (c >= 0x2000 && c <= 0x200D) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || (c >= 0x205F && c <= 0x2064) || c == 0x3000 || c == 0x3164 ||
           (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0 || (c >= 0xE0000 && c <= 0xE0FFF);
}

}  // namespace

// One forbidden code point refuses the whole name, while invisible ones are fine beside a visible
// one: "A B" passes, three spaces do not.
bool IsValidName(std::string_view text, std::size_t maxCodePoints) {
    const std::size_t length = CodePoints(text);
    if (length == 0 || length > maxCodePoints) return false;
    bool onlyInvisible = true;
    for (std::size_t at = 0; at < text.size();) {
        const char32_t c = NextCodePoint(text, at);
        if (IsForbidden(c)) return false;
        if (!IsInvisible(c)) onlyInvisible = false;
    }
    return !onlyInvisible;
}

// The limit is in bytes, not characters, and an empty text passes, so a caller that needs content
// checks for it, as SupportTicket does.
bool IsValidText(std::string_view text, std::size_t maxBytes) {
    if (text.size() > maxBytes) return false;
    for (unsigned char c : text) {
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) return false;
    }
    return true;
}

// "US" becomes "us". Use `out` only after true: "U1" is refused with "u" already written, and a
// text of the wrong length leaves the old value there.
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
