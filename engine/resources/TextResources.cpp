/*
 * Finds text files by name under a root folder and reads them whole. Load and Exists both pass a
 * name through CheckName before Resolve, which does no name checks itself but does verify where
 * links lead. The root can come from FindRoot, which tries the environment value first and then
 * climbs from the program's folder.
 */
#include "engine/resources/TextResources.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "engine/core/Check.h"
#include "engine/log/Log.h"

namespace engine {

namespace {

// True when `inner` is `outer` or lies below it (both canonical).
bool IsWithin(const std::filesystem::path& inner, const std::filesystem::path& outer) {
    // Compares whole path components, so /data/res2 is not within /data/res, as a string prefix
    // test would claim. If inner is the shorter path, outer has components left and the answer is
    // false.
    auto mismatch = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    return mismatch.first == outer.end();
}

}  // namespace

TextResources::TextResources(std::filesystem::path root) : root_(std::move(root)) {}

std::string TextResources::CheckName(const std::string& name) {
    if (name.empty()) return "the name is empty";
    if (name.find('\0') != std::string::npos) return "the name contains a NUL character";
    std::filesystem::path path(name);
    // Joining an absolute path to the root would replace the root altogether.
    if (path.is_absolute() || path.has_root_path()) return "the name is an absolute path";
    for (const auto& part : path)
        if (part == "..") return "the name steps out with \"..\"";
    // A trailing slash, as in "Levels/", leaves an empty filename.
    if (!path.has_filename()) return "the name is a folder";
    return "";
}

Result<std::filesystem::path> TextResources::Resolve(const std::string& name) const {
    std::filesystem::path wanted = root_ / name;
    std::filesystem::path folder = wanted.parent_path();
    std::filesystem::path stem = wanted.filename();
    std::error_code ec;

    std::filesystem::path found;
    // An exact file name wins before any extension is guessed.
    if (std::filesystem::is_regular_file(wanted, ec)) {
        found = wanted;
    } else {
        std::vector<std::filesystem::path> matches;
        // A folder that can't be opened gives an end iterator, so it ends up as the ordinary "no
        // text resource" error.
        for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::end(it);
             it.increment(ec)) {
            // For "Levels/Level-7" the stem sought is "Level-7", which Level-7.json and
            // Level-7.txt both match.
            if (it->path().stem() == stem && it->is_regular_file(ec)) matches.push_back(it->path());
        }
        if (matches.empty()) return Fail("no text resource \"" + name + "\" under " + root_.string());
        // Directory order is unspecified; sorting makes the choice among several matches
        // repeatable.
        std::sort(matches.begin(), matches.end());
        if (matches.size() > 1)
            Log::Warning("text resource \"" + name + "\" is ambiguous; using " + matches.front().string());
        found = matches.front();
    }

    // A link inside the folder must not lead out of it either.
    std::filesystem::path realRoot = std::filesystem::canonical(root_, ec);
    // Both sides must be canonical for IsWithin; an error on either one refuses the file.
    std::filesystem::path realFile = ec ? std::filesystem::path() : std::filesystem::canonical(found, ec);
    ORBIT_FAIL_IF(ec || !IsWithin(realFile, realRoot),
                  "text resource \"" + name + "\" leads outside " + root_.string());
    return found;
}

Result<TextResource> TextResources::Load(const std::string& name) const {
    const std::string why = CheckName(name);
    // The message shows the name only up to its first NUL; without one, substr keeps it all.
    ORBIT_FAIL_IF(!why.empty(),
                  "refused text resource name \"" + name.substr(0, name.find('\0')) + "\": " + why);
    auto file = Resolve(name);
    if (!file) return Fail(file.error());

    std::ifstream in(*file, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    // An empty file sets the fail bit on the output stream, not on the input tested here, so it
    // loads as empty text.
    ORBIT_FAIL_IF(!in || in.bad(), "cannot read text resource " + file->string());
    return TextResource{std::move(text).str(), std::move(*file)};
}

bool TextResources::Exists(const std::string& name) const {
    return CheckName(name).empty() && Resolve(name).ok();
}

std::optional<std::filesystem::path> TextResources::FindRoot(const std::string& environmentValue,
                                                             const std::filesystem::path& executable) {
    std::error_code ec;
    if (!environmentValue.empty()) {
        if (std::filesystem::is_directory(environmentValue, ec))
            return std::filesystem::path(environmentValue);
        Log::Warning("ORBIT_RESOURCES=" + environmentValue + " is not a folder; looking next to the program");
    }
    // For /opt/app/game this tries /opt/app/resources, /opt/resources, then /resources. An empty
    // executable path skips the loop.
    for (std::filesystem::path folder = executable.parent_path(); !folder.empty();
         folder = folder.parent_path()) {
        std::filesystem::path candidate = folder / "resources";
        if (std::filesystem::is_directory(candidate, ec)) return candidate;
        // The parent of "/" is "/" itself, so without this the climb would never end.
        if (folder == folder.parent_path()) break;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> TextResources::FindRoot() {
    const char* value = std::getenv("ORBIT_RESOURCES");
    std::error_code ec;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    // A std::string can't be built from a null pointer, hence the empty fallback for an unset
    // variable.
    return FindRoot(value ? value : "", ec ? std::filesystem::path() : executable);
}

}  // namespace engine
