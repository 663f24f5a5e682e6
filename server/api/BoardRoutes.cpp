// Boards and matches: the main page, board windows, last week's board, match results, friends
// and the per-level analytics the game sends after each level.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <mutex>

#include "server/api/Crypto.h"
#include "server/api/MatchRules.h"
#include "server/api/Routes.h"
#include "server/api/Validation.h"
#include "server/rank/Boards.h"
#include "server/rank/Leaderboards.h"
#include "server/rank/WeeklyRollOver.h"
#include "server/store/Store.h"

namespace server {

using namespace protocol;

namespace {

Outcome<GetMainPageResponseDTO> GetMainPage(ApiContext& context, const GetMainPageRequestDTO& body,
                                            const Caller& caller) {
    const Settings& settings = context.settings;
    std::string country;
    if (!NormalizeCountry(body.country, country)) return Refuse(400, "country must be a two-letter code");
    std::optional<PlayerInfo> me;
    if (caller.seq) me = context.boards.Info(*caller.seq);
    if (country.empty() && me) country = me->country;

    // The rows come as cached JSON text; the answer's lists stay empty until they are spliced in.
    const auto window = [&](const std::string& board) {
        std::optional<std::int64_t> place;
        if (caller.seq) place = context.boards.PlaceOf(*caller.seq, board);
        if (place) {
            return context.boards.SharedRowsJson(board,
                                                 std::max<std::int64_t>(1, *place - settings.around_rows),
                                                 *place + settings.around_rows);
        }
        return context.boards.SharedRowsJson(board, 1, settings.main_page_rows);
    };

    const std::int64_t now = UnixNow();
    GetMainPageResponseDTO answer;
    answer.success = true;
    answer.endDate = static_cast<std::int32_t>(
        PeriodEnd(PeriodOf(now, settings.period_offset_seconds), settings.period_offset_seconds));
    answer.myTrophy = me ? me->trophy : 0;
    answer.serverTime = static_cast<std::int32_t>(now);
    Outcome<GetMainPageResponseDTO> outcome(std::move(answer));
    outcome.SpliceRows("leaderboard", window(""));
    if (!country.empty()) outcome.SpliceRows("countryLeaderboard", window(country));
    return outcome;
}

Outcome<GetLeaderboardResponseDTO> GetLeaderboard(ApiContext& context, const GetLeaderboardRequestDTO& body,
                                                  const Caller&) {
    const std::int32_t maxRows = context.settings.max_window_rows;
    std::string country;
    if (!NormalizeCountry(body.country, country)) return Refuse(400, "country must be a two-letter code");
    if (body.min < 1 || body.max < body.min || static_cast<std::int64_t>(body.max) - body.min + 1 > maxRows) {
        return Refuse(
            400, "min and max must give 1 <= min <= max and at most " + std::to_string(maxRows) + " places");
    }
    // "unknown" from a player without a country has no board: an empty list.
    GetLeaderboardResponseDTO answer;
    answer.success = true;
    Outcome<GetLeaderboardResponseDTO> outcome(std::move(answer));
    if (!country.empty() || body.country.empty())
        outcome.SpliceRows("leaderboard", context.boards.SharedRowsJson(country, body.min, body.max));
    return outcome;
}

Outcome<LastWeekLeaderboardResponseDTO> GetLastWeekLeaderboard(ApiContext& context, const TokenDTO&,
                                                               const Caller&) {
    const std::int32_t offset = context.settings.period_offset_seconds;
    const std::int32_t period = PeriodOf(UnixNow(), offset) - 1;
    LastWeekLeaderboardResponseDTO answer;
    answer.success = true;
    answer.sequence = period;
    answer.date = PeriodEnd(period, offset);
    if (auto archive = context.store.GetArchivedPeriod(period)) {
        auto rows = engine::json::FromJson<ArchiveRows>(archive->rowsJson);
        if (!rows) throw StoreError("archived period " + std::to_string(period) + " is damaged");
        answer.leaderboard = std::move(rows->rows);
    }
    return answer;
}

// Answers once the upload is durable, without holding a thread while it waits for the sync: every
// upload that arrives meanwhile joins the same group commit, however few the workers. It starts
// on the I/O thread: after an account's first upload (which looks up when the account was made)
// everything before the write is in memory.
void MatchComplete(ApiContext& context, const MatchCompleteRequestDTO& body, const Caller& caller,
                   Reply<MatchCompleteResponseDTO> reply) {
    if (!caller.seq) return reply(Refuse(401, "match results need a logged-in account"));
    const Settings& settings = context.settings;
    std::optional<std::int64_t> createdAt = context.CreatedAt(*caller.seq);
    if (!createdAt) {
        const auto account = context.store.FindAccount(caller.userId);
        if (!account) return reply(Refuse(401, "unknown account"));
        context.RememberCreatedAt(*caller.seq, account->createdAt);
        createdAt = account->createdAt;
    }
    MatchLimits limits;
    limits.maxResults = static_cast<std::size_t>(settings.max_results_per_upload);
    limits.maxMatchSeconds = settings.max_match_seconds;
    limits.minMatchSeconds = settings.min_match_seconds;
    limits.ageSlackSeconds = settings.match_clock_slack_seconds;
    if (auto why = ImplausibleUpload(limits, body, UnixNow() - *createdAt))
        return reply(Refuse(400, "implausible match results: " + *why));
    // The same matches sent again (a lost answer, the game's retry with a fresh salt and perhaps
    // a fresh token, a replay) are recognised by their content and counted once.
    std::string requestKey = UploadKey(body);
    std::vector<std::int32_t> places;
    for (const auto& result : body.result) places.push_back(result.order);
    const std::int64_t seq = *caller.seq;
    // A store that commits on a thread of its own commits in order and calls back in that order,
    // so the board takes this account's totals in the order the store committed them. A store that
    // writes on this thread (a worker, see below) calls back before it returns: the account's lock
    // keeps its write and its board update together.
    std::unique_lock<std::mutex> accountLock;
    if (!context.store.CommitsInBackground()) accountLock = std::unique_lock(context.AccountLock(seq));
    context.store.ApplyMatchLater(
        seq, std::move(requestKey),
        [&context, places](MatchTotals current) {
            for (const std::int32_t place : places) current = ApplyResult(context.arenas, current, place);
            return current;
        },
        [&context, seq, reply](const MatchTotals& totals, bool, std::exception_ptr error) {
            if (error) {
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "error on matchComplete: %s\n", e.what());
                }
                return reply(Refuse(500, "internal error"));
            }
            try {
                context.boards.SetTrophy(seq, totals.trophy);
            } catch (const RankIndexUnavailable& e) {
                // The write is durable; the shared boards take it from the store when they are
                // back, and the player's retry is recognised and counted once.
                std::fprintf(stderr, "rank index unavailable on matchComplete: %s\n", e.what());
                return reply(Refuse(503, "the leaderboards are unavailable, try again"));
            }
            MatchCompleteResponseDTO answer;
            answer.success = true;
            answer.trophy = totals.trophy;
            answer.gold = totals.gold;
            answer.crownLevel = totals.crownLevel;
            reply(std::move(answer));
        });
}

