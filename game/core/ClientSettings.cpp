/*
 * Finds the client's JSON settings file, reads it, lays environment variables over it, checks the
 * result and keeps it for the run. The first use of any getter at the end does all this once, and
 * later calls read the stored outcome, so changes made to the file or the environment afterwards
 * are not seen. A failure at any step becomes one error text, logged once, and the settings then
 * read as null. The link and address getters turn that null into an empty string.
 */
#include "game/core/ClientSettings.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "engine/log/Log.h"

namespace orbit {

namespace {

// Compared with the size on disk before reading, so a wrong path does not pull a huge file into
// memory; exactly 65536 bytes still passes.
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;

// Upper-cases the name and adds no separators: "ServerUrl" becomes ORBIT_CLIENT_SERVERURL.
std::string EnvName(const char* member) {
    std::string name = "ORBIT_CLIENT_";
    // toupper is undefined for negative values other than EOF, hence the cast to unsigned char.
    for (const char* p = member; *p; ++p)
        name += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    return name;
}

// Every member is text, so an override is taken as it stands.
struct EnvironmentOverrides {
    template <class M>
    void operator()(const char* name, M& member) {
        // A variable that is set but empty still replaces the file's value, with an empty one;
        // only an unset variable leaves the member alone.
        if (const char* raw = std::getenv(EnvName(name).c_str())) member = raw;
    }
};

bool IsPrintableAscii(const std::string& text) {
    for (unsigned char c : text)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

// Returns the error text, or an empty string when the value fits. The message names the member and
// the length found but does not repeat the value, since it ends up in the log.
std::string CheckFixedText(const char* member, const std::string& value, std::size_t length) {
    if (value.empty()) return std::string(member) + " is missing";
    if (value.size() != length || !IsPrintableAscii(value))
        return std::string(member) + " must be " + std::to_string(length) +
               " printable ASCII characters (it has " + std::to_string(value.size()) + " characters)";
    return {};
}

// Empty input decodes to an empty list, not to nullopt, so a caller that needs bytes must check
// the length itself.
std::optional<std::vector<unsigned char>> DecodeHex(const std::string& hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::vector<unsigned char> bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        auto digit = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // The shift binds tighter than the bitwise or: "4f" gives 4 << 4 | 15, which is 79.
        bytes.push_back(static_cast<unsigned char>(hi << 4 | lo));
    }
    return bytes;
}

// A store package identifier goes into a link as it stands: letters, digits, dots and underscores.
bool IsPackageId(const std::string& id) {
    for (unsigned char c : id)
        if (!std::isalnum(c) && c != '.' && c != '_') return false;
    return true;
}

// An e-mail address goes after "mailto:": no white space, controls or characters that would
// add headers or another recipient.
bool IsPlainAddress(const std::string& address) {
    if (address.find('@') == std::string::npos) return false;
    for (unsigned char c : address)
        if (c <= 0x20 || c >= 0x7F || c == '?' || c == '&' || c == ',' || c == ';' || c == '%') return false;
    return true;
}

// Returns the first problem found, or an empty string. It also fills legacySalt from its
// hexadecimal text, so settings that have not passed through here lack the decoded bytes.
std::string Validate(ClientSettings& s) {
    std::string error = CheckFixedText("HashPrefix", s.HashPrefix, 10);
    if (error.empty()) error = CheckFixedText("StorageSalt", s.StorageSalt, 9);
    if (error.empty()) error = CheckFixedText("LegacyPassphrase", s.LegacyPassphrase, 10);
    if (!error.empty()) return error;
    // Endpoint paths are appended to the base address as they stand.
    if (!s.ServerUrl.empty() && s.ServerUrl.back() != '/') return "ServerUrl must end with \"/\"";
    if (!s.IdentityUrl.empty() && s.IdentityUrl.rfind("https://", 0) != 0 &&
        s.IdentityUrl.rfind("http://", 0) != 0)
        return "IdentityUrl must be an http or https address";
    if (s.LegacySaltHex.empty()) return "LegacySaltHex is missing";
    auto salt = DecodeHex(s.LegacySaltHex);
    // Two digits make one byte, so 26 digits give 13. An odd count or a character that is no
    // hexadecimal digit ends in the same message.
    if (!salt || salt->size() != 13) return "LegacySaltHex must be 13 bytes written as 26 hexadecimal digits";
    s.legacySalt = std::move(*salt);
    // An empty identifier passes, and its link getter then returns an empty string.
    if (!IsPackageId(s.StorePackageId))
        return "StorePackageId may hold only letters, digits, dots and underscores";
    if (!IsPackageId(s.UpdateStorePackageId))
        return "UpdateStorePackageId may hold only letters, digits, dots and underscores";
    if (!s.SupportEmail.empty() && !IsPlainAddress(s.SupportEmail))
        return "SupportEmail must be one plain address (name@host)";
    return {};
}

std::filesystem::path ExecutableDirectory() {
    std::error_code ec;
    // This path exists on Linux; where it cannot be read the result is empty and the caller adds
    // no candidates beside the executable.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

bool IsFile(const std::filesystem::path& p) {
    // With an error code the test returns false for an unreadable path instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

// Candidates are tried in the order they are added and the first regular file wins, so the source
// tree's file comes before one beside the executable. On failure the error lists every place
// tried.
engine::Result<std::filesystem::path> FindClientSettingsFile() {
    std::vector<std::filesystem::path> candidates;
    // An empty variable counts as unset and leads to the default places.
    if (const char* env = std::getenv("ORBIT_CLIENT_SETTINGS"); env && *env) {
        // An explicit choice is the only place looked at: a typo must not fall back silently.
        candidates.emplace_back(env);
    } else {
#ifdef ORBIT_SOURCE_DIR
        candidates.push_back(std::filesystem::path(ORBIT_SOURCE_DIR) / "config" / "client.json");
#endif
        if (auto dir = ExecutableDirectory(); !dir.empty()) {
            candidates.push_back(dir / "client.json");
            candidates.push_back(dir / "config" / "client.json");
        }
    }
    std::string places;
    for (const auto& c : candidates) {
        if (IsFile(c)) return c;
        if (!places.empty()) places += ", ";
        places += c.string();
    }
    return engine::Fail("no settings file found (looked at " + places + ")");
}

engine::json::Parsed<ClientSettings> LoadClientSettings(const std::filesystem::path& path) {
    using Result = engine::json::Parsed<ClientSettings>;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec)
        return Result::Failure("client settings " + path.string() + ": cannot read the file (" +
                               ec.message() + ")");
    if (size > kMaxFileBytes)
        return Result::Failure("client settings " + path.string() + ": the file is too large");
    std::ifstream in(path, std::ios::binary);
    if (!in) return Result::Failure("client settings " + path.string() + ": cannot open the file");
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = engine::json::FromJson<ClientSettings>(text.str());
    if (!parsed) return Result::Failure("client settings " + path.string() + ": " + parsed.error());
    ClientSettings settings = std::move(parsed.value());
    EnvironmentOverrides overrides;
    // The overrides must go in before Validate, so that they meet the same checks as the file's
    // values and legacySalt is decoded from the final text.
    settings.Visit(overrides);
    if (std::string error = Validate(settings); !error.empty())
        return Result::Failure("client settings " + path.string() + ": " + error);
    return Result::Success(std::move(settings));
}

namespace {

// Exactly one of the two is filled: settings after a successful load, otherwise a non-empty error.
struct LoadedSettings {
    std::optional<ClientSettings> settings;
    std::string error;
};

const LoadedSettings& Loaded() {
    // A function-local static is initialised once, even when several threads arrive together.
    // Nothing run inside the lambda, logging included, may call back into Loaded(), because
    // re-entering the initialisation is undefined behaviour.
    static const LoadedSettings loaded = [] {
        LoadedSettings result;
        const auto path = FindClientSettingsFile();
        if (!path) {
            result.error =
                "client settings: " + path.error() + "; set ORBIT_CLIENT_SETTINGS to the game's client.json";
        } else if (auto parsed = LoadClientSettings(path.value())) {
            result.settings = std::move(parsed.value());
        } else {
            result.error = parsed.error();
        }
        if (!result.error.empty()) engine::Log::Error(result.error);
        return result;
    }();
    return loaded;
}

}  // namespace

// The pointer refers to the static record, so callers do not own it and may keep it for the run;
// it is null after a failed load.
const ClientSettings* GetClientSettings() {
    const auto& loaded = Loaded();
    return loaded.settings ? &*loaded.settings : nullptr;
}

const std::string& ClientSettingsError() {
    return Loaded().error;
}

// The identifier is appended with nothing in between, so StorePageUrl must hold everything that
// comes before it. If either part is empty there is no link, rather than half of one.
std::string StorePageLink(const std::string& packageId) {
    const ClientSettings* s = GetClientSettings();
    if (!s || s->StorePageUrl.empty() || packageId.empty()) return {};
    return s->StorePageUrl + packageId;
}

std::string GameStorePageLink() {
    const ClientSettings* s = GetClientSettings();
    return s ? StorePageLink(s->StorePackageId) : std::string();
}

std::string UpdateStorePageLink() {
    const ClientSettings* s = GetClientSettings();
    return s ? StorePageLink(s->UpdateStorePackageId) : std::string();
}

std::string SupportEmailAddress() {
    const ClientSettings* s = GetClientSettings();
    return s ? s->SupportEmail : std::string();
}

}  // namespace orbit
