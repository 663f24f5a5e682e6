// The JSON record layer: see Json.h.
#include "engine/json/Json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace engine::json {

namespace detail {

// The lead byte fixes the length and the range of the second byte; later bytes need only be 80 to
// BF. For E2 82 AC the lead gives 3, both followers fit, and 3 is returned. The caller must pass i
// below text.size(), since the lead is read unchecked.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    // Only the second byte can reveal a bad range, so the bounds are narrowed for four leads: E0
    // and F0 raise the lower one to exclude overlong forms, ED lowers the upper one to exclude
    // surrogates, and F4 lowers it to stop at U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
    } else {
        // ASCII, stray continuation bytes, C0, C1 and F5 upwards end here. Callers handle ASCII
        // themselves before asking.
        return 0;
    }
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    }
    return length;
}

}  // namespace detail

using detail::Utf8SequenceLength;

void AppendString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    // Most texts are plain ASCII without quotes or controls: one append.
    std::size_t plain = 0;
    while (plain < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[plain]);
        if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
        ++plain;
    }
    if (plain == text.size()) {
        out.reserve(out.size() + text.size() + 2);
        out += '"';
        out.append(text);
        out += '"';
        return;
    }
    out += '"';
    std::size_t runStart = 0;
    std::size_t i = 0;
    // Copies the pending run [runStart, i) unchanged. It must run before any replacement is
    // appended, and runStart must then move past the replaced byte, or text would be lost or
    // written twice.
    const auto flush = [&] { out.append(text.data() + runStart, i - runStart); };
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
            ++i;
            continue;
        }
        if (c >= 0x80) {
            std::size_t length = Utf8SequenceLength(text, i);
            if (length != 0) {
                // A well-formed sequence simply stays in the run and is copied with it.
                i += length;
                continue;
            }
            flush();
            out += "\xEF\xBF\xBD";  // U+FFFD for a byte that is not well-formed UTF-8
            // Steps over one byte only, so each bad byte gets its own replacement: a text ending
            // in the cut-off pair E2 82 yields two U+FFFD.
            runStart = ++i;
            continue;
        }
        flush();
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
        }
        runStart = ++i;
    }
    flush();
    out += '"';
}

void AppendInt(std::string& out, std::int64_t value) {
    // The longest value, the minimum of int64, takes 20 characters. to_chars writes no terminator,
    // so the append goes by result.ptr.
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

namespace {
// Shortest text that reads back as the same value; JSON has no NaN or infinity, so those are null.
template <class Real>
void AppendReal(std::string& out, Real value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}
}  // namespace

// Kept apart from the double version so that the shortest form is found for a float: 0.1f is
// written as 0.1, while widened to double it would be 0.10000000149011612.
void AppendFloat(std::string& out, float value) {
    AppendReal(out, value);
}
void AppendDouble(std::string& out, double value) {
    AppendReal(out, value);
}

Parsed<nlohmann::json> Parse(std::string_view text) {
    try {
        return Parsed<nlohmann::json>::Success(nlohmann::json::parse(text.begin(), text.end()));
    } catch (const nlohmann::json::exception& e) {
        return Parsed<nlohmann::json>::Failure(e.what());
    }
}

// Deepest nesting of arrays and objects, found by a scan that skips string contents; cheaper than
// asking the parser to count (its callback form builds every value twice).
static int NestingDepth(std::string_view text) {
    // The text is not validated yet, so stray closing brackets can take depth below zero; deepest
    // still never drops under 0, and such a text is left for the parser to refuse. For [{"a":[1]}]
    // the result is 3.
    int depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string and brackets after
            // it are not counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

Parsed<nlohmann::json> ParseStrict(std::string_view text, int maxDepth) {
    if (text.find('\0') != std::string_view::npos) {
        return Parsed<nlohmann::json>::Failure("the text contains a NUL byte");
    }
    // Measured before parsing, so a text that is too deep never reaches the parser. Exactly
    // maxDepth levels are still accepted.
    if (NestingDepth(text) > maxDepth)
        return Parsed<nlohmann::json>::Failure("the text is nested too deeply");
    // The parser is strict by itself: one value, then only white space until the end.
    return Parse(text);
}

namespace detail {

// The chain links each place to its parent, so it is collected from the inside out and printed in
// reverse: a member x in element 2 of items gives items[2].x. A null path stands for the outermost
// record.
std::string RenderPath(const Path* path) {
    if (path == nullptr) return "record";
    std::vector<const Path*> chain;
    for (const Path* p = path; p != nullptr; p = p->parent) chain.push_back(p);
    std::string text;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if ((*it)->name != nullptr) {
            if (!text.empty()) text += '.';
            text += (*it)->name;
        } else {
            text += '[' + std::to_string((*it)->index) + ']';
        }
    }
    return text;
}

}  // namespace detail

}  // namespace engine::json
