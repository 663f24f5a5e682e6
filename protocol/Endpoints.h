#pragma once
// The table of the backend's endpoints: every path is written here once, with how its request
// and answer are framed and which records they carry. The game's NetworkController sends
// through these rows and the server's routes are built from them, so the two sides cannot
// drift apart.
#include <array>
#include <string_view>

#include "protocol/AccountDTO.h"
#include "protocol/AckDTO.h"
#include "protocol/AnalyticsDTO.h"
#include "protocol/BaseDTO.h"
#include "protocol/EditorDTO.h"
#include "protocol/FacebookDTO.h"
#include "protocol/LeaderboardDTO.h"
#include "protocol/MatchDTO.h"
#include "protocol/RemoteSettingsDTO.h"
#include "protocol/SupportDTO.h"
#include "protocol/UnusedEndpointsDTO.h"

namespace protocol {

// How a row's messages are framed.
enum class Framing {
    // The request carries a "hash" header over its body, its salt and the caller's id, and the
    // answer is signed the same way.
    Signed,
    // An empty request; the answer is signed for a caller with no id yet (registration).
    SignedAnswer,
    // A plain JSON request and a plain answer.
    Plain,
    // A plain JSON request that carries the administrator key; a plain answer.
    Admin,
};

// What every row says, whatever its records: the part that a loop over the table can read.
struct EndpointRow {
    std::string_view path;  // relative to the backend's base address, no leading "/"
    Framing framing;
    // True where the request itself must carry a valid signature.
    constexpr bool requestSigned() const { return framing == Framing::Signed; }
};

// A row with its records. `Request` is the record sent, `Answer` the record that comes back.
template <class RequestRecord, class AnswerRecord>
struct Endpoint {
    using Request = RequestRecord;
    using Answer = AnswerRecord;
    EndpointRow row;
    constexpr std::string_view path() const { return row.path; }
};

namespace endpoints {

// ---- Accounts ----
inline constexpr Endpoint<NoBody, RegisterResponseDTO> kRegister{{"register", Framing::SignedAnswer}};
inline constexpr Endpoint<LoginRequestDTO, LoginResponseDTO> kLogin{{"login", Framing::Plain}};
inline constexpr Endpoint<SetCountryRequestDTO, SetCountryResponseDTO> kSetCountry{
    {"setCountry", Framing::Signed}};
inline constexpr Endpoint<SetNicknameRequestDTO, SetNicknameResponseDTO> kSetNickname{
    {"setNickname", Framing::Signed}};
inline constexpr Endpoint<FbConnectRequestDTO, FbConnectResponseDTO> kFbConnect{
    {"fbConnect", Framing::Signed}};

// ---- Boards and matches ----
inline constexpr Endpoint<GetMainPageRequestDTO, GetMainPageResponseDTO> kGetMainPage{
    {"getMainPage", Framing::Signed}};
inline constexpr Endpoint<GetLeaderboardRequestDTO, GetLeaderboardResponseDTO> kGetLeaderboard{
    {"getLeaderboard", Framing::Signed}};
inline constexpr Endpoint<TokenDTO, LastWeekLeaderboardResponseDTO> kGetLastWeekLeaderboard{
    {"getLastWeekLeaderboard", Framing::Signed}};
inline constexpr Endpoint<MatchCompleteRequestDTO, MatchCompleteResponseDTO> kMatchComplete{
    {"matchComplete", Framing::Signed}};
inline constexpr Endpoint<GetFriendsRequestDTO, GetFriendsResponseDTO> kGetFriends{
    {"getFriends", Framing::Signed}};
inline constexpr Endpoint<LevelAnalyticsDTO, AckDTO> kLevelAnalytics{{"app/levelAnalytics", Framing::Signed}};

// ---- Designer levels ----
inline constexpr Endpoint<SaveEditorLevelRequestDTO, AdminAckDTO> kSaveEditorLevels{
    {"adminPanel/saveEditorLevels", Framing::Admin}};
inline constexpr Endpoint<SaveEditorLevelRequestDTO, GetEditorLevelResponseDTO> kGetEditorLevels{
    {"adminPanel/getEditorLevels", Framing::Admin}};

// ---- Support and settings ----
inline constexpr Endpoint<SupportDTO, SyncResponseDTO> kSupportTicket{{"base/supportTicket", Framing::Plain}};
inline constexpr Endpoint<NoBody, RemoteSettingsDTO> kRemoteSettings{{"remoteSettings", Framing::Plain}};

// ---- Kept by the protocol, answered by no flow of this game ----
inline constexpr Endpoint<TokenDTO, BackendResultDTO> kFindOpponent{{"findOpponent", Framing::Signed}};
inline constexpr Endpoint<BuyCarRequestDTO, BackendResultDTO> kBuyCar{{"buyCar", Framing::Signed}};
inline constexpr Endpoint<TokenDTO, BackendResultDTO> kClaimFreeGift{{"claimFreeGift", Framing::Signed}};
inline constexpr Endpoint<TokenDTO, BackendResultDTO> kClaimCrownGift{{"claimCrownGift", Framing::Signed}};
inline constexpr Endpoint<TokenDTO, BackendResultDTO> kExitGameEvent{{"exitGameEvent", Framing::Signed}};

}  // namespace endpoints

// Every row, for code that walks the whole table (the server's route check, the tests).
inline constexpr std::array kEndpointRows{
    endpoints::kRegister.row,        endpoints::kLogin.row,
    endpoints::kSetCountry.row,      endpoints::kSetNickname.row,
    endpoints::kFbConnect.row,       endpoints::kGetMainPage.row,
    endpoints::kGetLeaderboard.row,  endpoints::kGetLastWeekLeaderboard.row,
    endpoints::kMatchComplete.row,   endpoints::kGetFriends.row,
    endpoints::kLevelAnalytics.row,  endpoints::kSaveEditorLevels.row,
    endpoints::kGetEditorLevels.row, endpoints::kSupportTicket.row,
    endpoints::kRemoteSettings.row,  endpoints::kFindOpponent.row,
    endpoints::kBuyCar.row,          endpoints::kClaimFreeGift.row,
    endpoints::kClaimCrownGift.row,  endpoints::kExitGameEvent.row,
};

}  // namespace protocol
