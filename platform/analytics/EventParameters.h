#pragma once
// The parameters of an analytics or app event: named values, kept in the order they were added.
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

using EventValue = std::variant<std::int32_t, std::string>;
using EventParameters = std::vector<std::pair<std::string, EventValue>>;

// Appends the parameters as one JSON object ({} when there are none).
void AppendParametersJson(std::string& out, const EventParameters& parameters);

}  // namespace platform
