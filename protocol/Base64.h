#pragma once
// Standard Base64 (RFC 4648 alphabet, with padding), as the designer upload carries level texts.
#include <optional>
#include <string>
#include <string_view>

namespace protocol {

std::string EncodeBase64(std::string_view bytes);
// Nothing when the text is not canonical standard Base64 (wrong length, foreign characters,
// misplaced padding or stray bits in the last group).
std::optional<std::string> DecodeBase64(std::string_view text);

}  // namespace protocol
