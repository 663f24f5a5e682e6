// The in-memory boards at a million players: a window of 100 places at rank 500,000, a player's
// place, a trophy change, and building plus signing a 100-row answer, from the rows and from the
// boards' cache of window texts.
#include <benchmark/benchmark.h>

#include <random>

#include "engine/json/Json.h"
#include "protocol/HashStringHelper.h"
#include "protocol/LeaderboardDTO.h"
#include "server/api/Crypto.h"
#include "server/api/Framing.h"
#include "server/rank/Leaderboards.h"

using namespace protocol;

namespace {

constexpr std::int64_t kPlayers = 1'000'000;

server::Leaderboards& Boards() {
    static server::Leaderboards boards;
    static const bool filled = [] {
        std::mt19937 random(1);
        std::exponential_distribution<double> trophies(1.0 / 700.0);
        for (std::int64_t seq = 1; seq <= kPlayers; ++seq) {
            std::string id = "id";
            id += std::to_string(seq);
            std::string nickname = "Player";
            nickname += std::to_string(seq);
            boards.Put(seq, {id, nickname, std::string{static_cast<char>('a' + seq % 25), 'x'},
                             static_cast<std::int32_t>(trophies(random)), true});
        }
        return true;
    }();
    (void)filled;
    return boards;
}

void BM_WindowAtHalfAMillion(benchmark::State& state) {
    auto& boards = Boards();
    for (auto _ : state) benchmark::DoNotOptimize(boards.Rows("", 500'000, 500'099));
}
BENCHMARK(BM_WindowAtHalfAMillion);

void BM_PlaceOfAPlayer(benchmark::State& state) {
    auto& boards = Boards();
    std::int64_t seq = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(boards.PlaceOf(seq, ""));
        seq = seq % kPlayers + 7919;
    }
}
BENCHMARK(BM_PlaceOfAPlayer);

void BM_TrophyChange(benchmark::State& state) {
    auto& boards = Boards();
    std::int64_t seq = 1;
    std::int32_t trophy = 0;
    for (auto _ : state) {
        boards.SetTrophy(seq, trophy);
        seq = seq % kPlayers + 7919;
        trophy = (trophy + 37) % 3000;
    }
}
BENCHMARK(BM_TrophyChange);

void BM_SignedWindowAnswer(benchmark::State& state) {
    auto& boards = Boards();
    HashStringHelper hash("BenchPref1");
    for (auto _ : state) {
        GetLeaderboardResponseDTO answer;
        answer.success = true;
        answer.salt = "1234567890";
        answer.leaderboard = boards.Rows("", 500'000, 500'099);
        const std::string body = engine::json::ToJson(answer);
        benchmark::DoNotOptimize(hash.GetSha256Hash(body, answer.salt));
    }
}
BENCHMARK(BM_SignedWindowAnswer);

// The same answer from the boards' cache (no write in between), the window's JSON spliced in as
// the server did before it sent the rows from the cache.
void BM_SignedWindowAnswerFromCacheCopied(benchmark::State& state) {
    auto& boards = Boards();
    HashStringHelper hash("BenchPref1");
    for (auto _ : state) {
        GetLeaderboardResponseDTO answer;
        answer.success = true;
        answer.salt = "1234567890";
        std::string body = engine::json::ToJson(answer);
        server::framing_detail::SpliceRows(body, "leaderboard", boards.RowsJson("", 500'000, 500'099));
        benchmark::DoNotOptimize(hash.GetSha256Hash(body, answer.salt));
    }
}
BENCHMARK(BM_SignedWindowAnswerFromCacheCopied);

// As the server builds it now: the cached rows stay a piece of the body, signed in stretches.
void BM_SignedWindowAnswerFromCache(benchmark::State& state) {
    auto& boards = Boards();
    const std::string prefix = "BenchPref1";
    for (auto _ : state) {
        GetLeaderboardResponseDTO answer;
        answer.success = true;
        answer.salt = "1234567890";
        const server::HttpResponse response = server::framing_detail::WithRows(
            engine::json::ToJson(answer), {{"leaderboard", boards.SharedRowsJson("", 500'000, 500'099)}});
        server::Sha256Stream digest;
        digest.Add(prefix);
        digest.Add(answer.salt);
        response.ForEachStretch([&](std::string_view stretch) { digest.Add(stretch); });
        benchmark::DoNotOptimize(digest.HexDigest());
    }
}
BENCHMARK(BM_SignedWindowAnswerFromCache);

}  // namespace

BENCHMARK_MAIN();
