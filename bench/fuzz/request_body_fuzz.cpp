// Fuzzing: the server's strict request-body reader and every request record read from it. The
// record read straight from the text must be the one read through the document, or both must
// refuse the body in the same words; a record that reads must write back as JSON that reads as
// the same record.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/json/Json.h"
#include "engine/json/StrictReader.h"
#include "protocol/Endpoints.h"

namespace {

// The body as the server answers it, from the parsed document (null: the parse refused it): the
// record written back, or the refusal.
template <class Request>
std::string ThroughDocument(const nlohmann::json* parsed) {
    if (parsed == nullptr) return "the body is not exactly one JSON value";
    auto read = engine::json::FromValue<Request>(*parsed);
    if (!read) return "bad request record: " + read.error();
    return engine::json::ToJson(*read);
}

template <class Request>
std::string FromText(std::string_view body) {
    Request record = Request();
    std::string error;
    switch (engine::json::ReadStrict(body, record, error)) {
        case engine::json::StrictRead::Read:
            return engine::json::ToJson(record);
        case engine::json::StrictRead::NotOneValue:
            return "the body is not exactly one JSON value";
        case engine::json::StrictRead::BadRecord:
            return "bad request record: " + error;
    }
    return "no outcome";
}

template <const auto& Row>
void ReadAs(std::string_view body, const nlohmann::json* parsed) {
    using Request = typename std::remove_cvref_t<decltype(Row)>::Request;
    if constexpr (!std::is_same_v<Request, protocol::NoBody>) {
        if (ThroughDocument<Request>(parsed) != FromText<Request>(body)) __builtin_trap();
        if (parsed == nullptr) return;
        auto record = engine::json::FromValue<Request>(*parsed);
        if (!record) return;
        const std::string again = engine::json::ToJson(*record);
        auto reread = engine::json::FromJsonStrict<Request>(again);
        if (!reread || engine::json::ToJson(*reread) != again) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace protocol::endpoints;
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const auto parsed = engine::json::ParseStrict(body);
    const nlohmann::json* value = parsed ? &*parsed : nullptr;
    ReadAs<kLogin>(body, value);
    ReadAs<kSetCountry>(body, value);
    ReadAs<kSetNickname>(body, value);
    ReadAs<kFbConnect>(body, value);
    ReadAs<kGetMainPage>(body, value);
    ReadAs<kGetLeaderboard>(body, value);
    ReadAs<kGetLastWeekLeaderboard>(body, value);
    ReadAs<kMatchComplete>(body, value);
    ReadAs<kGetFriends>(body, value);
    ReadAs<kLevelAnalytics>(body, value);
    ReadAs<kSaveEditorLevels>(body, value);
    ReadAs<kSupportTicket>(body, value);
    ReadAs<kBuyCar>(body, value);
    return 0;
}
