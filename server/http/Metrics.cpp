#include "server/http/Metrics.h"

#include <sstream>

namespace server {

void Metrics::Record(std::string_view route, unsigned status, double seconds) {
    std::lock_guard lock(mutex_);
    ++requests_[{std::string(route), status}];
    for (std::size_t i = 0; i < kBuckets.size(); ++i) {
        if (seconds <= kBuckets[i]) ++bucketCounts_[i];
    }
    ++latencyCount_;
    latencySum_ += seconds;
}

std::string Metrics::Render() const {
    std::ostringstream out;
    std::lock_guard lock(mutex_);
    out << "# HELP orbit_http_requests_total Requests answered, by path and status.\n"
        << "# TYPE orbit_http_requests_total counter\n";
    for (const auto& [key, count] : requests_) {
        out << "orbit_http_requests_total{path=\"" << key.first << "\",status=\"" << key.second << "\"} "
            << count << "\n";
    }
    out << "# HELP orbit_http_request_duration_seconds Time from request header to answer written.\n"
        << "# TYPE orbit_http_request_duration_seconds histogram\n";
    for (std::size_t i = 0; i < kBuckets.size(); ++i) {
        out << "orbit_http_request_duration_seconds_bucket{le=\"" << kBuckets[i] << "\"} " << bucketCounts_[i]
            << "\n";
    }
    out << "orbit_http_request_duration_seconds_bucket{le=\"+Inf\"} " << latencyCount_ << "\n"
        << "orbit_http_request_duration_seconds_sum " << latencySum_ << "\n"
        << "orbit_http_request_duration_seconds_count " << latencyCount_ << "\n"
        << "# HELP orbit_http_open_connections Connections currently open.\n"
        << "# TYPE orbit_http_open_connections gauge\n"
        << "orbit_http_open_connections " << openConnections_.load() << "\n"
        << "# HELP orbit_http_refused_connections_total Connections closed at once because of the cap.\n"
        << "# TYPE orbit_http_refused_connections_total counter\n"
        << "orbit_http_refused_connections_total " << refusedConnections_.load() << "\n";
    return out.str();
}

}  // namespace server
