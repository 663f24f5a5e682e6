/*
 * Turns label markup into a flat list of styled runs. The parser scans the text with a stack of
 * styles and a matching list of open tag names, and ends the current run whenever a tag is
 * accepted. Stripping and detection go through the same parse, so they agree with it on what
 * counts as a tag.
 */
#include "engine/render/RichText.h"

#include <cstdlib>

namespace engine {

namespace {

// Each stack level holds the complete style, copied from the enclosing one with a single change,
// so closing a tag is just a pop.
struct Style {
    bool bold = false, italic = false;
    std::optional<Color> color;
    float size = 0;
};

std::optional<Color> ParseColor(const std::string& v) {
    static const struct {
        const char* name;
        Color color;
    } kNames[] = {{"white", Color::White()},   {"black", Color::Black()}, {"red", {1, 0, 0, 1}},
                  {"green", {0, 1, 0, 1}},     {"blue", {0, 0, 1, 1}},    {"yellow", {1, 0.92f, 0.016f, 1}},
                  {"orange", {1, 0.65f, 0, 1}}};
    for (const auto& n : kNames)
        if (v == n.name) return n.color;
    if (v.size() != 7 && v.size() != 9) return std::nullopt;
    if (v[0] != '#') return std::nullopt;
    int bytes[4] = {0, 0, 0, 255};
    // Reads one pair of digits per channel after the '#': "#FF8000" gives 255, 128, 0 and keeps
    // the default alpha of 255.
    for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
        const std::string pair = v.substr(1 + i, 2);
        char* end = nullptr;
        const long b = std::strtol(pair.c_str(), &end, 16);
        if (*end != '\0' || pair.size() != 2) return std::nullopt;
        bytes[i / 2] = static_cast<int>(b);
    }
    return Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

// Applies a tag to the style stack; false when it is not a tag we know (kept as text).
bool ApplyTag(const std::string& tag, std::vector<Style>& stack, std::vector<std::string>& open) {
    Style top = stack.back();
    if (!tag.empty() && tag[0] == '/') {
        const std::string name = tag.substr(1);
        // Only the innermost open tag can close: in "<b><i>x</b>" the "</b>" stays as text.
        if (open.empty() || open.back() != name) return false;
        open.pop_back();
        stack.pop_back();
        return true;
    }
    const auto eq = tag.find('=');
    const std::string name = tag.substr(0, eq);
    const std::string value = eq == std::string::npos ? "" : tag.substr(eq + 1);
    if (name == "b" && value.empty()) {
        top.bold = true;
    } else if (name == "i" && value.empty()) {
        top.italic = true;
    } else if (name == "color") {
        auto c = ParseColor(value);
        if (!c) return false;
        top.color = c;
    } else if (name == "size") {
        char* end = nullptr;
        const double s = std::strtod(value.c_str(), &end);
        // Written as a negated range so that NaN, which fails both comparisons, is refused as
        // well.
        if (value.empty() || *end != '\0' || !(s > 0 && s < 1000)) return false;
        top.size = static_cast<float>(s);
    } else {
        return false;
    }
    stack.push_back(top);
    open.push_back(name);
    return true;
}

}  // namespace

std::vector<TextRun> ParseRichText(const std::string& markup) {
    std::vector<TextRun> runs;
    // The base style has no entry in open, so the stack stays one longer than open and back() is
    // always valid.
    std::vector<Style> stack{Style{}};
    std::vector<std::string> open;
    std::string current;
    auto flush = [&] {
        if (current.empty()) return;
        const Style& s = stack.back();
        runs.push_back({current, s.bold, s.italic, s.color, s.size});
        current.clear();
    };
    for (std::size_t i = 0; i < markup.size();) {
        if (markup[i] == '<') {
            const auto close = markup.find('>', i + 1);
            if (close != std::string::npos) {
                const std::string tag = markup.substr(i + 1, close - i - 1);
                // The tag is tried on copies because flush must still see the old style, and must
                // run only if the tag is accepted.
                std::vector<Style> trialStack = stack;
                std::vector<std::string> trialOpen = open;
                if (ApplyTag(tag, trialStack, trialOpen)) {
                    flush();
                    stack = std::move(trialStack);
                    open = std::move(trialOpen);
                    i = close + 1;
                    continue;
                }
            }
        }
        // A refused '<' is consumed alone, so scanning resumes right after it: in "1 < 2 <b>x</b>"
        // the later tag is still found.
        current += markup[i++];
    }
    // Tags left open at the end simply style the text up to here.
    flush();
    return runs;
}

bool HasRichText(const std::string& markup) {
    if (markup.find('<') == std::string::npos) return false;
    return StripRichText(markup) != markup;
}

std::string StripRichText(const std::string& markup) {
    std::string out;
    for (const TextRun& r : ParseRichText(markup)) out += r.text;
    return out;
}

}  // namespace engine
