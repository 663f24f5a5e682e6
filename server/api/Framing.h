#pragma once
// How the rows of the endpoint table are read and answered, in one place. A handler is written
// against its row's records and gets a record that is already parsed and, for a signed row,
// already verified, plus the caller:
//
//     Outcome<SetNicknameResponseDTO> SetNickname(ApiContext&, const SetNicknameRequestDTO&, const Caller&);
//
// The row's framing decides the rest:
//   Signed        POST, one JSON value, the record, the token (the record's "jwt" or else the
//                 "__session" cookie) and the "hash" header; the answer is signed for the caller.
//   SignedAnswer  POST, no body read (registration); the answer is signed for no caller.
//   Plain         POST, one JSON value, the record; a plain answer. A row with no request record
//                 (the remote settings) reads no body and takes GET, HEAD or POST.
//   Admin         as Plain, then the administrator key in the record; a plain answer.
// Every refusal is a non-200 status with {"success":false,"error":"..."}.
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/json/Json.h"
#include "engine/json/StrictReader.h"
#include "protocol/Endpoints.h"
#include "server/api/Context.h"
#include "server/http/HttpTypes.h"

namespace server {

// Who sent a request. For every row but a signed one, and for a signed request without a token,
// the caller is anonymous: empty id and no number.
struct Caller {
    std::string userId;
    std::optional<std::int64_t> seq;
    std::string_view body;  // the request body as received (for a signed row: as signed)
    std::string session;    // the "__session" cookie, empty without one
    std::string address;    // the client's network address, for the limits per address
};

// A refusal: the status and the text of {"success":false,"error":...}.
struct Refusal {
    unsigned status = 0;
    std::string message;
};

inline Refusal Refuse(unsigned status, std::string message) {
    return {status, std::move(message)};
}

// What a handler gives back: its row's answer, or a refusal.
template <class Answer>
class Outcome {
public:
    Outcome(Answer answer) : value_(std::move(answer)) {}
    Outcome(Refusal refusal) : value_(std::move(refusal)) {}

    bool Refused() const { return std::holds_alternative<Refusal>(value_); }
    const Refusal& GetRefusal() const { return std::get<Refusal>(value_); }
    Answer& GetAnswer() { return std::get<Answer>(value_); }

