#pragma once
// A leveled logger with a per-owner prefix: lines read "[Owner] -> message". One process-wide
// switch turns every such logger on or off; the start-up turns it off.
#include <string>

#include "game/core/tesk/TeskLogLevels.h"

namespace orbit {

class TeskLogController {
public:
    static inline bool IsLoggingEnabled = false;

    TeskLogController(TeskLogLevels logLevel, std::string logBase)
        : _currentLogLevel(logLevel), _currentLogBase(std::move(logBase)) {}

    void SetLogBase(std::string logBase) { _currentLogBase = std::move(logBase); }
    void SetLogLevel(TeskLogLevels logLevel) { _currentLogLevel = logLevel; }

    void Log(const std::string& log) const { Log(_currentLogLevel, log, _currentLogBase); }
    void Log(TeskLogLevels logLevel, const std::string& log) const { Log(logLevel, log, _currentLogBase); }
    void Log(TeskLogLevels logLevel, const std::string& log, const std::string& logBase) const;

private:
    TeskLogLevels _currentLogLevel;
    std::string _currentLogBase;
};

}  // namespace orbit
