#pragma once
// The base of the backend messages and the two small shared request bases.
#include <cstdint>
#include <string>

namespace protocol {

struct BaseDTO {
    std::string salt;                    // the request's random salt, or the answer's signing salt
    std::int32_t serverReturnCode = -1;  // always sent as -1

    template <class V>
    void Visit(V& v) {
        v("salt", salt);
        v("serverReturnCode", serverReturnCode);
    }
};

struct TokenDTO : BaseDTO {
    std::string jwt;  // the game holds no session, so this stays empty

    template <class V>
    void Visit(V& v) {
        BaseDTO::Visit(v);
        v("jwt", jwt);
    }
};

// Base of the administrator requests: `key` is the administrator key of the build's settings.
struct AdminRequestBaseDTO {
    std::string key;

    template <class V>
    void Visit(V& v) {
        v("key", key);
    }
};

}  // namespace protocol
