#pragma once
// Answers that carry only an outcome: the level-analytics answer (signed) and the
// administrator's save answer (with the number of levels stored).
#include <cstdint>

#include "protocol/BaseDTO.h"

namespace protocol {

struct AckDTO : BaseDTO {
    bool success = true;
    template <class V>
    void Visit(V& v) {
        BaseDTO::Visit(v);
        v("success", success);
    }
};

struct AdminAckDTO {
    bool success = true;
    std::int32_t count = 0;
    template <class V>
    void Visit(V& v) {
        v("success", success);
        v("count", count);
    }
};

// The body of a request that sends none (the registration is an empty POST).
struct NoBody {
    template <class V>
    void Visit(V&) {}
};

}  // namespace protocol
