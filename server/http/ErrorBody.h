#pragma once
// The body of every refusal: {"success":false,"error":"..."}.
#include <string>
#include <string_view>

#include "engine/json/Json.h"

namespace server {

inline std::string ErrorBody(std::string_view message) {
    std::string body = "{\"success\":false,\"error\":";
    engine::json::AppendString(body, message);
    body += '}';
    return body;
}

}  // namespace server
