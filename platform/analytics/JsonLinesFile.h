#pragma once
// Appending whole JSON lines to a file under the data directory, shared by the local services.
#include <filesystem>
#include <fstream>
#include <string>

namespace platform {

// Opens `file` for appending, creating its folder. False (with a logged warning naming `what`)
// when it cannot be used.
bool OpenJsonLines(const std::filesystem::path& file, std::ofstream& out, const char* what);
// Writes one line and flushes it, so a crash loses at most the event being written.
bool WriteJsonLine(std::ofstream& out, const std::string& line);

// Seconds since 1970-01-01 UTC, for the "time" member of the lines.
long long UnixSecondsNow();

}  // namespace platform
