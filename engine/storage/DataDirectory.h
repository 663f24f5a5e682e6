#pragma once
// Where the game keeps its files on this machine: the key-value store, analytics lines and the like.
//
// Order of choice: the `--data-dir` value when one was given, else $XDG_DATA_HOME/<folder> (when that
// is an absolute path, as the XDG rules require), else $HOME/.local/share/<folder>, where <folder> is
// the game's own name for its files (the engine's settings carry it). The folder is created when
// missing.
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Result.h"

namespace engine {

// The environment values the choice depends on; unset variables are empty.
struct DataDirectoryEnvironment {
    std::string xdgDataHome;
    std::string home;
    static DataDirectoryEnvironment FromProcess();
};

// The folder, absolute and normalized; a failure is logged.
Result<std::filesystem::path> ResolveDataDirectory(const std::optional<std::string>& explicitDir,
                                                   const std::string& folderName,
                                                   const DataDirectoryEnvironment& environment);
Result<std::filesystem::path> ResolveDataDirectory(const std::optional<std::string>& explicitDir,
                                                   const std::string& folderName);

}  // namespace engine