Outcome<GetFriendsResponseDTO> GetFriends(ApiContext& context, const GetFriendsRequestDTO& body,
                                          const Caller& caller) {
    if (body.friendFbIds.size() > static_cast<std::size_t>(context.settings.max_friend_ids))
        return Refuse(400, "at most " + std::to_string(context.settings.max_friend_ids) + " friend ids");
    // Each id is a look-up: the limit counts ids, not requests.
    if (!context.friendIds.Allow(caller.address,
                                 std::max<double>(1, static_cast<double>(body.friendFbIds.size()))))
        return Refuse(429, "too many friend look-ups from here");
    std::vector<std::string> ids;
    for (const auto& id : body.friendFbIds) {
        if (IsValidFacebookId(id)) ids.push_back(id);
    }
    GetFriendsResponseDTO answer;
    answer.success = true;
    for (const auto& account : context.store.FindAccountsByFacebook(ids)) {
        const auto info = context.boards.Info(account.seq);
        answer.friends.push_back({account.id, account.fbId, info ? info->nickname : account.nickname,
                                  info ? info->trophy : account.trophy});
    }
    return answer;
}

Outcome<AckDTO> LevelAnalytics(ApiContext& context, const LevelAnalyticsDTO& body, const Caller& caller) {
    LevelAnalyticsRow row;
    row.levelId = body.levelId;
    row.levelVersion = body.levelVersion;
    row.isLevelSuccess = body.isLevelSuccess;
    row.accountId = caller.userId;
    // The session cookie is a credential: only its digest is kept, enough to group a session.
    row.sessionHash = caller.session.empty() ? "" : Sha256Hex(caller.session);
    row.receivedAt = UnixNow();
    context.store.SaveLevelAnalytics(row);
    return AckDTO();
}

}  // namespace

void AddBoardRoutes(Routes& routes) {
    routes.Handle<endpoints::kGetMainPage>(Work::Inline, GetMainPage);
    routes.Handle<endpoints::kGetLeaderboard>(Work::Inline, GetLeaderboard);
    routes.Handle<endpoints::kGetLastWeekLeaderboard>(Work::Blocking, GetLastWeekLeaderboard);
    // On the network thread only when the store commits elsewhere; a store that writes on the
    // calling thread gets a worker, so a network thread never waits for the database.
    routes.HandleLater<endpoints::kMatchComplete>(
        routes.context().store.CommitsInBackground() ? Work::Inline : Work::Blocking, MatchComplete);
    routes.Handle<endpoints::kGetFriends>(Work::Blocking, GetFriends);
    routes.Handle<endpoints::kLevelAnalytics>(Work::Blocking, LevelAnalytics);
}

}  // namespace server
