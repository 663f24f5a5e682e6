/*
 * Picks one folder from the explicit value or the environment, makes it absolute, creates it and
 * returns it in normalized form; the overload without an environment reads the process's own.
 */
#include "engine/storage/DataDirectory.h"

#include <cstdlib>
#include <system_error>

#include "engine/core/Check.h"

namespace engine {

namespace {

std::string Env(const char* name) {
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

DataDirectoryEnvironment DataDirectoryEnvironment::FromProcess() {
    return {Env("XDG_DATA_HOME"), Env("HOME")};
}

Result<std::filesystem::path> ResolveDataDirectory(const std::optional<std::string>& explicitDir,
                                                   const std::string& folderName,
                                                   const DataDirectoryEnvironment& environment) {
    ORBIT_ASSERT(!folderName.empty() || explicitDir);  // the game names its folder
    std::filesystem::path chosen;
    if (explicitDir) {
        // An empty explicit value is an error and does not fall back to the environment; a given
        // one is used as it stands, without folderName.
        ORBIT_FAIL_IF(explicitDir->empty(), "no data directory: --data-dir was given an empty value");
        chosen = *explicitDir;
    } else if (std::filesystem::path xdg(environment.xdgDataHome); xdg.is_absolute()) {
        chosen = xdg / folderName;
    } else if (!environment.home.empty()) {
        // Reached also when XDG_DATA_HOME is relative: "data" is skipped and HOME decides.
        chosen = std::filesystem::path(environment.home) / ".local" / "share" / folderName;
    } else {
        ORBIT_FAIL("no data directory: neither --data-dir, XDG_DATA_HOME nor HOME is set");
    }

    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(chosen, ec);
    ORBIT_FAIL_IF(ec, "no data directory: cannot resolve " + chosen.string() + ": " + ec.message());
    std::filesystem::create_directories(absolute, ec);
    ORBIT_FAIL_IF(ec, "no data directory: cannot create " + absolute.string() + ": " + ec.message());
    ORBIT_FAIL_IF(!std::filesystem::is_directory(absolute, ec),
                  "no data directory: " + absolute.string() + " is not a folder");
    // Normalizing works on the text alone: "/srv/a/../b/" becomes "/srv/b/", and the next line
    // takes off the trailing slash, while "/" stays "/".
    std::filesystem::path normal = absolute.lexically_normal();
    if (!normal.has_filename() && normal.has_parent_path()) normal = normal.parent_path();  // "dir/" is "dir"
    return normal;
}

Result<std::filesystem::path> ResolveDataDirectory(const std::optional<std::string>& explicitDir,
                                                   const std::string& folderName) {
    return ResolveDataDirectory(explicitDir, folderName, DataDirectoryEnvironment::FromProcess());
}

}  // namespace engine
