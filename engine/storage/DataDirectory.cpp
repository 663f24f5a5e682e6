#include "engine/storage/DataDirectory.h"

#include <cstdlib>
#include <system_error>

#include "engine/log/Log.h"

namespace engine {

namespace {

constexpr const char* kFolderName = "orbit-rush";

DataDirectoryResult Fail(const std::string& why) {
    std::string error = "no data directory: " + why;
    Log::Error(error);
    return {{}, error};
}

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

DataDirectoryEnvironment DataDirectoryEnvironment::FromProcess() {
    return {Env("XDG_DATA_HOME"), Env("HOME")};
}

DataDirectoryResult ResolveDataDirectory(const std::optional<std::string>& explicitDir,
                                         const DataDirectoryEnvironment& environment) {
    std::filesystem::path chosen;
    if (explicitDir) {
        if (explicitDir->empty()) return Fail("--data-dir was given an empty value");
        chosen = *explicitDir;
    } else if (std::filesystem::path xdg(environment.xdgDataHome); xdg.is_absolute()) {
        chosen = xdg / kFolderName;
    } else if (!environment.home.empty()) {
        chosen = std::filesystem::path(environment.home) / ".local" / "share" / kFolderName;
    } else {
        return Fail("neither --data-dir, XDG_DATA_HOME nor HOME is set");
    }

    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(chosen, ec);
    if (ec) return Fail("cannot resolve " + chosen.string() + ": " + ec.message());
    std::filesystem::create_directories(absolute, ec);
    if (ec) return Fail("cannot create " + absolute.string() + ": " + ec.message());
    if (!std::filesystem::is_directory(absolute, ec)) return Fail(absolute.string() + " is not a folder");
    std::filesystem::path normal = absolute.lexically_normal();
    if (!normal.has_filename() && normal.has_parent_path()) normal = normal.parent_path();  // "dir/" is "dir"
    return {normal, ""};
}

DataDirectoryResult ResolveDataDirectory(const std::optional<std::string>& explicitDir) {
    return ResolveDataDirectory(explicitDir, DataDirectoryEnvironment::FromProcess());
}

}  // namespace engine
