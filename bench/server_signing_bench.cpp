// What the server's signatures cost per request: a session token checked (HMAC-SHA256 with the
// key set up per call, as OpenSSL's one-shot call does, and with the key's states kept), and a
// request body's "hash" header checked through the thread's reused digest state.
#include <benchmark/benchmark.h>

#include <string>

#include "protocol/HashStringHelper.h"
#include "server/api/Crypto.h"
#include "server/api/Tokens.h"

namespace {

const std::string kSecret = "bench-token-secret-0123456789";
// A token's signing input is about this long (header and claims in Base64).
const std::string kSigningInput(110, 'e');

void BM_HmacOneShot(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(server::HmacSha256(kSecret, kSigningInput));
}
BENCHMARK(BM_HmacOneShot);

void BM_HmacKeptKey(benchmark::State& state) {
    const server::HmacSha256Key key(kSecret);
    for (auto _ : state) benchmark::DoNotOptimize(key.Sign(kSigningInput));
}
BENCHMARK(BM_HmacKeptKey);

void BM_TokenVerify(benchmark::State& state) {
    const server::Tokens tokens(kSecret, 86400);
    const std::string token = tokens.Issue("abcdefghijklmno", 1000);
    for (auto _ : state) benchmark::DoNotOptimize(tokens.Verify(token, 2000));
}
BENCHMARK(BM_TokenVerify);

const std::string kBody =
    R"({"salt":"1234567890","serverReturnCode":-1,"jwt":"","min":500000,"max":500099,"country":""})";

void BM_RequestHashThroughTheGamesHelper(benchmark::State& state) {
    const protocol::HashStringHelper helper("BenchPref1");
    const std::string hash = helper.GetSha256Hash(kBody, "1234567890");
    for (auto _ : state) benchmark::DoNotOptimize(helper.VerifySha256Hash(kBody, "1234567890", hash));
}
BENCHMARK(BM_RequestHashThroughTheGamesHelper);

void BM_RequestHashThroughTheStream(benchmark::State& state) {
    const protocol::HashStringHelper helper("BenchPref1");
    const std::string hash = helper.GetSha256Hash(kBody, "1234567890");
    for (auto _ : state) {
        server::Sha256Stream digest;
        digest.Add("BenchPref1");
        digest.Add("1234567890");
        digest.Add(kBody);
        benchmark::DoNotOptimize(digest.MatchesHex(hash));
    }
}
BENCHMARK(BM_RequestHashThroughTheStream);

}  // namespace

BENCHMARK_MAIN();
