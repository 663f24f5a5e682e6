#pragma once
// Token buckets per client address: `rate` requests (or units of cost) a second on average,
// bursts up to `burst`. A rate of 0 lets everything through.
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;
    RateLimiter(double ratePerSecond, double burst) : rate_(ratePerSecond), burst_(burst) {}
    // True when the client may send one more request now. With the limit off, not even the
    // clock is read.
    bool Allow(const std::string& client) { return rate_ <= 0 || Allow(client, 1, Clock::now()); }
    bool Allow(const std::string& client, Clock::time_point now) { return Allow(client, 1, now); }
    // True when the client may spend `cost` units now (a cost above the burst never passes);
    // the units are taken only then.
    bool Allow(const std::string& client, double cost, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens;
        Clock::time_point last;
    };
    double rate_;
    double burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    Clock::time_point lastSweep_{};
};

}  // namespace server
