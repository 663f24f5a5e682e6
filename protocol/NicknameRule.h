#pragma once
// The nickname rule the game's nickname popup applies ("^[a-zA-Z0-9]+$", at least 3 characters),
// with the backend's upper bound of 32. The server accepts exactly these names, so a name the
// popup lets through is never refused and a name it would refuse never reaches a board.
#include <cstddef>
#include <string_view>

namespace protocol {

inline constexpr std::size_t kMinNicknameLength = 3;
inline constexpr std::size_t kMaxNicknameLength = 32;

// 3 to 32 ASCII letters or digits and nothing else.
inline bool IsValidNickname(std::string_view text) {
    if (text.size() < kMinNicknameLength || text.size() > kMaxNicknameLength) return false;
    for (char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!ok) return false;
    }
    return true;
}

}  // namespace protocol
