/*
 * Counts answered requests and their latencies, and renders the totals as Prometheus text. Record
 * writes to one tally under that tally's own lock, so threads with separate tallies don't hold
 * each other up. Render sums the shared tally and those handed out by NewTally into local totals,
 * then formats these with no lock held. The two connection counters are atomics, read directly
 * near the end.
 */
#include "server/http/Metrics.h"

#include <sstream>

namespace server {

void Metrics::Tally::Record(std::string_view route, unsigned status, double seconds) {
    std::lock_guard lock(mutex_);
    const auto same = [&](const Count& c) { return c.status == status && c.route == route; };
    // The size test also covers the first call, when counts_ is empty and last_ is 0. If the scan
    // for a match runs off the end, last_ is already the index of the entry about to be appended.
    if (last_ >= counts_.size() || !same(counts_[last_])) {
        last_ = 0;
        while (last_ < counts_.size() && !same(counts_[last_])) ++last_;
        if (last_ == counts_.size()) counts_.push_back({std::string(route), status, 0});
    }
    ++counts_[last_].count;
    // Buckets are cumulative, as the histogram format wants: 0.003 s raises the nine buckets from
    // 0.005 up, while 3 s raises none and shows only in latencyCount_, which Render prints as
    // +Inf.
    for (std::size_t i = 0; i < kBuckets.size(); ++i) {
        if (seconds <= kBuckets[i]) ++bucketCounts_[i];
    }
    ++latencyCount_;
    latencySum_ += seconds;
}

Metrics::Metrics() = default;

Metrics::Tally& Metrics::NewTally() {
    std::lock_guard lock(talliesMutex_);
    // Held by pointer, so the reference stays valid when the vector grows.
    return *tallies_.emplace_back(std::make_unique<Tally>());
}

std::string Metrics::Render() const {
    std::map<std::pair<std::string, unsigned>, std::uint64_t> requests;
    std::array<std::uint64_t, kBuckets.size()> bucketCounts{};
    std::uint64_t latencyCount = 0;
    double latencySum = 0;
    // Tallies are locked one after another: each is consistent in itself, but the sum is not a
    // snapshot of one instant.
    const auto add = [&](const Tally& tally) {
        std::lock_guard lock(tally.mutex_);
        for (const auto& c : tally.counts_) requests[{c.route, c.status}] += c.count;
        for (std::size_t i = 0; i < kBuckets.size(); ++i) bucketCounts[i] += tally.bucketCounts_[i];
        latencyCount += tally.latencyCount_;
        latencySum += tally.latencySum_;
    };
    add(shared_);
    {
        std::lock_guard lock(talliesMutex_);
        for (const auto& tally : tallies_) add(*tally);
    }

    std::ostringstream out;
    out << "# HELP orbit_http_requests_total Requests answered, by path and status.\n"
        << "# TYPE orbit_http_requests_total counter\n";
    for (const auto& [key, count] : requests) {
        out << "orbit_http_requests_total{path=\"" << key.first << "\",status=\"" << key.second << "\"} "
            << count << "\n";
    }
    out << "# HELP orbit_http_request_duration_seconds Time from request header to answer written.\n"
        << "# TYPE orbit_http_request_duration_seconds histogram\n";
    for (std::size_t i = 0; i < kBuckets.size(); ++i) {
        out << "orbit_http_request_duration_seconds_bucket{le=\"" << kBuckets[i] << "\"} " << bucketCounts[i]
            << "\n";
    }
    out << "orbit_http_request_duration_seconds_bucket{le=\"+Inf\"} " << latencyCount << "\n"
        << "orbit_http_request_duration_seconds_sum " << latencySum << "\n"
        << "orbit_http_request_duration_seconds_count " << latencyCount << "\n"
        << "# HELP orbit_http_open_connections Connections currently open.\n"
        << "# TYPE orbit_http_open_connections gauge\n"
        << "orbit_http_open_connections " << openConnections_.load() << "\n"
        << "# HELP orbit_http_refused_connections_total Connections closed at once because of the cap.\n"
        << "# TYPE orbit_http_refused_connections_total counter\n"
        << "orbit_http_refused_connections_total " << refusedConnections_.load() << "\n";
    return out.str();
}

}  // namespace server
