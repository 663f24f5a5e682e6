/*
 * Defines the messages that link a player to Facebook and list friends. Each record passes its
 * members to a visitor under fixed names, so those string literals are part of the message format.
 * Records built on TokenDTO or BaseDTO visit the base members before their own.
 */
#pragma once
// Facebook connection and friends.
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/BaseDTO.h"

namespace protocol {

struct FriendDTO {
    std::string userId;
    std::string fbId;
    std::string nickname;
    std::int32_t trophy = 0;

    template <class V>
    void Visit(V& v) {
        v("userId", userId);
        v("fbId", fbId);
        v("nickname", nickname);
        v("trophy", trophy);
    }
};

struct FbConnectRequestDTO : TokenDTO {
    std::string fbId;
    // The server's FbConnect refuses it when empty or longer than 4096 bytes.
    std::string accessToken;

    template <class V>
    void Visit(V& v) {
        TokenDTO::Visit(v);
        v("fbId", fbId);
        v("accessToken", accessToken);
    }
};

struct FbConnectResponseDTO : BaseDTO {
    bool success = false;
    std::string userId;
    // Plain text, made anew for each connection; the server keeps just its hash, so it cannot be
    // read back later.
    std::string password;
    std::string nickname;
    std::int32_t trophy = 0;

    template <class V>
    void Visit(V& v) {
        BaseDTO::Visit(v);
        v("success", success);
        v("userId", userId);
        v("password", password);
        v("nickname", nickname);
        v("trophy", trophy);
    }
};

struct GetFriendsRequestDTO : TokenDTO {
    std::vector<std::string> friendFbIds;

    template <class V>
    void Visit(V& v) {
        TokenDTO::Visit(v);
        v("friendFbIds", friendFbIds);
    }
};

struct GetFriendsResponseDTO : BaseDTO {
    bool success = false;
    std::vector<FriendDTO> friends;

    template <class V>
    void Visit(V& v) {
        BaseDTO::Visit(v);
        v("success", success);
        v("friends", friends);
    }
};

}  // namespace protocol
