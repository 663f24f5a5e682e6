#pragma once
// The nicknames a player may choose: 3 to 32 ASCII letters or digits, the whole name matching
// ^[a-zA-Z0-9]+$. The game's nickname entry and the backend both check names with this one rule,
// so no name the game lets through is refused (and retried forever), and no control, bidi or
// invisible character ever reaches another player's leaderboard. Standard library only, so the
// server can include it as it is.
#include <cstddef>
#include <string_view>

namespace protocol {

inline constexpr std::size_t kNicknameMinLength = 3;
inline constexpr std::size_t kNicknameMaxLength = 32;

// What is wrong with a name, in the order the nickname entry checks it.
enum class NicknameProblem { None, Empty, TooShort, InvalidCharacter, TooLong };

constexpr bool IsNicknameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The length in UTF-16 code units (how the entry counts a short name); a byte that cannot start
// a UTF-8 sequence counts as one unit.
constexpr std::size_t Utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (char ch : utf8) {
        const auto b = static_cast<unsigned char>(ch);
        if ((b & 0xC0) == 0x80) continue;  // a continuation byte
        units += (b >= 0xF0 && b <= 0xF4) ? 2 : 1;
    }
    return units;
}

constexpr NicknameProblem CheckNickname(std::string_view name) {
    if (name.empty()) return NicknameProblem::Empty;
    if (Utf16Length(name) < kNicknameMinLength) return NicknameProblem::TooShort;
    for (char c : name)
        if (!IsNicknameCharacter(c)) return NicknameProblem::InvalidCharacter;
    if (name.size() > kNicknameMaxLength) return NicknameProblem::TooLong;
    return NicknameProblem::None;
}

constexpr bool IsValidNickname(std::string_view name) {
    return CheckNickname(name) == NicknameProblem::None;
}

}  // namespace protocol
