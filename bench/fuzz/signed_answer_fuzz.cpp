// Fuzzing: the game's check of a signed answer (status, record, "hash" header over salt + user
// id + body). The input is the body; its first byte picks the header: the right signature, a
// damaged one, one in upper case, or none. Only the right one (in either case) may pass.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/backend/RequestFraming.h"
#include "protocol/AccountDTO.h"
#include "protocol/LeaderboardDTO.h"
#include "protocol/MatchDTO.h"

namespace {

const protocol::HashStringHelper kHash("FuzzPrefx1");
const std::string kUser = "player-1";

template <class Answer>
void Check(const std::string& body, std::uint8_t mode) {
    engine::HttpResponse response;
    response.statusCode = 200;
    response.body = body;
    std::string salt;
    if (auto peek = engine::json::FromJson<Answer>(body)) salt = peek->salt;
    std::string signature = kHash.GetSha256Hash(body, salt + kUser);
    const bool right = mode % 4 == 0 || mode % 4 == 2;
    if (mode % 4 == 1) signature[mode % signature.size()] ^= 1;
    if (mode % 4 == 2)
        std::transform(signature.begin(), signature.end(), signature.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (mode % 4 != 3) response.headers.emplace_back("hash", signature);
    const Answer answer = orbit::ReadAnswer<Answer>(&response, &kHash, kUser);
    if (answer.success && !right) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    Check<protocol::RegisterResponseDTO>(body, data[0]);
    Check<protocol::GetMainPageResponseDTO>(body, data[0]);
    Check<protocol::MatchCompleteResponseDTO>(body, data[0]);
    return 0;
}