    // Rows already written as JSON (a cached board window) for the answer's list member `member`,
    // which the handler leaves empty: the text goes in place of its "[]", sent from where it is
    // kept without a copy.
    void SpliceRows(std::string member, std::shared_ptr<const std::string> json) {
        splices_.emplace_back(std::move(member), std::move(json));
    }
    const std::vector<std::pair<std::string, std::shared_ptr<const std::string>>>& Splices() const {
        return splices_;
    }

private:
    std::variant<Answer, Refusal> value_;
    std::vector<std::pair<std::string, std::shared_ptr<const std::string>>> splices_;
};

// The handler type of a table row: a mismatch between a row's records and its handler does not
// compile.
template <const auto& Row>
using HandlerFor = Outcome<typename std::remove_cvref_t<decltype(Row)>::Answer> (*)(
    ApiContext&, const typename std::remove_cvref_t<decltype(Row)>::Request&, const Caller&);

HttpResponse ErrorResponse(unsigned status, std::string_view message);
// The value of cookie `name`, empty when the request has none.
std::string CookieValue(const HttpRequest& request, std::string_view name);
// The administrator key in constant time; no key is configured: nothing matches.
bool AdminKeyMatches(const Settings& settings, std::string_view key);

namespace framing_detail {

// Checks the token and the "hash" header of a signed request and fills in the caller; a
// refusal when either fails.
std::optional<HttpResponse> VerifySigned(ApiContext& context, const HttpRequest& request,
                                         std::string_view token, std::string_view salt, Caller& caller);
// `response` with the "hash" header of a signed answer over its body as sent: `salt` is the
// answer's fresh salt.
HttpResponse SignedResponse(ApiContext& context, HttpResponse response, std::string_view salt,
                            const Caller& caller);
std::string NewSalt();
// Puts `json` in place of the empty list of `member` in `body` (see Outcome::SpliceRows).
void SpliceRows(std::string& body, std::string_view member, std::string_view json);
using RowSplices = std::vector<std::pair<std::string, std::shared_ptr<const std::string>>>;
// An answer whose body is `body` with each splice's rows in place of its member's empty list: the
// members are looked up in the answer's own short text, never in rows already put in (kilobytes
// full of quotes), and the rows stay where they are kept, as pieces of the body.
HttpResponse WithRows(std::string body, const RowSplices& splices);
// The same body in one string.
std::string SplicedRows(const std::string& body,
                        const std::vector<std::pair<std::string, std::string>>& splices);

template <class T>
concept HasJwt = requires(T t) {
    t.jwt;
};

template <class T>
concept HasSalt = requires(T t) {
    { t.salt } -> std::convertible_to<std::string>;
};

}  // namespace framing_detail

// A handler that answers later (a write that waits for its commit without holding a thread):
// it calls `reply` exactly once, from any thread.
template <class Answer>
using Reply = std::function<void(Outcome<Answer>)>;

template <const auto& Row>
using LaterHandlerFor = void (*)(ApiContext&, const typename std::remove_cvref_t<decltype(Row)>::Request&,
                                 const Caller&, Reply<typename std::remove_cvref_t<decltype(Row)>::Answer>);

namespace framing_detail {

// Reads and checks one request of table row `Row`: its method, its record and, for a signed row,
// its token and signature. A refusal when any of them fails.
template <const auto& Row>
std::optional<HttpResponse> ReadFramed(ApiContext& context, const HttpRequest& request,
                                       const std::string& client,
                                       typename std::remove_cvref_t<decltype(Row)>::Request& record,
                                       Caller& caller) {
    using Endpoint = std::remove_cvref_t<decltype(Row)>;
    using Request = typename Endpoint::Request;
    using Answer = typename Endpoint::Answer;
    using protocol::Framing;
    constexpr Framing framing = Row.row.framing;
    constexpr bool readsBody = !std::same_as<Request, protocol::NoBody>;
    constexpr bool signsAnswer = framing == Framing::Signed || framing == Framing::SignedAnswer;
    static_assert(framing != Framing::Signed || HasSalt<Request>, "a signed request carries its salt");
    static_assert(framing != Framing::SignedAnswer || !readsBody,
                  "a signed-answer row sends no request record");
    static_assert(!signsAnswer || HasSalt<Answer>, "a signed answer carries its salt");
    static_assert(framing != Framing::Admin || std::derived_from<Request, protocol::AdminRequestBaseDTO>,
                  "an administrator request carries the key");

    namespace http = boost::beast::http;
    if constexpr (readsBody || framing != Framing::Plain) {
        if (request.method() != http::verb::post) {
            HttpResponse refused = ErrorResponse(405, "use POST");
            refused.headers.emplace_back("Allow", "POST");
            return refused;
        }
    } else {
        // A row without a request record (the remote settings) is read as the game reads it,
        // by GET or POST, and HEAD answers its headers.
        const auto method = request.method();
        if (method != http::verb::get && method != http::verb::post && method != http::verb::head) {
            HttpResponse refused = ErrorResponse(405, "use GET or POST");
            refused.headers.emplace_back("Allow", "GET, HEAD, POST");
            return refused;
        }
    }
    if constexpr (readsBody) {
        // Read straight from the text: the same answers as parsing it and reading the record
        // from the document, without building the document.
        std::string error;
        record = Request();
        switch (engine::json::ReadStrict(request.body(), record, error)) {
            case engine::json::StrictRead::Read:
                break;
            case engine::json::StrictRead::NotOneValue:
                return ErrorResponse(400, "the body is not exactly one JSON value");
            case engine::json::StrictRead::BadRecord:
                return ErrorResponse(400, "bad request record: " + error);
        }
    }

    caller.body = request.body();
    caller.session = CookieValue(request, "__session");
    caller.address = client;
    if constexpr (framing == Framing::Signed) {
        std::string_view token;
        if constexpr (HasJwt<Request>)
            token = record.jwt;
        else
            token = caller.session;
        if (auto refused = VerifySigned(context, request, token, record.salt, caller)) return refused;
    }
    if constexpr (framing == Framing::Admin) {
        if (!AdminKeyMatches(context.settings, record.key))
            return ErrorResponse(401, "wrong administrator key");
    }
    return std::nullopt;
}

// The answer to a request of table row `Row`: the handler's refusal, or its answer (signed for
// the caller when the row signs its answers).
template <const auto& Row>
HttpResponse AnswerFramed(ApiContext& context,
                          Outcome<typename std::remove_cvref_t<decltype(Row)>::Answer>& outcome,
                          const Caller& caller) {
    using protocol::Framing;
    constexpr Framing framing = Row.row.framing;
    constexpr bool signsAnswer = framing == Framing::Signed || framing == Framing::SignedAnswer;
    if (outcome.Refused()) return ErrorResponse(outcome.GetRefusal().status, outcome.GetRefusal().message);
    auto& answer = outcome.GetAnswer();
    if constexpr (signsAnswer) answer.salt = NewSalt();
    HttpResponse response = WithRows(engine::json::ToJson(answer), outcome.Splices());
    if constexpr (signsAnswer) {
        return SignedResponse(context, std::move(response), answer.salt, caller);
    } else {
        return response;
    }
}

}  // namespace framing_detail

// Reads, checks and answers one request of table row `Row` with `handler`.
template <const auto& Row>
HttpResponse Framed(ApiContext& context, const HttpRequest& request, const std::string& client,
                    HandlerFor<Row> handler) {
    typename std::remove_cvref_t<decltype(Row)>::Request record{};
    Caller caller;
    if (auto refused = framing_detail::ReadFramed<Row>(context, request, client, record, caller))
        return std::move(*refused);
    auto outcome = handler(context, record, caller);
    return framing_detail::AnswerFramed<Row>(context, outcome, caller);
}

// The same for a handler that answers later: `respond` gets the answer once the handler replies.
template <const auto& Row>
void FramedLater(ApiContext& context, const HttpRequest& request, const std::string& client,
                 LaterHandlerFor<Row> handler, Respond respond) {
    using Answer = typename std::remove_cvref_t<decltype(Row)>::Answer;
    typename std::remove_cvref_t<decltype(Row)>::Request record{};
    Caller caller;
    if (auto refused = framing_detail::ReadFramed<Row>(context, request, client, record, caller))
        return respond(std::move(*refused));
    // The reply can come after the request is gone: it keeps the caller without the body.
    Caller kept = caller;
    kept.body = {};
    handler(context, record, caller,
            [&context, kept = std::move(kept), respond = std::move(respond)](Outcome<Answer> outcome) {
                respond(framing_detail::AnswerFramed<Row>(context, outcome, kept));
            });
}

}  // namespace server
