/*
 * Opens append-only line files, writes to them and supplies their timestamps.
 */
#include "platform/analytics/JsonLinesFile.h"

#include <chrono>
#include <system_error>

#include "engine/log/Log.h"

namespace platform {

bool OpenJsonLines(const std::filesystem::path& file, std::ofstream& out, const char* what) {
    std::error_code ec;
    // The error code keeps a failed folder creation from throwing; the open below then decides the
    // outcome.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    out.open(file, std::ios::app | std::ios::binary);
    if (out) return true;
    engine::Log::Warning(std::string(what) + ": cannot write " + file.string() + "; its events are dropped");
    return false;
}

bool WriteJsonLine(std::ofstream& out, const std::string& line) {
    out << line << '\n';
    out.flush();
    // Checked after the flush, so a write that fails on leaving the buffer is noticed too.
    return static_cast<bool>(out);
}

long long UnixSecondsNow() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace platform
