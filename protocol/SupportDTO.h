/*
 * Carries a support message and its answer; neither record has a token base, in line with the
 * plain, unsigned framing of the support ticket endpoint.
 */
#pragma once
// Support tickets and the generic answer record they get.
#include <string>

namespace protocol {

struct SupportDTO {
    std::string email;
    std::string content;
    // Goes out as is unless the sender overwrites it.
    std::string gameID = "skyrally";

    template <class V>
    void Visit(V& v) {
        v("email", email);
        v("content", content);
        v("gameID", gameID);
    }
};

struct SyncResponseDTO {
    std::string data;
    std::string hash;
    std::string salt;
    bool success = false;

    template <class V>
    void Visit(V& v) {
        v("data", data);
        v("hash", hash);
        v("salt", salt);
        v("success", success);
    }
};

}  // namespace protocol
