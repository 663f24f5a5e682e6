#pragma once
// Checks of the texts players and designers send. They only refuse; what passes is stored as it
// came (quotes, semicolons and the like are data, never part of a statement).
#include <string>
#include <string_view>

namespace server {

// Number of code points of well-formed UTF-8 (the JSON reader has already checked the form).
std::size_t CodePoints(std::string_view text);
// 1..maxCodePoints code points, no control characters (C0 and C1), no direction overrides or
// isolates, and not only invisible characters (spaces, joiners, fillers).
bool IsValidName(std::string_view text, std::size_t maxCodePoints);
// Free text: no NUL and no control characters other than tab and line breaks.
bool IsValidText(std::string_view text, std::size_t maxBytes);
// A country code as the game sends it: two letters (folded to lower case), or "unknown" / ""
// for none. Writes the stored form to `out`.
bool NormalizeCountry(std::string_view text, std::string& out);
// A Graph user id: 1..64 of [A-Za-z0-9_-].
bool IsValidFacebookId(std::string_view text);

}  // namespace server
