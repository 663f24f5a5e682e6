#pragma once
// The common framing of backend requests and the reading of their answers, apart from the
// controller that keeps the completion slots:
//
//  - a signed JSON request: a fresh salt in the record, the compact JSON as the body, and the
//    "hash" header GetSha256Hash(body, salt + user id);
//  - an unsigned JSON request (no salt, no header) and an empty POST;
//  - an answer: status 200 parsed as the endpoint's record, a verified answer checked against
//    its "hash" header (letter case ignored, a missing header fails), anything else a new empty
//    record with `success` false.
#include <concepts>
#include <string>

#include "engine/json/Json.h"
#include "engine/net/HttpClient.h"
#include "protocol/HashStringHelper.h"

namespace orbit {

using namespace protocol;

struct RequestTimeouts {
    int connectSeconds = 10;
    int overallSeconds = 15;
};

inline constexpr const char* kJsonContentType = "application/json; charset=UTF-8";

// A POST to `url` with both timeouts and nothing else.
engine::HttpRequest FrameEmptyPost(const std::string& url, const RequestTimeouts& timeouts);
// A JSON POST: the content type, and the body as UTF-8 bytes.
engine::HttpRequest FrameJsonPost(const std::string& url, const RequestTimeouts& timeouts, std::string body);

// Puts `salt` into the record, writes it, and returns the request with its signature header.
template <class Request>
engine::HttpRequest FrameSignedJsonPost(const std::string& url, const RequestTimeouts& timeouts,
                                        Request record, const std::string& salt, const std::string& userId,
                                        const HashStringHelper& hash) {
    record.salt = salt;
    std::string body = engine::json::ToJson(record);
    const std::string signature = hash.GetSha256Hash(body, salt + userId);
    engine::HttpRequest request = FrameJsonPost(url, timeouts, std::move(body));
    request.SetHeader("hash", signature);
    return request;
}

// An answer the backend signs: it carries the salt of its signature and a success flag.
template <class Answer>
concept VerifiableAnswer = requires(Answer a) {
    { a.success } -> std::convertible_to<bool>;
    { a.salt } -> std::convertible_to<std::string>;
};

// The record an answer hands to its caller (see the top of this file). With `hash` null the
// answer is not verified.
template <class Answer>
Answer ReadAnswer(const engine::HttpResponse* response, const HashStringHelper* hash,
                  const std::string& userId) {
    if (!response || response->statusCode != 200) return Answer();
    auto parsed = engine::json::FromJson<Answer>(response->body);
    // A 200 whose body is no record of this kind is a failure like any other.
    if (!parsed) return Answer();
    Answer answer = std::move(parsed.value());
    if constexpr (VerifiableAnswer<Answer>) {
        if (hash) {
            const auto header = response->GetHeader("hash");
            if (!header || !hash->VerifySha256Hash(response->body, answer.salt + userId, *header))
                answer.success = false;
        }
    }
    return answer;
}

// The failure reason of the network analytics event of a timed endpoint: "response:null" or
// "no_connection" without a response, "success:false" for a refused or unverified 200, the
// status code otherwise, and empty for a success.
std::string NetworkFailReason(const engine::HttpResponse* response, bool answerSuccess,
                              bool networkConnected);

// Milliseconds between two readings of the real-time clock, as the event wants them: never
// negative and never beyond what a 32-bit count holds.
float ResponseTimeMilliseconds(double nowSeconds, double sentAtSeconds);
std::int32_t ResponseTimeForEvent(float milliseconds);
// "123.4567": the shortest text that reads back as the same float.
std::string FormatMilliseconds(float milliseconds);

}  // namespace orbit
