// The request counters: each I/O thread records into a tally of its own, and /metrics shows them
// added up exactly as if one set of counters had seen every request.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "server/http/Metrics.h"

namespace {

TEST(Metrics, TalliesOfSeveralThreadsAddUpToOneSetOfCounters) {
    server::Metrics together;
    server::Metrics apart;
    server::Metrics::Tally& first = apart.NewTally();
    server::Metrics::Tally& second = apart.NewTally();
    const auto record = [&](server::Metrics::Tally& tally, int times) {
        for (int i = 0; i < times; ++i) {
            // Alternating routes and statuses: the count tried first is not always the right one.
            tally.Record(i % 3 == 0 ? "getLeaderboard" : "healthz", i % 2 == 0 ? 200 : 503, 0.0004);
        }
    };
    std::thread a([&] { record(first, 1000); });
    std::thread b([&] { record(second, 700); });
    a.join();
    b.join();
    apart.Record("matchComplete", 200, 0.003);
    apart.Record("other", 404, 3.0);

    const auto once = [&](int times) {
        for (int i = 0; i < times; ++i)
            together.Record(i % 3 == 0 ? "getLeaderboard" : "healthz", i % 2 == 0 ? 200 : 503, 0.0004);
    };
    once(1000);
    once(700);
    together.Record("matchComplete", 200, 0.003);
    together.Record("other", 404, 3.0);

    const std::string text = apart.Render();
    EXPECT_EQ(text, together.Render());
    EXPECT_NE(text.find("orbit_http_requests_total{path=\"getLeaderboard\",status=\"200\"} 284"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("orbit_http_request_duration_seconds_bucket{le=\"0.0005\"} 1700"), std::string::npos);
    EXPECT_NE(text.find("orbit_http_request_duration_seconds_count 1702"), std::string::npos);
    // Sorted by path, then status, whichever thread saw a pair first.
    EXPECT_LT(text.find("path=\"getLeaderboard\""), text.find("path=\"healthz\""));
    EXPECT_LT(text.find("path=\"healthz\",status=\"200\""), text.find("path=\"healthz\",status=\"503\""));
}

}  // namespace
