#pragma once
// Where the game keeps its files on this machine: the key-value store, analytics lines and the like.
//
// Order of choice: the `--data-dir` value when one was given, else $XDG_DATA_HOME/orbit-rush (when that
// is an absolute path, as the XDG rules require), else $HOME/.local/share/orbit-rush. The folder is
// created when missing.
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

struct DataDirectoryResult {
    std::filesystem::path path;  // empty on failure
    std::string error;
    explicit operator bool() const { return !path.empty(); }
};

// The environment values the choice depends on; unset variables are empty.
struct DataDirectoryEnvironment {
    std::string xdgDataHome;
    std::string home;
    static DataDirectoryEnvironment FromProcess();
};

DataDirectoryResult ResolveDataDirectory(const std::optional<std::string>& explicitDir,
                                         const DataDirectoryEnvironment& environment);
DataDirectoryResult ResolveDataDirectory(const std::optional<std::string>& explicitDir);

}  // namespace engine
