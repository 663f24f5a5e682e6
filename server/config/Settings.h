#pragma once
// The server's settings: a JSON file (config/server.json holds development values) overridden
// member by member from the environment. Secrets live only here, never in code.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/json/Json.h"

namespace server {

struct Settings {
    // Network
    std::string listen_address = "127.0.0.1";
    std::int32_t listen_port = 8080;
    std::int32_t io_threads = 0;  // 0: one per core
    // Blocking work: database writes, identity checks. Most writers wait on their thread for the
    // group commit that holds their write, so this also bounds how many of them share one sync
    // (match results do not wait on a thread: any number of them share one).
    std::int32_t worker_threads = 16;
    std::string tls_cert_file;  // both set: TLS on the listening socket
    std::string tls_key_file;

    // Limits
    std::int32_t max_header_bytes = 8 * 1024;
    std::int32_t max_body_bytes = 64 * 1024;
    std::int32_t max_admin_body_bytes = 8 * 1024 * 1024;
    std::int32_t request_timeout_ms = 10'000;
    std::int32_t idle_timeout_ms = 30'000;
    std::int32_t max_connections = 10'000;
    std::int32_t max_connections_per_address = 256;  // one address cannot hold every slot
    // Of max_connections, kept for /healthz and /metrics when the rest are taken (at most a few
    // per address, closed after one answer or two seconds of silence).
    std::int32_t operator_connections = 32;
    double rate_limit_per_second = 50;  // per client address; 0 turns the limit off
    double rate_limit_burst = 100;
    std::int32_t shutdown_grace_ms = 5'000;
    // What costs the server most, per client address (a rate of 0 turns that limit off)
    std::int32_t password_threads = 2;              // PBKDF2 runs here, never on the workers
    std::int32_t max_queued_password_hashes = 256;  // more waiting: 503
    double register_per_minute = 10;
    double register_burst = 20;
    std::int32_t max_friend_ids = 5000;  // in one getFriends request
    double friend_ids_per_second = 500;
    double friend_ids_burst = 10'000;
    double support_tickets_per_minute = 2;
    double support_tickets_burst = 5;
    double support_bytes_per_day = 64 * 1024;  // stored ticket text, also the largest burst

    // Storage
    std::string database_url = "sqlite:orbit-rush-server.db";
    std::int32_t postgres_pool_size = 4;

    // Rank index: "memory" (this node's own tree, built from the store at start) or "redis"
    // (sorted sets on one Redis that every node of a deployment shares; the store stays the record)
    std::string rank_index = "memory";
    std::string redis_address = "127.0.0.1:6379";  // host:port
    std::string redis_key_prefix = "orbit";        // two deployments on one Redis use two prefixes
    std::int32_t redis_pool_size = 8;              // connections per node
    std::int32_t redis_timeout_ms = 1'000;         // connect and each command; past it: 503

    // Secrets and protocol constants
    std::string hash_prefix;  // the salted-hash prefix the game is built with
    std::string admin_key;    // empty: administrator paths refuse everything
    std::string token_secret;
    std::int32_t token_lifetime_seconds = 7 * 24 * 3600;
    std::int32_t password_iterations = 100'000;
    std::int32_t min_version = 0;  // lowest client version, sent with the login answer

    // Identity provider (Graph-compatible)
    std::string identity_url;  // empty with a sandbox: the server's own sandbox
    std::string identity_app_id;
    std::string identity_app_token;  // "app-id|app-secret", sent to the debug-token call
    std::int32_t identity_timeout_ms = 3'000;
    std::string identity_sandbox_file;

    // Leaderboards
    std::int32_t main_page_rows = 100;       // top rows for an anonymous main page
    std::int32_t around_rows = 50;           // rows above and below an identified player
    std::int32_t max_window_rows = 100;      // largest getLeaderboard window
    std::int32_t archive_rows = 100;         // rows kept of a finished weekly period
    std::int32_t period_offset_seconds = 0;  // weekly roll-over, seconds after Monday 00:00 UTC

    // What one match-result upload may claim (see ImplausibleUpload in server/api/MatchRules.h)
    std::int32_t max_results_per_upload = 100;
    std::int32_t max_match_seconds = 1800;
    std::int32_t min_match_seconds = 30;
    std::int32_t match_clock_slack_seconds = 60;

