#pragma once
// The label markup the game's texts use: <b>…</b>, <i>…</i>, <color=#RRGGBB>…</color> (or
// #RRGGBBAA, or a few names: white, black, red, green, blue, yellow, orange) and
// <size=N>…</size>. Tags nest; an unknown or broken tag stays as literal text, so a player's
// nickname with a '<' in it shows as typed.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct TextRun {
    std::string text;
    bool bold = false;
    bool italic = false;
    std::optional<Color> color;  // none = the label's own colour
    float size = 0;              // 0 = the label's own size, else pixels before scaling
};

// Runs in order; a '\n' inside a run's text breaks the line.
std::vector<TextRun> ParseRichText(const std::string& markup);
// True when the text has markup (tags that are not plain text).
bool HasRichText(const std::string& markup);
// The text without its markup.
std::string StripRichText(const std::string& markup);

}  // namespace engine
