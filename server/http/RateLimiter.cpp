/*
 * Decides per client whether a request may pass, refilling that client's token bucket lazily from
 * the time since its last call; one mutex guards all buckets.
 */
#include "server/http/RateLimiter.h"

#include <algorithm>

namespace server {

bool RateLimiter::Allow(const std::string& client, double cost, Clock::time_point now) {
    if (rate_ <= 0) return true;
    std::lock_guard lock(mutex_);
    // Forget clients whose bucket has refilled completely, so the table cannot grow without end.
    if (now - lastSweep_ > std::chrono::seconds(60)) {
        lastSweep_ = now;
        const double refill = burst_ / rate_;
        for (auto it = buckets_.begin(); it != buckets_.end();) {
            if (std::chrono::duration<double>(now - it->second.last).count() > refill)
                it = buckets_.erase(it);
            else
                ++it;
        }
    }
    auto [it, fresh] = buckets_.try_emplace(client, Bucket{burst_, now});
    Bucket& bucket = it->second;
    if (!fresh) {
        // With rate 2 and burst 10, 1 token left and 3 s passed give 7 tokens, and 20 s give 10.
        // The time moves on even if the request is then refused, or the same seconds would be
        // credited twice.
        const double elapsed = std::chrono::duration<double>(now - bucket.last).count();
        bucket.tokens = std::min(burst_, bucket.tokens + elapsed * rate_);
        bucket.last = now;
    }
    if (bucket.tokens < cost) return false;
    bucket.tokens -= cost;
    return true;
}

}  // namespace server
