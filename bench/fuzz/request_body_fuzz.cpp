// Fuzzing: the server's strict request-body reader and every request record read from it. A
// record that reads must write back as JSON that reads as the same record.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/json/Json.h"
#include "protocol/Endpoints.h"

namespace {

template <const auto& Row>
void ReadAs(const nlohmann::json& value) {
    using Request = typename std::remove_cvref_t<decltype(Row)>::Request;
    if constexpr (!std::is_same_v<Request, protocol::NoBody>) {
        auto record = engine::json::FromValue<Request>(value);
        if (!record) return;
        const std::string again = engine::json::ToJson(*record);
        auto reread = engine::json::FromJsonStrict<Request>(again);
        if (!reread || engine::json::ToJson(*reread) != again) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace protocol::endpoints;
    const auto parsed =
        engine::json::ParseStrict(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed) return 0;
    ReadAs<kLogin>(*parsed);
    ReadAs<kSetCountry>(*parsed);
    ReadAs<kSetNickname>(*parsed);
    ReadAs<kFbConnect>(*parsed);
    ReadAs<kGetMainPage>(*parsed);
    ReadAs<kGetLeaderboard>(*parsed);
    ReadAs<kGetLastWeekLeaderboard>(*parsed);
    ReadAs<kMatchComplete>(*parsed);
    ReadAs<kGetFriends>(*parsed);
    ReadAs<kLevelAnalytics>(*parsed);
    ReadAs<kSaveEditorLevels>(*parsed);
    ReadAs<kSupportTicket>(*parsed);
    ReadAs<kBuyCar>(*parsed);
    return 0;
}