    // Remote settings served to the game
    std::int32_t remote_ab_test_value = 1;
    std::int32_t remote_timeout = 15;
    std::int32_t remote_connection_timeout = 10;

    bool access_log = true;

    // A developer's machine: the committed development secrets are allowed, with a warning.
    // Set only by the command line (--dev), never by a file or the environment, so a settings
    // file copied to a production machine cannot switch it on.
    bool development = false;

    template <class V>
    void Visit(V& v) {
        v("listen_address", listen_address);
        v("listen_port", listen_port);
        v("io_threads", io_threads);
        v("worker_threads", worker_threads);
        v("tls_cert_file", tls_cert_file);
        v("tls_key_file", tls_key_file);
        v("max_header_bytes", max_header_bytes);
        v("max_body_bytes", max_body_bytes);
        v("max_admin_body_bytes", max_admin_body_bytes);
        v("request_timeout_ms", request_timeout_ms);
        v("idle_timeout_ms", idle_timeout_ms);
        v("max_connections", max_connections);
        v("max_connections_per_address", max_connections_per_address);
        v("operator_connections", operator_connections);
        v("rate_limit_per_second", rate_limit_per_second);
        v("rate_limit_burst", rate_limit_burst);
        v("shutdown_grace_ms", shutdown_grace_ms);
        v("password_threads", password_threads);
        v("max_queued_password_hashes", max_queued_password_hashes);
        v("register_per_minute", register_per_minute);
        v("register_burst", register_burst);
        v("max_friend_ids", max_friend_ids);
        v("friend_ids_per_second", friend_ids_per_second);
        v("friend_ids_burst", friend_ids_burst);
        v("support_tickets_per_minute", support_tickets_per_minute);
        v("support_tickets_burst", support_tickets_burst);
        v("support_bytes_per_day", support_bytes_per_day);
        v("database_url", database_url);
        v("postgres_pool_size", postgres_pool_size);
        v("rank_index", rank_index);
        v("redis_address", redis_address);
        v("redis_key_prefix", redis_key_prefix);
        v("redis_pool_size", redis_pool_size);
        v("redis_timeout_ms", redis_timeout_ms);
        v("hash_prefix", hash_prefix);
        v("admin_key", admin_key);
        v("token_secret", token_secret);
        v("token_lifetime_seconds", token_lifetime_seconds);
        v("password_iterations", password_iterations);
        v("min_version", min_version);
        v("identity_url", identity_url);
        v("identity_app_id", identity_app_id);
        v("identity_app_token", identity_app_token);
        v("identity_timeout_ms", identity_timeout_ms);
        v("identity_sandbox_file", identity_sandbox_file);
        v("main_page_rows", main_page_rows);
        v("around_rows", around_rows);
        v("max_window_rows", max_window_rows);
        v("archive_rows", archive_rows);
        v("period_offset_seconds", period_offset_seconds);
        v("max_results_per_upload", max_results_per_upload);
        v("max_match_seconds", max_match_seconds);
        v("min_match_seconds", min_match_seconds);
        v("match_clock_slack_seconds", match_clock_slack_seconds);
        v("remote_ab_test_value", remote_ab_test_value);
        v("remote_timeout", remote_timeout);
        v("remote_connection_timeout", remote_connection_timeout);
        v("access_log", access_log);
    }
};

// Reads `path` (when not empty) over the defaults, then applies ORBIT_SERVER_<MEMBER> variables
// from the environment (member name in upper case). Fails with the reason on a bad file or value.
engine::json::Parsed<Settings> LoadSettings(const std::string& path);
// Applies the environment overrides alone; used after a file has been read.
bool ApplyEnvironment(Settings& settings, std::string& error);
// Checks what the server cannot run without (secrets present, limits positive), and refuses the
// committed development secrets unless `development` is set.
bool ValidateSettings(const Settings& settings, std::string& error);
// The secret settings that still hold the values committed in config/server.json.
std::vector<std::string> DevelopmentSecretsInUse(const Settings& settings);
// The warning printed at start in development mode; empty outside it.
std::string DevelopmentWarning(const Settings& settings);

}  // namespace server
