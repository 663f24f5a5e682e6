#pragma once
// Text resources by name, the way the game asks for its shipped files: "Levels/Level-7" finds
// Levels/Level-7.json (any extension, or none) under the resources folder. Names are relative to that
// folder and can never reach outside it.
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Result.h"

namespace engine {

struct TextResource {
    std::string text;
    std::filesystem::path file;  // the file that was read
};

class TextResources {
public:
    explicit TextResources(std::filesystem::path root);

    void SetRoot(std::filesystem::path root) { root_ = std::move(root); }
    const std::filesystem::path& root() const { return root_; }

    // The resource's whole text, or an error (unknown name, refused name, unreadable file). Refused
    // and unreadable names are logged as errors; a name that is simply absent is not.
    Result<TextResource> Load(const std::string& name) const;
    bool Exists(const std::string& name) const;

    // Empty when `name` is acceptable, else why not: empty, NUL, absolute, a ".." step, a folder.
    static std::string CheckName(const std::string& name);

    // The shipped resources folder: $ORBIT_RESOURCES when it names a folder, else a "resources" folder
    // next to the running program or in one of the folders above it.
    static std::optional<std::filesystem::path> FindRoot();
    static std::optional<std::filesystem::path> FindRoot(const std::string& environmentValue,
                                                         const std::filesystem::path& executable);

private:
    // The file a valid name stands for.
    Result<std::filesystem::path> Resolve(const std::string& name) const;

    std::filesystem::path root_;
};

}  // namespace engine
