/*
 * Turns event parameters into JSON text appended to the caller's string, keeping their order and
 * repeating duplicate names.
 */
#include "platform/analytics/EventParameters.h"

#include "engine/json/Json.h"

namespace platform {

void AppendParametersJson(std::string& out, const EventParameters& parameters) {
    out += '{';
    bool first = true;
    for (const auto& [name, value] : parameters) {
        if (!first) out += ',';
        first = false;
        engine::json::AppendString(out, name);
        out += ':';
        // EventValue has two alternatives, so whatever is not an integer is read as a string.
        if (const auto* number = std::get_if<std::int32_t>(&value))
            engine::json::AppendInt(out, *number);
        else
            engine::json::AppendString(out, std::get<std::string>(value));
    }
    out += '}';
}

}  // namespace platform
