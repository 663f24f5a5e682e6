#include "engine/core/Check.h"

#include <cstdlib>
#include <cstring>

#include "engine/log/Log.h"

namespace engine::detail {

namespace {

// The file's own name is enough to find the line; the build's folders are noise in a log.
const char* FileName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

std::string Place(const char* file, int line) {
    return std::string(FileName(file)) + ":" + std::to_string(line);
}

}  // namespace

Error FailAt(std::string message, const char* file, int line) {
    Log::Error(message + " (" + Place(file, line) + ")");
    return Error{std::move(message)};
}

void AssertFailed(const char* condition, const char* file, int line) {
    Log::Exception(std::string("assertion failed: ") + condition + " (" + Place(file, line) + ")");
    std::abort();
}

}  // namespace engine::detail
