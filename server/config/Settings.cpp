/*
 * Loads the settings in layers and decides whether a server may start with them. LoadSettings
 * begins with the defaults, reads the JSON file if there is one and then lets the environment
 * override single members through Settings::Visit. ValidateSettings is a separate step, because
 * the command line may still change values after loading. It also compares the secrets with the
 * digests of the committed ones, which only development mode lets through. Errors travel as text,
 * and an empty text means success.
 */
#include "server/config/Settings.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "server/api/Crypto.h"

namespace server {

namespace {

// listen_port becomes ORBIT_SERVER_LISTEN_PORT. The cast to unsigned char is needed because
// toupper is undefined for negative values.
std::string EnvName(const char* member) {
    std::string name = "ORBIT_SERVER_";
    for (const char* p = member; *p; ++p)
        name += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    return name;
}

// The visitor that Settings::Visit calls once per listed member, with its name and a reference to
// it. The member's type picks how the variable is parsed; a setting of a new type needs a branch
// of its own here, or its variable is ignored.
class EnvironmentReader {
public:
    explicit EnvironmentReader(std::string& error) : error_(error) {}

    template <class M>
    void operator()(const char* name, M& member) {
        // Visit cannot be broken off midway, so after the first error the remaining calls do
        // nothing and that error is the one reported.
        if (!error_.empty()) return;
        const std::string env = EnvName(name);
        const char* raw = std::getenv(env.c_str());
        // An unset variable keeps the value from the file or the default. One that is set but
        // empty is different: it clears a text, and is an error for a bool or a number.
        if (raw == nullptr) return;
        const std::string_view text(raw);
        if constexpr (std::is_same_v<M, std::string>) {
            member = std::string(text);
        } else if constexpr (std::is_same_v<M, bool>) {
            // Only these exact spellings count; "TRUE" or "yes" is an error rather than a silent
            // false.
            if (text == "1" || text == "true")
                member = true;
            else if (text == "0" || text == "false")
                member = false;
            else
                error_ = env + ": expected true or false";
        } else if constexpr (std::is_same_v<M, std::int32_t>) {
            std::int32_t value = 0;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
            // from_chars stops at the first character it cannot use, so the end is checked too:
            // "80a" would otherwise pass as 80. Values beyond 32 bits are caught by `ec`.
            if (ec != std::errc() || end != text.data() + text.size())
                error_ = env + ": expected a 32-bit integer";
            else
                member = value;
        } else if constexpr (std::is_same_v<M, double>) {
            double value = 0;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
            if (ec != std::errc() || end != text.data() + text.size())
                error_ = env + ": expected a number";
            else
                member = value;
        }
    }

private:
    // The caller's text, which ApplyEnvironment reads once the visit is over.
    std::string& error_;
};

// SHA-256 of the secrets committed in config/server.json (only their digests are kept here).
// Anyone can read them in the repository, so a token or key made with them proves nothing.
struct KnownSecret {
    // The member's name as SecretValue knows it, also shown in warnings and errors.
    const char* setting;
    const char* digest;
};
constexpr KnownSecret kDevelopmentSecrets[] = {
    {"token_secret", "7844c85caf80863769185178288fce3d9827d29f99db9f997f9eed7464c50ab2"},
    {"admin_key", "44080064a63c7842146f10e1a597bd2ea0e6368620d12c526afaee3e26f75528"},
    {"identity_app_token", "6a22d188e61b47d5e3d6a02aa8e3e3a3474e71079ae0cc1da88d4ce17c041f22"},
};

// Any name other than the first two yields identity_app_token, so a new row in kDevelopmentSecrets
// needs its own line here, or the wrong secret is compared.
const std::string& SecretValue(const Settings& s, std::string_view setting) {
    if (setting == "token_secret") return s.token_secret;
    if (setting == "admin_key") return s.admin_key;
    return s.identity_app_token;
}

// host:port with a port in range; the host is a name or an address, never empty.
bool ValidRedisAddress(const std::string& address) {
    // The last colon separates the port, and there must be text on both sides of it.
    const auto colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == address.size()) return false;
    int port = 0;
    for (char c : address.substr(colon + 1)) {
        // The range is tested after each digit, so a long row of digits cannot overflow the int:
        // 70000 is refused at its fifth digit.
        if (c < '0' || c > '9' || (port = port * 10 + (c - '0')) > 65535) return false;
    }
    // Port 0 is refused, since it names no port to connect to.
    return port > 0;
}

// The prefix becomes the hash tag of every key ("{prefix}:..."), so no braces and nothing a
// reader of the keys could mistake.
bool ValidKeyPrefix(const std::string& prefix) {
    // These limits and the letters below are repeated in the error text of ValidateSettings;
    // change them together.
    if (prefix.empty() || prefix.size() > 64) return false;
    for (char c : prefix) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '_' || c == '.' || c == ':';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> DevelopmentSecretsInUse(const Settings& settings) {
    std::vector<std::string> names;
    for (const auto& known : kDevelopmentSecrets) {
        const std::string& value = SecretValue(settings, known.setting);
        // An empty secret is not reported as a committed one; whether it may be empty is for
        // ValidateSettings to say.
        if (!value.empty() && Sha256Hex(value) == known.digest) names.emplace_back(known.setting);
    }
    return names;
}

// The first line appears whenever development is set, the second only if committed secrets are
// really in use, naming them as in "token_secret, admin_key".
std::string DevelopmentWarning(const Settings& settings) {
    if (!settings.development) return {};
    std::string text = "*** DEVELOPMENT MODE (--dev): not for a server that players reach. ***\n";
    const auto names = DevelopmentSecretsInUse(settings);
    if (!names.empty()) {
        text += "*** The committed development secrets are in use (";
        for (std::size_t i = 0; i < names.size(); ++i) text += (i ? ", " : "") + names[i];
        text += "): anyone with the repository can forge tokens and keys for this server. ***\n";
    }
    return text;
}

// `error` must come in empty: with text already in it the reader skips every member and this
// returns false. After a failure, members visited before the bad one may already be changed, so
// the settings should be dropped.
bool ApplyEnvironment(Settings& settings, std::string& error) {
    EnvironmentReader reader(error);
    settings.Visit(reader);
    return error.empty();
}

engine::json::Parsed<Settings> LoadSettings(const std::string& path) {
    using Result = engine::json::Parsed<Settings>;
    Settings settings;
    // An empty path means no file, as SettingsPath returns when the default one is missing;
    // defaults and environment then have to do.
    if (!path.empty()) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return Result::Failure("cannot read settings file " + path);
        std::stringstream text;
        text << in.rdbuf();
        auto parsed = engine::json::FromJson<Settings>(text.str());
        // The path goes in front of the parser's reason, so the message shows which file to mend.
        if (!parsed) return Result::Failure(path + ": " + parsed.error());
        settings = std::move(parsed.value());
    }
    std::string error;
    if (!ApplyEnvironment(settings, error)) return Result::Failure(error);
    return Result::Success(std::move(settings));
}

// Returns true exactly when `error` ends up empty. It changes no setting, so a bad value is
// refused rather than clamped.
bool ValidateSettings(const Settings& s, std::string& error) {
    error.clear();
    // One chain, so only the first failing rule is reported. Some rules tie two settings together:
    // with max_connections at 10, operator_connections may be 0 to 9, which leaves ordinary
    // clients at least one. Port 0 passes, as it asks for a free one. The Redis address and prefix
    // are checked only when rank_index is "redis", the pool size and timeout in either case.
    if (s.hash_prefix.empty())
        error = "hash_prefix is not set";
    else if (s.token_secret.size() < 16)
        error = "token_secret must hold at least 16 characters";
    else if (s.listen_port < 0 || s.listen_port > 65535)
        error = "listen_port is out of range";
    else if (s.max_header_bytes < 512 || s.max_body_bytes < 256 || s.max_admin_body_bytes < s.max_body_bytes)
        error = "request size limits are too small";
    else if (s.request_timeout_ms <= 0 || s.idle_timeout_ms <= 0)
        error = "timeouts must be positive";
    else if (s.max_connections <= 0)
        error = "max_connections must be positive";
    else if (s.operator_connections < 0 || s.operator_connections >= s.max_connections)
        error = "operator_connections must be at least 0 and below max_connections";
    else if (s.max_connections_per_address <= 0)
        error = "max_connections_per_address must be positive";
    else if (s.password_threads < 1 || s.max_queued_password_hashes < 1 || s.max_friend_ids < 1)
        error = "password_threads, max_queued_password_hashes and max_friend_ids must be positive";
    else if (s.password_iterations < 1)
        error = "password_iterations must be positive";
    else if (s.token_lifetime_seconds <= 0)
        error = "token_lifetime_seconds must be positive";
    else if (s.max_window_rows <= 0 || s.main_page_rows < 0 || s.around_rows < 0)
        error = "row counts are invalid";
    else if (s.max_results_per_upload < 1 || s.max_match_seconds < 1 || s.min_match_seconds < 0 ||
             s.match_clock_slack_seconds < 0)
        error = "match limits are invalid";
    else if (s.tls_cert_file.empty() != s.tls_key_file.empty())
        error = "TLS needs both a certificate and a key";
    else if (s.rank_index != "memory" && s.rank_index != "redis")
        error = "rank_index must be \"memory\" or \"redis\"";
    else if (s.rank_index == "redis" && !ValidRedisAddress(s.redis_address))
        error = "redis_address must be host:port";
    else if (s.rank_index == "redis" && !ValidKeyPrefix(s.redis_key_prefix))
        error = "redis_key_prefix must be 1 to 64 letters, digits, '-', '_', '.' or ':'";
    else if (s.redis_pool_size < 1 || s.redis_timeout_ms < 1)
        error = "redis_pool_size and redis_timeout_ms must be positive";
    // Development mode skips only the check for committed secrets; every rule above still holds
    // there.
    if (!error.empty() || s.development) return error.empty();
    // Names just the first such secret, so with several in use the next one shows up at the next
    // start.
    if (const auto names = DevelopmentSecretsInUse(s); !names.empty()) {
        error = "the committed development value of " + names.front() +
                " is in use: set the secrets through ORBIT_SERVER_<SETTING> variables, or start with --dev "
                "on a developer's machine";
    }
    return error.empty();
}

}  // namespace server
