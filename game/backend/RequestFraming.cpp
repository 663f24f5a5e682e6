/*
 * Builds the POST requests for the backend and turns a timed request's outcome and duration into
 * the values its analytics event and log line carry. The JSON post starts from the empty post, so
 * both share one method and one pair of timeouts. The functions keep no state and can be called in
 * any order.
 */
#include "game/backend/RequestFraming.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace orbit {

engine::HttpRequest FrameEmptyPost(const std::string& url, const RequestTimeouts& timeouts) {
    engine::HttpRequest request;
    request.url = url;
    request.method = "POST";
    request.connectTimeoutSeconds = timeouts.connectSeconds;
    request.timeoutSeconds = timeouts.overallSeconds;
    return request;
}

engine::HttpRequest FrameJsonPost(const std::string& url, const RequestTimeouts& timeouts, std::string body) {
    engine::HttpRequest request = FrameEmptyPost(url, timeouts);
    request.SetHeader("Content-Type", kJsonContentType);
    request.body = std::move(body);  // the JSON writer produces UTF-8
    return request;
}

std::string NetworkFailReason(const engine::HttpResponse* response, bool answerSuccess,
                              bool networkConnected) {
    // The order matters: the status can be read only once a response exists, and answerSuccess
    // counts only for a 200, so a 500 gives "500" whatever the flag says.
    if (!response) return networkConnected ? "response:null" : "no_connection";
    if (response->statusCode != 200) return std::to_string(response->statusCode);
    return answerSuccess ? std::string() : "success:false";
}

float ResponseTimeMilliseconds(double nowSeconds, double sentAtSeconds) {
    const double ms = (nowSeconds - sentAtSeconds) * 1000.0;
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(ms > 0)) return 0;
    return ms >= static_cast<double>(std::numeric_limits<float>::max()) ? std::numeric_limits<float>::max()
                                                                        : static_cast<float>(ms);
}

std::int32_t ResponseTimeForEvent(float milliseconds) {
    // A float beyond the 32-bit range must not be converted as it is (undefined behaviour).
    constexpr float kLimit = 2147483520.0f;  // the largest float below 2^31
    if (!(milliseconds > 0)) return 0;
    // Floats just below 2^31 lie 128 apart, so the limit is 2^31 - 128 and the next float up would
    // no longer fit.
    if (milliseconds >= kLimit) return static_cast<std::int32_t>(kLimit);
    return static_cast<std::int32_t>(milliseconds);
}

std::string FormatMilliseconds(float milliseconds) {
    char buffer[64];
    // to_chars writes no terminating zero, so the text's end comes from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, milliseconds);
    return std::string(buffer, result.ptr);
}

}  // namespace orbit
