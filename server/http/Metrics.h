#pragma once
// Request counters by path and status and a latency histogram, written as Prometheus text.
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace server {

class Metrics {
public:
    // `route` must come from a fixed set (the server's known paths), never from raw input.
    void Record(std::string_view route, unsigned status, double seconds);
    void ConnectionOpened() { ++openConnections_; }
    void ConnectionClosed() { --openConnections_; }
    void ConnectionRefused() { ++refusedConnections_; }
    std::string Render() const;

private:
    static constexpr std::array<double, 12> kBuckets = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                        0.05,   0.1,   0.25,   0.5,   1.0,  2.5};
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, unsigned>, std::uint64_t> requests_;
    std::array<std::uint64_t, kBuckets.size()> bucketCounts_{};
    std::uint64_t latencyCount_ = 0;
    double latencySum_ = 0;
    std::atomic<std::int64_t> openConnections_{0};
    std::atomic<std::uint64_t> refusedConnections_{0};
};

}  // namespace server
