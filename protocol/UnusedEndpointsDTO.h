#pragma once
// Records of the backend operations that the protocol keeps but no part of this game calls
// ("findOpponent", "buyCar", "claimFreeGift", "claimCrownGift", "exitGameEvent"): their
// requests are signed TokenDTOs (the car purchase names its car), their answers a plain flag.
#include <cstdint>

#include "protocol/BaseDTO.h"

namespace protocol {

struct BuyCarRequestDTO : TokenDTO {
    std::int32_t carId = 0;

    template <class V>
    void Visit(V& v) {
        TokenDTO::Visit(v);
        v("carId", carId);
    }
};

struct BackendResultDTO : BaseDTO {
    bool success = false;

    template <class V>
    void Visit(V& v) {
        BaseDTO::Visit(v);
        v("success", success);
    }
};

}  // namespace protocol
