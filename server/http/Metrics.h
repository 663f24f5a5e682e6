#pragma once
// Request counters by path and status and a latency histogram, written as Prometheus text.
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

class Metrics {
    static constexpr std::array<double, 12> kBuckets = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                        0.05,   0.1,   0.25,   0.5,   1.0,  2.5};

public:
    // The counters one I/O thread records into. Only that thread writes them, so their lock is
    // never waited for on the way of a request (Render takes it too); Render adds them all up.
    class Tally {
    public:
        // `route` must come from a fixed set (the server's known paths), never from raw input.
        void Record(std::string_view route, unsigned status, double seconds);

    private:
        friend class Metrics;
        struct Count {
            std::string route;
            unsigned status;
            std::uint64_t count;
        };
        mutable std::mutex mutex_;
        std::vector<Count> counts_;  // few: one per route and status seen
        std::size_t last_ = 0;       // the count recorded last, tried first
        std::array<std::uint64_t, kBuckets.size()> bucketCounts_{};
        std::uint64_t latencyCount_ = 0;
        double latencySum_ = 0;
    };

    Metrics();
    // A tally of its own for one I/O thread; it lives as long as these metrics.
    Tally& NewTally();

    // `route` must come from a fixed set (the server's known paths), never from raw input.
    void Record(std::string_view route, unsigned status, double seconds) {
        shared_.Record(route, status, seconds);
    }
    void ConnectionOpened() { ++openConnections_; }
    void ConnectionClosed() { --openConnections_; }
    void ConnectionRefused() { ++refusedConnections_; }
    std::string Render() const;

private:
    Tally shared_;  // for callers without a tally of their own
    mutable std::mutex talliesMutex_;
    std::vector<std::unique_ptr<Tally>> tallies_;
    std::atomic<std::int64_t> openConnections_{0};
    std::atomic<std::uint64_t> refusedConnections_{0};
};

}  // namespace server
