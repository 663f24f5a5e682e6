/*
 * Filters a message by the process-wide switch and the logger's threshold, adds the owner prefix,
 * and passes the line to the engine log function matching its level.
 */
#include "game/core/tesk/TeskLogController.h"

#include "engine/log/Log.h"

namespace orbit {

void TeskLogController::Log(TeskLogLevels logLevel, const std::string& log,
                            const std::string& logBase) const {
    if (!IsLoggingEnabled) return;
    // A level equal to the threshold passes: with Warning (20), Log (10) is dropped while Warning
    // and Error (30) are written.
    if (static_cast<int>(logLevel) < static_cast<int>(_currentLogLevel)) return;
    std::string line;
    if (!logBase.empty()) line = "[" + logBase + "] -> ";
    line += log;
    switch (logLevel) {
        case TeskLogLevels::Warning:
            engine::Log::Warning(line);
            break;
        case TeskLogLevels::Error:
            engine::Log::Error(line);
            break;
        case TeskLogLevels::Exception:
            engine::Log::Exception(line);
            break;
        default:
            engine::Log::Info(line);
            break;  // Log, and None sent as a level
    }
}

}  // namespace orbit
